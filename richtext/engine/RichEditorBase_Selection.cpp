// Caret and selection operations and character offsets.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/LineBreakElement.h"

namespace qx::richtext {

namespace {

// Width of an element in character offsets: a line break stands for the two
// characters of CR LF.
int offsetWidth(const TREElement *AElement)
{
    // Sums must agree with this width everywhere. For example, "ab", a break, then "cd" gives
    // offsets 0–1 for the text, 2–3 for the break and 4–5 for "cd".
    return ElementIs<TLineBreakElement>(AElement) ? 2 : AElement->TextLength();
}

} // namespace

void TQxRichEditorBase::CaretToSelection()
{
    // Collapses the selection onto the caret, both ends on the same element and character, so
    // HasTextSelection() then reports false.
    FSelection->SetFromElement(FCaret->Element);
    FSelection->SetToElement(FCaret->Element);
    FSelection->SetFromChar(FCaret->CharIndex());
    FSelection->SetToChar(FCaret->CharIndex());
}

void TQxRichEditorBase::SelectionToCaret()
{
    // Takes the From end, which is where the selection started and not necessarily the earlier end
    // in the document.
    FCaret->Element = FSelection->FromElement();
    FCaret->SetCharIndex(FSelection->FromChar());
}

void TQxRichEditorBase::ClearSelection()
{
    FSelection->SetFromElement(nullptr);
    FSelection->SetToElement(nullptr);
    FSelection->SetToChar(0);
    FSelection->SetFromChar(0);
    // Ends at element null and character 0 and calls SelectionCleared. UnSelect below uses -1
    // instead and raises DoSelectionChanged.
    SelectionCleared();
}

void TQxRichEditorBase::UnSelect()
{
    FSelection->SetToElement(nullptr);
    FSelection->SetFromElement(nullptr);
    FSelection->SetToChar(-1);
    FSelection->SetFromChar(-1);
    DoSelectionChanged();
}

bool TQxRichEditorBase::HasSelection() const
{
    return HasTextSelection();
}

bool TQxRichEditorBase::HasTextSelection() const
{
    // Equal ends mean no selection, so a cleared selection (both null, both 0) and a collapsed one
    // both report false.
    return FSelection->FromElement() != FSelection->ToElement()
           || FSelection->FromChar() != FSelection->ToChar();
}

bool TQxRichEditorBase::IsSelectionForward() const
{
    // Within one element, equal characters count as forward. Across elements the comparison uses
    // document order, not character offsets.
    if (FSelection->FromElement() == FSelection->ToElement())
        return FSelection->ToChar() >= FSelection->FromChar();
    return ElementIndex(FSelection->ToElement()) > ElementIndex(FSelection->FromElement());
}

TSelection *TQxRichEditorBase::OrderSelection()
{
    TSelection &s = *FSelection;
    TSelection &p = *FPaintSelection;
    // Fills the shared FPaintSelection and leaves FSelection untouched. The returned pointer is to
    // that one object, so the next call overwrites what an earlier caller holds.
    p.Assign(s);
    if (ElementIndex(s.ToElement()) < ElementIndex(s.FromElement())) {
        p.SetFromElement(s.ToElement());
        p.SetFromChar(s.ToChar());
        p.SetToElement(s.FromElement());
        p.SetToChar(s.FromChar());
    } else if (s.FromElement() == s.ToElement() && s.ToChar() < s.FromChar()) {
        p.SetFromChar(s.ToChar());
        p.SetToChar(s.FromChar());
    }
    return &p;
}

void TQxRichEditorBase::EnsureCaret()
{
    // With no content, the caret and both selection ends are reset to null. Otherwise a caret that
    // already has an element is left where it is.
    if (IsEmpty()) {
        FCaret->Element = nullptr;
        FCaret->SetCharIndex(0);
        FSelection->SetFromElement(nullptr);
        FSelection->SetToElement(nullptr);
        return;
    }
    if (!FCaret->Element) {
        FCaret->Element = FirstElement();
        FCaret->SetCharIndex(0);
        FCaret->EOL = false;
        // Collapses the selection onto the new caret so the two start out in agreement.
        CaretToSelection();
    }
}

int TQxRichEditorBase::OffsetTo(const TREElement *AElement, int AChar) const
{
    int total = 0;
    for (const auto &element : FContext->Content()) {
        if (element.get() == AElement)
            return total + AChar;
        total += offsetWidth(element.get());
    }
    // An element not found in the content yields the total width, which is the offset of the
    // document end. For example, "abc", a break, then "de": OffsetTo(de, 1) is 3+2+1 = 6.
    return total;
}

int TQxRichEditorBase::GetSelStart(const TSelection *ASelection) const
{
    if (!ASelection || !ASelection->FromElement())
        return 0;
    return OffsetTo(ASelection->FromElement(), ASelection->FromChar());
}

int TQxRichEditorBase::GetSelLength(const TSelection *ASelection) const
{
    if (!ASelection || !ASelection->ToElement())
        return 0;
    // End offset minus start offset, so a backward selection gives a negative length.
    return OffsetTo(ASelection->ToElement(), ASelection->ToChar()) - GetSelStart(ASelection);
}

void TQxRichEditorBase::SetSelStart(int AValue)
{
    // A negative offset names no position; it would leave a negative
    // character index behind.
    if (AValue < 0)
        return;
    int start = 0;
    const int last = ElementCount() - 1;
    for (int i = 0; i <= last; ++i) {
        TREElement *element = GetElement(i);
        const int end = start + offsetWidth(element);
        // An offset on a boundary goes to the following element, except after the last one. For
        // "abc" then "de", 3 gives "de" at 0, 5 gives "de" at 2, and 6 finds nothing, so nothing
        // changes. Only the From end is set.
        if (AValue < end || (AValue == end && i == last)) {
            FSelection->SetFromElement(element);
            FSelection->SetFromChar(AValue - start);
            DoSelectionChanged();
            return;
        }
        start = end;
    }
}

void TQxRichEditorBase::SetSelLength(int AValue)
{
    // Beyond the document end nothing is changed.
    const int target = SelStart() + AValue;
    if (target < 0)
        return;
    int start = 0;
    for (const auto &element : FContext->Content()) {
        const int end = start + offsetWidth(element.get());
        // Unlike SetSelStart, a boundary ends in the earlier element. For "abc" then "de", start 0
        // and length 3 gives "abc" at character 3.
        if (end >= target) {
            FSelection->SetToElement(element.get());
            FSelection->SetToChar(target - start);
            DoSelectionChanged();
            return;
        }
        start = end;
    }
}

} // namespace qx::richtext
