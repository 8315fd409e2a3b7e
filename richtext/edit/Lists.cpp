#include "richtext/edit/Lists.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

namespace {

// Every marker column is at least this wide, and a new list is indented by it.
constexpr int kListIndent = 24;

bool isListElement(const TREElement *AElement)
{
    return ElementIs<TBulletStart>(AElement) || ElementIs<TBulletEnd>(AElement)
           || ElementIs<TBulletElement>(AElement);
}

// The element a list query starts from: on a list end at char 0 the caret
// still stands in the last item.
TREElement *caretListElement(const TQxRichEditorBase &AEditor)
{
    TREElement *c = liveCaretElement(AEditor);
    if (ElementIs<TBulletEnd>(c) && AEditor.Caret()->CharIndex() == 0)
        return AEditor.PreviousElement(c);
    return c;
}

void copyParagraphStyle(TREElement &ATarget, const TREElement &AStyle)
{
    ATarget.Font = AStyle.Font;
    ATarget.Alignment = AStyle.Alignment;
    ATarget.TextColor = AStyle.TextColor;
    ATarget.Color = AStyle.Color;
}

// A paragraph that leaves its list keeps no marker column: no list imposes
// one any more, and outdenting would otherwise stop at it.
void leaveList(TREElement &AElement, int AIndent)
{
    AElement.Indent = AIndent;
    AElement.BulletIndent = 0;
}

void outdentItem(TQxRichEditorBase &AEditor, TREElement *AFrom, TREElement *ATo)
{
    for (TREElement *e = AEditor.NextElement(AFrom); e && e != ATo; e = AEditor.NextElement(e)) {
        leaveList(*e, e->Indent >= kListIndent ? e->Indent - kListIndent : e->Indent);
        AEditor.ElementChanged(e);
    }
}

// The three elements of a one-item list made at the caret or at the end, in
// the control font.
struct TNewList {
    std::unique_ptr<TBulletStart> Start;
    std::unique_ptr<TBulletElement> Marker;
    std::unique_ptr<TBulletEnd> End;
};

TNewList newList(const TQxRichEditorBase &AEditor, TBulletType AType, TAlphaColor ATextColor)
{
    TNewList list{std::make_unique<TBulletStart>(), std::make_unique<TBulletElement>(),
                  std::make_unique<TBulletEnd>()};
    const TFont font = AEditor.GetFont();
    list.Start->Font = font;
    list.Start->Indent = kListIndent;
    list.Marker->Type = AType;
    list.Marker->Font = font;
    list.Marker->BulletFont = font.Family;
    list.Marker->Indent = kListIndent;
    list.Marker->Spacing = AEditor.BulletSpacing();
    list.Marker->TextColor = ATextColor;
    list.End->Font = font;
    return list;
}


// The first marker from AElement on in one direction, within its list.
TBulletElement *markerFrom(const TQxRichEditorBase &AEditor, TREElement *AElement, bool AForward)
{
    for (TREElement *e = liveElement(AEditor, AElement); e;
         e = AForward ? AEditor.NextElement(e) : AEditor.PreviousElement(e)) {
        if (auto *marker = ElementAs<TBulletElement>(e))
            return marker;
        if (ElementIs<TBulletEnd>(e))
            return nullptr;
    }
    return nullptr;
}

} // namespace

// ---- queries and walkers -----------------------------------------------------------

TBulletElement *TLists::NextBullet(TREElement *AElement) const
{
    return Core().Context().HasMarkers() ? markerFrom(FEditor, AElement, true) : nullptr;
}

TBulletElement *TLists::PreviousBullet(TREElement *AElement) const
{
    return Core().Context().HasMarkers() ? markerFrom(FEditor, AElement, false) : nullptr;
}

bool TLists::IsCaretInBulletList(TBulletType &AType, int &AIndex, int &AIndent) const
{
    TContentCore &core = Core();
    // Only a marker answers true; a document without one needs no walk.
    if (!core.Context().HasMarkers())
        return false;
    TREElement *start = core.LiveCaretElement();
    if (ElementIs<TBulletEnd>(start) && Caret().CharIndex() == 0)
        start = core.Previous(start);
    // The element at index 0 is never examined: a list cannot begin before it.
    for (int i = core.IndexOf(start); i >= 1; --i) {
        TREElement *e = core.Item(i);
        if (ElementIs<TBulletEnd>(e))
            return false;
        if ((ElementIs<TTextElement>(e) || isPictureLike(e)) && ElementIs<TBulletEnd>(core.Item(i - 1)))
            return false;
        if (const auto *marker = ElementAs<TBulletElement>(e)) {
            AType = marker->Type;
            AIndex = marker->Index;
            AIndent = marker->Indent;
            return true;
        }
    }
    return false;
}

TBulletType TLists::GetSelectionBullet() const
{
    const TBulletElement *first = FirstBulletOfList(caretListElement(FEditor));
    return first ? first->Type : btNone;
}

bool TLists::CanUnindent()
{
    const TSelection &range = *FEditor.OrderSelection();
    const int from = FEditor.ElementIndex(range.FromElement());
    const int to = FEditor.ElementIndex(range.ToElement());
    if (from < 0 || to < 0)
        return false;
    for (int i = from; i <= to; ++i)
        if (FEditor.GetElement(i)->Indent > 0)
            return true;
    return false;
}

TBulletElement *TLists::ListBulletOf(TREElement *AElement) const
{
    if (TBulletElement *previous = PreviousBullet(AElement))
        return previous;
    return NextBullet(AElement);
}

TBulletElement *TLists::FirstBulletOfList(TREElement *AElement) const
{
    if (FEditor.ElementIndex(AElement) < 0 || ElementIs<TBulletEnd>(AElement))
        return nullptr;
    TBulletElement *nearest = nullptr;
    TREElement *e = AElement;
    for (; e && !ElementIs<TBulletStart>(e); e = FEditor.PreviousElement(e)) {
        if (ElementIs<TBulletEnd>(e))
            return nullptr;
        if (auto *marker = ElementAs<TBulletElement>(e))
            nearest = marker;
    }
    if (!e)
        return nullptr;
    return nearest ? nearest : ElementAs<TBulletElement>(FEditor.NextElement(e));
}

int TLists::IndentAfterList(const TREElement *AEnd) const
{
    int start = 0;
    int end = 0;
    if (!ElementIs<TBulletEnd>(AEnd) || !listAround(FEditor, FEditor.ElementIndex(AEnd), start, end))
        return 0;
    return ElementAs<TBulletStart>(FEditor.GetElement(start))->StartIndent;
}

void TLists::ClearIndents(TREElement *AElement)
{
    if (FEditor.ElementIndex(AElement) < 0)
        return;
    AElement->Indent = 0;
    Core().Changed(AElement);
    for (TREElement *e = FEditor.NextElement(AElement);
         e && !ElementIs<TBulletElement>(e) && !ElementIs<TBulletEnd>(e); e = FEditor.NextElement(e)) {
        e->Indent = 0;
        Core().Changed(e);
    }
}

// ---- changing and removing lists ------------------------------------------------------

void TLists::ChangeListType(TBulletType AType, const QString &AFontName)
{
    int start = 0;
    int end = 0;
    if (!listAround(FEditor, FEditor.ElementIndex(caretListElement(FEditor)), start, end))
        return;
    for (int i = start + 1; i < end; ++i)
        if (auto *marker = ElementAs<TBulletElement>(FEditor.GetElement(i))) {
            marker->Type = AType;
            Core().Changed(i, i + 1);
        }
}

void TLists::RemoveBullet(TBulletType AType)
{
    if (FEditor.HasSelection())
        DissolveCaretList();
    else
        RemoveCaretItem();
    FEditor.RefreshContent();
}

void TLists::DissolveCaretList()
{
    // Only the list that holds the caret: a walk that ran on past a list end
    // would dissolve the lists before and after the caret together with
    // everything between them.
    int start = 0;
    int end = 0;
    if (!listAround(FEditor, FEditor.ElementIndex(liveCaretElement(FEditor)), start, end))
        return;
    // The list added 24 to the indent of its paragraphs, whatever its marker
    // column: taking the column away instead would move them further left
    // each time bullets are switched on and off.
    const int base = std::max(0, FEditor.GetElement(start)->Indent - kListIndent);
    std::vector<TREElement *> kept;
    std::vector<TREElement *> listElements;
    for (int i = start; i <= end; ++i) {
        TREElement *e = FEditor.GetElement(i);
        leaveList(*e, base);
        (isListElement(e) ? listElements : kept).push_back(e);
    }
    Core().Changed(start, end + 1);
    for (TREElement *e : listElements)
        FEditor.DeleteElement(e);
    // Deleting moves the neighbour's indent over, from outside the list too.
    for (TREElement *e : kept) {
        e->Indent = base;
        Core().Changed(e);
    }
}

void TLists::RemoveCaretItem()
{
    TREElement *c = liveCaretElement(FEditor);
    TBulletElement *m = PreviousBullet(c);
    if (!m)
        return;
    // Standing on the list end, the caret's item ends right there.
    TREElement *next = nullptr;
    for (TREElement *e = ElementIs<TBulletEnd>(c) ? c : FEditor.NextElement(c); e; e = FEditor.NextElement(e)) {
        if (ElementIs<TBulletElement>(e) || ElementIs<TBulletEnd>(e)) {
            next = e;
            break;
        }
        if (ElementIs<TBulletStart>(e))
            return;
    }
    if (!next)
        return;
    outdentItem(FEditor, m, next);
    if (Caret().Element == m) {
        // An empty last item leaves nothing but its line after the list:
        // the caret goes after the list end, as Enter on that item puts it,
        // not before it, where typing would land in the list again.
        TREElement *after = FEditor.NextElement(m);
        Core().PlaceCaret(after, after == next && ElementIs<TBulletEnd>(next) ? 1 : 0);
    }

    TREElement *start = FEditor.PreviousElement(m);
    if (ElementIs<TBulletEnd>(next)) {
        // The last item: the list now ends where it began.
        const int at = FEditor.ElementIndex(m);
        Core().Destroy(m);
        Core().Move(FEditor.ElementIndex(next), at);
        if (ElementIs<TBulletStart>(start) && FEditor.NextElement(start) == next) {
            // It was the only item: no list is left.
            if (Caret().Element == start || Caret().Element == next) {
                if (TREElement *after = FEditor.NextElement(next))
                    Core().PlaceCaret(after, 0);
                else if (TREElement *before = FEditor.PreviousElement(start))
                    Core().PlaceCaret(before, endIndex(before));
            }
            Core().Destroy(start);
            Core().Destroy(next);
        } else if (TBulletElement *first = FirstBulletOfList(FEditor.PreviousElement(next))) {
            RenumberBulletList(first);
        }
    } else {
        auto *n = static_cast<TBulletElement *>(next);
        auto listStart = std::make_unique<TBulletStart>();
        copyParagraphStyle(*listStart, *n);
        listStart->Indent = kListIndent;
        listStart->StartIndent = n->Indent;
        if (ElementIs<TBulletStart>(start)) {
            // The first item: the list starts again at the next one, rather
            // than leaving an empty list in front of the paragraph.
            Core().Destroy(m);
            Core().Destroy(start);
        } else {
            auto listEnd = std::make_unique<TBulletEnd>();
            if (const TREElement *caretElement = liveCaretElement(FEditor))
                copyParagraphStyle(*listEnd, *caretElement);
            listEnd->Indent = kListIndent;
            Core().Insert(FEditor.ElementIndex(m), std::move(listEnd));
            Core().Destroy(m);
            if (start)
                RenumberBulletList(start);
        }
        Core().Insert(FEditor.ElementIndex(n), std::move(listStart));
        RenumberBulletList(n);
    }
    FEditor.EnsureCaret();
    FEditor.CaretToSelection();
}

// ---- making lists ------------------------------------------------------------------

void TLists::SetSelectionBullets(TBulletType AType, const QString &AFontName)
{
    TEditTransaction edit(FEditor, {.AskGate = true, .Undo = TEditTransaction::TUndo::Snapshot});
    if (!edit.Accepted())
        return;
    TBulletType type = btNone;
    int index = 0;
    int indent = 0;
    if (IsCaretInBulletList(type, index, indent)) {
        if (type == AType) {
            RemoveBullet(AType);
        } else {
            ChangeListType(AType, AFontName);
            if (TREElement *c = liveCaretElement(FEditor))
                RenumberBulletList(c);
        }
        FEditor.RefreshContent();
        return;
    }

    const bool hadSelection = FEditor.HasSelection();
    if (!hadSelection) {
        TREElement *c = liveCaretElement(FEditor);
        if (c && !ElementIs<TTextElement>(c) && Caret().CharIndex() == 1 && FEditor.NextElement(c))
            Core().PlaceCaret(FEditor.NextElement(c), 0);
        FEditor.CaretToSelection();
    }
    FEditor.CollectSelectionElements(stLine);
    const std::vector<TREElement *> collected = Core().SelectionElements();

    TBulletElement *lastMarker = nullptr;
    TREElement *c = liveCaretElement(FEditor);
    // "After the last element" means a new line only after something that is
    // not text: a final run is a paragraph to turn into an item.
    if (collected.empty()
        || (collected.size() == 1 && collected.front() == c && c == FEditor.LastElement()
            && !ElementIs<TTextElement>(c) && Caret().CharIndex() == 1)) {
        TNewList list = newList(FEditor, AType, FEditor.GetDefaultFontColor());
        lastMarker = list.Marker.get();
        Core().Append(std::move(list.Start));
        Core().Append(std::move(list.Marker));
        Core().PlaceCaret(Core().Append(std::move(list.End)), 0);
        FEditor.CaretToSelection();
    } else {
        lastMarker = MakeList(AType, AFontName, FEditor.ElementIndex(collected.front()),
                              FEditor.ElementIndex(collected.back()));
    }
    if (lastMarker)
        RenumberBulletList(lastMarker);
    if (!hadSelection)
        FEditor.CaretToSelection();
    FEditor.RefreshContent();
}

TBulletElement *TLists::MakeList(TBulletType AType, const QString &AFontName, int AFirst, int ALast)
{
    auto paragraphContent = [](const TREElement *e) {
        return ElementIs<TTextElement>(e) || isPictureLike(e);
    };
    // A list end at the front or a list start at the back is the edge of a
    // neighbouring list, not part of the paragraphs.
    while (AFirst <= ALast && ElementIs<TBulletEnd>(FEditor.GetElement(AFirst)))
        ++AFirst;
    while (ALast >= AFirst && ElementIs<TBulletStart>(FEditor.GetElement(ALast)))
        --ALast;
    if (AFirst < 0 || AFirst > ALast)
        return nullptr;
    // A list that the range reaches into joins the new one whole, so that
    // every start keeps its end.
    int listStart = 0;
    int listEnd = 0;
    if (listAround(FEditor, AFirst, listStart, listEnd))
        AFirst = listStart;
    if (listAround(FEditor, ALast, listStart, listEnd))
        ALast = listEnd;
    // Whole paragraphs: from the beginning of the first to the end of the last.
    while (paragraphContent(FEditor.GetElement(AFirst - 1)))
        --AFirst;
    while (!ElementIs<TLineBreakElement>(FEditor.GetElement(ALast)) && paragraphContent(FEditor.GetElement(ALast + 1)))
        ++ALast;

    std::vector<TREElement *> range;
    for (int i = AFirst; i <= ALast; ++i)
        range.push_back(FEditor.GetElement(i));
    const auto firstContent = std::find_if(range.begin(), range.end(),
                                           [](const TREElement *e) { return !isListElement(e); });
    const TREElement &f = firstContent != range.end() ? **firstContent : *range.front();
    // An older list that joins keeps the indent its paragraphs had before it.
    const auto *oldStart = ElementAs<TBulletStart>(range.front());
    const int base = oldStart ? oldStart->StartIndent : f.Indent;
    const int indent = base + kListIndent;
    const TAlignment alignment = f.Alignment;

    auto start = std::make_unique<TBulletStart>();
    copyParagraphStyle(*start, f);
    start->Indent = indent;
    start->StartIndent = base;
    auto newMarker = [&](const TREElement &AStyle) {
        std::unique_ptr<TBulletElement> marker = NewMarker(AType, AStyle);
        marker->BulletFont = AFontName;
        marker->Indent = indent;
        marker->Alignment = AStyle.Alignment;
        return marker;
    };
    std::unique_ptr<TBulletElement> firstMarker = newMarker(f);
    auto end = std::make_unique<TBulletEnd>();
    copyParagraphStyle(*end, f);

    TREElement *after = FEditor.GetElement(ALast + 1);
    const int afterIndent = after ? after->Indent : 0;
    // The selection stays on what the user selected: spanning the new list,
    // it would hand the next key the whole paragraph, list start and all.
    Core().Insert(AFirst, std::move(start));
    TBulletElement *lastMarker =
        static_cast<TBulletElement *>(Core().Insert(AFirst + 1, std::move(firstMarker)));

    std::vector<TREElement *> kept;
    for (TREElement *e : range) {
        e->Indent = indent;
        e->Alignment = alignment;
        Core().Changed(e);
        if (!isListElement(e))
            kept.push_back(e);
    }
    for (TREElement *e : range)
        if (isListElement(e))
            FEditor.DeleteElement(e);
    if (after) {
        after->Indent = afterIndent;
        Core().Changed(after);
    }

    for (size_t k = 1; k + 1 < kept.size(); ++k) {
        if (!ElementIs<TLineBreakElement>(kept[k]) || ElementIs<TLineBreakElement>(kept[k - 1]))
            continue;
        const TREElement *next = FEditor.NextElement(kept[k]);
        lastMarker = static_cast<TBulletElement *>(
            Core().Insert(FEditor.ElementIndex(kept[k]) + 1, newMarker(next ? *next : f)));
    }
    TREElement *last = kept.empty() ? lastMarker : kept.back();
    Core().Insert(FEditor.ElementIndex(last) + 1, std::move(end));
    return lastMarker;
}

TBulletElement *TLists::InsertBullet(TBulletType AType)
{
    FEditor.CollectSelectionElements(stDefault);
    TNewList list = newList(FEditor, AType, claBlack);
    TBulletElement *marker = list.Marker.get();
    if (Core().SelectionElements().empty()) {
        Core().Append(std::move(list.Start));
        Core().Append(std::move(list.Marker));
        Core().Append(std::move(list.End));
    } else {
        const int first = FEditor.ElementIndex(Core().SelectionElements().front());
        Core().Insert(FEditor.ElementIndex(Core().SelectionElements().back()) + 1, std::move(list.End));
        Core().Insert(first, std::move(list.Marker));
        Core().Insert(first, std::move(list.Start));
    }
    Core().PlaceCaret(marker, 1);
    FEditor.RefreshContent();
    return marker;
}

// ---- indents --------------------------------------------------------------------------

void TLists::SetSelectionIndent(int AIndent)
{
    FEditor.PushUndo();
    FEditor.CollectSelectionElements(stLine);
    std::vector<TREElement *> elements = Core().SelectionElements();
    if (!elements.empty()) {
        // The marker of the first item moves with its text, and the list with
        // its first item.
        if (TREElement *marker = FEditor.PreviousElement(elements.front());
            ElementIs<TBulletElement>(marker)) {
            elements.insert(elements.begin(), marker);
            if (TREElement *start = FEditor.PreviousElement(marker); ElementIs<TBulletStart>(start))
                elements.insert(elements.begin(), start);
        }
    }
    for (TREElement *e : elements) {
        if (auto *start = ElementAs<TBulletStart>(e))
            start->StartIndent = std::max(0, start->StartIndent + AIndent);
        if (!ElementIs<TBulletEnd>(e))
            e->Indent = std::max(e->BulletIndent, e->Indent + AIndent);
        Core().Changed(e);
    }
    FEditor.UpdateScrollRange();
    FEditor.RefreshContent();
}

// ---- markers, numbering and the breaks in front of markers ----------------------------

std::unique_ptr<TBulletElement> TLists::NewMarker(TBulletType AType, const TREElement &AStyle) const
{
    auto marker = std::make_unique<TBulletElement>();
    marker->Type = AType;
    marker->Font = AStyle.Font;
    marker->TextColor = AStyle.TextColor;
    marker->Color = AStyle.Color;
    marker->BulletFont = FEditor.GetFont().Family;
    marker->Spacing = Settings().FBulletSpacing;
    return marker;
}

void TLists::RenumberBulletList(TREElement *AElement)
{
    TContentCore &core = Core();
    int start = 0;
    int end = 0;
    if (!listAround(FEditor, core.IndexOf(AElement), start, end))
        return;
    // The marker column is 24 pixels, or the marker's width plus 20 when
    // that is more; items after a wider marker move with it.
    int column = 24;
    int number = 0;
    int startIndent = 0;
    // A list is renumbered after every edit in it: only the elements whose
    // numbers or indents really change are reported changed.
    auto put = [&](int AIndex, auto &AField, auto AValue) {
        if (AField != AValue) {
            AField = AValue;
            core.Changed(AIndex, AIndex + 1);
        }
    };
    for (int i = start; i <= end; ++i) {
        TREElement *el = core.Item(i);
        if (const auto *listStart = ElementAs<TBulletStart>(el))
            startIndent = listStart->StartIndent;
        if (auto *bullet = ElementAs<TBulletElement>(el)) {
            put(i, bullet->Index, number);
            put(i, bullet->Width, FParts.Layout.MarkerWidth(*bullet, number));
            if (bullet->Width + 20 > 24)
                column = bullet->Width + 20;
            ++number;
        }
        put(i, el->BulletIndent, column);
        if (el->Indent == 0)
            put(i, el->Indent, LayoutAdd(column, startIndent));
    }
    startIndent = 0;
    for (int i = start; i <= end; ++i) {
        TREElement *el = core.Item(i);
        if (const auto *listStart = ElementAs<TBulletStart>(el))
            startIndent = listStart->StartIndent;
        put(i, el->BulletIndent, column);
        if (el->Indent == 0)
            put(i, el->Indent, LayoutAdd(column, startIndent));
    }
}

void TLists::EnsureListBreaks(TREElement *AElement)
{
    TContentCore &core = Core();
    int start = 0;
    int end = 0;
    if (!listAround(FEditor, core.IndexOf(AElement), start, end))
        return;
    for (int i = start + 1; i < end; ++i) {
        const auto *bullet = ElementAs<TBulletElement>(core.Item(i));
        const TREElement *before = core.Item(i - 1);
        if (!bullet || ElementIs<TLineBreakElement>(before) || i - 1 == start)
            continue;
        auto lineBreak = std::make_unique<TLineBreakElement>();
        lineBreak->Indent = bullet->Indent;
        core.Insert(i, std::move(lineBreak));
        History().SetModified(true);
        ++i;
        ++end;
    }
}

} // namespace qx::richtext
