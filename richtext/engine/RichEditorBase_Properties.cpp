// The façade's properties: most are settings the parts read; the rest
// belong to the part named beside them.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/engine/EditorParts.h"

namespace qx::richtext {

// ---- settings ---------------------------------------------------------------------

QString TQxRichEditorBase::Author() const
{
    return FParts->Settings.FAuthor;
}

void TQxRichEditorBase::SetAuthor(const QString & AValue)
{
    // Only stores the value. Like most setters in this section it calls nothing else, so this call
    // starts no layout or repaint.
    FParts->Settings.FAuthor = AValue;
}

QString TQxRichEditorBase::Comments() const
{
    return FParts->Settings.FComments;
}

void TQxRichEditorBase::SetComments(const QString & AValue)
{
    FParts->Settings.FComments = AValue;
}

QString TQxRichEditorBase::Tags() const
{
    return FParts->Settings.FTags;
}

void TQxRichEditorBase::SetTags(const QString & AValue)
{
    // Stored as one QString exactly as given; no splitting, trimming or checking happens here.
    FParts->Settings.FTags = AValue;
}

QString TQxRichEditorBase::LastModifiedBy() const
{
    return FParts->Settings.FLastModifiedBy;
}

void TQxRichEditorBase::SetLastModifiedBy(const QString & AValue)
{
    // Written as given; no other setter in this file fills it in from Author or any other field.
    FParts->Settings.FLastModifiedBy = AValue;
}

bool TQxRichEditorBase::AllowFormatShortCuts() const
{
    return FParts->Settings.FAllowFormatShortCuts;
}

void TQxRichEditorBase::SetAllowFormatShortCuts(bool AValue)
{
    // Stored only; any code that reads this flag from Settings sees the new value on its next
    // read.
    FParts->Settings.FAllowFormatShortCuts = AValue;
}

bool TQxRichEditorBase::AlwaysFocus() const
{
    return FParts->Settings.FAlwaysFocus;
}

void TQxRichEditorBase::SetAlwaysFocus(bool AValue)
{
    FParts->Settings.FAlwaysFocus = AValue;
}

TAlphaColor TQxRichEditorBase::HighlightColor() const
{
    return FParts->Settings.FHighlightColor;
}

void TQxRichEditorBase::SetHighlightColor(TAlphaColor AValue)
{
    // Stored without a refresh. SetFill and SetStroke in the view code call RefreshContent after
    // storing, but none of the colour setters here do.
    FParts->Settings.FHighlightColor = AValue;
}

TAlphaColor TQxRichEditorBase::HighlightTextColor() const
{
    return FParts->Settings.FHighlightTextColor;
}

void TQxRichEditorBase::SetHighlightTextColor(TAlphaColor AValue)
{
    FParts->Settings.FHighlightTextColor = AValue;
}

TAlphaColor TQxRichEditorBase::SelectionTextColor() const
{
    return FParts->Settings.FSelectionTextColor;
}

void TQxRichEditorBase::SetSelectionTextColor(TAlphaColor AValue)
{
    FParts->Settings.FSelectionTextColor = AValue;
}

TAlphaColor TQxRichEditorBase::URLColor() const
{
    return FParts->Settings.FURLColor;
}

void TQxRichEditorBase::SetURLColor(TAlphaColor AValue)
{
    FParts->Settings.FURLColor = AValue;
}

bool TQxRichEditorBase::URLUnderline() const
{
    // Read straight from Settings. URLColor, URLUnderline, URLOpen and URLAuto are four separate
    // fields, and no setter changes another.
    return FParts->Settings.FURLUnderline;
}

void TQxRichEditorBase::SetURLUnderline(bool AValue)
{
    FParts->Settings.FURLUnderline = AValue;
}

TURLOpen TQxRichEditorBase::URLOpen() const
{
    return FParts->Settings.FURLOpen;
}

void TQxRichEditorBase::SetURLOpen(TURLOpen AValue)
{
    FParts->Settings.FURLOpen = AValue;
}

TURLAuto TQxRichEditorBase::URLAuto() const
{
    return FParts->Settings.FURLAuto;
}

void TQxRichEditorBase::SetURLAuto(TURLAuto AValue)
{
    // Only the field changes; this call does not re-scan content that is already there.
    FParts->Settings.FURLAuto = AValue;
}

TAlphaColor TQxRichEditorBase::FontColor() const
{
    return FParts->Settings.FFontColor;
}

void TQxRichEditorBase::SetFontColor(TAlphaColor AValue)
{
    FParts->Settings.FFontColor = AValue;
}

TAlphaColor TQxRichEditorBase::DefaultColor() const
{
    return FParts->Settings.FDefaultColor;
}

void TQxRichEditorBase::SetDefaultColor(TAlphaColor AValue)
{
    // Stored only. This setter does not touch DefaultChanged, which is a separate flag with its
    // own setter below.
    FParts->Settings.FDefaultColor = AValue;
}

TAlignment TQxRichEditorBase::Alignment() const
{
    return FParts->Settings.FAlignment;
}

void TQxRichEditorBase::SetAlignment(TAlignment AValue)
{
    // Stored only; this call does not re-lay out existing paragraphs.
    FParts->Settings.FAlignment = AValue;
}

TTextBaseLine TQxRichEditorBase::FontBaseline() const
{
    return FParts->Settings.FFontBaseline;
}

void TQxRichEditorBase::SetFontBaseline(TTextBaseLine AValue)
{
    FParts->Settings.FFontBaseline = AValue;
}

TSelectionType TQxRichEditorBase::SelectionType() const
{
    return FParts->Settings.FSelectionType;
}

void TQxRichEditorBase::SetSelectionType(TSelectionType AValue)
{
    FParts->Settings.FSelectionType = AValue;
}

THTMLImageGeneration TQxRichEditorBase::HTMLImages() const
{
    return FParts->Settings.FHTMLImages;
}

void TQxRichEditorBase::SetHTMLImages(THTMLImageGeneration AValue)
{
    FParts->Settings.FHTMLImages = AValue;
}

bool TQxRichEditorBase::SpaceAsNbsp() const
{
    return FParts->Settings.FSpaceAsNbsp;
}

void TQxRichEditorBase::SetSpaceAsNbsp(bool AValue)
{
    FParts->Settings.FSpaceAsNbsp = AValue;
}

qint32 TQxRichEditorBase::TabSize() const
{
    return FParts->Settings.FTabSize;
}

void TQxRichEditorBase::SetTabSize(qint32 AValue)
{
    // No range check: zero or a negative size is stored as given and reaches the parts unchanged.
    FParts->Settings.FTabSize = AValue;
}

bool TQxRichEditorBase::WantTab() const
{
    return FParts->Settings.FWantTab;
}

void TQxRichEditorBase::SetWantTab(bool AValue)
{
    FParts->Settings.FWantTab = AValue;
}

qint32 TQxRichEditorBase::BulletSpacing() const
{
    return FParts->Settings.FBulletSpacing;
}

void TQxRichEditorBase::SetBulletSpacing(qint32 AValue)
{
    // Stored as given, with no check on sign or size.
    FParts->Settings.FBulletSpacing = AValue;
}

double TQxRichEditorBase::DPIratio() const
{
    return FParts->Settings.FDPIratio;
}

void TQxRichEditorBase::SetDPIratio(double AValue)
{
    // No guard against zero or a negative ratio; the value is passed on exactly as given.
    FParts->Settings.FDPIratio = AValue;
}

bool TQxRichEditorBase::HideSelection() const
{
    return FParts->Settings.FHideSelection;
}

void TQxRichEditorBase::SetHideSelection(bool AValue)
{
    FParts->Settings.FHideSelection = AValue;
}

bool TQxRichEditorBase::DefaultChanged() const
{
    return FParts->Settings.FDefaultChanged;
}

void TQxRichEditorBase::SetDefaultChanged(bool AValue)
{
    // A plain flag: nothing in this file sets or clears it when DefaultColor changes.
    FParts->Settings.FDefaultChanged = AValue;
}

qint32 TQxRichEditorBase::PageHeight() const
{
    return FParts->Settings.FPageHeight;
}

void TQxRichEditorBase::SetPageHeight(qint32 AValue)
{
    // Only stores the height. Unlike SetPageWidth, it does not recompute the scroll range.
    FParts->Settings.FPageHeight = AValue;
}

TAlphaColor TQxRichEditorBase::SelectionColor() const
{
    return FParts->Settings.FSelectionColor;
}

// Writes the field that SelectionColor() reads. Like the other colour setters, it only stores the
// value.
void TQxRichEditorBase::SetSelectionColorProperty(TAlphaColor AValue)
{
    FParts->Settings.FSelectionColor = AValue;
}

TPageMargin *TQxRichEditorBase::PageMargin() const
{
    // Returns the address of the margin object inside Settings, not a copy. Edits through it
    // change the stored margins directly, trigger no refresh, and the pointer is valid only while
    // FParts and its Settings live.
    return &FParts->Settings.FPageMargin;
}

qint32 TQxRichEditorBase::PageWidth() const
{
    return FParts->Settings.FPageWidth;
}

void TQxRichEditorBase::SetPageWidth(qint32 AValue)
{
    // Width feeds the scroll range, so the range is recomputed right after the store. With no
    // equality check, assigning the same width still recomputes it.
    FParts->Settings.FPageWidth = AValue;
    UpdateScrollRange();
}

qint32 TQxRichEditorBase::LineSpacing() const
{
    return FParts->Settings.FLineSpacing;
}

void TQxRichEditorBase::SetLineSpacing(qint32 AValue)
{
    // An equal value returns early, so an unchanged spacing triggers no RefreshContent. A
    // different value is stored first, so the refresh already sees the new spacing.
    if (AValue == FParts->Settings.FLineSpacing)
        return;
    FParts->Settings.FLineSpacing = AValue;
    RefreshContent();
}

TRichEditorAutoCorrect *TQxRichEditorBase::AutoCorrect() const
{
    // Pointer to the member object in Settings. It stays at the same address for as long as the
    // parts live.
    return &FParts->Settings.FAutoCorrect;
}

void TQxRichEditorBase::SetAutoCorrect(const TRichEditorAutoReplace &AValue)
{
    // Assign writes into the existing member rather than replacing it, so a pointer obtained from
    // AutoCorrect() keeps naming the same object after this call.
    FParts->Settings.FAutoCorrect.Assign(AValue);
}

IRichEditorRTFEngine *TQxRichEditorBase::RTFEngine() const
{
    // Raw pointer taken from the holder in Settings, which keeps ownership. The caller must not
    // delete it, and it is null when the holder is empty.
    return FParts->Settings.FRTFEngine.get();
}

std::vector<TGDIPPicture> &TQxRichEditorBase::HTMLImageList()
{
    // Non-const reference into Settings: callers can add or remove pictures in place, and the
    // reference stays valid as long as the parts do.
    return FParts->Settings.FHTMLImageList;
}

const std::vector<std::unique_ptr<TStyleElement>> &TQxRichEditorBase::Styles() const
{
    // The vector owns each style through unique_ptr. Callers can read the styles but cannot add,
    // remove or take ownership through this const reference.
    return FParts->Settings.FStyles;
}

TRTEProducer TQxRichEditorBase::Producer() const
{
    return FParts->Settings.FProducer;
}

// ---- of the content core -------------------------------------------------------------

const std::vector<TREElement *> &TQxRichEditorBase::SelectionElements() const
{
    // The content core owns this list. The reference shows the core's live state, not a snapshot,
    // so it can change under a caller that keeps it.
    return FParts->Core.SelectionElements();
}

TREElement *TQxRichEditorBase::CurrErr() const
{
    // The core keeps ownership of the returned element; callers must not delete it.
    return FParts->Core.CurrErr();
}

// ---- of the edit history ----------------------------------------------------------------

bool TQxRichEditorBase::Modified() const
{
    // The modified flag is kept only in the edit history; this façade holds no copy of it.
    return FParts->History.Modified();
}

void TQxRichEditorBase::SetModified(bool AValue)
{
    FParts->History.SetModified(AValue);
}

bool TQxRichEditorBase::DoUndo() const
{
    return FParts->History.DoUndo();
}

void TQxRichEditorBase::SetDoUndo(bool AValue)
{
    FParts->History.SetDoUndo(AValue);
}

qint32 TQxRichEditorBase::ModifyIndex() const
{
    // RepaintIfModified in the view code passes this index to the painter.
    return FParts->History.ModifyIndex();
}

qint32 TQxRichEditorBase::UndoRedoIndex() const
{
    // The façade calls this UndoRedoIndex, but the value is History.Index(); read it together with
    // UndoRedoCount() for the position within the history.
    return FParts->History.Index();
}

int TQxRichEditorBase::UndoRedoCount() const
{
    return FParts->History.Count();
}

// ---- of layout, painting and merging ---------------------------------------------------------

qint32 TQxRichEditorBase::TextWidth() const
{
    // Computed by the layout part, not stored in Settings, so no setter exists for it.
    return FParts->Layout.TextWidth();
}

bool TQxRichEditorBase::Clip() const
{
    return FParts->Painter.Clip();
}

bool TQxRichEditorBase::IsMerged() const
{
    return FParts->MergeFields.IsMerged();
}

} // namespace qx::richtext
