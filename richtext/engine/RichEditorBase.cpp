// Life cycle, settings, notification and update counting of the editor.
#include "richtext/engine/RichEditorBase.h"

namespace qx::richtext {

TQxRichEditorBase::TQxRichEditorBase()
    : FContext(std::make_unique<TContext>()),
      FMergeContext(std::make_unique<TContext>()),
      FSelection(std::make_unique<TSelection>()),
      FWord(std::make_unique<TSelection>()),
      FPaintSelection(std::make_unique<TSelection>()),
      FCaret(std::make_unique<TCaret>()),
      FDragCaret(std::make_unique<TCaret>()),
      FTempCaret(std::make_unique<TCaret>()),
      FTempSelection(std::make_unique<TSelection>()),
      FPageMargin(std::make_unique<TPageMargin>()),
      FFindPos(std::make_unique<TCaret>()),
      FRTFEngine(CreateRTFEngine()),
      FAutoCorrect(std::make_unique<TRichEditorAutoCorrect>())
{
    FCaret->SetCharIndex(-1);
    FCaret->OnChange = [this](TCaret *) { RefreshContent(); };
    FSelection->OnChange = [this](TSelection *) { RefreshContent(); };
    FPageMargin->OnChange = [this](TPageMargin *) { RefreshContent(); };
}

TQxRichEditorBase::~TQxRichEditorBase()
{
    FDestroying = true;
    FRTFEngine.reset();
    FHTMLImageList.clear();
    FUndoRedo.clear();
    Clear();
}

void TQxRichEditorBase::Assign(const TQxRichEditorBase *ASource)
{
    if (!ASource)
        return;
    FHighlightColor = ASource->FHighlightColor;
    FHighlightTextColor = ASource->FHighlightTextColor;
    FSelectionColor = ASource->FSelectionColor;
    FSelectionTextColor = ASource->FSelectionTextColor;
    FURLColor = ASource->FURLColor;
    SetPageWidth(ASource->FPageWidth);
    FPageHeight = ASource->FPageHeight;
    FTabSize = ASource->FTabSize;
    FBulletSpacing = ASource->FBulletSpacing;
}

void TQxRichEditorBase::Clear()
{
    FModified = false;
    DestroyAllElements();
    FSelection->SetFromElement(nullptr);
    FSelection->SetToElement(nullptr);
    FCaret->Element = nullptr;
    FCaret->SetCharIndex(0);
    FLastElement = nullptr;
    FSelected = nullptr;
    FFontBaseline = tbRegular;
    FAlignment = taLeftJustify;
    TFont font = GetFont();
    font.Style = {};
    SetFont(font);
    // A new or loaded document cannot be undone into the one it replaced,
    // nor un-merged back into it.
    ResetUndoRedo();
    FMergeContext->Clear();
    FIsMerged = false;
    UpdateScrollRange();
}

bool TQxRichEditorBase::DoModified()
{
    if (OnModified)
        OnModified(this);
    return true;
}

void TQxRichEditorBase::DoChange()
{
    ++FModifyIndex;
    if (OnChange)
        OnChange(this);
}

void TQxRichEditorBase::DoCaretChanged()
{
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

void TQxRichEditorBase::RefreshContent() {}

void TQxRichEditorBase::BeginUpdate()
{
    PlatformBeginUpdate();
    ++FUpdateCount;
}

void TQxRichEditorBase::EndUpdate()
{
    PlatformEndUpdate();
    if (FUpdateCount > 0) {
        --FUpdateCount;
        if (FUpdateCount == 0)
            UpdateScrollRange();
    }
}

QRectF TQxRichEditorBase::MeasureText(const QString &AText, const TFont &AFont,
                                      const QSizeF &ABox) const
{
    return QRectF();
}

QString TQxRichEditorBase::GetBulletChar(TBulletType AType) const
{
    switch (AType) {
    case btCircle: return QStringLiteral("\u009F");
    case btSquare: return QStringLiteral("\u00A7");
    case btArrow: return QStringLiteral("\u00E0");
    case btTick: return QStringLiteral("\u00FC");
    case btStar: return QStringLiteral("\u00AB");
    default: return QString();
    }
}

void TQxRichEditorBase::SetPageMargin(const TPageMargin &AValue)
{
    FPageMargin->Assign(AValue);
    RefreshContent();
}

void TQxRichEditorBase::SetPageWidth(qint32 AValue)
{
    FPageWidth = AValue;
    UpdateScrollRange();
}

void TQxRichEditorBase::SetLineSpacing(qint32 AValue)
{
    if (AValue == FLineSpacing)
        return;
    FLineSpacing = AValue;
    RefreshContent();
}

} // namespace qx::richtext
