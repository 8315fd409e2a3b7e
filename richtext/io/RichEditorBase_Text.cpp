// Plain text: text files in and out, the text views of the content and of the
// selection, URLs found in loaded text, and what happens when a typed word
// ends (auto-replace list, correction events, word event).
#include "richtext/engine/RichEditorBase.h"

#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include "platform/text/Windows1252.h"

namespace qx::richtext {

namespace {

// Every line end the editor writes, inserts or reports is CR LF, whatever line ends the input
// used.
const QString kLineEnd = QStringLiteral("\r\n");

// Lines end at CR LF, LF or CR; a line end at the very end opens no further
// line, so "" has no lines and "a\r\n" one.
QStringList splitLines(QStringView AText)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << AText.sliced(start, i - start).toString();
        // A CR followed by LF is one line end, so skipping the LF keeps it from closing an empty
        // extra line: "a\r\nb" gives "a" and "b", not "a", "" and "b".
        if (c == u'\r' && i + 1 < AText.size() && AText.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end is a final line without an end: in "a\r\nb", start is 3 here,
    // and "b" is added.
    if (start < AText.size())
        lines << AText.sliced(start).toString();
    return lines;
}

// These characters end a typed word. CorrectWordAtCaret takes one of them into the selection it
// marks.
bool isWordEnd(QChar c)
{
    return QStringView(u" ;.,:!?\"-").contains(c);
}

} // namespace

// ---- text views ------------------------------------------------------------------

QString TQxRichEditorBase::ContentAsPlainText() const
{
    // Only line breaks and text runs add anything. Pictures, tabs, list markers and other elements
    // add nothing.
    QString text;
    for (const auto &element : FContext->Content()) {
        if (ElementIs<TLineBreakElement>(element.get()))
            text += kLineEnd;
        else if (ElementIs<TTextElement>(element.get()))
            text += element->Text;
    }
    return text;
}

QString TQxRichEditorBase::PlainText() const
{
    // Unlike ContentAsPlainText, every element that is not a line break adds its Text, whatever
    // its kind.
    QString text;
    for (const auto &element : FContext->Content())
        text += ElementIs<TLineBreakElement>(element.get()) ? kLineEnd : element->Text;
    return text;
}

QString TQxRichEditorBase::SelectedText()
{
    // The ordered selection puts From before To. A From that is not in the content gives an empty
    // string.
    const TSelection &s = *OrderSelection();
    const int first = ElementIndex(s.FromElement());
    if (first < 0)
        return QString();
    QString text;
    // The walk runs from the From element until it meets To. If To is never met, the text runs to
    // the end of the content.
    for (int i = first; i < ElementCount(); ++i) {
        const TREElement *element = GetElement(i);
        const bool isFrom = element == s.FromElement();
        const bool isTo = element == s.ToElement();
        if (ElementIs<TLineBreakElement>(element)) {
            text += kLineEnd;
        } else if (ElementIs<TTextElement>(element)) {
            const QString &t = element->Text;
            // Both ends in one run: FromChar 2 and ToChar 5 of "abcdefg" give "cde", and a To
            // before From gives nothing.
            if (isFrom && isTo)
                text += t.mid(s.FromChar(), std::max(0, s.ToChar() - s.FromChar()));
            else if (isFrom)
                text += t.mid(std::max(0, s.FromChar()));
            else if (isTo)
                text += t.left(std::max(0, s.ToChar()));
            else
                text += t;
        }
        // The loop stops after To even when To is a line break, whose CR LF is already added.
        if (isTo)
            break;
    }
    return text;
}

QString TQxRichEditorBase::Text()
{
    // SelectAll changes the selection, so it is copied first. It is put back field by field on
    // success and before an exception is rethrown.
    TSelection kept;
    kept.Assign(*FSelection);
    const auto restore = [&] {
        FSelection->SetFromElement(kept.FromElement());
        FSelection->SetFromChar(kept.FromChar());
        FSelection->SetToElement(kept.ToElement());
        FSelection->SetToChar(kept.ToChar());
    };
    QString text;
    try {
        SelectAll();
        text = SelectedText();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return text;
}

// ---- text files --------------------------------------------------------------------

void TQxRichEditorBase::SaveToText(const QString &AFileName)
{
    // The content goes out as Windows-1252 bytes.
    qx::WriteFileAtomically(AFileName, text::toWindows1252(ContentAsPlainText()));
}

void TQxRichEditorBase::SaveToText(const QString &AFileName, text::TextEncoding AEncoding)
{
    // The encoding's mark comes first. Each line is then encoded with a CR LF added, so the last
    // line gets an end as well: content "a\r\nb" is written as "a\r\nb\r\n".
    QByteArray bytes = text::bomFor(AEncoding);
    for (const QString &line : splitLines(ContentAsPlainText()))
        bytes += text::encodeText(line + kLineEnd, AEncoding);
    qx::WriteFileAtomically(AFileName, bytes);
}

void TQxRichEditorBase::LoadFromTextFile(const QString &FileName)
{
    // The encoding comes from any leading mark. The read is limited to MaxDocumentFileBytes.
    LoadText(text::decodeWithBom(qx::ReadWholeFile(FileName, qx::limits::MaxDocumentFileBytes)));
}

void TQxRichEditorBase::LoadFromTextFile(const QString &FileName, text::TextEncoding AEncoding)
{
    const QByteArray bytes = qx::ReadWholeFile(FileName, qx::limits::MaxDocumentFileBytes);
    // A mark of the encoding asked for is no text; any other bytes are.
    const text::BomInfo bom = text::detectBom(bytes);
    // A mark for another encoding is decoded as text. Only a mark matching AEncoding is skipped,
    // by its length.
    const qsizetype skip = bom.encoding == AEncoding ? bom.length : 0;
    LoadText(text::decodeText(QByteArrayView(bytes).sliced(skip), AEncoding));
}

void TQxRichEditorBase::LoadText(const QString &AText)
{
    // Clear comes first, so the loaded text replaces the content rather than adding to it.
    Clear(); // also empties the undo list
    BeginUpdate();
    // Line ends become CR LF, and the last line gets one too: "a\nb" goes in as "a\r\nb\r\n".
    QString joined;
    for (const QString &line : splitLines(AText))
        joined += line + kLineEnd;
    AddMultiLineText(joined);
    // URLs are split out only in the uAuto mode, and still inside the update bracket.
    if (FURLAuto == uAuto)
        DetectURLs();
    EndUpdate();
    // The one repaint after loading runs with FClip false, then FClip goes back to true.
    FClip = false;
    Repaint();
    FClip = true;
}

void TQxRichEditorBase::DetectURLs()
{
    // The list grows as runs go in before the one being cut.
    for (int i = 0; i < ElementCount() - 1; ++i) {
        auto *run = ElementAs<TTextElement>(GetElement(i));
        if (!run || !IsURL(run->Text))
            continue;
        const QStringList pieces = SplitURLText(run->Text);
        const auto insertBefore = [&](const QString &AText, bool AIsURL) {
            auto piece = std::make_unique<TTextElement>();
            piece->Text = AText;
            if (AIsURL)
                piece->URL = AText;
            // Pieces take the editor's current colour and font colour, not the colours of the run
            // they came from.
            piece->Color = GetColor();
            piece->TextColor = FFontColor;
            // Inserting at i moves the run one place on, and ++i follows it, so i keeps pointing
            // at the run. The loop then resumes after it.
            FContext->Insert(i, std::move(piece));
            ++i;
        };
        for (qsizetype p = 0; p < pieces.size(); ++p) {
            const bool isURL = IsURL(pieces.at(p));
            if (p == pieces.size() - 1 && !isURL) {
                run->Text = pieces.at(p);
                break;
            }
            insertBefore(pieces.at(p), isURL);
            if (p == pieces.size() - 1)
                run->Text.clear();
        }
    }
}

// ---- word ends while typing ---------------------------------------------------------

TTextElement *TQxRichEditorBase::WordBeforeCaret(int &APosition) const
{
    TREElement *caretElement = FCaret->Element;
    const int at = ElementIndex(caretElement);
    if (at < 0)
        return nullptr;
    // In a text run, the position is the character before the caret. At index 0 the result is
    // nullptr, and earlier elements are not searched.
    if (auto *run = ElementAs<TTextElement>(caretElement)) {
        APosition = FCaret->CharIndex() - 1;
        return APosition >= 0 ? run : nullptr;
    }
    // The caret is on another kind of element, so the nearest earlier text run is used, at its
    // last character, or 0 when it is empty.
    for (int i = at - 1; i >= 0; --i)
        if (auto *run = ElementAs<TTextElement>(GetElement(i))) {
            APosition = std::max(0, int(run->Text.size()) - 1);
            return run;
        }
    return nullptr;
}

void TQxRichEditorBase::EnterWordAtCaret()
{
    if (!OnEnterWord)
        return;
    int position = 0;
    TTextElement *run = WordBeforeCaret(position);
    if (!run)
        return;
    // An empty word raises no event.
    const QString word = CollectWord(run, position, false, true);
    if (!word.isEmpty())
        OnEnterWord(this, word);
}

void TQxRichEditorBase::CorrectWordAtCaret()
{
    if (!OnCorrectWord && !OnAutoCorrectWord && FAutoCorrect->OldValue().isEmpty())
        return;
    int position = 0;
    TTextElement *run = WordBeforeCaret(position);
    if (!run)
        return;
    // blankWord serves only the URL test. The word collected with false is the one replaced or
    // passed to the handlers.
    const QString blankWord = CollectWord(run, position, false, true);
    TREElement *wordElement = run;
    int wordPosition = position;
    QString word = CollectWord(run, position, false, false);
    // A blank word falls back to the word ending the previous element, collected from its end.
    if (word.trimmed().isEmpty()) {
        if (TREElement *previous = PreviousElement(run)) {
            wordElement = previous;
            wordPosition = int(previous->Text.size());
            word = CollectWord(previous, wordPosition, false, false);
        }
    }
    if (word.isEmpty() || FCaret->CharIndex() <= 0 || IsURL(blankWord))
        return;
    // The replacement and the handlers can remove elements, so a kept pointer is used only while
    // its element is still in the content.
    const auto live = [this](const TREElement *AElement) { return ElementIndex(AElement) >= 0; };
    const auto caretAtWord = [&] {
        FCaret->Element = wordElement;
        FCaret->SetCharIndex(wordPosition);
    };
    auto *wordRun = ElementAs<TTextElement>(wordElement);
    const bool wasError = wordRun && wordRun->Error;

    QString replacement;
    // An auto-replace hit replaces the word and ends the step, and no handler runs. The caret
    // moves by the length difference: "u" to "you" moves it 2 to the right, "teh" to "the" leaves
    // it. This happens only if its element survived.
    if (FAutoCorrect->FindReplacement(word, replacement)) {
        TREElement *caretElement = FCaret->Element;
        const int caretIndex = FCaret->CharIndex();
        caretAtWord();
        UpdateWordAndIndexAtCaret(replacement, int(replacement.size()), false);
        RefreshContent();
        if (live(caretElement)) {
            FCaret->Element = caretElement;
            FCaret->SetCharIndex(caretIndex + int(replacement.size()) - int(word.size()));
        }
        CaretToSelection();
        return;
    }

    // typed holds the word before any handler and corrected holds it after OnAutoCorrectWord.
    // OnCorrectWord may change word again and may set error.
    const QString typed = word;
    bool error = false;
    if (OnAutoCorrectWord)
        OnAutoCorrectWord(this, word, error);
    const QString corrected = word;
    if (OnCorrectWord)
        OnCorrectWord(this, word, error);
    // The host's handlers may have changed the document.
    if (!live(wordElement))
        return;
    if (wasError && !error)
        wordRun->Error = false;
    // Nothing more is done when OnCorrectWord left the word as auto-correction gave it and no
    // error is reported.
    if (word == corrected && !error)
        return;
    caretAtWord();
    if (word != typed)
        UpdateWordAndIndexAtCaret(word, int(word.size()), false);
    bool extended = false;
    // A word containing CR is not selected, so the selection stays as it was.
    if (!word.contains(u'\r')) {
        SelectWordAtCaret();
        TSelection &s = *OrderSelection();
        FSelection->Assign(s);
        TREElement *to = FSelection->ToElement();
        if (!error && live(to)) {
            // The typed word end follows the word, in its run or at the
            // start of the next one.
            const int toChar = FSelection->ToChar();
            auto *next = ElementAs<TTextElement>(NextElement(to));
            // "word." in one run: ToChar is at the '.', and the selection grows by one to take it
            // in.
            if (toChar < int(to->Text.size()) && isWordEnd(to->Text.at(toChar))) {
                FSelection->SetToChar(toChar + 1);
                extended = true;
            } else if (toChar >= int(to->Text.size()) && next && !next->Text.isEmpty()
                       && isWordEnd(next->Text.at(0))) {
                FSelection->SetToElement(next);
                FSelection->SetToChar(1);
                extended = true;
            }
        }
    }
    // The error mark is set or cleared only when there is an error now or there was one before.
    if (error || wasError)
        SetSelectionError(error);
    // The caret goes behind the typed word end.
    TREElement *to = FSelection->ToElement();
    if (live(to)) {
        int toChar = FSelection->ToChar();
        TREElement *next = NextElement(to);
        // Without a word end taken in, the caret goes one past To inside a text run, or to index 1
        // of the next element. It is always clamped to that element's end.
        if (!extended && toChar < int(to->Text.size()) && ElementIs<TTextElement>(to))
            ++toChar;
        else if (!extended && next) {
            to = next;
            toChar = 1;
        }
        FCaret->Element = to;
        FCaret->SetCharIndex(std::min(toChar, to->IndexAtEnd()));
    }
    CaretToSelection();
}

} // namespace qx::richtext
