/*
 * Editor hooks for tests: text is measured from fixed metrics and picture sizes come from a map.
 * The modification gate and the refresh, scroll-range and undo hooks count each call before
 * passing it to the base editor. The link helpers walk the four kinds of non-owning links the
 * content core exposes: carets, selection ends, element pointers and the collected selection
 * elements. They move all of these links at once, count those that lead to a given element, or
 * count those that lead nowhere.
 */
#include "support/FakeRichEditor.h"

#include "richtext/engine/ContentCore.h"
#include "richtext/model/GraphicElement.h"

#include <algorithm>

namespace qx::test {

using namespace richtext;

QRectF FakeRichEditor::MeasureText(const QString &AText, const TFont &, const QSizeF &) const
{
    // Width is CharWidth per character whatever the font or box, e.g. "abc" measures 21 x 16.
    return QRectF(0, 0, CharWidth * AText.size(), LineHeight);
}

QSize FakeRichEditor::GetNamedPictureSize(const TNamedPictureElement *AElement) const
{
    // Names missing from NamedPictures measure 0 x 0.
    return NamedPictures.value(AElement->Name, QSize(0, 0));
}

bool FakeRichEditor::DoModified()
{
    ++ModifiedAsked;
    // Counted even when the gate is closed; with AllowModify false the base is never asked, so the
    // edit is refused.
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
    return ContentCore().Append(std::move(AElement));
}

void FakeRichEditor::PointEveryLinkAt(TREElement *AElement)
{
    for (TCaret *c : ContentCore().CaretLinks())
        c->Element = AElement;
    for (TSelection *s : ContentCore().SelectionLinks()) {
        s->SetFromElement(AElement);
        s->SetToElement(AElement);
    }
    for (TREElement **link : ContentCore().ElementLinks())
        *link = AElement;
    // The collected selection becomes exactly two entries, both AElement.
    ContentCore().SelectionElements() = {AElement, AElement};
}

int FakeRichEditor::LinksTo(const TREElement *AElement)
{
    int n = 0;
    for (const TCaret *c : ContentCore().CaretLinks())
        n += c->Element == AElement;
    // A selection counts once per end, so one selection with both ends on AElement adds 2.
    for (const TSelection *s : ContentCore().SelectionLinks())
        n += (s->FromElement() == AElement) + (s->ToElement() == AElement);
    for (TREElement **link : ContentCore().ElementLinks())
        n += *link == AElement;
    const std::vector<TREElement *> &collected = ContentCore().SelectionElements();
    n += int(std::count(collected.begin(), collected.end(), AElement));
    return n;
}

int FakeRichEditor::DanglingLinks()
{
    // Null links are not dangling; a set link dangles when the live document has no index for its
    // element.
    auto dangling = [this](const TREElement *AElement) { return AElement && ElementIndex(AElement) < 0; };
    int n = 0;
    for (const TCaret *c : ContentCore().CaretLinks())
        n += dangling(c->Element);
    for (const TSelection *s : ContentCore().SelectionLinks())
        n += dangling(s->FromElement()) + dangling(s->ToElement());
    for (TREElement **link : ContentCore().ElementLinks())
        n += dangling(*link);
    for (const TREElement *element : ContentCore().SelectionElements())
        n += dangling(element);
    return n;
}

} // namespace qx::test
