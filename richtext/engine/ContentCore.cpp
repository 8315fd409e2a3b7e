/*
 * Owns the document's element list together with the carets, selections and element pointers that
 * point into it. Every path that removes elements (DestroyAt, Free, TakeContent) clears those
 * links before the elements are freed. Character offsets add up the text length of each element,
 * with 2 for each line break; the SelStart, SelLength and setter methods convert between offsets
 * and element positions.
 */
#include "richtext/engine/ContentCore.h"

#include "richtext/model/LineBreakElement.h"

#include <algorithm>
#include <unordered_set>

namespace qx::richtext {

namespace {

// Width of an element in character offsets: a line break stands for the two
// characters of CR LF.
int offsetWidth(const TREElement *AElement)
{
    return ElementIs<TLineBreakElement>(AElement) ? 2 : AElement->TextLength();
}

} // namespace

TContentCore::TContentCore()
    : FContext(std::make_unique<TContext>()),
      FCaret(std::make_unique<TCaret>()),
      FSelection(std::make_unique<TSelection>()),
      FPaintSelection(std::make_unique<TSelection>()),
      FWord(std::make_unique<TSelection>()),
      FDragCaret(std::make_unique<TCaret>()),
      FTempCaret(std::make_unique<TCaret>()),
      FTempSelection(std::make_unique<TSelection>()),
      FFindPos(std::make_unique<TCaret>())
{
    // The main caret starts with character index -1.
    FCaret->SetCharIndex(-1);
}

TContentCore::~TContentCore() = default;

TREElement *TContentCore::Next(const TREElement *AElement) const
{
    // An element that is not in the list gives nullptr.
    const int i = IndexOf(AElement);
    return i < 0 ? nullptr : Item(i + 1);
}

TREElement *TContentCore::Previous(const TREElement *AElement) const
{
    const int i = IndexOf(AElement);
    return i < 0 ? nullptr : Item(i - 1);
}

TREElement *TContentCore::Insert(int AIndex, std::unique_ptr<TREElement> AElement)
{
    return FContext->Insert(AIndex, std::move(AElement));
}

TREElement *TContentCore::Append(std::unique_ptr<TREElement> AElement)
{
    return FContext->Append(std::move(AElement));
}

void TContentCore::AppendDocument(std::unique_ptr<TContext> ADocument)
{
    if (!ADocument)
        return;
    if (FContext->IsEmpty()) {
        // Nothing points into an empty document: the new elements take its
        // place whole.
        FContext->SwapContent(*ADocument);
        return;
    }
    // The predicate never answers true, so every element is extracted and appended at the end.
    std::vector<std::unique_ptr<TREElement>> elements =
        ADocument->ExtractUnless([](const TREElement *) { return false; });
    FContext->InsertRange(FContext->Count(), elements);
}

std::unique_ptr<TContext> TContentCore::TakeContent()
{
    auto taken = std::make_unique<TContext>();
    // The swap leaves the core with an empty list, so every link is cleared.
    FContext->SwapContent(*taken);
    // Every link pointed into the list that left.
    for (TCaret *c : CaretLinks())
        c->Element = nullptr;
    for (TSelection *s : SelectionLinks()) {
        s->SetFromElement(nullptr);
        s->SetToElement(nullptr);
    }
    for (TREElement **link : ElementLinks())
        *link = nullptr;
    FSelectionElements.clear();
    return taken;
}

// ---- links and freeing ------------------------------------------------------------

std::array<TCaret *, 5> TContentCore::CaretLinks() const
{
    // The core's four carets plus the context's own caret.
    return {FCaret.get(), FDragCaret.get(), FTempCaret.get(), FFindPos.get(), FContext->Caret()};
}

std::array<TSelection *, 5> TContentCore::SelectionLinks() const
{
    return {FSelection.get(), FPaintSelection.get(), FTempSelection.get(), FWord.get(),
            FContext->Selection()};
}

std::array<TREElement **, 3> TContentCore::ElementLinks()
{
    return {&FSelected, &FCurrErr, &FLastElement};
}

TCaret *TContentCore::KeepCaret(TREElement *AElement, int ACharIndex)
{
    // Kept carets belong to the core. Their element is cleared when it is destroyed, and the
    // pointer stays valid until ReleaseCaret.
    auto &kept = FKeptCarets.emplace_back(std::make_unique<TCaret>());
    kept->Element = AElement;
    kept->SetCharIndex(ACharIndex);
    return kept.get();
}

void TContentCore::ReleaseCaret(const TCaret *ACaret)
{
    // Matches by pointer; a caret that is not kept changes nothing.
    std::erase_if(FKeptCarets, [&](const auto &AKept) { return AKept.get() == ACaret; });
}

void TContentCore::ClearLinksTo(const TREElement *AElement)
{
    for (TCaret *c : CaretLinks())
        if (c->Element == AElement)
            c->Element = nullptr;
    for (const auto &c : FKeptCarets)
        if (c->Element == AElement)
            c->Element = nullptr;
    for (TSelection *s : SelectionLinks()) {
        if (s->FromElement() == AElement)
            s->SetFromElement(nullptr);
        if (s->ToElement() == AElement)
            s->SetToElement(nullptr);
    }
    for (TREElement **link : ElementLinks())
        if (*link == AElement)
            *link = nullptr;
    std::erase(FSelectionElements, AElement);
}

int TContentCore::DestroyAt(int AIndex, bool AEnsureCaret)
{
    // Out of the list first, so that handlers fired by the link changes see a
    // consistent document; freed last, once nothing points at it.
    std::unique_ptr<TREElement> element = FContext->Extract(AIndex);
    if (!element)
        return -1;
    // Recorded before ClearLinksTo, because that call sets the caret's element to nullptr.
    const bool caretWasOnIt = FCaret->Element == element.get();
    ClearLinksTo(element.get());
    element.reset();
    if (caretWasOnIt && AEnsureCaret)
        EnsureCaret();
    // The index freed, or -1 when nothing was extracted there.
    return AIndex;
}

void TContentCore::Free(std::vector<std::unique_ptr<TREElement>> AElements)
{
    if (AElements.empty())
        return;
    std::unordered_set<const TREElement *> gone;
    for (const auto &element : AElements)
        gone.insert(element.get());
    // A set makes each lookup cheap. Null links never count as gone.
    auto isGone = [&](const TREElement *AElement) { return AElement && gone.contains(AElement); };
    for (TCaret *c : CaretLinks())
        if (isGone(c->Element))
            c->Element = nullptr;
    for (const auto &c : FKeptCarets)
        if (isGone(c->Element))
            c->Element = nullptr;
    for (TSelection *s : SelectionLinks()) {
        if (isGone(s->FromElement()))
            s->SetFromElement(nullptr);
        if (isGone(s->ToElement()))
            s->SetToElement(nullptr);
    }
    for (TREElement **link : ElementLinks())
        if (isGone(*link))
            *link = nullptr;
    std::erase_if(FSelectionElements, isGone);
    // The elements are freed only here, once nothing points at them.
    AElements.clear();
}

void TContentCore::DestroyAll()
{
    FSelectionElements.clear();
    // Destroys from the last element to the first, with a single EnsureCaret at the end. The
    // document is then empty, so the caret and both selection ends become null.
    for (int i = Count() - 1; i >= 0; --i)
        DestroyAt(i, false);
    EnsureCaret();
}

// ---- caret and selection -----------------------------------------------------------

void TContentCore::CaretToSelection()
{
    FSelection->SetFromElement(FCaret->Element);
    FSelection->SetToElement(FCaret->Element);
    FSelection->SetFromChar(FCaret->CharIndex());
    FSelection->SetToChar(FCaret->CharIndex());
}

void TContentCore::SelectionToCaret()
{
    // The caret takes the selection's From end, whichever way the selection runs.
    FCaret->Element = FSelection->FromElement();
    FCaret->SetCharIndex(FSelection->FromChar());
}

void TContentCore::PlaceCaret(TREElement *AElement, int ACharIndex)
{
    FCaret->Element = AElement;
    FCaret->SetCharIndex(ACharIndex);
}

TSelection &TContentCore::OrderSelection() const
{
    // Writes an ordered copy into the paint selection and returns it, so each call overwrites the
    // previous result. For example, From (element 4, char 2) and To (element 1, char 5) give From
    // (1, 5) and To (4, 2).
    const TSelection &s = *FSelection;
    TSelection &p = *FPaintSelection;
    p.Assign(s);
    if (IndexOf(s.ToElement()) < IndexOf(s.FromElement())) {
        p.SetFromElement(s.ToElement());
        p.SetFromChar(s.ToChar());
        p.SetToElement(s.FromElement());
        p.SetToChar(s.FromChar());
    } else if (s.FromElement() == s.ToElement() && s.ToChar() < s.FromChar()) {
        p.SetFromChar(s.ToChar());
        p.SetToChar(s.FromChar());
    }
    return p;
}

void TContentCore::EnsureCaret()
{
    if (IsEmpty()) {
        FCaret->Element = nullptr;
        FCaret->SetCharIndex(0);
        FSelection->SetFromElement(nullptr);
        FSelection->SetToElement(nullptr);
        return;
    }
    // An existing caret element is left alone. Only a missing one is set to the first element at
    // char 0, with the selection collapsed there.
    if (!FCaret->Element) {
        FCaret->Element = First();
        FCaret->SetCharIndex(0);
        FCaret->EOL = false;
        CaretToSelection();
    }
}

bool TContentCore::HasTextSelection() const
{
    return FSelection->FromElement() != FSelection->ToElement()
           || FSelection->FromChar() != FSelection->ToChar();
}

bool TContentCore::IsSelectionForward() const
{
    // A collapsed selection counts as forward.
    if (FSelection->FromElement() == FSelection->ToElement())
        return FSelection->ToChar() >= FSelection->FromChar();
    return IndexOf(FSelection->ToElement()) > IndexOf(FSelection->FromElement());
}

// ---- character offsets ---------------------------------------------------------------

int TContentCore::OffsetTo(const TREElement *AElement, int AChar) const
{
    // The widths of all elements before AElement plus AChar. For "ab", a break, then "cd",
    // position ("cd", 1) gives 2 + 2 + 1 = 5. An element that is not found gives the whole
    // document's width.
    int total = 0;
    for (const auto &element : FContext->Content()) {
        if (element.get() == AElement)
            return total + AChar;
        total += offsetWidth(element.get());
    }
    return total;
}

int TContentCore::SelStart(const TSelection *ASelection) const
{
    // A missing selection or From element gives offset 0.
    if (!ASelection || !ASelection->FromElement())
        return 0;
    return OffsetTo(ASelection->FromElement(), ASelection->FromChar());
}

int TContentCore::SelLength(const TSelection *ASelection) const
{
    if (!ASelection || !ASelection->ToElement())
        return 0;
    return OffsetTo(ASelection->ToElement(), ASelection->ToChar()) - SelStart(ASelection);
}

bool TContentCore::SetSelStart(int AValue)
{
    // A negative offset names no position; it would leave a negative
    // character index behind.
    if (AValue < 0)
        return false;
    int start = 0;
    const int last = Count() - 1;
    for (int i = 0; i <= last; ++i) {
        TREElement *element = Item(i);
        const int end = start + offsetWidth(element);
        // An offset at an element's end belongs to the next element, except at the last one. For
        // widths 2, 2, 2: offset 2 gives element 1 char 0, 6 gives element 2 char 2, and 7 fails.
        // Only the From end is set.
        if (AValue < end || (AValue == end && i == last)) {
            FSelection->SetFromElement(element);
            FSelection->SetFromChar(AValue - start);
            return true;
        }
        start = end;
    }
    return false;
}

bool TContentCore::SetSelLength(int AValue)
{
    // Measured from the current SelStart. Unlike SetSelStart, an offset at an element's end stays
    // in that element: target 2 gives element 0 char 2. A target past the document's end fails.
    const int target = SelStart(FSelection.get()) + AValue;
    if (target < 0)
        return false;
    int start = 0;
    for (const auto &element : FContext->Content()) {
        const int end = start + offsetWidth(element.get());
        if (end >= target) {
            FSelection->SetToElement(element.get());
            FSelection->SetToChar(target - start);
            return true;
        }
        start = end;
    }
    return false;
}

} // namespace qx::richtext
