/*
 * Finds the word around a position in the document's text runs, then reads it, selects it or
 * replaces it. wordAround walks back and forth from the position across neighbouring text runs
 * until it meets a delimiter or a non-text element. It yields the word, its two ends and how many
 * of its characters lie before the position. CollectWord and the caret and point helpers build on
 * it. UpdateWordAndIndexAtCaret removes the word at the caret, inserts a new value and places the
 * caret AIndex characters into that value.
 */
#include "richtext/navigation/Words.h"

#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

namespace {

bool isDelimiter(QChar AChar, bool ASpaceOnly)
{
    // With ASpaceOnly only a space splits words, so "a-b" is one word; otherwise the listed
    // punctuation splits it into "a" and "b".
    return ASpaceOnly ? AChar == u' ' : QStringView(u" ;.-,()[]{}\"").contains(AChar);
}

struct TWordRange {
    QString Word;
    TREElement *From = nullptr;
    int FromChar = 0;
    TREElement *To = nullptr;
    int ToChar = 0;
    // Characters of the word before the position.
    int Index = 0;
};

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
    // A position past the run's text is pulled back to its end, and a negative one to its start.
    const int position = std::clamp(APosition, 0, int(run->Text.size()));
    auto delimiter = [&](QChar AChar) { return isDelimiter(AChar, ASpaceOnly); };

    TTextElement *back = run;
    int i = position;
    QString head;
    // Scans left to the nearest delimiter and goes on into the previous run only when it reaches
    // this run's start. It stops there if that run is not text or ends in a delimiter, and passes
    // through an empty run. Example: in "foo bar" at position 5, head becomes "b" and i becomes 4.
    for (;;) {
        int k = i;
        while (k > 0 && !delimiter(back->Text.at(k - 1)))
            --k;
        head.prepend(back->Text.mid(k, i - k));
        i = k;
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
    // Mirrors the backward scan to the right. In "foo bar" from 5, tail becomes "ar" and j becomes
    // 7, so the word is "bar" with Index 1.
    for (;;) {
        int k = j;
        while (k < forth->Text.size() && !delimiter(forth->Text.at(k)))
            ++k;
        tail += forth->Text.mid(j, k - j);
        j = k;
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
    // A negative index means no character lies under the point.
    const int at = AEditor.XYToChar(X, Y, run, cx, cy);
    return at < 0 ? QString() : AEditor.CollectWord(run, at, ASelect, false);
}

} // namespace

QString TWords::CollectWord(TREElement *AElement, int APosition, bool ASelect, bool ASpaceOnly, int *AStart)
{
    const TWordRange range = wordAround(FEditor, AElement, APosition, ASpaceOnly);
    // AStart gets FromChar even when nothing is selected, and it counts within range.From, which
    // may be an earlier run than AElement.
    if (AStart)
        *AStart = range.FromChar;
    if (ASelect && !range.Word.isEmpty()) {
        Selection().SetFromElement(range.From);
        Selection().SetFromChar(range.FromChar);
        Selection().SetToElement(range.To);
        Selection().SetToChar(range.ToChar);
    }
    return range.Word;
}

QString TWords::SelectWordAtCaret()
{
    return FEditor.CollectWord(Caret().Element, Caret().CharIndex(), true, false);
}

QString TWords::WordAtCaret()
{
    return FEditor.CollectWord(Caret().Element, Caret().CharIndex(), false, false);
}

void TWords::GetWordAndIndexAtCaret(QString &AValue, int &AIndex, bool SpaceOnly)
{
    const TWordRange range = wordAround(FEditor, Caret().Element, Caret().CharIndex(), SpaceOnly);
    AValue = range.Word;
    AIndex = range.Index;
}

void TWords::UpdateWordAndIndexAtCaret(const QString &AValue, int AIndex, bool SpaceOnly)
{
    // Selecting the old word first lets DeleteSelection remove it before the value goes in.
    if (!FEditor.CollectWord(Caret().Element, Caret().CharIndex(), true, SpaceOnly).isEmpty()) {
        FEditor.DeleteSelection();
        // A refused deletion leaves the word; the value must not join it.
        if (FEditor.HasSelection())
            return;
    }
    // With no live caret element, the value is appended to a first text run. Otherwise it becomes
    // the only text or is inserted at the front.
    TREElement *c = liveCaretElement(FEditor);
    if (!c) {
        auto *first = ElementAs<TTextElement>(FEditor.FirstElement());
        if (first) {
            // A false DoModified stops the edit before anything changes.
            if (!FEditor.DoModified())
                return;
            first->Text += AValue;
            Core().Changed(first);
        } else {
            first = FEditor.IsEmpty() ? FEditor.AddText(AValue) : FEditor.InsertText(0, AValue);
        }
        if (first)
            Core().PlaceCaret(first, std::clamp(AIndex, 0, int(first->Text.size())));
    } else if (auto *run = ElementAs<TTextElement>(c)) {
        // Text holding a carriage return goes through the multi-line insert, which does not place
        // the caret at AIndex.
        if (AValue.contains(u'\r')) {
            FEditor.InsertMultiLineText(AValue);
        } else {
            if (!FEditor.DoModified())
                return;
            const int at = std::clamp(Caret().CharIndex(), 0, int(run->Text.size()));
            run->Text.insert(at, AValue);
            Core().Changed(run);
            // Example: the run "ab" with the caret at 1, the value "xy" and AIndex 1 gives "axyb"
            // with the caret at 2.
            Core().PlaceCaret(run, std::clamp(at + AIndex, 0, int(run->Text.size())));
        }
    } else {
        // When the caret stands on a non-text element, the new run goes after it if the caret is
        // past its start, and before it otherwise.
        const int index = FEditor.ElementIndex(c) + (Caret().CharIndex() >= 1 ? 1 : 0);
        if (TTextElement *added = FEditor.InsertText(index, AValue))
            Core().PlaceCaret(added, endIndex(added));
    }
    History().SetModified(true);
    Caret().EOL = false;
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
    FEditor.DoChange();
}

QString TWords::WordAtXY(int X, int Y)
{
    return wordAtPoint(FEditor, X, Y, false);
}

QString TWords::SelectWordAtXY(int X, int Y)
{
    return wordAtPoint(FEditor, X, Y, true);
}

} // namespace qx::richtext
