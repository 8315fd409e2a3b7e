/*
 * Handles Enter by splitting the paragraph at the caret with a line break element, optionally
 * followed by a new list marker. BreakParagraph runs a fixed sequence: it finishes the word before
 * the caret, deletes any selection, and walks the caret off list scaffolding (start, marker, end)
 * to where the break belongs. It then dispatches on that element's kind to one Break* step,
 * scrolls, renumbers, and corrects a word left waiting. InsertParagraphBreak and ContinueList wrap
 * it in one typing-run transaction and scroll horizontally to the new break's indent. Markers come
 * from the Lists part's NewMarker, so they share its font and colour rules.
 */
#include "richtext/edit/ParagraphBreak.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

// Plain Enter leaves DoBullet false, so a marker is only added where BreakAtListEnd adds one
// unconditionally, and that marker is of type btCustom.
void TParagraphBreak::InsertParagraphBreak(bool CopyAlignment, int AIndent, bool SkipWordCheck)
{
    TEditTransaction edit(FEditor, {.Undo = TEditTransaction::TUndo::TypingRun});
    if (TLineBreakElement *lineBreak = BreakParagraph(false, btCustom, SkipWordCheck, CopyAlignment, AIndent))
        FEditor.SetViewportPosition(QPointF(lineBreak->Indent, FEditor.GetViewportPosition().y()));
    FEditor.UpdateScrollRange();
}

// Enter inside a list: every step that honours DoBullet puts a marker of AType, indented by
// AIndent, after the new break; alignment is not copied.
void TParagraphBreak::ContinueList(TBulletType AType, int AIndent)
{
    TEditTransaction edit(FEditor, {.Undo = TEditTransaction::TUndo::TypingRun});
    if (TLineBreakElement *lineBreak = BreakParagraph(true, AType, false, false, AIndent))
        FEditor.SetViewportPosition(QPointF(lineBreak->Indent, FEditor.GetViewportPosition().y()));
    FEditor.UpdateScrollRange();
}

// FinishWord runs before the selection is deleted, while the caret still stands where typing
// stopped. When MoveCaretForBreak has already made the break itself, the remaining steps are
// skipped and its break is returned. The result may be null, and both callers check it.
TLineBreakElement *TParagraphBreak::BreakParagraph(bool DoBullet, TBulletType BulletType, bool SkipWordCheck,
                                                   bool CopyAlignment, int BulletIndent)
{
    const TRequest request{DoBullet, BulletType, CopyAlignment, BulletIndent};
    TTextElement *waiting = SkipWordCheck ? nullptr : FinishWord();
    if (FEditor.HasSelection())
        FEditor.DeleteSelection();
    TLineBreakElement *made = nullptr;
    bool finished = false;
    TREElement *at = MoveCaretForBreak(made, finished);
    if (finished)
        return made;
    made = BreakAt(at, request);
    KeepNewLineInView(request);
    CorrectWaitingWord(waiting);
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
    return made;
}

// ---- the steps ------------------------------------------------------------------------

TTextElement *TParagraphBreak::FinishWord()
{
    // A word only counts as finished with the caret past char 0 and either at the run's end or
    // just before a space, e.g. "cat|" or "cat| dog"; a replaced emoticon takes the place of word
    // handling.
    auto *run = ElementAs<TTextElement>(Core().LiveCaretElement());
    const int at = Caret().CharIndex();
    if (!run || at < 1 || at > run->Text.size())
        return nullptr;
    const bool endsHere = at == run->Text.size() || run->Text.at(at) == u' ';
    if (!endsHere || FEditor.CollectWord(run, at, false, true).isEmpty()
        || FParts.Typing.ReplaceEmoticon(run, at, false))
        return nullptr;
    TTextElement *waiting = nullptr;
    // With a correction handler, a caret at the end or just after a space corrects now; for "cat|
    // dog" (at 3, char 2 is 't') the run is returned and corrected after the break.
    if (FEditor.OnCorrectWord) {
        if (at == run->Text.size() || run->Text.at(at - 1) == u' ')
            FEditor.CorrectWordAtCaret();
        else
            waiting = run;
    }
    FEditor.EnterWordAtCaret();
    return waiting;
}

// Each step rereads c, so they chain: a list start hands on to its marker, and the marker to the
// text after it. AFinished is set only when this walk has done the whole break.
TREElement *TParagraphBreak::MoveCaretForBreak(TLineBreakElement *&AMade, bool &AFinished)
{
    TContentCore &core = Core();
    TREElement *c = core.LiveCaretElement();
    // After a list start the caret moves on; a marker gets char 1 (behind it), anything else char
    // 0.
    if (ElementIs<TBulletStart>(c) && Caret().CharIndex() == 1 && core.Next(c)) {
        TREElement *n = core.Next(c);
        core.PlaceCaret(n, ElementIs<TBulletElement>(n) ? 1 : 0);
        c = n;
    }
    // With content after the marker, the break goes in front of that content, not between marker
    // and text.
    if (ElementIs<TBulletElement>(c) && core.Next(c) && !ElementIs<TBulletEnd>(core.Next(c))) {
        c = core.Next(c);
        core.PlaceCaret(c, 0);
    }
    // A list end right after a marker is an empty last item. At the document's end a break is
    // appended and the caret stays after the end; otherwise the caret moves to the next element.
    if (ElementIs<TBulletEnd>(c) && ElementIs<TBulletElement>(core.Previous(c))) {
        if (!core.Next(c)) {
            // After an empty last item at the end of the document.
            c->Indent = 0;
            core.Changed(c);
            auto lineBreak = std::make_unique<TLineBreakElement>();
            lineBreak->Font = c->Font;
            AMade = static_cast<TLineBreakElement *>(FEditor.AddElement(std::move(lineBreak)));
            core.PlaceCaret(c, 1);
            FEditor.CaretToSelection();
            AFinished = true;
            return c;
        }
        c = core.Next(c);
        core.PlaceCaret(c, 0);
    }
    // An item holding only its break loses the break here. The caret then rests after the marker,
    // and BreakAt removes the marker as well, so Enter on an empty last item leaves the list in
    // two steps.
    if (ElementIs<TLineBreakElement>(c) && ElementIs<TBulletElement>(core.Previous(c))
        && ElementIs<TBulletEnd>(core.Next(c))) {
        TREElement *marker = core.Previous(c);
        TREElement *end = core.Next(c);
        if (FEditor.DeleteElement(c) >= 0) {
            end->Indent = 0;
            core.Changed(end);
            core.PlaceCaret(marker, 1);
            c = marker;
        }
    }
    return c;
}

// The char index is read only after MoveCaretForBreak has placed the caret. With no caret element
// the break is appended. Kinds that cannot take a break return null.
TLineBreakElement *TParagraphBreak::BreakAt(TREElement *AElement, const TRequest &ARequest)
{
    TContentCore &core = Core();
    const int at = Caret().CharIndex();
    if (!AElement) {
        TLineBreakElement *q = FEditor.AddLineBreak();
        if (q)
            core.PlaceCaret(q, 1);
        return q;
    }
    if (auto *run = ElementAs<TTextElement>(AElement))
        return BreakRun(*run, at, ARequest);
    if (isPictureLike(AElement) || ElementIs<TTabElement>(AElement))
        return BreakBesideBox(*AElement, at, ARequest);
    if (ElementIs<TLineBreakElement>(AElement))
        return BreakAtLineBreak(*AElement, at, ARequest);
    if (ElementIs<TBulletElement>(AElement)) {
        // Enter on the marker of an empty last item leaves the list.
        if (TREElement *end = core.Next(AElement); ElementIs<TBulletEnd>(end)) {
            if (FEditor.DeleteElement(AElement) >= 0) {
                end->Indent = 0;
                core.Changed(end);
                core.PlaceCaret(end, 1);
            }
        }
        return nullptr;
    }
    if (ElementIs<TBulletEnd>(AElement))
        return BreakAtListEnd(*AElement, at, ARequest);
    // Only in front of a list start can a break go; behind it, MoveCaretForBreak has already moved
    // on unless nothing follows.
    if (ElementIs<TBulletStart>(AElement) && at == 0)
        return static_cast<TLineBreakElement *>(
            FEditor.InsertElementAt(core.IndexOf(AElement), std::make_unique<TLineBreakElement>()));
    return nullptr;
}

TLineBreakElement *TParagraphBreak::BreakRun(TTextElement &ARun, int AAt, const TRequest &ARequest)
{
    TContentCore &core = Core();
    // For "hello" with the caret at 2, the run keeps "he" and a clone holding "llo" follows the
    // break (or its marker). At 0 or at 5 nothing is carried, and the break goes before or after
    // the whole run.
    const int split = std::clamp(AAt, 0, int(ARun.Text.size()));
    const bool carry = split > 0 && split < ARun.Text.size();
    auto lineBreak = NewBreak(ARun, ARequest);
    lineBreak->Indent = ARun.Indent;
    lineBreak->BulletIndent = ARun.BulletIndent;
    // A split at char 0 puts the break in front of the run, so the run starts the new line.
    auto *q = static_cast<TLineBreakElement *>(
        FEditor.InsertElementAt(core.IndexOf(&ARun) + (split > 0 ? 1 : 0), std::move(lineBreak)));
    if (!q)
        return nullptr;
    TREElement *last = q;
    if (ARequest.DoBullet)
        if (TREElement *marker = InsertMarkerAfter(q, ARun, true, ARequest))
            last = marker;
    TREElement *rest = nullptr;
    if (carry) {
        // Assign copies the run's properties into the clone; only the text is then replaced by the
        // tail.
        std::unique_ptr<TREElement> copy = ARun.Clone();
        copy->Assign(&ARun);
        copy->Text = ARun.Text.mid(split);
        // Cut only once the carried text is safely in.
        if ((rest = FEditor.InsertElementAt(core.IndexOf(last) + 1, std::move(copy)))) {
            ARun.Text.truncate(split);
            core.Changed(&ARun);
        }
    }
    if (rest) {
        core.PlaceCaret(rest, 0);
        Caret().EOL = false;
    } else {
        core.PlaceCaret(last, 1);
    }
    return q;
}

TLineBreakElement *TParagraphBreak::BreakBesideBox(TREElement &ABox, int AAt, const TRequest &ARequest)
{
    TContentCore &core = Core();
    // A picture or tab cannot be split: char 0 means before it, anything higher means after it.
    // Breaking before it leaves the caret on the box, which now begins the new line.
    const bool after = AAt >= 1;
    auto lineBreak = NewBreak(ABox, ARequest);
    lineBreak->Indent = ABox.Indent;
    auto *q = static_cast<TLineBreakElement *>(
        FEditor.InsertElementAt(core.IndexOf(&ABox) + (after ? 1 : 0), std::move(lineBreak)));
    if (!q)
        return nullptr;
    TREElement *last = q;
    if (ARequest.DoBullet)
        if (TREElement *marker = InsertMarkerAfter(q, ABox, false, ARequest))
            last = marker;
    if (after)
        core.PlaceCaret(last, 1);
    return q;
}

TLineBreakElement *TParagraphBreak::BreakAtLineBreak(TREElement &ABreak, int AAt, const TRequest &ARequest)
{
    TContentCore &core = Core();
    TREElement *n = core.Next(&ABreak);
    TREElement *p = core.Previous(&ABreak);
    if (ElementIs<TBulletEnd>(n) && ElementIs<TBulletElement>(p)) {
        // Enter on an empty last item leaves the list.
        FEditor.DeleteElement(p);
        FEditor.DeleteElement(&ABreak);
        core.PlaceCaret(n, 0);
        return nullptr;
    }
    // At char 1 or more the new break follows the old one; at 0 it goes in front and takes the old
    // break's indent.
    const bool after = AAt >= 1;
    auto lineBreak = NewBreak(ABreak, ARequest);
    if (!after)
        lineBreak->Indent = ABreak.Indent;
    auto *q = static_cast<TLineBreakElement *>(
        FEditor.InsertElementAt(core.IndexOf(&ABreak) + (after ? 1 : 0), std::move(lineBreak)));
    if (!q)
        return nullptr;
    TREElement *marker = ARequest.DoBullet ? InsertMarkerAfter(q, ABreak, true, ARequest) : nullptr;
    TREElement *afterMarker = marker ? core.Next(marker) : nullptr;
    // The caret goes to the start of what follows the marker, else behind the marker or the new
    // break.
    if (afterMarker)
        core.PlaceCaret(afterMarker, 0);
    else
        core.PlaceCaret(marker ? marker : q, 1);
    return q;
}

TLineBreakElement *TParagraphBreak::BreakAtListEnd(TREElement &AEnd, int AAt, const TRequest &ARequest)
{
    TContentCore &core = Core();
    auto lineBreak = NewBreak(AEnd, ARequest);
    // Behind the list end, the new paragraph gets the indent it had before the list. In front of
    // it, a break and a marker are inserted as a new last item.
    if (AAt >= 1) {
        // The new paragraph follows the list: the indent from before it.
        lineBreak->Indent = FParts.Lists.IndentAfterList(&AEnd);
        auto *q = static_cast<TLineBreakElement *>(
            FEditor.InsertElementAt(core.IndexOf(&AEnd) + 1, std::move(lineBreak)));
        if (q)
            core.PlaceCaret(q, 1);
        return q;
    }
    lineBreak->Indent = ARequest.BulletIndent;
    auto *q = static_cast<TLineBreakElement *>(
        FEditor.InsertElementAt(core.IndexOf(&AEnd), std::move(lineBreak)));
    if (q)
        if (TREElement *marker = InsertMarkerAfter(q, AEnd, false, ARequest))
            core.PlaceCaret(marker, 1);
    return q;
}

void TParagraphBreak::KeepNewLineInView(const TRequest &ARequest)
{
    const TCaret &caret = Caret();
    const QPointF view = FEditor.GetViewportPosition();
    // The view scrolls by one line height once the caret's line comes within 20 pixels of the
    // bottom of the client area.
    if (caret.XY.y() - view.y() > FEditor.GetClientSize().height() - caret.LH - 20) {
        FEditor.UpdateScrollRange();
        FEditor.SetViewportPosition(QPointF(view.x(), view.y() + caret.LH));
    }
    if (ARequest.DoBullet)
        if (TREElement *caretElement = Core().LiveCaretElement())
            FEditor.RenumberBulletList(caretElement);
}

void TParagraphBreak::CorrectWaitingWord(TTextElement *ARun)
{
    // The break may have removed the waiting run, so it is checked for being live. The caret is
    // then moved to the run's end for the correction and restored afterwards.
    if (!ElementAs<TTextElement>(Core().Live(ARun)))
        return;
    TREElement *caretElement = Caret().Element;
    const int caretChar = Caret().CharIndex();
    Core().PlaceCaret(ARun, int(ARun->Text.size()));
    FEditor.CorrectWordAtCaret();
    // Back to the new paragraph: Enter must leave the caret after the break.
    if (Core().Live(caretElement))
        Core().PlaceCaret(caretElement, caretChar);
}

// ---- pieces ------------------------------------------------------------------------------

std::unique_ptr<TLineBreakElement> TParagraphBreak::NewBreak(const TREElement &AFrom,
                                                             const TRequest &ARequest) const
{
    auto lineBreak = std::make_unique<TLineBreakElement>();
    lineBreak->Font = AFrom.Font;
    // The font always comes from the neighbouring element; alignment does only on request.
    if (ARequest.CopyAlignment)
        lineBreak->Alignment = AFrom.Alignment;
    return lineBreak;
}

TREElement *TParagraphBreak::InsertMarkerAfter(TREElement *AAfter, const TREElement &AStyle,
                                               bool AListIndent, const TRequest &ARequest)
{
    std::unique_ptr<TBulletElement> marker = FParts.Lists.NewMarker(ARequest.BulletType, AStyle);
    marker->Indent = ARequest.BulletIndent;
    // A column of 24 matches the list indent used in Lists. RenumberBulletList, which runs later
    // when DoBullet is set, recomputes it and may widen it.
    if (AListIndent)
        marker->BulletIndent = 24;
    return FEditor.InsertElementAt(Core().IndexOf(AAfter) + 1, std::move(marker));
}

} // namespace qx::richtext
