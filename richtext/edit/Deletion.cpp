/*
 * Deletes content from a rich-text element list: single elements, the selected object, joins of
 * alike text runs, the Delete and Backspace keys, and a selected range. Each entry point either
 * opens a TEditTransaction or asks DoModified first, then changes elements through TContentCore,
 * moves the selection and caret off anything it frees, renumbers bullet lists, and ends with
 * scroll-range updates, a refresh and DoChange. DeleteElement is the shared step that most paths
 * go through. Backspace picks a BackspaceAt helper by the kind of element under the caret and
 * always ends in FinishBackspace. Range deletion keeps its working state in a TRange (caret
 * target, the elements around the range, a batch of pending removals, counts of list starts and
 * ends taken) that later steps read in a fixed order.
 */
#include "richtext/edit/Deletion.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/engine/WorkProgress.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace qx::richtext {

using namespace editing;

namespace {

// Holds OnChange back for the length of a compound edit, so that the host
// sees one change, and gives it back on every way out.
class TChangeHold {
public:
    // Moves the handler out into FSaved and then clears the event explicitly, so the cleared state
    // does not depend on what the move left behind.
    explicit TChangeHold(TQxRichEditorBase::TNotifyEvent &AEvent)
        : FEvent(AEvent), FSaved(std::move(AEvent))
    {
        FEvent = nullptr;
    }
    // Runs on every way out of the holding scope, exceptions included.
    ~TChangeHold() { FEvent = std::move(FSaved); }
    // A copy would restore the same handler a second time.
    TChangeHold(const TChangeHold &) = delete;
    TChangeHold &operator=(const TChangeHold &) = delete;

private:
    // Refers to the editor's own event, so the hold must not outlive the editor.
    TQxRichEditorBase::TNotifyEvent &FEvent;
    // The handler as it was when the hold began.
    TQxRichEditorBase::TNotifyEvent FSaved;
};

} // namespace

// ---- single elements --------------------------------------------------------------

int TDeletion::DeleteElement(TREElement *AElement)
{
    // Returns the element's former index from Destroy, or -1 when the element is not in the
    // content or DoModified refuses the edit.
    TContentCore &core = Core();
    // An element that is not ours must never be freed here.
    if (core.IndexOf(AElement) < 0 || !FEditor.DoModified())
        return -1;
    // Neighbours are read before Destroy, while AElement can still be asked for them.
    TREElement *next = core.Next(AElement);
    TREElement *prev = core.Previous(AElement);
    TSelection &selection = Selection();
    // A selection end on the element moves to the nearest side that remains: the start to the next
    // element's first character, the end to the previous element's text length.
    if (selection.FromElement() == AElement) {
        selection.SetFromElement(next);
        selection.SetFromChar(0);
    }
    if (selection.ToElement() == AElement) {
        selection.SetToElement(prev);
        selection.SetToChar(prev ? int(prev->Text.size()) : 0);
    }
    if (Caret().Element == AElement)
        core.PlaceCaret(next, 0);
    const int index = core.Destroy(AElement);
    // The element after takes the indent of the one before, or 0 at the top; for example a run
    // with Indent 0 after a deleted break that followed an Indent 2 run becomes Indent 2. List
    // starts and ends keep theirs.
    if (next && !ElementIs<TBulletStart>(next) && !ElementIs<TBulletEnd>(next)) {
        next->Indent = prev ? prev->Indent : 0;
        core.Changed(next);
    }
    History().SetModified(true);
    FEditor.UpdateScrollRange();
    FEditor.DoChange();
    return index;
}

// Deletes the element under the caret and puts the caret at the end of the element before it, or
// at the start of the one after when nothing precedes it.
void TDeletion::DeleteCaretElement()
{
    TContentCore &core = Core();
    TREElement *c = core.LiveCaretElement();
    if (!c)
        return;
    // Neighbours are taken before the deletion frees the caret element.
    TREElement *p = core.Previous(c);
    TREElement *n = core.Next(c);
    // A refused deletion leaves the caret where DeleteElement did not move it.
    if (DeleteElement(c) < 0)
        return;
    if (p)
        core.PlaceCaret(p, endIndex(p));
    else
        core.PlaceCaret(n, 0);
}

// Deletes the element selected as an object, gated by the transaction, and leaves the caret at the
// end of the element before it.
void TDeletion::DeleteSelected()
{
    TContentCore &core = Core();
    TREElement *selected = core.Live(core.Selected());
    if (!selected)
        return;
    {
        // The inner block ends the transaction before DoChange runs below.
        TEditTransaction edit(FEditor, {.AskGate = true, .MarkModified = true});
        if (edit.Accepted()) {
            TREElement *p = core.Previous(selected);
            core.Destroy(selected);
            FEditor.RefreshContent();
            core.PlaceCaret(p, endIndex(p));
            // Gives the caret an element if the placement above left it without one, as when the
            // deleted element was the first.
            core.EnsureCaret();
        }
    }
    // Reported whether or not the gate let it go, as it always was.
    FEditor.DoChange();
}

// Merges each stretch of adjacent text runs with the same attributes into the first run of the
// stretch, keeping selection and caret on the same characters.
void TDeletion::TidyElements()
{
    TContentCore &core = Core();
    auto alike = [](const TREElement *A, const TREElement *B) {
        const auto *run = ElementAs<TTextElement>(A);
        const auto *next = ElementAs<TTextElement>(B);
        return run && next && run->SameAttributes(*next);
    };
    // Nothing to join: nothing changes, and nothing is laid out again.
    bool joinable = false;
    // Stops at the first alike pair; only its existence matters here.
    for (int i = 0; i + 1 < core.Count() && !joinable; ++i)
        joinable = alike(core.Item(i), core.Item(i + 1));
    if (!joinable)
        return;
    TEditTransaction edit(FEditor, {.AskGate = true, .MarkModified = true, .UpdateBracket = true});
    if (!edit.Accepted())
        return;

    // One pass: each run takes the text of the alike runs after it. Where
    // a joined run stood, positions move into the run it joined, shifted by
    // the characters before them (caret indexes count Text, not the
    // displayed merge-field brackets); the element after a joined run takes
    // the indent of the run before it, as deleting an element gives it.
    struct TJoin {
        TTextElement *Into = nullptr;
        int Shift = 0;
    };
    // Maps each absorbed run to the run that took its text and the offset its positions gain
    // there.
    std::unordered_map<const TREElement *, TJoin> joins;
    TTextElement *into = nullptr;
    for (int i = 0; i < core.Count(); ++i) {
        TREElement *element = core.Item(i);
        if (into && alike(into, element)) {
            // The shift is read before appending, so with runs "ab", "cd", "ef" all alike, "cd"
            // gets the end index of "ab" and "ef" the end index of "abcd".
            joins[element] = {into, into->IndexAtEnd()};
            into->Text += element->Text;
            core.Changed(into);
            // The element after the absorbed one; it is null-checked, which covers the last
            // position.
            TREElement *after = core.Item(i + 1);
            if (after && !ElementIs<TBulletStart>(after) && !ElementIs<TBulletEnd>(after)) {
                after->Indent = into->Indent;
                core.Changed(i + 1, i + 2);
            }
            continue;
        }
        // A non-text element yields null here, so runs on either side of it are never joined.
        into = ElementAs<TTextElement>(element);
    }
    // Only positions inside absorbed runs move; positions anywhere else are already right.
    auto remap = [&](TREElement *AElement, int AChar, auto ASet) {
        const auto join = joins.find(AElement);
        if (join != joins.end())
            ASet(join->second.Into, AChar + join->second.Shift);
    };
    TSelection &selection = Selection();
    // If the end index of "ab" is 2, a selection start at char 1 of an absorbed "cd" becomes char
    // 3 of "abcd".
    remap(selection.FromElement(), selection.FromChar(), [&](TREElement *AInto, int AChar) {
        selection.SetFromElement(AInto);
        selection.SetFromChar(AChar);
    });
    remap(selection.ToElement(), selection.ToChar(), [&](TREElement *AInto, int AChar) {
        selection.SetToElement(AInto);
        selection.SetToChar(AChar);
    });
    remap(Caret().Element, Caret().CharIndex(),
          [&](TREElement *AInto, int AChar) { core.PlaceCaret(AInto, AChar); });
    // Takes exactly the absorbed runs out and frees them, after remap, whose lookups compare
    // against those pointers.
    core.Free(core.Context().ExtractUnless([&](const TREElement *AElement) { return !joins.contains(AElement); }));
    FEditor.UpdateScrollRange();
    FEditor.DoChange();
    // The transaction closes before the content is refreshed.
    edit.Close();
    FEditor.RefreshContent();
}

// ---- the Delete key ----------------------------------------------------------------

void TDeletion::DeleteChar()
{
    // Typing-run undo lets consecutive Delete presses group into one undo step.
    TEditTransaction edit(FEditor, {.Undo = TEditTransaction::TUndo::TypingRun});
    TContentCore &core = Core();
    // Each repetition moves on to the next element, so the walk ends.
    for (TREElement *c = core.LiveCaretElement(); c;) {
        // Read before any deletion can free c.
        TREElement *n = core.Next(c);
        const int at = Caret().CharIndex();
        auto moveOn = [&] {
            core.PlaceCaret(n, 0);
            c = n;
        };
        if (auto *run = ElementAs<TTextElement>(c)) {
            // At or past the end of a run with something after it, the character to delete lies
            // further on.
            if (at >= run->Text.size() && n) {
                moveOn();
                continue;
            }
            // With "abc" and the caret at 1, this leaves "ac" and the caret stays at 1.
            if (at >= 0 && at < run->Text.size()) {
                run->Text.remove(at, 1);
                core.Changed(run);
                History().SetModified(true);
                // An emptied run is removed, and the caret goes to the end of the element before
                // it.
                if (run->Text.isEmpty())
                    DeleteCaretElement();
            }
        } else if (ElementIs<TBulletElement>(c)) {
            // A list marker is never deleted forward; the walk steps over it.
            if (n) {
                moveOn();
                continue;
            }
        } else if (isPictureLike(c) || ElementIs<TTabElement>(c)) {
            // With the caret before a picture or tab it is removed; after it, the walk moves on to
            // the next element.
            if (at == 0) {
                const bool nextWasMarker = ElementIs<TBulletElement>(n);
                DeleteCaretElement();
                // When a marker followed and the caret now rests on a marker, that marker goes
                // too.
                if (nextWasMarker && ElementIs<TBulletElement>(core.LiveCaretElement()))
                    DeleteCaretElement();
            } else if (n) {
                moveOn();
                continue;
            }
        } else if (ElementIs<TBulletEnd>(c)) {
            // A list end directly followed by another list start merges the two lists.
            if (ElementIs<TBulletStart>(n)) {
                JoinNextList(c);
            } else if (ElementIs<TTextElement>(n)) {
                // The run joins the last list item.
                core.Move(core.IndexOf(n), core.IndexOf(c));
                History().SetModified(true);
                core.PlaceCaret(n, 0);
                Caret().EOL = false;
            } else if (n) {
                // Anything else after a list end is removed whole.
                DeleteElement(n);
            }
        } else if (ElementIs<TLineBreakElement>(c)) {
            if (at == 0) {
                DeleteCaretElement();
                // The break is still there, so its deletion was refused and the walk stops.
                if (core.Live(c))
                    break;
                // With the break gone, n decides how the list around it is mended: another list is
                // joined, an element after a list end is pulled into the last item, or a marker is
                // dropped.
                if (ElementIs<TBulletEnd>(n) && ElementIs<TBulletStart>(core.Next(n))) {
                    JoinNextList(n);
                } else if (ElementIs<TBulletEnd>(n) && core.Next(n)) {
                    TREElement *e = core.Next(n);
                    core.Move(core.IndexOf(e), core.IndexOf(n));
                    History().SetModified(true);
                    core.PlaceCaret(e, 0);
                } else if (ElementIs<TBulletElement>(n)) {
                    DeleteElement(n);
                }
            } else if (n) {
                moveOn();
                continue;
            }
        }
        // Every case that did not continue ends the walk here.
        break;
    }
    if (TBulletElement *marker = FEditor.NextBullet(Caret().Element))
        FEditor.RenumberBulletList(marker);
    // A caret left on a list start moves into the element after it, at char 1.
    if (TREElement *c = core.LiveCaretElement(); ElementIs<TBulletStart>(c) && core.Next(c))
        core.PlaceCaret(core.Next(c), 1);
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
    FEditor.DoChange();
}

void TDeletion::JoinNextList(TREElement *AEnd)
{
    // Another list follows AEnd's right away. Its first item joins the last
    // item of AEnd's list, as the paragraphs join; the rest stays a list of
    // its own. Taking the end alone away would leave the next list's
    // markers inside no list.
    TContentCore &core = Core();
    // Callers pass a list end whose next element is the next list's start.
    TREElement *start = core.Next(AEnd);
    if (!FEditor.DoModified())
        return;
    // Dropping the next list's first marker turns its first item's text into a continuation of
    // AEnd's last item.
    if (TREElement *marker = core.Next(start); ElementIs<TBulletElement>(marker))
        core.Destroy(marker);
    TREElement *stop = core.Next(start);
    // Stop is the next list's second marker, or its end when it had one item.
    while (stop && !ElementIs<TBulletElement>(stop) && !ElementIs<TBulletEnd>(stop))
        stop = core.Next(stop);
    // Null when the first item had no text between the removed marker and stop.
    TREElement *joined = core.Next(start) != stop ? core.Next(start) : nullptr;
    if (joined && stop) {
        // Tracing [AEnd, start, t, stop]: the first move gives [start, t, AEnd, stop], the second
        // [t, AEnd, start, stop], so t closes AEnd's list and start opens again before stop.
        core.Move(core.IndexOf(AEnd), core.IndexOf(stop) - 1);
        core.Move(core.IndexOf(start), core.IndexOf(stop) - 1);
    }
    // Start directly followed by its end means that list is now empty.
    if (ElementIs<TBulletEnd>(core.Next(start))) {
        // That was its only item: no list is left of it.
        core.Destroy(core.Next(start));
        core.Destroy(start);
    } else {
        FEditor.RenumberBulletList(start);
    }
    History().SetModified(true);
    // The caret stands at the start of the joined text, or on AEnd when nothing was joined.
    core.PlaceCaret(joined ? joined : AEnd, 0);
    Caret().EOL = false;
    // AEnd's list gained text and is renumbered last.
    FEditor.RenumberBulletList(AEnd);
    FEditor.DoChange();
}

// ---- the Backspace key -------------------------------------------------------------

void TDeletion::DeleteBackward()
{
    // With a selection, deleting it is the whole effect of Backspace.
    TEditTransaction edit(FEditor, {.Undo = TEditTransaction::TUndo::TypingRun, .DeleteSelection = true});
    if (edit.DeletedSelection())
        return;
    Settings().FDefaultChanged = false;
    TContentCore &core = Core();
    // The caret element, its index and both neighbours are taken once here; the helpers work from
    // this snapshot even as they delete.
    TBackspace at;
    at.C = core.LiveCaretElement();
    at.At = Caret().CharIndex();
    at.P = core.Previous(at.C);
    at.N = core.Next(at.C);

    if (ElementIs<TTextElement>(at.C)) {
        if (at.At > 0)
            BackspaceInRun(at);
        else
            BackspaceAtRunStart(at);
    } else if (isPictureLike(at.C) || ElementIs<TTabElement>(at.C)) {
        BackspaceAtBox(at);
    } else if (ElementIs<TBulletStart>(at.C) && ElementIs<TBulletEnd>(at.N)) {
        // An empty list goes whole.
        core.PlaceCaret(at.P, endIndex(at.P));
        DeleteElement(at.C);
        DeleteElement(at.N);
    } else if (auto *marker = ElementAs<TBulletElement>(at.C)) {
        BackspaceAtMarker(at, marker);
    } else if (ElementIs<TBulletEnd>(at.C)) {
        BackspaceAtListEnd(at);
    } else if (ElementIs<TLineBreakElement>(at.C)) {
        BackspaceAtLineBreak(at);
    }
    // Runs on every branch, including when no branch matched.
    FinishBackspace();
}

// Deletes the character before the caret by stepping the caret back one and deleting forward;
// "abc" with the caret at 2 loses the "b".
void TDeletion::BackspaceInRun(const TBackspace &AAt)
{
    auto *run = static_cast<TTextElement *>(AAt.C);
    // The error flag is read before the edit changes the run.
    const bool wasError = run->Error;
    Caret().SetCharIndex(AAt.At - 1);
    // A run of at most one character with the caret after it is removed as a whole element rather
    // than emptied.
    if (AAt.At == 1 && run->Text.size() < 2) {
        // Without an element before it the caret stays on the run, and
        // DeleteElement moves it to the start of the element after.
        if (AAt.P)
            Core().PlaceCaret(AAt.P, endIndex(AAt.P));
        DeleteElement(run);
    } else {
        DeleteChar();
    }
    if (wasError) {
        const TREElement *caretElement = Core().LiveCaretElement();
        // Spelling is told with the text of the element the caret now stands on, or an empty
        // string when there is none.
        FParts.Spelling.FireCorrectWord(run, caretElement ? caretElement->Text : QString());
    }
}

// Handles the caret at char 0 of a text run by what comes before it.
void TDeletion::BackspaceAtRunStart(const TBackspace &AAt)
{
    auto *run = static_cast<TTextElement *>(AAt.C);
    if (!AAt.P) {
        // Outdenting is an edit of the document like any other.
        if (run->Indent > 0 && FEditor.DoModified()) {
            run->Indent = 0;
            Core().Changed(run);
            History().SetModified(true);
            FEditor.DoChange();
        }
    } else if (auto *marker = ElementAs<TBulletElement>(AAt.P)) {
        // A marker before the run means the caret is at the start of a list item.
        BackspaceAtItemStart(AAt, marker);
    } else if (ElementIs<TLineBreakElement>(AAt.P)) {
        // Removing the break before the run joins its line to the previous one.
        DeleteElement(AAt.P);
    } else if (FEditor.MoveCaretLeft()) {
        DeleteChar();
    }
}

void TDeletion::BackspaceAtItemStart(const TBackspace &AAt, TBulletElement *AMarker)
{
    // At the start of a list item's text.
    TContentCore &core = Core();
    auto *run = static_cast<TTextElement *>(AAt.C);
    // The element before the marker: a list start when this is the first item, otherwise text of
    // the item before.
    TREElement *pp = core.Previous(AMarker);
    // An empty item's run goes with its marker.
    if (run->Text.isEmpty())
        DeleteElement(run);
    DeleteElement(AMarker);
    if (TBulletElement *first = FEditor.NextBullet(core.Next(pp)))
        FEditor.RenumberBulletList(first);
    // Start before the marker and end after the run means this was the list's only item.
    if (ElementIs<TBulletStart>(pp) && ElementIs<TBulletEnd>(AAt.N)) {
        // The only item is gone, and with it the list.
        TREElement *before = core.Previous(pp);
        if (before)
            core.PlaceCaret(before, endIndex(before));
        else
            core.PlaceCaret(core.Live(run), 0);
        DeleteElement(pp);
        DeleteElement(AAt.N);
        core.EnsureCaret();
    } else if (ElementIs<TBulletStart>(pp)) {
        // The first item leaves the list; the list starts again at the next one.
        if (TBulletElement *next = FEditor.NextBullet(core.Next(pp))) {
            // The text of the removed first item leaves the list, so its indent and the start's
            // are cleared up to the next marker.
            for (TREElement *e = pp; e && e != next && !ElementIs<TBulletEnd>(e); e = core.Next(e)) {
                e->Indent = 0;
                core.Changed(e);
            }
            MoveListStartBefore(pp, next);
        }
    }
}

// At 1 the caret is after the picture or tab and that element is removed; at 0 the caret steps
// left and Delete removes what precedes.
void TDeletion::BackspaceAtBox(const TBackspace &AAt)
{
    if (AAt.At == 1) {
        if (DeleteElement(AAt.C) >= 0) {
            if (AAt.P)
                Core().PlaceCaret(AAt.P, endIndex(AAt.P));
            else
                Core().PlaceCaret(AAt.N, 0);
        }
    } else if (FEditor.MoveCaretLeft()) {
        DeleteChar();
    }
}

// Removes the marker under the caret with an empty run or a line break right after it, then mends
// the list when the marker was its first.
void TDeletion::BackspaceAtMarker(const TBackspace &AAt, TBulletElement *AMarker)
{
    TContentCore &core = Core();
    // Read before DeleteElement frees the marker.
    const TBulletType type = AMarker->Type;
    DeleteElement(AMarker);
    TREElement *target = AAt.N;
    if (auto *empty = ElementAs<TTextElement>(AAt.N); empty && empty->Text.isEmpty()) {
        target = core.Next(AAt.N);
        DeleteElement(AAt.N);
    } else if (ElementIs<TLineBreakElement>(AAt.N)) {
        target = AAt.P;
        DeleteElement(AAt.N);
    }
    // A list end is entered at char 1, anything else at char 0.
    core.PlaceCaret(target, ElementIs<TBulletEnd>(target) ? 1 : 0);
    if (!ElementIs<TBulletStart>(AAt.P))
        return;
    TREElement *after = core.Next(AAt.P);
    // The list has nothing left between start and end, so both go.
    if (ElementIs<TBulletEnd>(after)) {
        TREElement *before = core.Previous(AAt.P);
        core.PlaceCaret(before, endIndex(before));
        DeleteElement(AAt.P);
        DeleteElement(after);
    } else if (TBulletElement *next = FEditor.NextBullet(after)) {
        MoveListStartBefore(AAt.P, next);
    } else {
        FEditor.RemoveBullet(type);
    }
}

void TDeletion::BackspaceAtListEnd(const TBackspace &AAt)
{
    TContentCore &core = Core();
    // Only a text run right before the end is shortened by a character.
    auto *lastRun = ElementAs<TTextElement>(AAt.P);
    if (lastRun && lastRun->Text.size() > 1) {
        // Backspace takes one character, never a whole run of the last item;
        // an edit like the element's deletion it stands for.
        if (!FEditor.DoModified())
            return;
        // "abc" becomes "ab", with the caret after the "b".
        lastRun->Text.chop(1);
        core.Changed(lastRun);
        History().SetModified(true);
        core.PlaceCaret(lastRun, endIndex(lastRun));
        FEditor.DoChange();
    } else if (AAt.P) {
        TREElement *before = core.Previous(AAt.P);
        DeleteElement(AAt.P);
        if (before)
            core.PlaceCaret(before, endIndex(before));
        else
            core.EnsureCaret();
    } else {
        core.EnsureCaret();
    }
}

void TDeletion::BackspaceAtLineBreak(const TBackspace &AAt)
{
    TContentCore &core = Core();
    // The break itself goes when the caret is after it or when nothing precedes it.
    if (AAt.At != 0 || !AAt.P) {
        if (DeleteElement(AAt.C) >= 0) {
            if (AAt.P)
                core.PlaceCaret(AAt.P, endIndex(AAt.P));
            else
                core.EnsureCaret();
        }
    } else if (ElementIs<TTextElement>(AAt.P)) {
        // With a run before the break, the caret steps into the run and Delete removes the
        // character it lands before.
        if (FEditor.MoveCaretLeft())
            DeleteChar();
    } else {
        DeleteElement(AAt.P);
    }
}

void TDeletion::FinishBackspace()
{
    // No way out of Backspace leaves the caret without an element while the
    // document has one: typing would otherwise land at the end.
    Core().EnsureCaret();
    if (TBulletElement *marker = FEditor.PreviousBullet(Caret().Element))
        FEditor.RenumberBulletList(marker);
    // The horizontal scroll position is saved before the range update and restored after it while
    // a horizontal bar is shown.
    const QPointF view = FEditor.GetViewportPosition();
    FEditor.UpdateScrollRange();
    if (FEditor.IsHScrollBarVisible())
        FEditor.SetViewportPosition(view);
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
}

// Replaces AStart with a copy inserted at AMarker's index, so the list begins at that marker.
void TDeletion::MoveListStartBefore(TREElement *AStart, TBulletElement *AMarker)
{
    auto start = std::make_unique<TBulletStart>();
    start->Assign(AStart);
    // A refused deletion drops the copy and leaves the list as it was.
    if (DeleteElement(AStart) < 0)
        return;
    // Inserting at the marker's index places the new start right before it.
    FEditor.InsertElementAt(Core().IndexOf(AMarker), std::move(start));
    FEditor.RenumberBulletList(AMarker);
}

// ---- the selection -----------------------------------------------------------------

void TDeletion::DeleteSelection()
{
    // DeleteRange reaches DeleteElement repeatedly, each call firing DoChange; the hold folds
    // those into the one DoChange below.
    if (!FEditor.DoModified())
        return;
    bool deleted = false;
    {
        // The block ends the hold, restoring OnChange, before DoChange is called.
        TChangeHold hold(FEditor.OnChange);
        deleted = DeleteRange();
    }
    if (deleted)
        FEditor.DoChange();
}

bool TDeletion::DeleteRange()
{
    // Pushed first, so undo returns to the document before any part of the range went.
    FEditor.PushUndo();
    TRange range;
    // The ordered selection puts From before To whatever direction it was made in.
    const TSelection &ordered = Core().OrderSelection();
    range.From = Core().Live(ordered.FromElement());
    range.To = ordered.ToElement();
    range.FromChar = ordered.FromChar();
    range.ToChar = ordered.ToChar();
    if (!RangeIsDeletable(range))
        return false;
    Core().SetLastElement(nullptr);
    // Chosen before anything is removed, since it reads the caret on elements about to go.
    ChooseCaretTarget(range);
    History().SetModified(true);
    // Before is taken after the caret choice but before removal, as the element left standing
    // ahead of the range.
    range.Before = Core().Previous(range.From);
    RemoveRangeElements(range);
    PlaceCaretAfterRange(range);
    // List starts and ends are paired only after the caret is placed, against the surviving Before
    // and After.
    PairListEnds(range);

    TBulletType type = btNone;
    int index = 0;
    int indent = 0;
    if (FEditor.IsCaretInBulletList(type, index, indent)) {
        FEditor.EnsureListBreaks(Caret().Element);
        FEditor.RenumberBulletList(Caret().Element);
    }
    FEditor.UpdateScrollRange();
    Core().EnsureCaret();
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
    return true;
}

// A range is refused only when its start is gone, or when it is a single picture or line break in
// the states tested below.
bool TDeletion::RangeIsDeletable(const TRange &ARange)
{
    TContentCore &core = Core();
    TREElement *from = ARange.From;
    if (!from)
        return false;
    // An emoticon at the start is marked as the selected object first, and the picture test below
    // compares against that selection.
    if (ElementIs<TEmoticonPictureElement>(from))
        core.SetSelected(from);
    // A picture alone goes only when it is selected as an object; a break
    // alone, not while the caret stands on it.
    if (from == ARange.To && isPictureLike(from) && from != core.Selected())
        return false;
    if (from == ARange.To && ElementIs<TLineBreakElement>(from) && Caret().Element == from)
        return false;
    return true;
}

// The caret goes to the range start by default; a caret at char 0 of From moves the target to the
// end of the element before, and a caret at or past the end of To, with an element after it, to
// the start of that element, which wins when both hold.
void TDeletion::ChooseCaretTarget(TRange &ARange) const
{
    TContentCore &core = Core();
    const TCaret &caret = Caret();
    ARange.CaretTarget = ARange.From;
    ARange.CaretChar = ARange.FromChar;
    if (caret.Element == ARange.From && caret.CharIndex() == 0) {
        ARange.CaretTarget = core.Previous(ARange.From);
        ARange.CaretChar = endIndex(ARange.CaretTarget);
    }
    TREElement *to = ARange.To;
    if (to && caret.Element == to && caret.CharIndex() >= to->Text.size() && core.Next(to)) {
        ARange.CaretTarget = core.Next(to);
        ARange.CaretChar = 0;
    }
}

// Walks From to To: text runs are cut, wholly covered elements are queued in contiguous batches,
// and the last element is handled after earlier batches are destroyed.
void TDeletion::RemoveRangeElements(TRange &ARange)
{
    TContentCore &core = Core();
    // The caret target moves to APrevious when AGone takes it away.
    auto retarget = [&](const TREElement *AGone, TREElement *APrevious) {
        if (ARange.CaretTarget == AGone) {
            ARange.CaretTarget = APrevious;
            ARange.CaretChar = endIndex(APrevious);
        }
    };
    // Covered elements are only queued here, so indexes read during the walk stay valid until a
    // batch is destroyed.
    auto destroy = [&](TREElement *AElement) { RemoveLater(ARange, AElement); };
    const int first = core.IndexOf(ARange.From);
    const int last = core.IndexOf(ARange.To);
    qint64 passed = 0;
    for (TREElement *e = ARange.From; e;) {
        // Progress counts steps against the range length, at least 1 so a single-element range
        // still has a total.
        ReportEvery(++passed, std::max(last - first + 1, 1));
        // Taken before e can be queued or deleted.
        TREElement *next = core.Next(e);
        const bool isTo = e == ARange.To;
        // The range's last element looks at the one before it, which must
        // be what stays before the range by then.
        if (isTo)
            RemovePassed(ARange);
        ARange.After = next;
        auto *run = ElementAs<TTextElement>(e);
        if (!run) {
            RemoveNonText(ARange, e, isTo);
        } else {
            // Offsets beyond the run are clamped: a FromChar of 7 on "abc" becomes 3.
            const int fromChar = std::clamp(ARange.FromChar, 0, int(run->Text.size()));
            const int toChar = std::clamp(ARange.ToChar, 0, int(run->Text.size()));
            if (e == ARange.From && isTo) {
                // Characters out of the middle of one run.
                const QString kept = run->Text.left(fromChar) + run->Text.mid(toChar);
                if (!kept.isEmpty()) {
                    run->Text = kept;
                    core.Changed(run);
                    ARange.CaretTarget = run;
                    ARange.CaretChar = fromChar;
                    ARange.After = run;
                } else {
                    TREElement *p = core.Previous(run);
                    if (DeleteElement(run) >= 0) {
                        ARange.CaretTarget = p;
                        ARange.CaretChar = endIndex(p);
                    }
                }
            } else if (e == ARange.From) {
                // The tail of the first run.
                run->Text.truncate(fromChar);
                core.Changed(run);
                if (run->Text.isEmpty()) {
                    TREElement *p = core.Previous(run);
                    if (DeleteElement(run) >= 0)
                        retarget(run, p);
                } else {
                    // A surviving first run is what stays before the range, for caret fallback and
                    // list starts.
                    ARange.Before = run;
                    if (ARange.CaretTarget == run)
                        ARange.CaretChar = fromChar;
                }
            } else if (isTo) {
                // The head of the last run.
                run->Text.remove(0, toChar);
                core.Changed(run);
                if (run->Text.isEmpty())
                    destroy(run);
                else
                    ARange.After = run;
            } else {
                destroy(run);
            }
        }
        if (isTo)
            break;
        e = next;
    }
    // Destroys whatever batch is still queued when the walk ends.
    RemovePassed(ARange);
}

// Queues an element for removal in the current contiguous batch; elements stay in place until the
// batch is destroyed, so indexes do not shift meanwhile.
void TDeletion::RemoveLater(TRange &ARange, TREElement *AElement)
{
    const int index = Core().IndexOf(AElement);
    if (index < 0)
        return;
    // An element not adjacent to the batch destroys the batch first; with 4 and 5 queued, 6
    // extends it, while 9 flushes it and starts a new one.
    if (ARange.GoneCount > 0 && index != ARange.GoneFrom + ARange.GoneCount)
        RemovePassed(ARange);
    if (ARange.GoneCount == 0)
        ARange.GoneFrom = index;
    ++ARange.GoneCount;
    // A queued caret target is cleared so that PlaceCaretAfterRange falls back to Before or After.
    if (ARange.CaretTarget == AElement)
        ARange.CaretTarget = nullptr;
}

void TDeletion::RemovePassed(TRange &ARange)
{
    // The count is reset to 0 as the batch is destroyed, so the next RemoveLater starts a fresh
    // one.
    if (ARange.GoneCount > 0)
        Core().DestroyRange(ARange.GoneFrom, std::exchange(ARange.GoneCount, 0));
}

void TDeletion::RemoveNonText(TRange &ARange, TREElement *AElement, bool AIsTo)
{
    TContentCore &core = Core();
    // A removed end cancels a start removed earlier in the range; an end with no such start counts
    // as an orphan.
    if (ElementIs<TBulletStart>(AElement))
        ++ARange.OpenStarts;
    else if (ElementIs<TBulletEnd>(AElement) && ARange.OpenStarts > 0)
        --ARange.OpenStarts;
    else if (ElementIs<TBulletEnd>(AElement))
        ++ARange.OrphanEnds;
    // The last element is deleted at once through DeleteElement; earlier ones join the batch.
    if (AIsTo) {
        TREElement *p = core.Previous(AElement);
        if (DeleteElement(AElement) >= 0 && ARange.CaretTarget == AElement) {
            ARange.CaretTarget = p;
            ARange.CaretChar = endIndex(p);
        }
    } else {
        RemoveLater(ARange, AElement);
    }
}

void TDeletion::PlaceCaretAfterRange(const TRange &ARange)
{
    TContentCore &core = Core();
    // Live yields null for a target that was removed with the range.
    TREElement *q = core.Live(ARange.CaretTarget);
    int at = q ? ARange.CaretChar : 0;
    // The target went with the range (a list start, a picture): the caret
    // stays where the range was, never at the start of the document.
    if (!q) {
        // The fallback is the end of what stood before the range, else the start of what followed
        // it.
        if ((q = core.Live(ARange.Before)))
            at = endIndex(q);
        else if ((q = core.Live(ARange.After)))
            at = 0;
    }
    core.PlaceCaret(q, at);
    Caret().EOL = false;
    // The selection that was just deleted is cleared.
    FEditor.UnSelect();
    if (!q)
        core.EnsureCaret();
}

void TDeletion::PairListEnds(TRange &ARange)
{
    // Starts and ends stay paired: a list that lost its start gets one where
    // the range began, one that lost its end gets one where the range ended.
    TContentCore &core = Core();
    TREElement *before = core.Live(ARange.Before);
    TREElement *after = core.Live(ARange.After);
    // More starts than ends taken means a list that ran past the range lost its start; the new
    // start goes after Before, or when nothing is left before, in front of the document's first
    // marker or first element.
    if (ARange.OpenStarts > ARange.OrphanEnds) {
        TREElement *start = nullptr;
        if (before) {
            start = FEditor.InsertElementAfter(before, std::make_unique<TBulletStart>());
        } else {
            TREElement *firstMarker = nullptr;
            for (int i = 0; i < core.Count() && !firstMarker; ++i)
                if (ElementIs<TBulletElement>(core.Item(i)))
                    firstMarker = core.Item(i);
            start = FEditor.InsertElementBefore(firstMarker ? firstMarker : core.First(),
                                                std::make_unique<TBulletStart>());
        }
        if (start)
            FEditor.RenumberBulletList(start);
    } else if (ARange.OrphanEnds > ARange.OpenStarts) {
        TREElement *end = after ? FEditor.InsertElementBefore(after, std::make_unique<TBulletEnd>())
                                : FEditor.AppendElement<TBulletEnd>();
        if (end)
            FEditor.RenumberBulletList(end);
    }
}

} // namespace qx::richtext
