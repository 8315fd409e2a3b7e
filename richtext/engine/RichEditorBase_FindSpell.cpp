// The editor's side of spell checking: error marks on runs, finding and
// correcting marked runs, and the word-by-word walk the spell checker reads
// through CheckWord. None of it pushes an undo snapshot or sets Modified.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/engine/RichEditorBase_InsertHelpers.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

namespace {

template <class TVisit>
void forEachErrorRun(const TContext &AContext, const TVisit &AVisit)
{
    for (const auto &element : AContext.Content())
        if (auto *run = ElementAs<TTextElement>(element.get()); run && run->Error)
            AVisit(*run);
}

} // namespace

// Each text run flagged as an error adds one, whatever its text; runs that are not text are never
// counted.
int TQxRichEditorBase::ErrorCount() const
{
    int count = 0;
    forEachErrorRun(*FContext, [&](TTextElement &) { ++count; });
    return count;
}

void TQxRichEditorBase::ClearErrors()
{
    // The updates are bracketed so that clearing the flags and the tidy that follows count as one
    // content change.
    BeginUpdate();
    forEachErrorRun(*FContext, [](TTextElement &ARun) { ARun.Error = false; });
    // Joining the runs that are now alike is no change of the document.
    const bool modified = FModified;
    TidyElements();
    FModified = modified;
    EndUpdate();
    RefreshContent();
}

void TQxRichEditorBase::SelectError(TErrorSelection ErrorSelection)
{
    TREElement *current = liveElement(*this, FCurrErr);
    // esUndo does no search: it only selects the current error again, or drops the selection when
    // that run is no longer in the document.
    if (ErrorSelection == esUndo) {
        if (current)
            SelectElement(current);
        else
            ClearSelection();
        return;
    }
    // esFirst and esLast start from an end of the document; esNext and esPrevious start at the
    // current error itself, which the loop skips with run != current. Example: the current error
    // at index 5 under esNext scans 5, 6, 7… and 5 is passed over.
    if (ErrorSelection == esFirst || ErrorSelection == esLast)
        current = nullptr;
    const bool forward = ErrorSelection == esFirst || ErrorSelection == esNext;
    // With no current error, esNext starts at 0 and esPrevious at the last element, so they behave
    // like esFirst and esLast.
    int i = current ? ElementIndex(current) : forward ? 0 : ElementCount() - 1;
    TTextElement *found = nullptr;
    for (; i >= 0 && i < ElementCount() && !found; i += forward ? 1 : -1) {
        auto *run = ElementAs<TTextElement>(GetElement(i));
        if (run && run->Error && run != current)
            found = run;
    }
    // FCurrErr becomes null when nothing is found, so the next esNext begins again from the top.
    FCurrErr = found;
    if (found)
        SelectElement(found);
    else
        ClearSelection();
}

void TQxRichEditorBase::IgnoreSelectedError(const QString &ErrorWord)
{
    // Only the current error run is unmarked; other runs with the same text keep their flags.
    if (auto *run = ElementAs<TTextElement>(liveElement(*this, FCurrErr)))
        run->Error = false;
    RefreshContent();
}

void TQxRichEditorBase::IgnoreAllErrors(const QString &ErrorWord)
{
    forEachErrorRun(*FContext, [&](TTextElement &ARun) {
        // The match is exact and case-sensitive against the whole run text, so a run holding more
        // than the word is left marked.
        if (ARun.Text == ErrorWord)
            ARun.Error = false;
    });
    RefreshContent();
}

void TQxRichEditorBase::CorrectSelectedError(const QString &NewWord)
{
    if (auto *run = ElementAs<TTextElement>(liveElement(*this, FCurrErr))) {
        // The whole run text is replaced, not just the part that matches the word.
        run->Text = NewWord;
        run->Error = false;
    }
    RefreshContent();
}

void TQxRichEditorBase::CorrectAllErrors(const QString &ErrorWord, const QString &NewWord)
{
    forEachErrorRun(*FContext, [&](TTextElement &ARun) {
        if (ARun.Text == ErrorWord) {
            ARun.Text = NewWord;
            ARun.Error = false;
        }
    });
    RefreshContent();
}

QString TQxRichEditorBase::CheckFirstWord()
{
    // Null ends in FWord make CheckNextWord fail its index lookup and start at the first element,
    // offset 0.
    FWord->SetFromElement(nullptr);
    FWord->SetFromChar(0);
    FWord->SetToElement(nullptr);
    FWord->SetToChar(0);
    return CheckNextWord();
}

QString TQxRichEditorBase::CheckNextWord()
{
    QString word;
    // FWord carries the walk between calls: its To end is where the previous word stopped, and
    // each call moves both ends onto the word it returns.
    TSelection &range = *FWord;
    int at = range.ToChar();
    int i = ElementIndex(range.ToElement());
    if (i < 0) {
        i = 0;
        at = 0;
    }
    // From stays null until a word's first character is found, so after the last word the range
    // has no From element.
    range.SetFromElement(nullptr);
    for (; i < ElementCount(); ++i, at = 0) {
        TREElement *element = GetElement(i);
        auto *run = ElementAs<TTextElement>(element);
        if (!run) {
            // Another element ends a word; before a word it is passed.
            if (word.isEmpty())
                continue;
            // The range ends at offset 0 of the non-text element, and the next call starts the
            // scan there.
            range.SetToElement(element);
            range.SetToChar(0);
            break;
        }
        const QString &text = run->Text;
        int from = std::clamp(at, 0, int(text.size()));
        // Word-end characters are skipped only before a word starts; once the word is under way
        // they end it instead.
        if (word.isEmpty()) {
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
        // A word that reaches the end of a run goes on into the next run. Example: runs "hel" and
        // "lo world" give "hello", with the range ending at offset 2 of the second run. At the end
        // of the document the text gathered so far is returned, and that is empty when no word is
        // left.
        if (to < text.size() && !word.isEmpty())
            break;
    }
    return word;
}

} // namespace qx::richtext
