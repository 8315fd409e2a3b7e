// Bulleted and numbered lists and paragraph indents: the list queries and
// walkers, making, changing and removing lists, and shifting indents.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase_InsertHelpers.h"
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
    for (TREElement *e = AEditor.NextElement(AFrom); e && e != ATo; e = AEditor.NextElement(e))
        leaveList(*e, e->Indent >= kListIndent ? e->Indent - kListIndent : e->Indent);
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

} // namespace

// ---- queries and walkers -----------------------------------------------------------

TBulletType TQxRichEditorBase::GetSelectionBullet() const
{
    const TBulletElement *first = FirstBulletOfList(caretListElement(*this));
    return first ? first->Type : btNone;
}

bool TQxRichEditorBase::CanUnindent()
{
    const TSelection &range = *OrderSelection();
    const int from = ElementIndex(range.FromElement());
    const int to = ElementIndex(range.ToElement());
    if (from < 0 || to < 0)
        return false;
    for (int i = from; i <= to; ++i)
        if (GetElement(i)->Indent > 0)
            return true;
    return false;
}

TBulletElement *TQxRichEditorBase::ListBulletOf(TREElement *AElement) const
{
    if (TBulletElement *previous = PreviousBullet(AElement))
        return previous;
    return NextBullet(AElement);
}

TBulletElement *TQxRichEditorBase::FirstBulletOfList(TREElement *AElement) const
{
    if (ElementIndex(AElement) < 0 || ElementIs<TBulletEnd>(AElement))
        return nullptr;
    TBulletElement *nearest = nullptr;
    TREElement *e = AElement;
    for (; e && !ElementIs<TBulletStart>(e); e = PreviousElement(e)) {
        if (ElementIs<TBulletEnd>(e))
            return nullptr;
        if (auto *marker = ElementAs<TBulletElement>(e))
            nearest = marker;
    }
    if (!e)
        return nullptr;
    return nearest ? nearest : ElementAs<TBulletElement>(NextElement(e));
}

void TQxRichEditorBase::ClearIndents(TREElement *AElement)
{
    if (ElementIndex(AElement) < 0)
        return;
    AElement->Indent = 0;
    for (TREElement *e = NextElement(AElement);
         e && !ElementIs<TBulletElement>(e) && !ElementIs<TBulletEnd>(e); e = NextElement(e))
        e->Indent = 0;
}

// ---- changing and removing lists ------------------------------------------------------

void TQxRichEditorBase::ChangeListType(TBulletType AType, const QString &AFontName)
{
    int start = 0;
    int end = 0;
    if (!listAround(*this, ElementIndex(caretListElement(*this)), start, end))
        return;
    for (int i = start + 1; i < end; ++i)
        if (auto *marker = ElementAs<TBulletElement>(GetElement(i)))
            marker->Type = AType;
}

void TQxRichEditorBase::RemoveSelectionBullets()
{
    RemoveBullet(GetSelectionBullet());
}

void TQxRichEditorBase::RemoveBullet(TBulletType AType)
{
    if (HasSelection())
        DissolveCaretList();
    else
        RemoveCaretItem();
    RefreshContent();
}

void TQxRichEditorBase::DissolveCaretList()
{
    // Only the list that holds the caret: a walk that ran on past a list end
    // would dissolve the lists before and after the caret together with
    // everything between them.
    int start = 0;
    int end = 0;
    if (!listAround(*this, ElementIndex(liveCaretElement(*this)), start, end))
        return;
    // The list added 24 to the indent of its paragraphs, whatever its marker
    // column: taking the column away instead would move them further left
    // each time bullets are switched on and off.
    const int base = std::max(0, GetElement(start)->Indent - kListIndent);
    std::vector<TREElement *> kept;
    std::vector<TREElement *> listElements;
    for (int i = start; i <= end; ++i) {
        TREElement *e = GetElement(i);
        leaveList(*e, base);
        (isListElement(e) ? listElements : kept).push_back(e);
    }
    for (TREElement *e : listElements)
        DeleteElement(e);
    // Deleting moves the neighbour's indent over, from outside the list too.
    for (TREElement *e : kept)
        e->Indent = base;
}

void TQxRichEditorBase::RemoveCaretItem()
{
    TREElement *c = liveCaretElement(*this);
    TBulletElement *m = PreviousBullet(c);
    if (!m)
        return;
    // Standing on the list end, the caret's item ends right there.
    TREElement *next = nullptr;
    for (TREElement *e = ElementIs<TBulletEnd>(c) ? c : NextElement(c); e; e = NextElement(e)) {
        if (ElementIs<TBulletElement>(e) || ElementIs<TBulletEnd>(e)) {
            next = e;
            break;
        }
        if (ElementIs<TBulletStart>(e))
            return;
    }
    if (!next)
        return;
    outdentItem(*this, m, next);
    if (FCaret->Element == m)
        placeCaret(*FCaret, NextElement(m), 0);

    TREElement *start = PreviousElement(m);
    if (ElementIs<TBulletEnd>(next)) {
        // The last item: the list now ends where it began.
        const int at = ElementIndex(m);
        DestroyElement(m);
        FContext->Move(ElementIndex(next), at);
        if (ElementIs<TBulletStart>(start) && NextElement(start) == next) {
            // It was the only item: no list is left.
            if (FCaret->Element == start || FCaret->Element == next) {
                if (TREElement *after = NextElement(next))
                    placeCaret(*FCaret, after, 0);
                else if (TREElement *before = PreviousElement(start))
                    placeCaret(*FCaret, before, endIndex(before));
            }
            DestroyElement(start);
            DestroyElement(next);
        } else if (TBulletElement *first = FirstBulletOfList(PreviousElement(next))) {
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
            DestroyElement(m);
            DestroyElement(start);
        } else {
            auto listEnd = std::make_unique<TBulletEnd>();
            if (const TREElement *caretElement = liveCaretElement(*this))
                copyParagraphStyle(*listEnd, *caretElement);
            listEnd->Indent = kListIndent;
            FContext->Insert(ElementIndex(m), std::move(listEnd));
            DestroyElement(m);
            if (start)
                RenumberBulletList(start);
        }
        FContext->Insert(ElementIndex(n), std::move(listStart));
        RenumberBulletList(n);
    }
    EnsureCaret();
    CaretToSelection();
}

// ---- making lists ------------------------------------------------------------------

void TQxRichEditorBase::SetSelectionBullets(TBulletType AType)
{
    SetSelectionBullets(AType, GetFont().Family);
}

void TQxRichEditorBase::SetSelectionBullets(TBulletType AType, const QString &AFontName)
{
    if (!DoModified())
        return;
    PushUndo();
    TBulletType type = btNone;
    int index = 0;
    int indent = 0;
    if (IsCaretInBulletList(type, index, indent)) {
        if (type == AType) {
            RemoveBullet(AType);
        } else {
            ChangeListType(AType, AFontName);
            if (TREElement *c = liveCaretElement(*this))
                RenumberBulletList(c);
        }
        RefreshContent();
        return;
    }

    const bool hadSelection = HasSelection();
    if (!hadSelection) {
        TREElement *c = liveCaretElement(*this);
        if (c && !ElementIs<TTextElement>(c) && FCaret->CharIndex() == 1 && NextElement(c))
            placeCaret(*FCaret, NextElement(c), 0);
        CaretToSelection();
    }
    CollectSelectionElements(stLine);
    const std::vector<TREElement *> collected = FSelectionElements;

    TBulletElement *lastMarker = nullptr;
    TREElement *c = liveCaretElement(*this);
    // "After the last element" means a new line only after something that is
    // not text: a final run is a paragraph to turn into an item.
    if (collected.empty()
        || (collected.size() == 1 && collected.front() == c && c == LastElement()
            && !ElementIs<TTextElement>(c) && FCaret->CharIndex() == 1)) {
        TNewList list = newList(*this, AType, GetDefaultFontColor());
        lastMarker = list.Marker.get();
        FContext->Append(std::move(list.Start));
        FContext->Append(std::move(list.Marker));
        placeCaret(*FCaret, FContext->Append(std::move(list.End)), 0);
        CaretToSelection();
    } else {
        lastMarker = MakeList(AType, AFontName, ElementIndex(collected.front()),
                              ElementIndex(collected.back()));
    }
    if (lastMarker)
        RenumberBulletList(lastMarker);
    if (!hadSelection)
        CaretToSelection();
    RefreshContent();
}

TBulletElement *TQxRichEditorBase::MakeList(TBulletType AType, const QString &AFontName, int AFirst,
                                            int ALast)
{
    auto paragraphContent = [](const TREElement *e) {
        return ElementIs<TTextElement>(e) || isPictureLike(e);
    };
    // A list end at the front or a list start at the back is the edge of a
    // neighbouring list, not part of the paragraphs.
    while (AFirst <= ALast && ElementIs<TBulletEnd>(GetElement(AFirst)))
        ++AFirst;
    while (ALast >= AFirst && ElementIs<TBulletStart>(GetElement(ALast)))
        --ALast;
    if (AFirst < 0 || AFirst > ALast)
        return nullptr;
    // A list that the range reaches into joins the new one whole, so that
    // every start keeps its end.
    int listStart = 0;
    int listEnd = 0;
    if (listAround(*this, AFirst, listStart, listEnd))
        AFirst = listStart;
    if (listAround(*this, ALast, listStart, listEnd))
        ALast = listEnd;
    // Whole paragraphs: from the beginning of the first to the end of the last.
    while (paragraphContent(GetElement(AFirst - 1)))
        --AFirst;
    while (!ElementIs<TLineBreakElement>(GetElement(ALast)) && paragraphContent(GetElement(ALast + 1)))
        ++ALast;

    std::vector<TREElement *> range;
    for (int i = AFirst; i <= ALast; ++i)
        range.push_back(GetElement(i));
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

    TREElement *after = GetElement(ALast + 1);
    const int afterIndent = after ? after->Indent : 0;
    TREElement *listStartElement = FContext->Insert(AFirst, std::move(start));
    TBulletElement *lastMarker =
        static_cast<TBulletElement *>(FContext->Insert(AFirst + 1, std::move(firstMarker)));
    FSelection->SetFromElement(listStartElement);
    FSelection->SetFromChar(0);

    std::vector<TREElement *> kept;
    for (TREElement *e : range) {
        e->Indent = indent;
        e->Alignment = alignment;
        if (!isListElement(e))
            kept.push_back(e);
    }
    for (TREElement *e : range)
        if (isListElement(e))
            DeleteElement(e);
    if (after)
        after->Indent = afterIndent;

    for (size_t k = 1; k + 1 < kept.size(); ++k) {
        if (!ElementIs<TLineBreakElement>(kept[k]) || ElementIs<TLineBreakElement>(kept[k - 1]))
            continue;
        const TREElement *next = NextElement(kept[k]);
        lastMarker = static_cast<TBulletElement *>(
            FContext->Insert(ElementIndex(kept[k]) + 1, newMarker(next ? *next : f)));
    }
    TREElement *last = kept.empty() ? lastMarker : kept.back();
    TREElement *listEndElement = FContext->Insert(ElementIndex(last) + 1, std::move(end));
    FSelection->SetToElement(listEndElement);
    FSelection->SetToChar(1);
    return lastMarker;
}

TBulletElement *TQxRichEditorBase::InsertBullet(TBulletType AType)
{
    CollectSelectionElements(stDefault);
    TNewList list = newList(*this, AType, claBlack);
    TBulletElement *marker = list.Marker.get();
    if (FSelectionElements.empty()) {
        FContext->Append(std::move(list.Start));
        FContext->Append(std::move(list.Marker));
        FContext->Append(std::move(list.End));
    } else {
        const int first = ElementIndex(FSelectionElements.front());
        FContext->Insert(ElementIndex(FSelectionElements.back()) + 1, std::move(list.End));
        FContext->Insert(first, std::move(list.Marker));
        FContext->Insert(first, std::move(list.Start));
    }
    placeCaret(*FCaret, marker, 1);
    RefreshContent();
    return marker;
}

// ---- indents --------------------------------------------------------------------------

void TQxRichEditorBase::SetSelectionIndent(int AIndent)
{
    PushUndo();
    CollectSelectionElements(stLine);
    std::vector<TREElement *> elements = FSelectionElements;
    if (!elements.empty()) {
        // The marker of the first item moves with its text, and the list with
        // its first item.
        if (TREElement *marker = PreviousElement(elements.front());
            ElementIs<TBulletElement>(marker)) {
            elements.insert(elements.begin(), marker);
            if (TREElement *start = PreviousElement(marker); ElementIs<TBulletStart>(start))
                elements.insert(elements.begin(), start);
        }
    }
    for (TREElement *e : elements) {
        if (auto *start = ElementAs<TBulletStart>(e))
            start->StartIndent = std::max(0, start->StartIndent + AIndent);
        if (!ElementIs<TBulletEnd>(e))
            e->Indent = std::max(e->BulletIndent, e->Indent + AIndent);
    }
    UpdateScrollRange();
    RefreshContent();
}

} // namespace qx::richtext
