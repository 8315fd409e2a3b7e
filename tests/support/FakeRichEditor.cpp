#include "support/FakeRichEditor.h"

#include "richtext/model/GraphicElement.h"

#include <algorithm>

namespace qx::test {

using namespace richtext;

QRectF FakeRichEditor::MeasureText(const QString &AText, const TFont &, const QSizeF &) const
{
    return QRectF(0, 0, CharWidth * AText.size(), LineHeight);
}

QSize FakeRichEditor::GetNamedPictureSize(const TNamedPictureElement *AElement) const
{
    return NamedPictures.value(AElement->Name, QSize(0, 0));
}

bool FakeRichEditor::DoModified()
{
    ++ModifiedAsked;
    return AllowModify && TQxRichEditorBase::DoModified();
}

void FakeRichEditor::RefreshContent()
{
    ++Refreshes;
    TQxRichEditorBase::RefreshContent();
}

void FakeRichEditor::UpdateScrollRange()
{
    ++ScrollRangeUpdates;
    TQxRichEditorBase::UpdateScrollRange();
}

void FakeRichEditor::PushUndo()
{
    ++UndoPushes;
    TQxRichEditorBase::PushUndo();
}

TREElement *FakeRichEditor::AppendRaw(std::unique_ptr<TREElement> AElement)
{
    return FContext->Append(std::move(AElement));
}

void FakeRichEditor::PointEveryLinkAt(TREElement *AElement)
{
    for (TCaret *c : CaretLinks())
        c->Element = AElement;
    for (TSelection *s : SelectionLinks()) {
        s->SetFromElement(AElement);
        s->SetToElement(AElement);
    }
    for (TREElement **link : ElementLinks())
        *link = AElement;
    FSelectionElements = {AElement, AElement};
}

int FakeRichEditor::LinksTo(const TREElement *AElement)
{
    int n = 0;
    for (const TCaret *c : CaretLinks())
        n += c->Element == AElement;
    for (const TSelection *s : SelectionLinks())
        n += (s->FromElement() == AElement) + (s->ToElement() == AElement);
    for (TREElement **link : ElementLinks())
        n += *link == AElement;
    n += int(std::count(FSelectionElements.begin(), FSelectionElements.end(), AElement));
    return n;
}

int FakeRichEditor::DanglingLinks()
{
    auto dangling = [this](const TREElement *AElement) { return AElement && ElementIndex(AElement) < 0; };
    int n = 0;
    for (const TCaret *c : CaretLinks())
        n += dangling(c->Element);
    for (const TSelection *s : SelectionLinks())
        n += dangling(s->FromElement()) + dangling(s->ToElement());
    for (TREElement **link : ElementLinks())
        n += dangling(*link);
    for (const TREElement *element : FSelectionElements)
        n += dangling(element);
    return n;
}

} // namespace qx::test
