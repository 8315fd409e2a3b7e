// Words around a position: collecting, selecting and replacing the word at
// the caret or at a point. A word may run over several neighbouring text
// runs; any other element ends it.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/engine/RichEditorBase_InsertHelpers.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

namespace {

// With ASpaceOnly only a space ends a word; otherwise a space or any of the listed punctuation
// characters does.
bool isDelimiter(QChar AChar, bool ASpaceOnly)
{
    return ASpaceOnly ? AChar == u' ' : QStringView(u" ;.-,()[]{}\"").contains(AChar);
}

// The result of wordAround. From/FromChar is the first character of the word, To/ToChar the offset
// just past its last one, each in its own run. When no text run is found, Word stays empty and
// both elements stay null.
struct TWordRange {
    QString Word;
    TREElement *From = nullptr;
    int FromChar = 0;
    TREElement *To = nullptr;
    int ToChar = 0;
    // Characters of the word before the position.
    int Index = 0;
};

// Scans left, then right, from the position and gathers characters that are not delimiters,
// crossing into neighbouring text runs. Example: runs "ab" and "cd" with position 1 in "ab" give
// head "a" and tail "b" + "cd", so Word is "abcd", From is "ab"/0, To is "cd"/2 and Index is 1.
TWordRange wordAround(const TQxRichEditorBase &AEditor, TREElement *AElement, int APosition,
                      bool ASpaceOnly)
{
    TWordRange range;
    TREElement *e = liveElement(AEditor, AElement);
    if (e && !ElementIs<TTextElement>(e)) {
        // Before another element the word is the one that ends there, after
        // it the one that starts there.
        if (APosition <= 0) {
            e = AEditor.PreviousElement(e);
            APosition = endIndex(e);
        } else {
            e = AEditor.NextElement(e);
            APosition = 0;
        }
    }
    auto *run = ElementAs<TTextElement>(e);
    if (!run)
        return range;
    // A position beyond the run is clamped, so an out-of-range offset still reads inside Text.
    const int position = std::clamp(APosition, 0, int(run->Text.size()));
    auto delimiter = [&](QChar AChar) { return isDelimiter(AChar, ASpaceOnly); };

    TTextElement *back = run;
    int i = position;
    QString head;
    for (;;) {
        int k = i;
        // k stops just after the nearest delimiter to the left, so the characters between it and i
        // join the front of head.
        while (k > 0 && !delimiter(back->Text.at(k - 1)))
            --k;
        head.prepend(back->Text.mid(k, i - k));
        i = k;
        // A delimiter inside this run marks the word's start. Only reaching offset 0 lets the scan
        // go on, into a previous text run that does not end in a delimiter. An empty previous run
        // is crossed.
        if (k > 0)
            break;
        auto *previous = ElementAs<TTextElement>(AEditor.PreviousElement(back));
        if (!previous || (!previous->Text.isEmpty() && delimiter(previous->Text.back())))
            break;
        back = previous;
        i = int(previous->Text.size());
    }

    TTextElement *forth = run;
    int j = position;
    QString tail;
    for (;;) {
        int k = j;
        while (k < forth->Text.size() && !delimiter(forth->Text.at(k)))
            ++k;
        tail += forth->Text.mid(j, k - j);
        j = k;
        // The mirror of the backward scan: the word ends inside this run unless the scan reached
        // its end, and then it goes on only into a following text run that does not start with a
        // delimiter.
        if (k < forth->Text.size())
            break;
        auto *next = ElementAs<TTextElement>(AEditor.NextElement(forth));
        if (!next || (!next->Text.isEmpty() && delimiter(next->Text.front())))
            break;
        forth = next;
        j = 0;
    }

    range.Word = head + tail;
    range.From = back;
    range.FromChar = i;
    range.To = forth;
    range.ToChar = j;
    // Index counts head across every run it came from, so it can exceed the position's offset in
    // its own run.
    range.Index = int(head.size());
    return range;
}

// Only a text run with text at the point answers.
QString wordAtPoint(TQxRichEditorBase &AEditor, int X, int Y, bool ASelect)
{
    TREElement *el = nullptr;
    if (!AEditor.XYToElement(X, Y, el))
        return QString();
    auto *run = ElementAs<TTextElement>(el);
    if (!run || run->Text.isEmpty())
        return QString();
    int cx = 0;
    int cy = 0;
    // A negative character index means no character at the point, and no word.
    const int at = AEditor.XYToChar(X, Y, run, cx, cy);
    return at < 0 ? QString() : AEditor.CollectWord(run, at, ASelect, false);
}

} // namespace

QString TQxRichEditorBase::CollectWord(TREElement *AElement, int APosition, bool ASelect,
                                       bool ASpaceOnly, int *AStart)
{
    // AStart receives the offset within range.From, which may be an earlier run than AElement. An
    // empty word leaves the current selection untouched.
    const TWordRange range = wordAround(*this, AElement, APosition, ASpaceOnly);
    if (AStart)
        *AStart = range.FromChar;
    if (ASelect && !range.Word.isEmpty()) {
        FSelection->SetFromElement(range.From);
        FSelection->SetFromChar(range.FromChar);
        FSelection->SetToElement(range.To);
        FSelection->SetToChar(range.ToChar);
    }
    return range.Word;
}

QString TQxRichEditorBase::SelectWordAtCaret()
{
    return CollectWord(FCaret->Element, FCaret->CharIndex(), true, false);
}

QString TQxRichEditorBase::WordAtCaret()
{
    return CollectWord(FCaret->Element, FCaret->CharIndex(), false, false);
}

void TQxRichEditorBase::GetWordAndIndexAtCaret(QString &AValue, int &AIndex, bool SpaceOnly)
{
    // Reads the same range CollectWord would, without touching the selection, and passes SpaceOnly
    // through.
    const TWordRange range = wordAround(*this, FCaret->Element, FCaret->CharIndex(), SpaceOnly);
    AValue = range.Word;
    AIndex = range.Index;
}

void TQxRichEditorBase::UpdateWordAndIndexAtCaret(const QString &AValue, int AIndex, bool SpaceOnly)
{
    // Selects and deletes the current word, so that AValue takes its place. AIndex then counts
    // characters into AValue, the way GetWordAndIndexAtCaret reports them.
    if (!CollectWord(FCaret->Element, FCaret->CharIndex(), true, SpaceOnly).isEmpty()) {
        DeleteSelection();
        // A refused deletion leaves the word; the value must not join it.
        if (HasSelection())
            return;
    }
    // With no live caret element, AValue is appended to the first text run, or becomes new text
    // when the first element is not a run.
    TREElement *c = liveCaretElement(*this);
    if (!c) {
        auto *first = ElementAs<TTextElement>(FirstElement());
        if (first) {
            // A false DoModified ends the call before any change.
            if (!DoModified())
                return;
            first->Text += AValue;
        } else {
            first = IsEmpty() ? AddText(AValue) : InsertText(0, AValue);
        }
        if (first)
            placeCaret(*FCaret, first, std::clamp(AIndex, 0, int(first->Text.size())));
    } else if (auto *run = ElementAs<TTextElement>(c)) {
        if (AValue.contains(u'\r')) {
            InsertMultiLineText(AValue);
        } else {
            if (!DoModified())
                return;
            const int at = std::clamp(FCaret->CharIndex(), 0, int(run->Text.size()));
            run->Text.insert(at, AValue);
            // Example: run "ab", caret 1, AValue "xyz", AIndex 2: Text becomes "axyzb" and the
            // caret goes to 3.
            placeCaret(*FCaret, run, std::clamp(at + AIndex, 0, int(run->Text.size())));
        }
    } else {
        // On a non-text element, offset 0 stands before it, so the new run takes its index; any
        // later offset puts the run after it.
        const int index = ElementIndex(c) + (FCaret->CharIndex() >= 1 ? 1 : 0);
        if (TTextElement *added = InsertText(index, AValue))
            placeCaret(*FCaret, added, endIndex(added));
    }
    FModified = true;
    FCaret->EOL = false;
    CaretToSelection();
    RefreshContent();
    DoChange();
}

QString TQxRichEditorBase::WordAtXY(int X, int Y)
{
    return wordAtPoint(*this, X, Y, false);
}

QString TQxRichEditorBase::SelectWordAtXY(int X, int Y)
{
    return wordAtPoint(*this, X, Y, true);
}

} // namespace qx::richtext
