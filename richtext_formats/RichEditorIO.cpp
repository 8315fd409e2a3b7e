#include "richtext_formats/RichEditorIO.h"

#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RTFControlWords.h"
#include "richtext_formats/RTFEngine.h"
#include "richtext_formats/RTFReader.h"

#include "richtext/engine/RichEditorBase.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Windows1252.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qx::formats {

namespace {

// Lines as a string list holds them: split at CR, LF or CR LF, and a line
// end at the very end opens no further line.
QStringList splitLines(const QString &AText)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << AText.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < AText.size())
        lines << AText.mid(start);
    return lines;
}

// The line ends of RTF bytes: CR, LF and CR LF, but not inside the data of a
// "\binN" word, which the reader takes byte for byte as it stands. A line
// end there is data: joining the lines would move the bytes the word counts.
class TRTFLineEnds {
public:
    explicit TRTFLineEnds(QByteArrayView ABytes) : FBytes(ABytes)
    {
        const char *p = ABytes.data();
        const qsizetype n = ABytes.size();
        for (qsizetype at = find(p, n, 0); at < n; at = find(p, n, at + 1)) {
            // A backslash before it escapes the "\" only when there is an
            // odd run of them.
            qsizetype run = at;
            while (run > 0 && p[run - 1] == '\\')
                --run;
            if ((at - run) % 2 == 1 || at + 4 >= n)
                continue;
            const bool negative = p[at + 4] == '-';
            if (!rtf::isDigit(p[at + 4]) && !(negative && at + 5 < n && rtf::isDigit(p[at + 5])))
                continue;
            const rtf::TWord word = rtf::readWord(ABytes, at + 1);
            if (word.Param <= 0)
                continue;
            const qsizetype end = word.End + std::min<qsizetype>(word.Param, n - word.End);
            FBinary.emplace_back(word.End, end);
            at = end - 1;
        }
    }

    // The first line end at or after AFrom, or the size of the bytes.
    qsizetype Next(qsizetype AFrom)
    {
        const qsizetype n = FBytes.size();
        qsizetype from = AFrom;
        while (true) {
            if (FNextCR < from)
                FNextCR = findByte('\r', from);
            if (FNextLF < from)
                FNextLF = findByte('\n', from);
            const qsizetype end = std::min(FNextCR, FNextLF);
            while (FRange < FBinary.size() && FBinary[FRange].second <= end)
                ++FRange;
            if (end >= n || FRange >= FBinary.size() || FBinary[FRange].first > end)
                return end;
            from = FBinary[FRange].second;
        }
    }

    // Where the data of each "\binN" word lies, [from, to), in order.
    const std::vector<std::pair<qsizetype, qsizetype>> &Binary() const { return FBinary; }

    // Next finds the line ends from the start again.
    void Rewind()
    {
        FRange = 0;
        FNextCR = FNextLF = -1;
    }

    // Whether the line ending at AEnd (a line end, or the size) ends with a
    // backslash of its own, which the join makes a "\line" word.
    bool EndsWithBackslash(qsizetype AEnd) const
    {
        if (AEnd <= 0 || FBytes[AEnd - 1] != '\\')
            return false;
        const auto after = std::upper_bound(FBinary.begin(), FBinary.end(), AEnd - 1,
                                            [](qsizetype AAt, const auto &ARange) { return AAt < ARange.first; });
        return after == FBinary.begin() || std::prev(after)->second <= AEnd - 1;
    }

private:
    // The next "\bin" at or after AFrom; ASize when there is none. Backslashes
    // are everywhere in RTF, "\bin" almost nowhere: the four bytes are
    // compared sixteen places at a time.
    static qsizetype find(const char *AData, qsizetype ASize, qsizetype AFrom)
    {
        qsizetype i = AFrom;
#if defined(__SSE2__)
        auto at = [&](qsizetype AOffset, char AChar) {
            return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(AData + i + AOffset)),
                                  _mm_set1_epi8(AChar));
        };
        for (; i + 19 <= ASize; i += 16) {
            const __m128i hits =
                _mm_and_si128(_mm_and_si128(at(0, '\\'), at(1, 'b')), _mm_and_si128(at(2, 'i'), at(3, 'n')));
            if (const int mask = _mm_movemask_epi8(hits))
                return i + __builtin_ctz(unsigned(mask));
        }
#endif
        for (; i + 4 <= ASize; ++i)
            if (AData[i] == '\\' && AData[i + 1] == 'b' && AData[i + 2] == 'i' && AData[i + 3] == 'n')
                return i;
        return ASize;
    }

    qsizetype findByte(char AChar, qsizetype AFrom) const
    {
        const char *base = FBytes.data();
        const qsizetype n = FBytes.size();
        const void *at = AFrom < n ? std::memchr(base + AFrom, AChar, size_t(n - AFrom)) : nullptr;
        return at ? qsizetype(static_cast<const char *>(at) - base) : n;
    }

    QByteArrayView FBytes;
    std::vector<std::pair<qsizetype, qsizetype>> FBinary; // [from, to) of each word's data
    size_t FRange = 0;                                    // the first range not passed yet
    // The next CR and the next LF, each found with the vectorised search and
    // kept until passed.
    qsizetype FNextCR = -1;
    qsizetype FNextLF = -1;
};

// JoinRTFLines over the lines of bytes in an ASCII-compatible code page, as
// splitLines cuts them (CR, LF and CR LF end a line), binary data kept as
// it stands.
QByteArray joinRTFLineBytes(QByteArrayView ABytes)
{
    QByteArray joined;
    joined.reserve(ABytes.size() + ABytes.size() / 16);
    TRTFLineEnds ends(ABytes);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = ends.Next(start);
        if (end > start) {
            if (ABytes[start] != '\\')
                joined += '\r';
            joined += ABytes.sliced(start, end - start);
            if (ends.EndsWithBackslash(end))
                joined += "line";
        }
        if (end >= ABytes.size())
            break;
        start = end + (ABytes[end] == '\r' && end + 1 < ABytes.size() && ABytes[end + 1] == '\n' ? 2 : 1);
    }
    return joined;
}

// The same join in the bytes' own buffer, which never grows: the CR a line
// takes before it goes where the line end before it was. A CR with nothing
// written before it is left out, as no byte before the document's first
// brace is read. False, and the bytes as they were, when a line ends with a
// backslash, whose added "line" would not fit.
bool joinRTFLineBytesInPlace(QByteArray &ABytes)
{
    const qsizetype n = ABytes.size();
    // Found in the bytes before they are moved: the line ends found later
    // lie after where the bytes are written.
    char *d = ABytes.data();
    TRTFLineEnds ends(ABytes);
    for (qsizetype end = ends.Next(0);; end = ends.Next(end + 1)) {
        if (ends.EndsWithBackslash(end))
            return false;
        if (end >= n)
            break;
    }
    ends.Rewind();
    qsizetype w = 0;
    qsizetype start = 0;
    while (start < n) {
        const qsizetype end = ends.Next(start);
        if (end > start) {
            if (d[start] != '\\' && w > 0)
                d[w++] = '\r';
            if (w != start)
                std::memmove(d + w, d + start, size_t(end - start));
            w += end - start;
        }
        if (end >= n)
            break;
        start = end + (d[end] == '\r' && end + 1 < n && d[end + 1] == '\n' ? 2 : 1);
    }
    ABytes.truncate(w);
    return true;
}

// RTF written in UTF-8 after its byte-order mark, in the ANSI code page the
// reader takes: the text is decoded and brought into the code page, but the
// data of "\binN" words is bytes, not text, and stays as it stands, so that
// the word still counts it.
QByteArray ansiFromUtf8RTF(QByteArrayView ABytes)
{
    const TRTFLineEnds ends(ABytes);
    QByteArray ansi;
    ansi.reserve(ABytes.size());
    qsizetype from = 0;
    for (const auto &[start, end] : ends.Binary()) {
        ansi += text::toWindows1252(QString::fromUtf8(ABytes.sliced(from, start - from)));
        ansi += ABytes.sliced(start, end - start);
        from = end;
    }
    ansi += text::toWindows1252(QString::fromUtf8(ABytes.sliced(from)));
    return ansi;
}

// Every line followed by CR LF, in the ANSI code page.
QByteArray ansiLines(const QString &AText)
{
    // The lines as splitLines cuts them, each ended by CR LF, in one pass: a
    // long page is copied once, not a string per line.
    QString lines;
    lines.reserve(AText.size() + AText.size() / 32 + 2);
    const QStringView text(AText);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.sliced(start, i - start));
        lines.append(QLatin1String("\r\n"));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size() || text.isEmpty()) {
        lines.append(text.sliced(start));
        lines.append(QLatin1String("\r\n"));
    }
    return text::toWindows1252(lines);
}

// The character set a page names in its head ('<meta charset="utf-8">' or
// 'content="text/html; charset=utf-8"'), in lower case; empty without one.
QByteArray declaredCharset(const QByteArray &ABytes)
{
    const QByteArray head = ABytes.left(4096).toLower();
    for (qsizetype at = head.indexOf("charset"); at >= 0; at = head.indexOf("charset", at + 7)) {
        qsizetype i = at + 7;
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t'))
            ++i;
        if (i >= head.size() || head[i] != '=')
            continue;
        ++i;
        while (i < head.size() && (head[i] == ' ' || head[i] == '"' || head[i] == '\''))
            ++i;
        qsizetype end = i;
        while (end < head.size() && (std::isalnum(uchar(head[end])) || head[end] == '-' || head[end] == '_'))
            ++end;
        if (end > i)
            return head.mid(i, end - i);
    }
    return QByteArray();
}

// Whatever byte-order mark the data begins with goes; the rest is decoded as
// the mark says, or in AEncoding when one is given. Without either, as the
// page's head names it (UTF-8, or ANSI for any other set), and a page that
// names none as UTF-8 when it is valid UTF-8.
QString decodeText(const QByteArray &ABytes, const TQxRichEditorHTMLIO::TEncoding &AEncoding)
{
    const text::BomInfo bom = text::detectBom(ABytes);
    if (AEncoding)
        return text::decodeText(QByteArrayView(ABytes).sliced(bom.length), *AEncoding);
    if (bom.length > 0)
        return text::decodeWithBom(ABytes);
    const QByteArray charset = declaredCharset(ABytes);
    if (charset == "utf-8" || charset == "utf8")
        return text::decodeText(ABytes, text::TextEncoding::Utf8);
    if (!charset.isEmpty())
        return text::decodeText(ABytes, text::TextEncoding::Ansi);
    return text::decodeGuessingUtf8(ABytes);
}

QString folderOf(const QString &AFileName)
{
    const qsizetype slash = AFileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : AFileName.left(slash + 1);
}

// The names an HTML save gives its pictures. A file of the name the writer
// proposes is the save's to replace only when the page it replaces names
// it (an earlier save of the same page wrote it); otherwise the picture
// goes under "image<n>_<k>.PNG", the first such name that is free.
class TPictureNames {
public:
    explicit TPictureNames(const QString &APageFile) : FPageFile(APageFile) {}

    QString Choose(const QString &AProposed)
    {
        const qsizetype dot = AProposed.lastIndexOf(QLatin1Char('.'));
        const QString stem = AProposed.left(dot);
        const QString extension = AProposed.mid(dot);
        for (int k = 0;; ++k) {
            const QString name = k == 0 ? AProposed : stem + QLatin1Char('_') + QString::number(k) + extension;
            const QFileInfo there(name);
            if (FChosen.contains(name) || ((there.exists() || there.isSymLink()) && !PreviousPageNames(name)))
                continue;
            FChosen.insert(name);
            return name;
        }
    }

private:
    // Whether the page being replaced names AFile in an attribute, as the
    // writer writes a picture's name: whole, or after "file://" (characters
    // beyond ASCII as references, or, on pages of older writers, as bytes).
    bool PreviousPageNames(const QString &AFile)
    {
        ReadPreviousNames();
        QString quoted = AFile;
        quoted.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
        return FPreviousNames->contains(HTMLAttributeText(AFile).toLatin1())
               || FPreviousNames->contains(text::toWindows1252(quoted));
    }

    // Every attribute value of the page being replaced, read the first time
    // a picture's name is taken: a page of many pictures asks about each.
    void ReadPreviousNames()
    {
        if (FPreviousNames)
            return;
        FPreviousNames.emplace();
        QByteArray page;
        try {
            page = qx::ReadWholeFile(FPageFile, limits::MaxDocumentFileBytes);
        } catch (const qx::Error &) {
            // No page there yet, or none that can be read: it names nothing.
        }
        for (qsizetype at = page.indexOf("=\""); at >= 0; at = page.indexOf("=\"", at)) {
            at += 2;
            const qsizetype end = page.indexOf('"', at);
            if (end < 0)
                break;
            QByteArray value = page.mid(at, end - at);
            if (value.startsWith("file://"))
                value.remove(0, 7);
            FPreviousNames->insert(value);
            at = end + 1;
        }
    }

    QString FPageFile;
    std::optional<QSet<QByteArray>> FPreviousNames;
    QSet<QString> FChosen;
};

// The whole stream from its start, checked against the document bound
// before it is held in memory.
QByteArray readWholeDevice(QIODevice &AStream)
{
    const QString tooLarge = QStringLiteral("The document is too large to be opened.");
    if (!AStream.isSequential()) {
        if (AStream.size() > limits::MaxDocumentFileBytes)
            throw qx::Error(tooLarge);
        AStream.seek(0);
        return AStream.readAll();
    }
    QByteArray bytes;
    while (true) {
        const QByteArray chunk = AStream.read(1 << 16);
        if (chunk.isEmpty())
            break;
        if (bytes.size() + chunk.size() > limits::MaxDocumentFileBytes)
            throw qx::Error(tooLarge);
        bytes += chunk;
    }
    return bytes;
}

// The whole document's RTF goes out through the editor's own engine, which
// has just built it. An editor made while no engine was registered has
// none; its RTF is written the same way here.
void saveDocumentRTF(TQxRichEditorBase &AEditor, QIODevice *AStream, const QString &AFileName)
{
    const QString rtf = BuildRTF(AEditor, false);
    if (const auto *engine = dynamic_cast<const TRTFEngine *>(AEditor.RTFEngine())) {
        if (AStream)
            engine->SaveToStream(AStream);
        else
            engine->SaveToFile(AFileName);
        return;
    }
    if (AStream) {
        QByteArray bytes(rtf.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < rtf.size(); ++i)
            bytes[i] = char(rtf[i].unicode() & 0xFF);
        AStream->write(bytes);
    } else {
        qx::WriteFileAtomically(AFileName, text::toWindows1252(rtf + QLatin1String("\r\n")));
    }
}

} // namespace

// ---- binding ---------------------------------------------------------------------------

TQxRichEditorIO::TQxRichEditorIO(QObject *AOwner) : QObject(AOwner) {}

TQxRichEditorBase *TQxRichEditorIO::RichEditor() const
{
    return FEditorLife.expired() ? nullptr : FRichEditor;
}

void TQxRichEditorIO::SetRichEditor(TQxRichEditorBase *AValue)
{
    FRichEditor = AValue;
    FEditorLife = AValue ? AValue->LifeToken() : std::weak_ptr<const void>();
}

// ---- RTF -------------------------------------------------------------------------------------

QString TQxRichEditorRTFIO::JoinRTFLines(const QStringList &ALines)
{
    QString joined;
    for (const QString &line : ALines) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('\\')))
            joined += QLatin1Char('\r');
        joined += line;
        if (line.endsWith(QLatin1Char('\\')))
            joined += QLatin1String("line");
    }
    return joined;
}

void TQxRichEditorRTFIO::Save(QIODevice &AStream)
{
    if (TQxRichEditorBase *editor = RichEditor())
        saveDocumentRTF(*editor, &AStream, QString());
}

void TQxRichEditorRTFIO::Save(const QString &FileName)
{
    if (TQxRichEditorBase *editor = RichEditor())
        saveDocumentRTF(*editor, nullptr, FileName);
}

void TQxRichEditorRTFIO::Load(const QString &FileName)
{
    TQxRichEditorBase *editor = RichEditor();
    if (!editor)
        throw qx::Error(QStringLiteral("No richeditor assigned"));
    QByteArray rtf = qx::ReadWholeFile(FileName, limits::MaxDocumentFileBytes);
    // The reader takes the text as the ANSI code page carries it. Without a
    // byte-order mark the file is in that code page already, whose bytes
    // all survive a decode and encode unchanged; a marked file is decoded
    // and brought into the code page first (binary data of a UTF-8 one kept
    // as it stands). The lines are joined as bytes, where they were read
    // unless a line's "line" needs more room.
    const text::BomInfo bom = text::detectBom(rtf);
    if (bom.length > 0 && bom.encoding == text::TextEncoding::Utf8)
        rtf = ansiFromUtf8RTF(QByteArrayView(rtf).sliced(bom.length));
    else if (bom.length > 0)
        rtf = text::toWindows1252(text::decodeWithBom(rtf));
    if (!joinRTFLineBytesInPlace(rtf))
        rtf = joinRTFLineBytes(rtf);
    editor->BeginUpdate();
    auto done = qScopeGuard([editor] {
        editor->EndUpdate();
        editor->Repaint();
    });
    InsertAsRTF(*editor, rtf);
}

// ---- HTML ------------------------------------------------------------------------------------

void TQxRichEditorHTMLIO::Save(QIODevice &AStream)
{
    if (TQxRichEditorBase *editor = RichEditor())
        AStream.write(ansiLines(ContentAsHTML(*editor, QString())));
}

void TQxRichEditorHTMLIO::Save(const QString &FileName, const QString &ImgPath)
{
    TQxRichEditorBase *editor = RichEditor();
    if (!editor)
        return;
    // Pictures go beside the page, named by a whole path: "file://" before a
    // relative folder would make the folder a host name.
    const QString folder = ImgPath.isEmpty() ? folderOf(QFileInfo(FileName).absoluteFilePath()) : ImgPath;
    // The picture files and the page are each written in full first and put
    // in place only once all of them are: a save that fails part of the way
    // leaves no new picture and changes none beside the page. A picture
    // keeps its name unless a file the page being replaced does not name is
    // in the way (a user's own, another page's picture): then it takes the
    // first free one after it.
    TPictureNames names(FileName);
    std::vector<qx::StagedFile> pictures;
    const QString html = ContentAsHTML(*editor, folder, [&](const QString &AName, const QByteArray &APng) {
        const QString name = names.Choose(AName);
        pictures.emplace_back(name, APng);
        return name;
    });
    qx::StagedFile page(FileName, ansiLines(html));
    for (qx::StagedFile &picture : pictures)
        picture.commit();
    page.commit();
}

void TQxRichEditorHTMLIO::Load(const QString &FileName, TEncoding Encoding)
{
    if (!RichEditor())
        throw qx::Error(QStringLiteral("No rich editor assigned"));
    const QString text = decodeText(qx::ReadWholeFile(FileName, limits::MaxDocumentFileBytes), Encoding);
    QString joined;
    for (const QString &line : splitLines(text))
        joined += line + QLatin1String("\r\n");
    LoadText(joined, QFileInfo(FileName).absolutePath());
}

void TQxRichEditorHTMLIO::Load(QIODevice &AStream, TEncoding Encoding)
{
    LoadText(decodeText(readWholeDevice(AStream), Encoding), QString());
}

void TQxRichEditorHTMLIO::LoadText(const QString &AText, const QString &ABaseFolder)
{
    if (AText.isEmpty())
        return;
    TQxRichEditorBase *editor = RichEditor();
    if (!editor)
        throw qx::Error(QStringLiteral("No rich editor assigned"));
    editor->Clear();
    // The editor may outlive this component; the handler then does nothing.
    editor->OnImageNotFound = [component = QPointer<TQxRichEditorHTMLIO>(this)](TQxRichEditorBase *,
                                                                                const QString &AName) {
        if (component && component->OnImageNotFound)
            component->OnImageNotFound(component, AName);
    };
    InsertAsHTML(*editor, AText, nullptr, ABaseFolder);
}

} // namespace qx::formats
