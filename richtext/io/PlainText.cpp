/*
 * Converts the editor's content to and from plain text: text views of the whole content and of the
 * selection, text files written in Windows-1252 or a chosen encoding, and text files read into a
 * fresh document. Every load goes through LoadText, which clears the document, rewrites each line
 * end as CR LF, adds the text in one edit transaction and, when the URL setting is uAuto, cuts
 * runs holding URLs. Files are written whole through WriteFileAtomically and read through
 * ReadWholeFile with the document size limit.
 */
#include "richtext/io/PlainText.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Limits.h"
#include "platform/core/Progress.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Windows1252.h"

#include <QScopeGuard>

#include <algorithm>

namespace qx::richtext {

namespace {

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
        // A CR directly followed by LF is one line end: for "a\r\nb" the LF at 2 is skipped and
        // the next line starts at 3, while "\n\n" gives two empty lines.
        if (c == u'\r' && i + 1 < AText.size() && AText.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < AText.size())
        lines << AText.sliced(start).toString();
    return lines;
}

} // namespace

// ---- text views ------------------------------------------------------------------

QString TPlainText::ContentAsPlainText() const
{
    QString text;
    for (const auto &element : Core().Context().Content()) {
        // Only breaks, text runs and tabs add anything here; every other element kind adds
        // nothing.
        if (ElementIs<TLineBreakElement>(element.get()))
            text += kLineEnd;
        else if (ElementIs<TTextElement>(element.get()))
            text += element->Text;
        else if (ElementIs<TTabElement>(element.get()))
            text += QLatin1Char('\t');
    }
    return text;
}

QString TPlainText::PlainText() const
{
    QString text;
    for (const auto &element : Core().Context().Content())
        text += ElementIs<TLineBreakElement>(element.get()) ? kLineEnd : element->Text;
    return text;
}

QString TPlainText::SelectedText()
{
    const TSelection &s = *FEditor.OrderSelection();
    const int first = FEditor.ElementIndex(s.FromElement());
    // A selection whose first element is not in the document gives empty text.
    if (first < 0)
        return QString();
    QString text;
    // The walk stops at the To element; if that is never met, it runs to the last element.
    for (int i = first; i < FEditor.ElementCount(); ++i) {
        const TREElement *element = FEditor.GetElement(i);
        const bool isFrom = element == s.FromElement();
        const bool isTo = element == s.ToElement();
        if (ElementIs<TLineBreakElement>(element)) {
            text += kLineEnd;
        } else if (ElementIs<TTabElement>(element)) {
            // A tab spans the positions 0 to 1, like a picture.
            if ((!isFrom || s.FromChar() < 1) && (!isTo || s.ToChar() > 0))
                text += QLatin1Char('\t');
        } else if (ElementIs<TTextElement>(element)) {
            const QString &t = element->Text;
            if (isFrom && isTo)
                text += t.mid(s.FromChar(), std::max(0, s.ToChar() - s.FromChar()));
            else if (isFrom)
                text += t.mid(std::max(0, s.FromChar()));
            else if (isTo)
                text += t.left(std::max(0, s.ToChar()));
            else
                text += t;
        }
        if (isTo)
            break;
    }
    return text;
}

QString TPlainText::Text()
{
    TSelection kept;
    kept.Assign(Selection());
    // The selection is given back on every way out.
    const auto restore = qScopeGuard([&] {
        Selection().SetFromElement(kept.FromElement());
        Selection().SetFromChar(kept.FromChar());
        Selection().SetToElement(kept.ToElement());
        Selection().SetToChar(kept.ToChar());
    });
    // SelectAll moves the live selection, so the copy kept above is what the guard gives back.
    FEditor.SelectAll();
    return SelectedText();
}

// ---- text files --------------------------------------------------------------------

void TPlainText::SaveToText(const QString &AFileName)
{
    // ANSI, unless that would turn characters it has no byte for into "?":
    // such a text goes out as UTF-8 with its mark, which reads back whole.
    const QString text = ContentAsPlainText();
    const bool ansi = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return text::windows1252Byte(c.unicode()) >= 0;
    });
    qx::WriteFileAtomically(AFileName, ansi ? text::toWindows1252(text)
                                            : text::bomFor(text::TextEncoding::Utf8) + text.toUtf8());
}

void TPlainText::SaveToText(const QString &AFileName, text::TextEncoding AEncoding)
{
    // Every line, the last one included, ends in CR LF, so "a" is written as "a\r\n" and an empty
    // document writes only the mark.
    QByteArray bytes = text::bomFor(AEncoding);
    for (const QString &line : splitLines(ContentAsPlainText()))
        bytes += text::encodeText(line + kLineEnd, AEncoding);
    qx::WriteFileAtomically(AFileName, bytes);
}

void TPlainText::LoadFromTextFile(const QString &FileName)
{
    LoadText(text::decodeGuessingUtf8(qx::ReadWholeFile(FileName, qx::limits::MaxDocumentFileBytes)));
}

void TPlainText::LoadFromTextFile(const QString &FileName, text::TextEncoding AEncoding)
{
    const QByteArray bytes = qx::ReadWholeFile(FileName, qx::limits::MaxDocumentFileBytes);
    // A mark of the encoding asked for is no text; any other bytes are.
    const text::BomInfo bom = text::detectBom(bytes);
    const qsizetype skip = bom.encoding == AEncoding ? bom.length : 0;
    LoadText(text::decodeText(QByteArrayView(bytes).sliced(skip), AEncoding));
}

void TPlainText::LoadText(const QString &AText)
{
    FEditor.Clear(); // also empties the undo list
    TEditTransaction edit(FEditor, {.UpdateBracket = true});
    // Lines ending in LF or CR alone come out as CR LF: "x\ny" becomes "x\r\ny\r\n".
    QString joined;
    for (const QString &line : splitLines(AText))
        joined += line + kLineEnd;
    FEditor.AddMultiLineText(joined);
    // URLs are cut inside the same transaction as the text they come from.
    if (Settings().FURLAuto == uAuto)
        DetectURLs();
    edit.Close();
    FParts.Painter.SetClip(false);
    FEditor.Repaint();
    FParts.Painter.SetClip(true);
}

void TPlainText::DetectURLs()
{
    // The list grows as runs go in before the one being cut. A long text
    // tells how far it has come every so many elements.
    constexpr int ProgressElements = 4096;
    // The count is read again on each pass because insertions grow it; the last element is never
    // examined.
    for (int i = 0; i < FEditor.ElementCount() - 1; ++i) {
        // With 4096 this reports at the elements 4095, 8191 and so on.
        if (i % ProgressElements == ProgressElements - 1)
            qx::ReportProgress(i, FEditor.ElementCount());
        auto *run = ElementAs<TTextElement>(FEditor.GetElement(i));
        if (!run || !FEditor.IsURL(run->Text))
            continue;
        const QStringList pieces = FEditor.SplitURLText(run->Text);
        const auto insertBefore = [&](const QString &AText, bool AIsURL) {
            auto piece = std::make_unique<TTextElement>();
            piece->Text = AText;
            if (AIsURL)
                piece->URL = AText;
            piece->Color = FEditor.GetColor();
            piece->TextColor = Settings().FFontColor;
            Core().Insert(i, std::move(piece));
            // Each insertion before the run moves it up by one, so i is moved with it and still
            // points at the run.
            ++i;
        };
        for (qsizetype p = 0; p < pieces.size(); ++p) {
            const bool isURL = FEditor.IsURL(pieces.at(p));
            // For the pieces "see ", a URL and " now", the first two go in before the run and the
            // run keeps " now"; the outer loop's step then passes over the run.
            if (p == pieces.size() - 1 && !isURL) {
                run->Text = pieces.at(p);
                Core().Changed(run);
                break;
            }
            insertBefore(pieces.at(p), isURL);
            // When the last piece is a URL it has gone in before the run too, so the run is left
            // with empty text.
            if (p == pieces.size() - 1) {
                run->Text.clear();
                Core().Changed(run);
            }
        }
    }
}

} // namespace qx::richtext
