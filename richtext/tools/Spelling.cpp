/*
 * Tracks spelling errors as a flag on text runs and edits the document around them. A checker gets
 * the document from SpellCheckText, and MarkSpellingErrors splits runs at the spans it sends back,
 * so both count each non-text element as one character. The current error and the word being
 * checked live in Core's CurrErr and CheckWord, which SelectError and the
 * CheckFirstWord/CheckNextWord pair step through. At the end of a typed word, CorrectWordAtCaret
 * applies auto-replace or the host's handlers. A handler may call PostponeWordCorrection and
 * answer later through CorrectPostponedWord; each such word waits in FPostponed behind a kept
 * caret that later edits move along.
 */
#include "richtext/tools/Spelling.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/engine/WorkProgress.h"
#include "richtext/model/TextElement.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>
#include <vector>

namespace qx::richtext {

using namespace editing;

namespace {

// Calls AVisit on each text run whose Error flag is set, in document order; other elements are
// passed over.
template <class TVisit>
void forEachErrorRun(const TContext &AContext, const TVisit &AVisit)
{
    for (const auto &element : AContext.Content())
        if (auto *run = ElementAs<TTextElement>(element.get()); run && run->Error)
            AVisit(*run);
}

} // namespace

int TSpelling::ErrorCount() const
{
    int count = 0;
    // This counts flagged runs, not words, so a word cut over two flagged runs counts twice.
    forEachErrorRun(Core().Context(), [&](TTextElement &) { ++count; });
    return count;
}

void TSpelling::ClearErrors()
{
    TEditTransaction edit(FEditor, {.UpdateBracket = true});
    forEachErrorRun(Core().Context(), [this](TTextElement &ARun) {
        ARun.Error = false;
        Core().Changed(&ARun);
    });
    // Joining the runs that are now alike is no change of the document.
    const bool modified = History().Modified();
    FEditor.TidyElements();
    History().SetModified(modified);
    edit.Close();
    FEditor.RefreshContent();
}

void TSpelling::SelectError(TErrorSelection ErrorSelection)
{
    // Through liveElement, a remembered error that is no longer in the document counts as none.
    TREElement *current = liveElement(FEditor, Core().CurrErr());
    if (ErrorSelection == esUndo) {
        if (current)
            FEditor.SelectElement(current);
        else
            FEditor.ClearSelection();
        return;
    }
    // First and Last search from an end of the document, so the current error plays no part.
    if (ErrorSelection == esFirst || ErrorSelection == esLast)
        current = nullptr;
    const bool forward = ErrorSelection == esFirst || ErrorSelection == esNext;
    // Next and Previous begin at the current error itself and pass it by the run != current test.
    // Example: [text, error A, text, error B] with A current and esNext: index 1 is skipped, 2 has
    // no flag, 3 gives B.
    int i = current ? FEditor.ElementIndex(current) : forward ? 0 : FEditor.ElementCount() - 1;
    TTextElement *found = nullptr;
    for (; i >= 0 && i < FEditor.ElementCount() && !found; i += forward ? 1 : -1) {
        auto *run = ElementAs<TTextElement>(FEditor.GetElement(i));
        if (run && run->Error && run != current)
            found = run;
    }
    // A null result is stored too, so after the last error the next esNext begins again at element
    // 0.
    Core().SetCurrErr(found);
    if (found)
        FEditor.SelectElement(found);
    else
        FEditor.ClearSelection();
}

void TSpelling::IgnoreSelectedError(const QString &ErrorWord)
{
    // Only the current error run loses its flag; other runs with the same text keep theirs.
    if (auto *run = ElementAs<TTextElement>(liveElement(FEditor, Core().CurrErr()))) {
        run->Error = false;
        Core().Changed(run);
    }
    FEditor.RefreshContent();
}

void TSpelling::IgnoreAllErrors(const QString &ErrorWord)
{
    forEachErrorRun(Core().Context(), [&](TTextElement &ARun) {
        // The whole run text must equal the word, which holds for runs cut to one error each by
        // MarkSpellingErrors.
        if (ARun.Text == ErrorWord) {
            ARun.Error = false;
            Core().Changed(&ARun);
        }
    });
    FEditor.RefreshContent();
}

namespace {

// Postponed words whose answer never came are not kept for ever.
constexpr size_t MaxPostponedWords = 64;

// A correction changes the text: one undo step, like any other edit.
TEditTransaction::TOpening correctionEdit()
{
    return {.AskGate = true, .Undo = TEditTransaction::TUndo::Snapshot, .MarkModified = true, .ChangeOnClose = true};
}

} // namespace

void TSpelling::CorrectSelectedError(const QString &NewWord)
{
    // The whole text of the current error run is replaced. When the gate refuses, the run is left
    // as it was and only the refresh happens.
    if (auto *run = ElementAs<TTextElement>(liveElement(FEditor, Core().CurrErr()))) {
        TEditTransaction edit(FEditor, correctionEdit());
        if (edit.Accepted()) {
            run->Text = NewWord;
            run->Error = false;
            Core().Changed(run);
        }
    }
    FEditor.RefreshContent();
}

void TSpelling::CorrectAllErrors(const QString &ErrorWord, const QString &NewWord)
{
    // The matches are collected first, so that a single transaction covers every one of them. No
    // transaction opens when none match.
    std::vector<TTextElement *> runs;
    forEachErrorRun(Core().Context(), [&](TTextElement &ARun) {
        if (ARun.Text == ErrorWord)
            runs.push_back(&ARun);
    });
    if (!runs.empty()) {
        TEditTransaction edit(FEditor, correctionEdit());
        if (edit.Accepted()) {
            for (TTextElement *run : runs) {
                run->Text = NewWord;
                run->Error = false;
                Core().Changed(run);
            }
        }
    }
    FEditor.RefreshContent();
}

QString TSpelling::CheckFirstWord()
{
    // With no element in CheckWord, CheckNextWord finds nothing to resume from and starts at
    // element 0.
    Core().CheckWord().SetFromElement(nullptr);
    Core().CheckWord().SetFromChar(0);
    Core().CheckWord().SetToElement(nullptr);
    Core().CheckWord().SetToChar(0);
    return CheckNextWord();
}

QString TSpelling::CheckNextWord()
{
    QString word;
    TSelection &range = Core().CheckWord();
    // Checking resumes where the previous word ended.
    int at = range.ToChar();
    int i = FEditor.ElementIndex(range.ToElement());
    if (i < 0) {
        i = 0;
        at = 0;
    }
    // From stays null until a word begins. At the document's end the word comes back empty and
    // From stays null.
    range.SetFromElement(nullptr);
    for (; i < FEditor.ElementCount(); ++i, at = 0) {
        TREElement *element = FEditor.GetElement(i);
        auto *run = ElementAs<TTextElement>(element);
        if (!run) {
            // Another element ends a word; before a word it is passed.
            if (word.isEmpty())
                continue;
            range.SetToElement(element);
            range.SetToChar(0);
            break;
        }
        const QString &text = run->Text;
        // The clamp covers a run whose text has become shorter since the last call.
        int from = std::clamp(at, 0, int(text.size()));
        if (word.isEmpty()) {
            // Word ends are skipped only before a word begins. A word that goes on into the next
            // run takes that run's text from position 0.
            while (from < text.size() && isWordEnd(text.at(from)))
                ++from;
            range.SetFromElement(run);
            range.SetFromChar(from);
        }
        int to = from;
        while (to < text.size() && !isWordEnd(text.at(to)))
            ++to;
        word += text.mid(from, to - from);
        range.SetToElement(run);
        range.SetToChar(to);
        // A word ending inside this run is complete; one reaching the run's end goes on into the
        // next run. Example: runs "hel" and "lo world" give "hello", from (first run, 0) to
        // (second run, 2).
        if (to < text.size() && !word.isEmpty())
            break;
    }
    return word;
}

QString TSpelling::SpellCheckText() const
{
    // Each run adds its length and every other element adds one line feed. Example: run "ab", a
    // picture, run "cd" give "ab\ncd", with 'c' at 3.
    QString text;
    for (const auto &element : Core().Context().Content()) {
        if (const auto *run = ElementAs<TTextElement>(element.get()))
            text += run->Text;
        else
            text += u'\n';
    }
    return text;
}

void TSpelling::MarkSpellingErrors(const std::vector<TQxRichEditorBase::TTextSpan> &ASpans)
{
    // The spans are walked once, so they must come in rising Start order. A span beginning inside
    // a piece already taken is dropped.
    if (ASpans.empty())
        return;
    // The list is rebuilt in one pass, whatever the number of errors: the
    // elements are taken out in order and put back one by one, each split
    // run followed by its new pieces.
    std::vector<std::unique_ptr<TREElement>> elements;
    {
        TContext taken;
        // Everything is moved into a local context, so each element can be appended back with its
        // new pieces right behind it.
        taken.SwapContent(Core().Context());
        elements = taken.ExtractRange(0, taken.Count());
    }
    auto span = ASpans.begin();
    int offset = 0;
    qint64 done = 0;
    for (auto &element : elements) {
        ReportEvery(++done, qint64(elements.size()));
        auto *run = ElementAs<TTextElement>(element.get());
        // The run goes back before it is split, so the pieces SplitRun appends follow it. The run
        // pointer still holds, since only ownership moved.
        Core().Append(std::move(element));
        if (!run) {
            ++offset; // the line feed standing for the element
            continue;
        }
        const int end = offset + int(run->Text.size());
        std::vector<TRunPiece> pieces;
        int at = 0;
        while (span != ASpans.end() && span->Start < end) {
            // Both ends are clipped to the run and made run-local. Example: run "hello world" at
            // offset 10 with span Start 16, Length 5 gives from 6, to 11, so the pieces are
            // {0,6,old flag} and {6,11,true}.
            const int from = std::max(span->Start, offset) - offset;
            const int to = std::min(span->Start + span->Length, end) - offset;
            if (to > from && from >= at) {
                if (from > at)
                    pieces.push_back({at, from, run->Error});
                pieces.push_back({from, to, true});
                at = to;
            }
            // A span that goes on into the next run is seen again there.
            if (span->Start + span->Length > end)
                break;
            // Only a span that ends in this run is finished with here.
            ++span;
        }
        if (!pieces.empty()) {
            // The tail after the last span keeps the run's earlier flag.
            if (at < run->Text.size())
                pieces.push_back({at, int(run->Text.size()), run->Error});
            SplitRun(*run, pieces);
        }
        offset = end;
    }
    FEditor.RefreshContent();
}

void TSpelling::SplitRun(TTextElement &ARun, const std::vector<TRunPiece> &APieces)
{
    // The text is copied first because the first piece overwrites ARun.Text.
    const QString text = ARun.Text;
    // The first piece reuses ARun itself. Each further piece is a copy of its format, added
    // through Core().Append.
    std::vector<TTextElement *> runs{&ARun};
    for (size_t i = 1; i < APieces.size(); ++i) {
        std::unique_ptr<TREElement> piece = ARun.Create();
        piece->Assign(&ARun);
        runs.push_back(static_cast<TTextElement *>(Core().Append(std::move(piece))));
    }
    for (size_t i = 0; i < APieces.size(); ++i) {
        runs[i]->Text = text.mid(APieces[i].From, APieces[i].To - APieces[i].From);
        runs[i]->Error = APieces[i].Error;
        Core().Changed(runs[i]);
    }
    // A position at a cut stays at the end of the piece before it.
    const auto place = [&](TREElement *&AElement, int &AChar) {
        if (AElement != &ARun)
            return false;
        size_t i = 0;
        // A position equal to a piece's To stays in that piece. Example: pieces {0,3} and {3,8}:
        // char 3 stays at 3 in the first, and char 4 becomes 1 in the second.
        while (i + 1 < APieces.size() && AChar > APieces[i].To)
            ++i;
        AElement = runs[i];
        AChar -= APieces[i].From;
        return true;
    };
    const auto placeCaret = [&](TCaret &ACaret) {
        TREElement *element = ACaret.Element;
        int at = ACaret.CharIndex();
        if (place(element, at)) {
            ACaret.Element = element;
            ACaret.SetCharIndex(at);
        }
    };
    // Every caret, kept caret and selection end on ARun is moved onto its piece; others are
    // untouched.
    for (TCaret *caret : Core().CaretLinks())
        placeCaret(*caret);
    for (const auto &caret : Core().KeptCarets())
        placeCaret(*caret);
    for (TSelection *selection : Core().SelectionLinks()) {
        TREElement *element = selection->FromElement();
        int at = selection->FromChar();
        if (place(element, at)) {
            selection->SetFromElement(element);
            selection->SetFromChar(at);
        }
        element = selection->ToElement();
        at = selection->ToChar();
        if (place(element, at)) {
            selection->SetToElement(element);
            selection->SetToChar(at);
        }
    }
}

// ---- word ends while typing ---------------------------------------------------------

void TSpelling::FireCorrectWord(TTextElement *ARun, const QString &AText)
{
    // OnAutoCorrectWord runs first, and its change to the word is what OnCorrectWord sees. The
    // run's flag is cleared only when neither handler reports an error; the changed word is not
    // written back.
    QString word = AText;
    bool error = false;
    if (FEditor.OnAutoCorrectWord)
        FEditor.OnAutoCorrectWord(&FEditor, word, error);
    if (FEditor.OnCorrectWord)
        FEditor.OnCorrectWord(&FEditor, word, error);
    // The handlers may have removed the run.
    if (auto *run = ElementAs<TTextElement>(Core().Live(ARun)); run && !error) {
        run->Error = false;
        Core().Changed(run);
    }
}

TTextElement *TSpelling::WordBeforeCaret(int &APosition) const
{
    TREElement *caretElement = Caret().Element;
    const int at = FEditor.ElementIndex(caretElement);
    if (at < 0)
        return nullptr;
    if (auto *run = ElementAs<TTextElement>(caretElement)) {
        // With the caret at position 0 of a run, there is no word before it and the result is
        // null.
        APosition = Caret().CharIndex() - 1;
        return APosition >= 0 ? run : nullptr;
    }
    for (int i = at - 1; i >= 0; --i)
        if (auto *run = ElementAs<TTextElement>(FEditor.GetElement(i))) {
            // On a non-text element, the word is looked for at the last character of the nearest
            // run before it; the max keeps an empty run at 0.
            APosition = std::max(0, int(run->Text.size()) - 1);
            return run;
        }
    return nullptr;
}

void TSpelling::EnterWordAtCaret()
{
    if (!FEditor.OnEnterWord)
        return;
    int position = 0;
    TTextElement *run = WordBeforeCaret(position);
    if (!run)
        return;
    const QString word = FEditor.CollectWord(run, position, false, true);
    if (!word.isEmpty())
        FEditor.OnEnterWord(&FEditor, word);
}

void TSpelling::CorrectWordAtCaret()
{
    // Returns early when there is no handler and the auto-correct setting is empty.
    if (!FEditor.OnCorrectWord && !FEditor.OnAutoCorrectWord && Settings().FAutoCorrect.OldValue().isEmpty())
        return;
    TTypedWord word;
    // An auto-replacement from the settings wins, and the handlers are not called then.
    if (!FindTypedWord(word) || ApplyAutoReplace(word))
        return;
    // The typed word is kept so that a change by either handler can be detected.
    const QString typed = word.Text;
    bool error = false;
    if (FEditor.OnAutoCorrectWord)
        FEditor.OnAutoCorrectWord(&FEditor, word.Text, error);
    const QString corrected = word.Text;
    quint64 postponed = 0;
    if (FEditor.OnCorrectWord) {
        // The outer firing flag and ticket are saved and put back by the guard, even if the
        // handler throws. The ticket starts at 0, so postponed is non-zero only if this handler
        // postponed.
        const bool outerFiring = std::exchange(FWordEndFiring, true);
        const quint64 outerTicket = std::exchange(FWordEndTicket, 0);
        const auto fired = qScopeGuard([&] {
            FWordEndFiring = outerFiring;
            postponed = std::exchange(FWordEndTicket, outerTicket);
        });
        FEditor.OnCorrectWord(&FEditor, word.Text, error);
    }
    // The host's handlers may have changed the document.
    if (!Core().Live(word.Element))
        return;
    auto *wordRun = ElementAs<TTextElement>(word.Element);
    if (word.WasError && !error) {
        wordRun->Error = false;
        Core().Changed(wordRun);
    }
    // When the word is unchanged and no error is reported, only a postponed word needs keeping.
    // The selection is set to the word to record its start, then restored.
    if (word.Text == corrected && !error) {
        if (postponed) {
            TSelection selection;
            selection.Assign(Selection());
            FEditor.CollectWord(word.Element, word.Position, true, false);
            KeepPostponedWord(postponed, word.Text);
            Selection().Assign(selection);
        }
        return;
    }
    Core().PlaceCaret(word.Element, word.Position);
    if (word.Text != typed)
        FEditor.UpdateWordAndIndexAtCaret(word.Text, int(word.Text.size()), false);
    // The word end is taken into the selection only when no error is reported. CaretBehindWordEnd
    // needs to know whether it was, so that the caret lands after it either way.
    const bool extended = !word.Text.contains(u'\r') && SelectCorrectedWord(!error);
    if (error || word.WasError)
        FEditor.SetSelectionError(error);
    if (postponed)
        KeepPostponedWord(postponed, word.Text);
    CaretBehindWordEnd(extended);
    FEditor.CaretToSelection();
}

quint64 TSpelling::PostponeWordCorrection()
{
    // Outside OnCorrectWord there is nothing to postpone, and 0 means no ticket.
    if (!FWordEndFiring)
        return 0;
    // All calls during one handler share one ticket. Tickets start at 1 and only grow.
    if (!FWordEndTicket)
        FWordEndTicket = ++FLastTicket;
    return FWordEndTicket;
}

void TSpelling::KeepPostponedWord(quint64 ATicket, const QString &AWord)
{
    // Words whose place has gone are forgotten, and the oldest past a bound
    // (answers that never come).
    for (auto it = FPostponed.begin(); it != FPostponed.end();) {
        // Entries whose kept caret has lost its element are released. While the list holds
        // MaxPostponedWords or more, the oldest entries go too, so after the push it holds at most
        // that many.
        if (it->Start->Element && FPostponed.size() < MaxPostponedWords) {
            ++it;
            continue;
        }
        Core().ReleaseCaret(it->Start);
        it = FPostponed.erase(it);
    }
    // The word's start is kept as a caret, so later edits before it move it along.
    const TSelection &word = *FEditor.OrderSelection();
    if (ElementIs<TTextElement>(Core().Live(word.FromElement())))
        FPostponed.push_back({ATicket, Core().KeepCaret(word.FromElement(), word.FromChar()), AWord});
}

bool TSpelling::CorrectPostponedWord(quint64 ATicket, const QString &AWord)
{
    const auto waiting = std::find_if(FPostponed.begin(), FPostponed.end(),
                                      [&](const TPostponedWord &AWaiting) { return AWaiting.Ticket == ATicket; });
    if (waiting == FPostponed.end())
        return false;
    auto *run = ElementAs<TTextElement>(Core().Live(waiting->Start->Element));
    const int from = waiting->Start->CharIndex();
    const QString typed = waiting->Word;
    // The entry is released whatever the outcome, so a ticket is answered at most once.
    Core().ReleaseCaret(waiting->Start);
    FPostponed.erase(waiting);
    if (!run || AWord.isEmpty() || AWord == typed)
        return false;
    // Still there as typed: the same word at the same place, in one run.
    // A caret in the word or at its end is someone at work on it.
    const int to = from + int(typed.size());
    // Example: typed "teh" from 4 gives to 7. A caret at 5 to 7 in that run blocks the correction;
    // a caret at 4 is before the word and does not.
    const bool atWork = Caret().Element == run && Caret().CharIndex() > from && Caret().CharIndex() <= to;
    // Both the text at the place and the word collected there must equal the typed word. So "teh"
    // grown into "tehx" by further typing is left alone.
    if (atWork || QStringView(run->Text).mid(from, typed.size()) != typed
        || FEditor.CollectWord(run, from, false, false) != typed)
        return false;
    TEditTransaction edit(FEditor, correctionEdit());
    if (!edit.Accepted())
        return false;
    ReplaceInRun(*run, from, int(typed.size()), AWord);
    // Typing after the correction is a step of its own, so that one Undo
    // takes back the correction and not the typing around it.
    History().SetDoUndo(true);
    edit.Close();
    FEditor.UpdateScrollRange();
    FEditor.RefreshContent();
    return true;
}

void TSpelling::ReplaceInRun(TTextElement &ARun, int AFrom, int ALength, const QString &AWord)
{
    const int end = AFrom + ALength;
    const int newEnd = AFrom + int(AWord.size());
    // A position inside the word goes to its end.
    const auto moved = [&](const TREElement *AElement, int AChar) {
        // Example: replacing "teh" at 4 (end 7) with "their" (newEnd 9): char 8 becomes 10, char 5
        // becomes 9, and char 4 stays 4.
        if (AElement != &ARun || AChar <= AFrom)
            return AChar;
        return AChar >= end ? AChar + newEnd - end : newEnd;
    };
    ARun.Text.replace(AFrom, ALength, AWord);
    Core().Changed(&ARun);
    for (TCaret *caret : Core().CaretLinks())
        caret->SetCharIndex(moved(caret->Element, caret->CharIndex()));
    for (const auto &caret : Core().KeptCarets())
        caret->SetCharIndex(moved(caret->Element, caret->CharIndex()));
    for (TSelection *selection : Core().SelectionLinks()) {
        selection->SetFromChar(moved(selection->FromElement(), selection->FromChar()));
        selection->SetToChar(moved(selection->ToElement(), selection->ToChar()));
    }
    // In a flagged run, the new word is cut out as a run without the flag, and the text around it
    // keeps the flag.
    if (!ARun.Error)
        return;
    std::vector<TRunPiece> pieces;
    if (AFrom > 0)
        pieces.push_back({0, AFrom, true});
    pieces.push_back({AFrom, newEnd, false});
    if (newEnd < ARun.Text.size())
        pieces.push_back({newEnd, int(ARun.Text.size()), true});
    SplitRun(ARun, pieces);
}

bool TSpelling::FindTypedWord(TTypedWord &AWord) const
{
    int position = 0;
    TTextElement *run = WordBeforeCaret(position);
    if (!run)
        return false;
    // The blank-ended word serves only the URL test below.
    const QString blankWord = FEditor.CollectWord(run, position, false, true);
    AWord.Element = run;
    AWord.Position = position;
    AWord.Text = FEditor.CollectWord(run, position, false, false);
    // On the blank after a word, the word is the one before it.
    if (AWord.Text.trimmed().isEmpty()) {
        if (TREElement *previous = Core().Previous(run)) {
            AWord.Element = previous;
            AWord.Position = int(previous->Text.size());
            AWord.Text = FEditor.CollectWord(previous, AWord.Position, false, false);
        }
    }
    // A word under a URL is left alone, and so is a caret at position 0.
    if (AWord.Text.isEmpty() || Caret().CharIndex() <= 0 || FEditor.IsURL(blankWord))
        return false;
    const auto *wordRun = ElementAs<TTextElement>(AWord.Element);
    AWord.WasError = wordRun && wordRun->Error;
    return true;
}

bool TSpelling::ApplyAutoReplace(const TTypedWord &AWord)
{
    QString replacement;
    // Only words with an entry in the auto-correct settings are replaced.
    if (!Settings().FAutoCorrect.FindReplacement(AWord.Text, replacement))
        return false;
    TREElement *caretElement = Caret().Element;
    const int caretIndex = Caret().CharIndex();
    Core().PlaceCaret(AWord.Element, AWord.Position);
    FEditor.UpdateWordAndIndexAtCaret(replacement, int(replacement.size()), false);
    FEditor.RefreshContent();
    // The caret stays where it was typed, moved by the change in length.
    if (Core().Live(caretElement))
        Core().PlaceCaret(caretElement, caretIndex + int(replacement.size()) - int(AWord.Text.size()));
    FEditor.CaretToSelection();
    return true;
}

bool TSpelling::SelectCorrectedWord(bool AWithWordEnd)
{
    FEditor.SelectWordAtCaret();
    TSelection &selection = Selection();
    // The selection is put in order, so From lies before To.
    selection.Assign(*FEditor.OrderSelection());
    TREElement *to = selection.ToElement();
    if (!AWithWordEnd || !Core().Live(to))
        return false;
    // The typed word end follows the word, in its run or at the start of the
    // next one.
    const int toChar = selection.ToChar();
    auto *next = ElementAs<TTextElement>(Core().Next(to));
    // The word end is either the next character in the same run or the first character of the next
    // run.
    if (toChar < int(to->Text.size()) && isWordEnd(to->Text.at(toChar))) {
        selection.SetToChar(toChar + 1);
        return true;
    }
    if (toChar >= int(to->Text.size()) && next && !next->Text.isEmpty() && isWordEnd(next->Text.at(0))) {
        selection.SetToElement(next);
        selection.SetToChar(1);
        return true;
    }
    return false;
}

void TSpelling::CaretBehindWordEnd(bool AWordEndSelected)
{
    TREElement *to = Selection().ToElement();
    if (!Core().Live(to))
        return;
    int toChar = Selection().ToChar();
    TREElement *next = Core().Next(to);
    // When the word end was not selected, the caret steps one character past the selection's end,
    // into the next element if needed. It is clamped to that element's end index.
    if (!AWordEndSelected && toChar < int(to->Text.size()) && ElementIs<TTextElement>(to)) {
        ++toChar;
    } else if (!AWordEndSelected && next) {
        to = next;
        toChar = 1;
    }
    Core().PlaceCaret(to, std::min(toChar, to->IndexAtEnd()));
}

} // namespace qx::richtext
