// Deleting content: the caret element, the Delete and Backspace keys, the
// selection and the picture selected as an object, keeping list starts and
// ends paired.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase_InsertHelpers.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

namespace {

// Holds OnChange back for the length of a compound edit, so that the host
// sees one change, and gives it back on every way out.
class TChangeHold {
public:
    // Binds FEvent to the editor's event before FSaved is built, since members initialise in
    // declaration order; FSaved then takes the handler out of it.
    explicit TChangeHold(TQxRichEditorBase::TNotifyEvent &AEvent)
        : FEvent(AEvent), FSaved(std::move(AEvent))
    {
        // A move alone need not leave the event empty, so it is cleared outright for the length of
        // the hold.
        FEvent = nullptr;
    }
    // Runs on return and on exception alike; a handler assigned to the event during the hold is
    // overwritten by the saved one.
    ~TChangeHold() { FEvent = std::move(FSaved); }
    TChangeHold(const TChangeHold &) = delete;
    TChangeHold &operator=(const TChangeHold &) = delete;

private:
    TQxRichEditorBase::TNotifyEvent &FEvent;
    TQxRichEditorBase::TNotifyEvent FSaved;
};

// The first marker from AElement on in one direction, within its list.
TBulletElement *markerFrom(const TQxRichEditorBase &AEditor, TREElement *AElement, bool AForward)
{
    // The walk starts at the element itself, so a marker passed in is its own answer. In both
    // directions only a TBulletEnd ends the walk early: walking back, a TBulletStart is passed
    // over and the walk goes on into the text before the list until an earlier list's end or the
    // document's start.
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

// ---- list queries ------------------------------------------------------------------

TBulletElement *TQxRichEditorBase::NextBullet(TREElement *AElement) const
{
    // Going forward the walk stops at this list's TBulletEnd, so the marker found never belongs to
    // a later list.
    return markerFrom(*this, AElement, true);
}

TBulletElement *TQxRichEditorBase::PreviousBullet(TREElement *AElement) const
{
    return markerFrom(*this, AElement, false);
}

// Walks back from the caret to the nearest marker and copies its type, index and indent out; on
// false the three outputs are left as they were.
bool TQxRichEditorBase::IsCaretInBulletList(TBulletType &AType, int &AIndex, int &AIndent) const
{
    TREElement *start = liveCaretElement(*this);
    // A caret at character 0 of a list end still belongs to the last item, so the walk begins one
    // element earlier.
    if (ElementIs<TBulletEnd>(start) && FCaret->CharIndex() == 0)
        start = PreviousElement(start);
    // The element at index 0 is never examined: a list cannot begin before it.
    for (int i = ElementIndex(start); i >= 1; --i) {
        TREElement *e = GetElement(i);
        if (ElementIs<TBulletEnd>(e))
            return false;
        // Content directly after a list's end lies outside that list; this also catches an end at
        // index 0, which the loop itself never visits.
        if ((ElementIs<TTextElement>(e) || isPictureLike(e))
            && ElementIs<TBulletEnd>(GetElement(i - 1)))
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

// ---- single elements and characters ------------------------------------------------

void TQxRichEditorBase::DeleteCaretElement()
{
    // The neighbours are read before the deletion; afterwards the caret goes to the end of the one
    // before, or to the start of the one after when c came first, and stays put if the deletion
    // fails.
    TREElement *c = liveCaretElement(*this);
    if (!c)
        return;
    TREElement *p = PreviousElement(c);
    TREElement *n = NextElement(c);
    if (DeleteElement(c) < 0)
        return;
    if (p)
        placeCaret(*FCaret, p, endIndex(p));
    else
        placeCaret(*FCaret, n, 0);
}

void TQxRichEditorBase::DeleteChar()
{
    // One undo snapshot for a run of deletes: the flag stays cleared until something else sets it
    // again.
    if (FDoUndo) {
        PushUndo();
        FDoUndo = false;
    }
    // Each repetition moves on to the next element, so the walk ends.
    for (TREElement *c = liveCaretElement(*this); c;) {
        TREElement *n = NextElement(c);
        const int at = FCaret->CharIndex();
        // Puts the caret at the start of the next element and makes that element the one the next
        // repetition examines.
        auto moveOn = [&] {
            placeCaret(*FCaret, n, 0);
            c = n;
        };
        if (auto *run = ElementAs<TTextElement>(c)) {
            // With the caret at or past a run's end, Delete acts on what follows: "abc" with the
            // caret at 3 moves on to the next element. At the end of the last element nothing
            // happens.
            if (at >= run->Text.size() && n) {
                moveOn();
                continue;
            }
            if (at >= 0 && at < run->Text.size()) {
                run->Text.remove(at, 1);
                FModified = true;
                if (run->Text.isEmpty())
                    DeleteCaretElement();
            }
        } else if (ElementIs<TBulletElement>(c)) {
            // Delete never removes a marker it stands on; it passes on to what follows.
            if (n) {
                moveOn();
                continue;
            }
        } else if (isPictureLike(c) || ElementIs<TTabElement>(c)) {
            // At 0 the caret is before the picture or tab, so that element goes; at 1 the caret is
            // after it and Delete works on the next element.
            if (at == 0) {
                const bool nextWasMarker = ElementIs<TBulletElement>(n);
                DeleteCaretElement();
                // When the picture was the whole of an item, the caret now sits on that item's
                // marker with the next item's marker right after it, so the emptied item's marker
                // goes too.
                if (nextWasMarker && ElementIs<TBulletElement>(liveCaretElement(*this)))
                    DeleteCaretElement();
            } else if (n) {
                moveOn();
                continue;
            }
        } else if (ElementIs<TBulletEnd>(c)) {
            if (ElementIs<TTextElement>(n)) {
                // The run joins the last list item.
                FContext->Move(ElementIndex(n), ElementIndex(c));
                FModified = true;
                placeCaret(*FCaret, n, 0);
                FCaret->EOL = false;
            } else if (n) {
                DeleteElement(n);
            }
        } else if (ElementIs<TLineBreakElement>(c)) {
            if (at == 0) {
                DeleteCaretElement();
                // Still live means the deletion failed, and nothing else is tried.
                if (liveElement(*this, c))
                    break;
                // When the removed break was the last thing before a list end, the element after
                // that end is pulled inside the list, as in the TBulletEnd case.
                if (ElementIs<TBulletEnd>(n) && NextElement(n)) {
                    TREElement *e = NextElement(n);
                    FContext->Move(ElementIndex(e), ElementIndex(n));
                    FModified = true;
                    placeCaret(*FCaret, e, 0);
                } else if (ElementIs<TBulletElement>(n)) {
                    // A break followed by a marker joins the next item onto this line by removing
                    // that marker.
                    DeleteElement(n);
                }
            } else if (n) {
                moveOn();
                continue;
            }
        }
        // Every branch that did not move on ends the walk after one action.
        break;
    }
    // The list after the caret is renumbered, since removing a marker or moving an element into a
    // list can change its numbers.
    if (TBulletElement *marker = NextBullet(FCaret->Element))
        RenumberBulletList(marker);
    // The caret is never left on a list start; it moves to index 1 of the element after it.
    if (TREElement *c = liveCaretElement(*this); ElementIs<TBulletStart>(c) && NextElement(c))
        placeCaret(*FCaret, NextElement(c), 1);
    CaretToSelection();
    RefreshContent();
    DoChange();
}

void TQxRichEditorBase::MoveListStartBefore(TREElement *AStart, TBulletElement *AMarker)
{
    // The start is copied before the old one is deleted; if that deletion fails the copy is
    // dropped and nothing changes.
    auto start = std::make_unique<TBulletStart>();
    start->Assign(AStart);
    if (DeleteElement(AStart) < 0)
        return;
    // AMarker's index is read after the deletion, so it already accounts for the removed start.
    InsertElementAt(ElementIndex(AMarker), std::move(start));
    RenumberBulletList(AMarker);
}

void TQxRichEditorBase::DeleteBackward()
{
    // The nested DeleteChar calls below find the flag already cleared and push no second snapshot.
    if (FDoUndo) {
        PushUndo();
        FDoUndo = false;
    }
    if (HasSelection()) {
        // A selection is deleted as a whole, and none of the caret handling below runs.
        DeleteSelection();
        return;
    }
    FDefaultChanged = false;
    TREElement *c = liveCaretElement(*this);
    const int at = FCaret->CharIndex();
    TREElement *p = PreviousElement(c);
    TREElement *n = NextElement(c);

    // Inside a run Backspace is a step left plus Delete: "ab" with the caret at 2 sets it to 1,
    // and DeleteChar removes "b". A run of one character is instead removed whole, with the caret
    // moved off it first.
    if (auto *run = ElementAs<TTextElement>(c); run && at > 0) {
        const bool wasError = run->Error;
        FCaret->SetCharIndex(at - 1);
        if (at == 1 && run->Text.size() < 2) {
            // Without an element before it the caret stays on the run, and
            // DeleteElement moves it to the start of the element after.
            if (p)
                placeCaret(*FCaret, p, endIndex(p));
            DeleteElement(run);
        } else {
            DeleteChar();
        }
        if (wasError) {
            const TREElement *caretElement = liveCaretElement(*this);
            // The correction gets the text of the element the caret ended on, or an empty string
            // when there is none.
            FireCorrectWord(run, caretElement ? caretElement->Text : QString());
        }
    } else if (run) {
        if (!p) {
            if (run->Indent > 0)
                run->Indent = 0;
        } else if (auto *marker = ElementAs<TBulletElement>(p)) {
            // At the start of a list item's text.
            TREElement *pp = PreviousElement(marker);
            if (run->Text.isEmpty())
                DeleteElement(run);
            DeleteElement(marker);
            if (TBulletElement *first = NextBullet(NextElement(pp)))
                RenumberBulletList(first);
            // A start directly before the removed marker and an end directly after the run mean
            // the list held only this item.
            if (ElementIs<TBulletStart>(pp) && ElementIs<TBulletEnd>(n)) {
                // The only item is gone, and with it the list.
                TREElement *before = PreviousElement(pp);
                if (before)
                    placeCaret(*FCaret, before, endIndex(before));
                else
                    placeCaret(*FCaret, liveElement(*this, run), 0);
                DeleteElement(pp);
                DeleteElement(n);
                EnsureCaret();
            } else if (ElementIs<TBulletStart>(pp)) {
                // The first item leaves the list; the list starts again at the next one.
                if (TBulletElement *next = NextBullet(NextElement(pp))) {
                    // Every element from the old start up to the next marker, the start included,
                    // gets indent 0, so the freed text sits at the margin.
                    for (TREElement *e = pp; e && e != next && !ElementIs<TBulletEnd>(e);
                         e = NextElement(e))
                        e->Indent = 0;
                    MoveListStartBefore(pp, next);
                }
            }
        } else if (ElementIs<TLineBreakElement>(p)) {
            DeleteElement(p);
        } else if (MoveCaretLeft()) {
            DeleteChar();
        }
    } else if (isPictureLike(c) || ElementIs<TTabElement>(c)) {
        if (at == 1) {
            if (DeleteElement(c) >= 0) {
                if (p)
                    placeCaret(*FCaret, p, endIndex(p));
                else
                    placeCaret(*FCaret, n, 0);
            }
        } else if (MoveCaretLeft()) {
            DeleteChar();
        }
    } else if (ElementIs<TBulletStart>(c) && ElementIs<TBulletEnd>(n)) {
        // A start followed at once by an end is an empty list; both go, and the caret moves to the
        // end of the element before.
        placeCaret(*FCaret, p, endIndex(p));
        DeleteElement(c);
        DeleteElement(n);
    } else if (auto *marker = ElementAs<TBulletElement>(c)) {
        const TBulletType type = marker->Type;
        DeleteElement(marker);
        TREElement *target = n;
        // An empty run after the marker goes with it and the caret moves past it; a line break
        // after it goes too, and the caret falls back to the element before.
        if (auto *empty = ElementAs<TTextElement>(n); empty && empty->Text.isEmpty()) {
            target = NextElement(n);
            DeleteElement(n);
        } else if (ElementIs<TLineBreakElement>(n)) {
            target = p;
            DeleteElement(n);
        }
        placeCaret(*FCaret, target, ElementIs<TBulletEnd>(target) ? 1 : 0);
        // When the removed marker was the list's first, the list is removed if now empty,
        // restarted at the next marker if one remains, and otherwise handed to RemoveBullet with
        // the removed marker's type.
        if (ElementIs<TBulletStart>(p)) {
            TREElement *after = NextElement(p);
            if (ElementIs<TBulletEnd>(after)) {
                TREElement *before = PreviousElement(p);
                placeCaret(*FCaret, before, endIndex(before));
                DeleteElement(p);
                DeleteElement(after);
            } else if (TBulletElement *next = NextBullet(after)) {
                MoveListStartBefore(p, next);
            } else {
                RemoveBullet(type);
            }
        }
    } else if (ElementIs<TBulletEnd>(c)) {
        auto *lastRun = ElementAs<TTextElement>(p);
        // For example, a last run "ab" becomes "a"; a one-character run, marker or picture before
        // the end is deleted whole instead.
        if (lastRun && lastRun->Text.size() > 1) {
            // Backspace takes one character, never a whole run of the last item.
            lastRun->Text.chop(1);
            FModified = true;
            placeCaret(*FCaret, lastRun, endIndex(lastRun));
        } else if (p) {
            TREElement *before = PreviousElement(p);
            DeleteElement(p);
            if (before)
                placeCaret(*FCaret, before, endIndex(before));
            else
                EnsureCaret();
        } else {
            EnsureCaret();
        }
    } else if (ElementIs<TLineBreakElement>(c)) {
        // With the caret after the break, or nothing before it, the break itself is removed.
        if (at != 0 || !p) {
            if (DeleteElement(c) >= 0) {
                if (p)
                    placeCaret(*FCaret, p, endIndex(p));
                else
                    EnsureCaret();
            }
        } else if (ElementIs<TTextElement>(p)) {
            if (MoveCaretLeft())
                DeleteChar();
        } else {
            // Before the break stands something other than text, and that element is removed.
            DeleteElement(p);
        }
    }

    // No way out of Backspace leaves the caret without an element while the
    // document has one: typing would otherwise land at the end.
    EnsureCaret();
    if (TBulletElement *marker = PreviousBullet(FCaret->Element))
        RenumberBulletList(marker);
    // The horizontal viewport position is read before the scroll range changes and restored only
    // while the horizontal bar shows.
    const QPointF view = GetViewportPosition();
    UpdateScrollRange();
    if (IsHScrollBarVisible())
        SetViewportPosition(view);
    CaretToSelection();
    RefreshContent();
}

// ---- the selection -----------------------------------------------------------------

void TQxRichEditorBase::DeleteSelection()
{
    if (!DoModified())
        return;
    bool deleted = false;
    {
        // The braces end the hold before DoChange below, so OnChange is back in place and the host
        // hears of the deletion once.
        TChangeHold hold(OnChange);
        deleted = DeleteRange();
    }
    if (deleted)
        DoChange();
}

bool TQxRichEditorBase::DeleteRange()
{
    // The snapshot is pushed before the early returns below, so a refused deletion still leaves
    // one behind.
    PushUndo();
    const TSelection &range = *OrderSelection();
    TREElement *from = liveElement(*this, range.FromElement());
    TREElement *to = range.ToElement();
    if (!from)
        return false;
    // An emoticon at the range's start becomes the selected object, so the single-picture check
    // below lets it through.
    if (ElementIs<TEmoticonPictureElement>(from))
        FSelected = from;
    if (from == to && isPictureLike(from) && from != FSelected)
        return false;
    // A lone line break under the caret is not deleted as a selection.
    if (from == to && ElementIs<TLineBreakElement>(from) && FCaret->Element == from)
        return false;

    FLastElement = nullptr;
    // Where the caret ends up; kept off every element that goes.
    TREElement *q = from;
    int a = range.FromChar();
    // With the caret at the start of from, it ends at the end of the element before. With it at or
    // past the end of to and something after, it ends at the start of that element; that case wins
    // when both hold.
    if (FCaret->Element == from && FCaret->CharIndex() == 0) {
        q = PreviousElement(from);
        a = endIndex(q);
    }
    if (to && FCaret->Element == to && FCaret->CharIndex() >= to->Text.size() && NextElement(to)) {
        q = NextElement(to);
        a = 0;
    }
    auto retarget = [&](const TREElement *AGone, TREElement *ANew) {
        if (q == AGone) {
            q = ANew;
            a = endIndex(ANew);
        }
    };

    FModified = true;
    TREElement *before = PreviousElement(from);
    TREElement *after = nullptr;
    int openStarts = 0;
    int orphanEnds = 0;
    for (TREElement *e = from; e;) {
        // next is read before e may be destroyed.
        TREElement *next = NextElement(e);
        const bool isTo = e == to;
        after = next;
        auto *run = ElementAs<TTextElement>(e);
        // Offsets are clamped to the run: "hello" with FromChar 2 and ToChar 9 gives 2 and 5.
        // FromChar only matters on from, ToChar only on to.
        const int fromChar = run ? std::clamp(range.FromChar(), 0, int(run->Text.size())) : 0;
        const int toChar = run ? std::clamp(range.ToChar(), 0, int(run->Text.size())) : 0;
        if (!run) {
            // A start inside the range stays counted until its end also falls inside; an end whose
            // start lies before the range counts as orphaned.
            if (ElementIs<TBulletStart>(e))
                ++openStarts;
            else if (ElementIs<TBulletEnd>(e) && openStarts > 0)
                --openStarts;
            else if (ElementIs<TBulletEnd>(e))
                ++orphanEnds;
            if (isTo) {
                TREElement *p = PreviousElement(e);
                // The last element goes through DeleteElement and q follows back to the element
                // before; the others are destroyed by index, and q is dropped if it was one of
                // them.
                if (DeleteElement(e) >= 0)
                    retarget(e, p);
            } else {
                DestroyElementAt(ElementIndex(e), false);
                if (q == e)
                    q = nullptr;
            }
        } else if (e == from && isTo) {
            // When from and to are one run, the text between the offsets goes: "hello" from 1 to 3
            // keeps "h" plus "lo", that is "hlo", with the caret at 1.
            const QString kept = run->Text.left(fromChar) + run->Text.mid(toChar);
            if (!kept.isEmpty()) {
                run->Text = kept;
                q = run;
                a = fromChar;
                after = run;
            } else {
                TREElement *p = PreviousElement(run);
                if (DeleteElement(run) >= 0) {
                    q = p;
                    a = endIndex(p);
                }
            }
        } else if (e == from) {
            // The first run keeps its text before FromChar and becomes the element a new list
            // start would follow.
            run->Text.truncate(fromChar);
            if (run->Text.isEmpty()) {
                TREElement *p = PreviousElement(run);
                if (DeleteElement(run) >= 0)
                    retarget(run, p);
            } else {
                before = run;
                if (q == run)
                    a = fromChar;
            }
        } else if (isTo) {
            // The last run loses its text before ToChar and becomes the element a new list end
            // would precede.
            run->Text.remove(0, toChar);
            if (run->Text.isEmpty()) {
                DestroyElementAt(ElementIndex(run), false);
                if (q == run)
                    q = nullptr;
            } else {
                after = run;
            }
        } else {
            DestroyElementAt(ElementIndex(run), false);
            if (q == run)
                q = nullptr;
        }
        if (isTo)
            break;
        e = next;
    }

    // q may name an element destroyed after it was chosen, so it is checked again; without one the
    // caret is placed at 0 and EnsureCaret settles it.
    q = liveElement(*this, q);
    placeCaret(*FCaret, q, q ? a : 0);
    FCaret->EOL = false;
    UnSelect();
    if (!q)
        EnsureCaret();

    // Starts and ends stay paired: a list that lost its start gets one where
    // the range began, one that lost its end gets one where the range ended.
    before = liveElement(*this, before);
    after = liveElement(*this, after);
    // Equal counts need nothing: a range from inside one list to inside the next leaves the first
    // list's start and the second's end, which pair up as one list.
    if (openStarts > orphanEnds) {
        TREElement *start = nullptr;
        if (before) {
            start = InsertElementAfter(before, std::make_unique<TBulletStart>());
        } else {
            // With nothing before the range, the start goes before the document's first marker, or
            // before its first element when there is no marker.
            TREElement *firstMarker = nullptr;
            for (int i = 0; i < ElementCount() && !firstMarker; ++i)
                if (ElementIs<TBulletElement>(GetElement(i)))
                    firstMarker = GetElement(i);
            start = InsertElementBefore(firstMarker ? firstMarker : FirstElement(),
                                        std::make_unique<TBulletStart>());
        }
        if (start)
            RenumberBulletList(start);
    } else if (orphanEnds > openStarts) {
        // The end goes before the element after the range, or at the document's end when the range
        // reached it.
        TREElement *end = after ? InsertElementBefore(after, std::make_unique<TBulletEnd>())
                                : AppendElement<TBulletEnd>();
        if (end)
            RenumberBulletList(end);
    }

    TBulletType type = btNone;
    int index = 0;
    int indent = 0;
    // When the caret lands in a list, its line breaks are checked and the list is renumbered from
    // the caret.
    if (IsCaretInBulletList(type, index, indent)) {
        EnsureListBreaks(FCaret->Element);
        RenumberBulletList(FCaret->Element);
    }
    UpdateScrollRange();
    EnsureCaret();
    CaretToSelection();
    RefreshContent();
    return true;
}

void TQxRichEditorBase::DeleteSelected()
{
    TREElement *selected = liveElement(*this, FSelected);
    if (!selected)
        return;
    if (DoModified()) {
        FModified = true;
        // The element before is read first; once the object is gone the caret goes to its end.
        TREElement *p = PreviousElement(selected);
        DestroyElement(selected);
        RefreshContent();
        placeCaret(*FCaret, p, endIndex(p));
        EnsureCaret();
    }
    // DoChange is called whether or not DoModified allowed the deletion.
    DoChange();
}

} // namespace qx::richtext
