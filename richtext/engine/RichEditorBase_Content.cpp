// Walking the element list, freeing elements and tidying runs.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

// Finds neighbours by list index, frees elements, and merges adjacent text runs. When an element
// is freed, every caret, selection end and element pointer that names it is cleared first.
// DestroyElementAt takes the element out of the context, clears those links, then frees it.
// DeleteElement wraps that behind the DoModified gate: it first moves the main selection ends and
// the caret onto neighbours, then copies the previous element's indent onto the next one.
// TidyElements joins runs through DeleteElement, so when the gate refuses, no run is merged.
TREElement *TQxRichEditorBase::NextElement(const TREElement *AElement) const
{
    const int i = ElementIndex(AElement);
    // An element that is not in the list has index -1 and gets no neighbour, rather than being
    // treated as sitting before element 0.
    return i < 0 ? nullptr : GetElement(i + 1);
}

TREElement *TQxRichEditorBase::PreviousElement(const TREElement *AElement) const
{
    const int i = ElementIndex(AElement);
    return i < 0 ? nullptr : GetElement(i - 1);
}

std::array<TCaret *, 5> TQxRichEditorBase::CaretLinks() const
{
    return {FCaret.get(), FDragCaret.get(), FTempCaret.get(), FFindPos.get(), FContext->Caret()};
}

std::array<TSelection *, 5> TQxRichEditorBase::SelectionLinks() const
{
    return {FSelection.get(), FPaintSelection.get(), FTempSelection.get(), FWord.get(),
            FContext->Selection()};
}

std::array<TREElement **, 3> TQxRichEditorBase::ElementLinks()
{
    return {&FSelected, &FCurrErr, &FLastElement};
}

void TQxRichEditorBase::ClearLinksTo(const TREElement *AElement)
{
    // Each caret, selection end and element pointer in the link arrays, and the collected
    // selection elements, lets go of the element so nothing still names it once it is freed.
    for (TCaret *c : CaretLinks())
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

int TQxRichEditorBase::DestroyElementAt(int AIndex, bool AEnsureCaret)
{
    // Out of the list first, so that handlers fired by the link changes see a
    // consistent document; freed last, once nothing points at it.
    std::unique_ptr<TREElement> element = FContext->Extract(AIndex);
    if (!element)
        return -1;
    // This is read before ClearLinksTo, which would set FCaret->Element to null and hide that the
    // caret stood here.
    const bool caretWasOnIt = FCaret->Element == element.get();
    ClearLinksTo(element.get());
    element.reset();
    // EnsureCaret runs only when the caret lost its element; DestroyAllElements passes false and
    // calls it once after its loop.
    if (caretWasOnIt && AEnsureCaret)
        EnsureCaret();
    return AIndex;
}

int TQxRichEditorBase::DestroyElement(TREElement *AElement)
{
    return DestroyElementAt(ElementIndex(AElement));
}

void TQxRichEditorBase::DestroyAllElements()
{
    FSelectionElements.clear();
    // The loop runs from back to front, so the indexes still to visit stay valid as elements
    // leave.
    for (int i = ElementCount() - 1; i >= 0; --i)
        DestroyElementAt(i, false);
    EnsureCaret();
}

int TQxRichEditorBase::DeleteElement(TREElement *AElement)
{
    // An element that is not ours must never be freed here.
    if (ElementIndex(AElement) < 0 || !DoModified())
        return -1;
    TREElement *next = NextElement(AElement);
    TREElement *prev = PreviousElement(AElement);
    // The selection start moves to char 0 of the next element and the end to the end of the
    // previous element's text, so the range stays on what remains.
    if (FSelection->FromElement() == AElement) {
        FSelection->SetFromElement(next);
        FSelection->SetFromChar(0);
    }
    if (FSelection->ToElement() == AElement) {
        FSelection->SetToElement(prev);
        FSelection->SetToChar(prev ? int(prev->Text.size()) : 0);
    }
    if (FCaret->Element == AElement) {
        FCaret->Element = next;
        FCaret->SetCharIndex(0);
    }
    const int index = DestroyElement(AElement);
    // The next element takes the previous element's indent, or 0 when the deleted one was first;
    // list starts and ends keep their own.
    if (next && !ElementIs<TBulletStart>(next) && !ElementIs<TBulletEnd>(next))
        next->Indent = prev ? prev->Indent : 0;
    FModified = true;
    UpdateScrollRange();
    DoChange();
    return index;
}

void TQxRichEditorBase::TidyElements()
{
    BeginUpdate();
    int i = 0;
    while (i < ElementCount()) {
        auto *run = ElementAs<TTextElement>(GetElement(i));
        auto *next = ElementAs<TTextElement>(GetElement(i + 1));
        if (!run || !next || !run->SameAttributes(*next)) {
            // The index advances only when no merge happens, so a third run with the same
            // attributes joins the grown run on the next pass.
            ++i;
            continue;
        }
        // Positions inside the next run move into this one, shifted by the
        // characters it holds (caret indexes count Text, not the displayed
        // merge-field brackets).
        const int shift = run->IndexAtEnd();
        const QString tail = next->Text;
        // These positions are read before DeleteElement, which would move them off next onto its
        // neighbours. For example, a caret at 1 in next, after a run of 3 characters, ends at 4 in
        // run.
        const bool fromOnNext = FSelection->FromElement() == next;
        const bool toOnNext = FSelection->ToElement() == next;
        const bool caretOnNext = FCaret->Element == next;
        const int fromChar = FSelection->FromChar();
        const int toChar = FSelection->ToChar();
        const int caretChar = FCaret->CharIndex();
        // The run goes first: if the gate refuses, nothing has been joined.
        if (DeleteElement(next) < 0) {
            ++i;
            continue;
        }
        run->Text += tail;
        if (fromOnNext) {
            FSelection->SetFromElement(run);
            FSelection->SetFromChar(fromChar + shift);
        }
        if (toOnNext) {
            FSelection->SetToElement(run);
            FSelection->SetToChar(toChar + shift);
        }
        if (caretOnNext) {
            FCaret->Element = run;
            FCaret->SetCharIndex(caretChar + shift);
        }
    }
    EndUpdate();
    RefreshContent();
}

} // namespace qx::richtext
