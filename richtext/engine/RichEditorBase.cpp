// The façade's own work: life cycle, notification, the update bracket and the
// host hooks' default answers. Every other operation forwards to its part
// (RichEditorBase_*.cpp).
#include "richtext/engine/RichEditorBase.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/engine/EditorParts.h"

#include <QScopeGuard>

namespace qx::richtext {

// The parts are built before the body runs, so the engine and the hooks are attached only once
// every part exists; each hook forwards later changes of the caret, the selection and the page
// margin to RefreshContent.
TQxRichEditorBase::TQxRichEditorBase() : FParts(std::make_unique<TEditorParts>(*this))
{
    FParts->Settings.FRTFEngine = CreateRTFEngine();
    TContentCore &core = FParts->Core;
    core.Caret().OnChange = [this](TCaret *) { RefreshContent(); };
    core.Selection().OnChange = [this](TSelection *) { RefreshContent(); };
    FParts->Settings.FPageMargin.OnChange = [this](TPageMargin *) { RefreshContent(); };
}

TQxRichEditorBase::~TQxRichEditorBase()
{
    // Destroying is set first so that UpdateScrollRange, reached through Clear below, returns
    // before touching the layout.
    FParts->Destroying = true;
    FParts->Settings.FRTFEngine.reset();
    FParts->Settings.FHTMLImageList.clear();
    FParts->History.Reset();
    Clear();
}

// ---- life cycle ----------------------------------------------------

void TQxRichEditorBase::Assign(const TQxRichEditorBase *ASource)
{
    // A null source changes nothing. Only colours, page size, tab size and bullet spacing are
    // copied; the page width goes through SetPageWidth so its setter's own work runs, while the
    // rest is written straight into the settings.
    if (!ASource)
        return;
    TEditorSettings &s = FParts->Settings;
    const TEditorSettings &source = ASource->FParts->Settings;
    s.FHighlightColor = source.FHighlightColor;
    s.FHighlightTextColor = source.FHighlightTextColor;
    s.FSelectionColor = source.FSelectionColor;
    s.FSelectionTextColor = source.FSelectionTextColor;
    s.FURLColor = source.FURLColor;
    SetPageWidth(source.FPageWidth);
    s.FPageHeight = source.FPageHeight;
    s.FTabSize = source.FTabSize;
    s.FBulletSpacing = source.FBulletSpacing;
}

void TQxRichEditorBase::Clear()
{
    TEditorParts &p = *FParts;
    p.History.SetModified(false);
    // Once the document is empty, the selection ends and the caret are set to nullptr, and the
    // links to the last added and the selected element are dropped.
    p.Core.DestroyAll();
    TSelection &selection = p.Core.Selection();
    selection.SetFromElement(nullptr);
    selection.SetToElement(nullptr);
    p.Core.PlaceCaret(nullptr, 0);
    p.Core.SetLastElement(nullptr);
    p.Core.SetSelected(nullptr);
    p.Settings.FFontBaseline = tbRegular;
    p.Settings.FAlignment = taLeftJustify;
    // The font keeps everything but its style; it goes through GetFont and SetFont, so a host that
    // overrides them sees the reset.
    TFont font = GetFont();
    font.Style = {};
    SetFont(font);
    // A new or loaded document cannot be undone into the one it replaced,
    // nor un-merged back into it.
    p.History.Reset();
    p.MergeFields.Reset();
    // The scroll range is recomputed for the empty document; during destruction this returns at
    // once.
    UpdateScrollRange();
}

void TQxRichEditorBase::ClearDocument()
{
    // The transaction asks the modification gate and records an undo snapshot first; when it is
    // refused, nothing is cleared.
    TEditTransaction edit(*this, {.AskGate = true, .Undo = TEditTransaction::TUndo::Snapshot, .ChangeOnClose = true});
    if (!edit.Accepted())
        return;
    TEditHistory &history = FParts->History;
    // Clear resets the history, so the steps are taken out before it and given back after it,
    // which keeps the snapshot just recorded undoable; the document then counts as modified,
    // although Clear unset that.
    auto steps = history.Take();
    Clear();
    history.Give(std::move(steps));
    history.SetModified(true);
}

// ---- notification and the update bracket ------------------------------

bool TQxRichEditorBase::DoModified()
{
    if (OnModified)
        OnModified(this);
    return true;
}

void TQxRichEditorBase::DoChange()
{
    // Each change is counted in the history before the host hears of it.
    FParts->History.CountChange();
    if (OnChange)
        OnChange(this);
}

void TQxRichEditorBase::DoCaretChanged()
{
    // Caret and selection changes both end with OnToolBarUpdate after their own event, so a
    // toolbar reads the new state.
    if (OnCaretChanged)
        OnCaretChanged(this);
    if (OnToolBarUpdate)
        OnToolBarUpdate(this);
}

void TQxRichEditorBase::DoSelectionChanged()
{
    if (OnSelectionChanged)
        OnSelectionChanged(this);
    if (OnToolBarUpdate)
        OnToolBarUpdate(this);
}

// It does nothing here; the hooks set in the constructor reach a subclass's override through it.
void TQxRichEditorBase::RefreshContent() {}

void TQxRichEditorBase::UpdateScrollRange()
{
    if (FParts->Destroying)
        return;
    FParts->Layout.UpdateScrollRange();
}

void TQxRichEditorBase::BeginUpdate()
{
    // The platform bracket opens before the layout's count and closes first in EndUpdate; the
    // scroll range is redone only when the layout's EndUpdate answers true.
    PlatformBeginUpdate();
    FParts->Layout.BeginUpdate();
}

void TQxRichEditorBase::EndUpdate()
{
    PlatformEndUpdate();
    if (FParts->Layout.EndUpdate())
        UpdateScrollRange();
}

int TQxRichEditorBase::UpdateCount() const
{
    return FParts->Layout.UpdateCount();
}

// ---- host hooks' default answers ------------------------------------------

QRectF TQxRichEditorBase::MeasureText(const QString &AText, const TFont &AFont, const QSizeF &ABox) const
{
    // The default measure is an empty rectangle; a host supplies real sizes.
    return QRectF();
}

void TQxRichEditorBase::MeasurementsChanged()
{
    FParts->Layout.MeasurementsChanged();
}

TFont TQxRichEditorBase::GetFont() const
{
    return FParts->Settings.FFont;
}

void TQxRichEditorBase::SetFont(const TFont &AFont)
{
    FParts->Settings.FFont = AFont;
}

TAlphaColor TQxRichEditorBase::GetColor() const
{
    return FParts->Settings.FColor;
}

void TQxRichEditorBase::SetColor(TAlphaColor AColor)
{
    FParts->Settings.FColor = AColor;
}

QString TQxRichEditorBase::GetBulletChar(TBulletType AType) const
{
    // Each listed bullet type maps to one fixed character; any other type gives an empty string.
    switch (AType) {
    case btCircle: return QStringLiteral("\u009F");
    case btSquare: return QStringLiteral("\u00A7");
    case btArrow: return QStringLiteral("\u00E0");
    case btTick: return QStringLiteral("\u00FC");
    case btStar: return QStringLiteral("\u00AB");
    default: return QString();
    }
}

// ---- for subclasses ----------------------------------------------------------

void TQxRichEditorBase::BeginBuffer()
{
    // A new bitmap is made only when the painter reports its buffer out of date.
    if (FParts->Painter.BufferOutOfDate())
        NewBitmap();
}

void TQxRichEditorBase::NewBitmap()
{
    FParts->Painter.NewBitmap();
}

QRect TQxRichEditorBase::ElementFirstRow(const TREElement *AElement) const
{
    // An element outside the live document gives an empty rectangle; otherwise the rectangle
    // starts at the box's XY, zero wide and LH high.
    const int index = FParts->Core.IndexOf(AElement);
    if (index < 0)
        return QRect();
    const TLayoutEngine::TElementBox box = FParts->Layout.BoxOf(index);
    return QRect(box.XY, QSize(0, box.LH));
}

TContentCore &TQxRichEditorBase::ContentCore() const
{
    return FParts->Core;
}

bool TQxRichEditorBase::Destroying() const
{
    return FParts->Destroying;
}

void TQxRichEditorBase::SetDestroying()
{
    // A subclass may raise the flag before this destructor does, so that UpdateScrollRange stops
    // reaching the layout from then on.
    FParts->Destroying = true;
}

} // namespace qx::richtext
