// The RTF reader's first two stages: cutting the bytes into objects, and
// reading the objects (tables first, then the body). The scan of one piece
// of text is in RTFDocumentScan.cpp.
#include "richtext_formats/RTFDocument.h"

#include "richtext_formats/RTFControlWords.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QSet>
#include <cstring>
#include <map>
#include <utility>

namespace qx::formats {

namespace {

struct TFrame {
    int Group = -1;
    int Object = -1;
    TQxRTFParseState State = psObject;
    // Braces of groups nested deeper than the limit: their text stays here.
    int Overflow = 0;
    // A nested group closed while the opening words were still being read;
    // text after it starts a continuation, so that it stays after the group.
    bool PendingContinuation = false;
};

// After a line end inside the opening words: the words go on when the next
// byte starts a word or a group; otherwise the line end ends them like a blank.
bool wordsContinue(const char *AData, qsizetype AFrom, qsizetype ASize)
{
    qsizetype k = AFrom;
    while (k < ASize && (AData[k] == '\r' || AData[k] == '\n'))
        ++k;
    return k < ASize && (AData[k] == '\\' || AData[k] == '{' || AData[k] == '}');
}

// Whether the blank that ends a group's opening words is text: it is the
// delimiter of a control word, but a hexadecimal escape or a control symbol
// takes none ("\\u35486\\'3f }" is a character, its fallback and a blank).
bool blankIsText(const TQxRTFObject &AObject)
{
    const QByteArray &words = AObject.FRTFAttr.isEmpty() ? AObject.FRTFType : AObject.FRTFAttr;
    const qsizetype last = words.lastIndexOf('\\');
    const qsizetype from = last < 0 ? 0 : last + 1;
    return from >= words.size() || !rtf::isLetter(words[from]);
}

bool isBinWord(const char *AData, qsizetype AAt, qsizetype ASize)
{
    // AAt is the backslash: "\bin" and a number.
    if (AAt + 4 >= ASize || AData[AAt + 1] != 'b' || AData[AAt + 2] != 'i' || AData[AAt + 3] != 'n')
        return false;
    const char next = AData[AAt + 4];
    return rtf::isDigit(next) || (next == '-' && AAt + 5 < ASize && rtf::isDigit(AData[AAt + 5]));
}

// Groups whose content is not document text.
bool isSkippedDestination(const QByteArray &AType)
{
    static const QSet<QByteArray> names = {
        "info",        "stylesheet",         "listtable",    "listoverridetable", "rsidtbl",
        "generator",   "xmlnstbl",           "themedata",    "colorschememapping", "latentstyles",
        "datastore",   "pgdsctbl",           "footnote",     "annotation",        "bkmkstart",
        "bkmkend",     "nonshppict",         "revtbl",       "filetbl",           "pn",
        "pntxta",      "pntxtb",             "xe",           "tc",                "txe",
        "rxe",
    };
    return AType.startsWith("fonttbl") || AType.startsWith("colortbl") || AType.startsWith("header")
           || names.contains(AType);
}

enum class TGroupKind { Text, Skip, Instruction, Picture, Marker, Field, Result };

TGroupKind classify(const TQxRTFObject &AObject)
{
    const QByteArray &type = AObject.FRTFType;
    if (type == "*") {
        // "\*" marks a destination that a reader may ignore; its name is the
        // next word.
        qsizetype end = 0;
        while (end < AObject.FRTFAttr.size() && rtf::isLetter(AObject.FRTFAttr[end]))
            ++end;
        const QByteArray name = AObject.FRTFAttr.left(end);
        if (name == "fldinst")
            return TGroupKind::Instruction;
        // Some writers star a field's result too; it is still the text the
        // field shows.
        if (name == "fldrslt")
            return TGroupKind::Result;
        if (name == "shppict")
            return TGroupKind::Text;
        return TGroupKind::Skip;
    }
    if (isSkippedDestination(type))
        return TGroupKind::Skip;
    if (type == "fldinst")
        return TGroupKind::Instruction;
    if (type == "pict")
        return TGroupKind::Picture;
    if (type == "listtext" || type == "pntext")
        return TGroupKind::Marker;
    if (type == "field")
        return TGroupKind::Field;
    if (type == "fldrslt")
        return TGroupKind::Result;
    return TGroupKind::Text;
}

// The text of RTF bytes without control words: escapes decoded to bytes.
QByteArray plainBytes(QByteArrayView s)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            out += c;
            ++i;
        } else if (i + 1 < s.size() && rtf::isLetter(s[i + 1])) {
            i = rtf::readWord(s, i + 1).End;
        } else if (i + 3 < s.size() && s[i + 1] == '\'' && rtf::hexValue(s[i + 2]) >= 0
                   && rtf::hexValue(s[i + 3]) >= 0) {
            out += char(rtf::hexValue(s[i + 2]) * 16 + rtf::hexValue(s[i + 3]));
            i += 4;
        } else {
            if (i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '{' || s[i + 1] == '}'))
                out += s[i + 1];
            i += 2;
        }
    }
    return out;
}

// A number of a field instruction: decimal, or hexadecimal after "0x", "x"
// or "$"; -1 when there is none.
long long instructionNumber(const QString &AText, qsizetype &APos)
{
    while (APos < AText.size() && AText[APos] == u' ')
        ++APos;
    int base = 10;
    if (AText.mid(APos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        APos += 2;
    } else if (APos < AText.size() && (AText[APos] == u'x' || AText[APos] == u'X' || AText[APos] == u'$')) {
        base = 16;
        ++APos;
    }
    long long value = -1;
    for (; APos < AText.size(); ++APos) {
        const int digit = AText[APos].unicode() < 128 ? rtf::hexValue(char(AText[APos].unicode())) : -1;
        if (digit < 0 || digit >= base)
            break;
        value = std::min((value < 0 ? 0 : value) * base + digit, 0x7FFFFFFFLL);
    }
    return value;
}

// The argument of a field switch (such as \f "Symbol"): quoted, or up to the
// next blank.
QString switchArgument(const QString &AText, QChar ASwitch)
{
    const QString name = QStringLiteral("\\") + ASwitch;
    qsizetype at = AText.indexOf(name);
    while (at >= 0 && at + 2 < AText.size() && AText[at + 2] != u' ' && AText[at + 2] != u'"')
        at = AText.indexOf(name, at + 2);
    if (at < 0)
        return {};
    qsizetype from = at + 2;
    while (from < AText.size() && AText[from] == u' ')
        ++from;
    if (from < AText.size() && AText[from] == u'"') {
        const qsizetype end = AText.indexOf(u'"', from + 1);
        return AText.mid(from + 1, end < 0 ? -1 : end - from - 1);
    }
    const qsizetype end = AText.indexOf(u' ', from);
    return AText.mid(from, end < 0 ? -1 : end - from);
}

} // namespace

// ---- stage 1: the object cutter ---------------------------------------------------

TQxRTFParseState TQxRTFDocument::ParseRTF(const QByteArray &ARTF)
{
    const char *p = ARTF.constData();
    const qsizetype n = ARTF.size();
    std::vector<TFrame> frames;
    int backslashes = 0; // backslashes right before the current byte

    auto addObject = [&](TQxRTFObject AObject, qsizetype AAt) {
        if (qint64(FRTFObjects.size()) >= limits::MaxRtfObjects)
            throw Error(QStringLiteral("The RTF text has more groups than this program reads."), QString(),
                        AAt);
        FRTFObjects.push_back(std::move(AObject));
        return int(FRTFObjects.size()) - 1;
    };
    auto openGroup = [&](qsizetype AAt) {
        TQxRTFObject object;
        object.FDepth = int(frames.size());
        object.FParent = frames.empty() ? -1 : frames.back().Group;
        const int index = addObject(std::move(object), AAt);
        FRTFObjects[size_t(index)].FGroup = index;
        TFrame frame;
        frame.Group = index;
        frame.Object = index;
        frames.push_back(frame);
        ++FParseDepth;
    };
    auto continueGroup = [&](TFrame &AFrame, qsizetype AAt) {
        const TQxRTFObject &current = FRTFObjects[size_t(AFrame.Object)];
        TQxRTFObject next;
        next.FRTFType = current.FRTFType;
        next.FRTFAttr = current.FRTFAttr;
        next.FDepth = current.FDepth;
        next.FGroup = current.FGroup;
        next.FParent = current.FParent;
        next.FContinuation = true;
        AFrame.Object = addObject(std::move(next), AAt);
        AFrame.PendingContinuation = false;
        AFrame.State = psData;
    };
    auto enterData = [&](TFrame &AFrame, qsizetype AAt) {
        if (AFrame.PendingContinuation)
            continueGroup(AFrame, AAt);
        AFrame.State = psData;
    };
    // False once the outermost group has closed.
    auto closeGroup = [&](qsizetype AAt) {
        frames.pop_back();
        --FParseDepth;
        if (frames.empty())
            return false;
        TFrame &parent = frames.back();
        if (parent.State == psAttr || parent.State == psData)
            continueGroup(parent, AAt);
        else
            parent.PendingContinuation = true;
        return true;
    };
    auto finish = [&] {
        FParseDepth = 0;
        return psNone;
    };
    // Every group gives its object and at most one continuation in the group
    // around it; room for them all is made at once.
    qint64 braces = 0;
    for (const char *at = p; (at = static_cast<const char *>(std::memchr(at, '{', size_t(p + n - at)))); ++at)
        ++braces;
    FRTFObjects.reserve(size_t(std::min<qint64>(2 * braces + 1, limits::MaxRtfObjects)));

    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        // A brace is escaped by an odd number of backslashes only.
        const bool escaped = backslashes % 2 == 1;
        backslashes = c == '\\' ? backslashes + 1 : 0;
        if (frames.empty()) {
            if (c == '{' && !escaped)
                openGroup(i);
            continue;
        }
        TFrame &f = frames.back();
        if (c == '\n' && f.State != psType && f.State != psAttr) {
            // Line ends are no text, but they end a control word: writers put
            // one between a word and the text after it ("\\loch" LF " each"),
            // so a lone LF stays in the data for the scan, as CR does (the LF
            // of a CR LF pair adds nothing). After a lone backslash it is a
            // paragraph mark.
            if (f.State == psData && (escaped || i == 0 || p[i - 1] != '\r'))
                FRTFObjects[size_t(f.Object)].FRTFData += c;
            continue;
        }
        if (c == '{' && !escaped) {
            if (int(frames.size()) > limits::MaxRtfGroupDepth) {
                ++f.Overflow;
                enterData(f, i);
                continue;
            }
            openGroup(i);
            continue;
        }
        if (c == '}' && !escaped) {
            if (f.Overflow > 0) {
                --f.Overflow;
                continue;
            }
            if (!closeGroup(i))
                return finish();
            continue;
        }
        if (c == '\\' && !escaped && isBinWord(p, i, n)) {
            // Binary data: its bytes are passed over unread. A size the input
            // does not hold ends the group (a negative one) or the reading.
            const rtf::TWord word = rtf::readWord(QByteArrayView(ARTF), i + 1);
            backslashes = 0;
            if (word.Param >= 0 && qint64(word.Param) <= n - word.End) {
                i = word.End + word.Param - 1;
                enterData(frames.back(), i);
                continue;
            }
            if (word.Param >= 0)
                return finish();
            i = word.End - 1;
            if (!closeGroup(i))
                return finish();
            continue;
        }
        switch (f.State) {
        case psObject:
            if (c == '\r')
                break;
            if (c == '\\' && !f.PendingContinuation) {
                f.State = psType;
                break;
            }
            // A group that starts with text.
            enterData(f, i);
            FRTFObjects[size_t(frames.back().Object)].FRTFData += c;
            break;
        case psType:
        case psAttr:
            if (c == '\r' || c == '\n') {
                if (!wordsContinue(p, i + 1, n))
                    enterData(f, i);
                break;
            }
            if (c == ' ') {
                const bool isText = !f.PendingContinuation && blankIsText(FRTFObjects[size_t(f.Object)]);
                enterData(f, i);
                if (isText)
                    FRTFObjects[size_t(f.Object)].FRTFData += c;
                break;
            }
            if (f.PendingContinuation) {
                // The opening words ended at the nested group: what follows
                // it, text or control words, belongs after it.
                enterData(f, i);
                FRTFObjects[size_t(f.Object)].FRTFData += c;
                break;
            }
            if (f.State == psType && c == '\\') {
                f.State = psAttr;
                break;
            }
            {
                // This byte and those after it up to the next one with a
                // meaning of its own go in at once.
                qsizetype j = i + 1;
                while (j < n && p[j] != ' ' && p[j] != '\r' && p[j] != '\n' && p[j] != '{' && p[j] != '}'
                       && p[j] != '\\')
                    ++j;
                QByteArray &word = f.State == psType ? FRTFObjects[size_t(f.Object)].FRTFType
                                                     : FRTFObjects[size_t(f.Object)].FRTFAttr;
                word.append(p + i, j - i);
                if (j - i > 1)
                    backslashes = 0;
                i = j - 1;
            }
            break;
        default: {
            // Data: everything up to the next brace or line end goes in at
            // once, backslashes included; only a \bin word stops it.
            int run = backslashes; // backslashes right before p[j]
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const char d = p[j];
                if (d == '{' || d == '}' || d == '\n')
                    break;
                if (d != '\\') {
                    run = 0;
                } else if (run % 2 == 0 && isBinWord(p, j, n)) {
                    break;
                } else {
                    ++run;
                }
            }
            FRTFObjects[size_t(f.Object)].FRTFData.append(p + i, j - i);
            backslashes = run;
            i = j - 1;
            break;
        }
        }
    }
    return finish();
}

// ---- stage 2: tables -----------------------------------------------------------------

void TQxRTFDocument::AddFont(const QString &AID, const QString &AName, int ACharset)
{
    const int codePage = CharsetToCodePage(ACharset);
    TQxRTFFont *font = const_cast<TQxRTFFont *>(FindFont(AID));
    if (!font) {
        FFontTable.push_back({AID, AName, codePage});
        FFontIndex.insert(AID, int(FFontTable.size()) - 1);
    } else {
        font->FName = AName;
        font->FCodePage = codePage;
    }
    if (AID == FDefaultFont)
        FDefCP = codePage;
}

// The document's default font: "\deffN" among the outermost group's words
// before its first nested group.
void TQxRTFDocument::ReadDefaultFont()
{
    if (FRTFObjects.empty())
        return;
    const TQxRTFObject &root = FRTFObjects.front();
    for (const QByteArray *part : {&root.FRTFAttr, &root.FRTFData}) {
        const QByteArrayView text(*part);
        for (qsizetype at = text.indexOf("\\deff"); at >= 0; at = text.indexOf("\\deff", at + 1)) {
            const rtf::TWord word = rtf::readWord(text, at + 1);
            if (word.Name == "deff" && word.HasParam && word.Param >= 0) {
                FDefaultFont = QStringLiteral("f%1").arg(word.Param);
                FDefaultFontNamed = true;
                return;
            }
        }
    }
}

const TQxRTFFont *TQxRTFDocument::FindFont(const QString &AID) const
{
    const auto found = FFontIndex.constFind(AID);
    return found == FFontIndex.constEnd() ? nullptr : &FFontTable[size_t(*found)];
}

void TQxRTFDocument::ParseFont(const QByteArray &attr, const QByteArray &s, QString &name, int &charset)
{
    charset = 0;
    bool found = false;
    auto readCharset = [&](const rtf::TWord &AWord) {
        if (!found && AWord.Name == "fcharset") {
            charset = AWord.HasParam ? AWord.Param : 0;
            found = true;
        }
    };
    rtf::forEachWord(QByteArray('\\' + attr), readCharset);
    if (!found)
        rtf::forEachWord(s, readCharset);
    name = FDecoder.Decode(plainBytes(s), CharsetToCodePage(charset));
    const qsizetype end = name.indexOf(u';');
    if (end >= 0)
        name.truncate(end);
    name = name.trimmed();
}

TAlphaColor TQxRTFDocument::ParseColor(const QByteArray &s)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    rtf::forEachWord(s, [&](const rtf::TWord &AWord) {
        const int value = std::clamp(AWord.Param, 0, 255);
        if (AWord.Name == "red")
            red = value;
        else if (AWord.Name == "green")
            green = value;
        else if (AWord.Name == "blue")
            blue = value;
    });
    return 0xFF000000u | (TAlphaColor(red) << 16) | (TAlphaColor(green) << 8) | TAlphaColor(blue);
}

void TQxRTFDocument::ParseColors(const QByteArray &s, std::vector<TQxRTFColor> &ColorTable)
{
    qsizetype from = 0;
    for (qsizetype end = s.indexOf(';'); end >= 0; from = end + 1, end = s.indexOf(';', from)) {
        const QByteArray piece = s.mid(from, end - from).trimmed();
        if (piece.isEmpty()) {
            if (ColorTable.empty())
                ColorTable.push_back({QStringLiteral("0"), claBlack});
            continue;
        }
        ColorTable.push_back({QString::number(ColorTable.size()), ParseColor(piece)});
    }
}

void TQxRTFDocument::ReadTables()
{
    enum TKind { kFontEntry, kInlineFonts, kColors };
    struct TTable {
        TKind Kind;
        QByteArray Data; // the data of the group's own objects, in order
    };
    std::map<int, TTable> tables;
    std::vector<bool> fontTable(FRTFObjects.size(), false);
    for (size_t k = 0; k < FRTFObjects.size(); ++k) {
        const TQxRTFObject &o = FRTFObjects[k];
        if (!o.FContinuation) {
            const QByteArray &type = o.FRTFType;
            if (type.startsWith("fonttbl")) {
                if (o.FRTFAttr.isEmpty())
                    fontTable[k] = true;
                else
                    tables[int(k)] = {kInlineFonts, {}};
            } else if (type == "colortbl" || type == "colortbl;") {
                tables[int(k)] = {kColors, {}};
            } else if (o.FParent >= 0 && fontTable[size_t(o.FParent)] && type.startsWith('f')) {
                tables[int(k)] = {kFontEntry, {}};
            }
        }
        // A line end joins the pieces: it ends a word as the nested group
        // between them did, and is no text.
        if (const auto found = tables.find(o.FGroup); found != tables.end())
            found->second.Data += o.FRTFData + '\r';
    }

    for (const auto &[group, table] : tables) {
        const TQxRTFObject &first = FRTFObjects[size_t(group)];
        switch (table.Kind) {
        case kColors: {
            // "colortbl;" took the first entry's ";" into its type, and the
            // attr lost the backslash of its first word.
            QByteArray text = first.FRTFType.endsWith(';') ? QByteArray(";") : QByteArray();
            if (!first.FRTFAttr.isEmpty())
                text += '\\' + first.FRTFAttr;
            ParseColors(text + table.Data, FColorTable);
            break;
        }
        case kFontEntry: {
            QString id = QString::fromLatin1(first.FRTFType);
            // Theme fonts ("flomajor", "fhiminor", ...) carry their number in
            // the next word.
            if (id.contains(QLatin1String("MINOR"), Qt::CaseInsensitive)
                || id.contains(QLatin1String("MAJOR"), Qt::CaseInsensitive))
                id = QString::fromLatin1(first.FRTFAttr.left(first.FRTFAttr.indexOf('\\')));
            QString name;
            int charset = 0;
            ParseFont(first.FRTFAttr, table.Data, name, charset);
            bool isNumber = false;
            const int number = name.toInt(&isNumber);
            if (isNumber) {
                name = QStringLiteral("Calibri");
                charset = number;
            }
            if (!name.isEmpty())
                AddFont(id, name, charset);
            break;
        }
        case kInlineFonts: {
            // "{\fonttbl\f0\fswiss Helvetica;\f1\fnil Monaco;}": the entries
            // follow one another, each ended by ";". The last one may lack
            // its ";" ("{\fonttbl\f0\fswiss Helvetica}").
            const QByteArray all = first.FRTFAttr + ' ' + table.Data;
            int sequence = 0;
            qsizetype from = 0;
            while (from < all.size()) {
                qsizetype end = all.indexOf(';', from);
                if (end < 0)
                    end = all.size();
                const QByteArray piece = all.mid(from, end - from);
                from = end + 2; // past ";" and the backslash of the next entry
                const qsizetype blank = piece.indexOf(' ');
                if (blank < 0)
                    continue;
                const QByteArray attr = piece.left(blank);
                QString id = QStringLiteral("f%1").arg(sequence++);
                if (attr.size() > 1 && attr[0] == 'f' && rtf::isDigit(attr[1])) {
                    const rtf::TWord word = rtf::readWord(attr, 0);
                    if (word.Name == "f" && word.HasParam)
                        id = QStringLiteral("f%1").arg(word.Param);
                }
                QString name;
                int charset = 0;
                ParseFont(attr, piece.mid(blank + 1), name, charset);
                if (!name.isEmpty())
                    AddFont(id, name, charset);
            }
            break;
        }
        }
    }
}

// ---- stage 2: the body -----------------------------------------------------------------

struct TQxRTFDocument::TFieldState {
    int Group = -1; // the field group this state belongs to
    QString URL;
    bool SymbolDone = false;
};

struct TQxRTFDocument::TCollector {
    enum TKind { None, Skip, Instruction, Picture } Kind = None;
    int Group = -1;
    int Depth = 0;
    std::vector<int> Objects;
    TQxRTFElementAttribute Attr; // the attributes around the group
};

QByteArray TQxRTFDocument::ObjectText(const TQxRTFObject &AObject) const
{
    if (AObject.FContinuation)
        return AObject.FRTFData;
    QByteArray s;
    s.reserve(AObject.FRTFType.size() + AObject.FRTFAttr.size() + AObject.FRTFData.size() + 3);
    if (!AObject.FRTFType.isEmpty() || !AObject.FRTFAttr.isEmpty()) {
        s += '\\';
        s += AObject.FRTFType;
        if (!AObject.FRTFAttr.isEmpty()) {
            s += '\\';
            s += AObject.FRTFAttr;
        }
        // The blank that ended the words; none when no data followed them,
        // or when the words end in an escape, after which the cutter kept
        // the blank as text.
        if (!AObject.FRTFData.isEmpty() && !blankIsText(AObject))
            s += ' ';
    }
    return s + AObject.FRTFData;
}

QString TQxRTFDocument::CaptureText(const std::vector<int> &AObjects, const TQxRTFElementAttribute &AAttr)
{
    // A marker being read (a field inside a list marker group) goes on after.
    const TQxRTFElementAttribute saved = FAttr;
    const QString marker = std::exchange(FMarker, QString());
    const QString markerFont = FMarkerFont;
    const int markerSize = FMarkerSize;
    const bool markerOpen = std::exchange(FMarkerOpen, false);
    FAttr = AAttr;
    for (const int index : AObjects)
        ParseElements(ObjectText(FRTFObjects[size_t(index)]), true);
    const QString text = std::exchange(FMarker, marker);
    FMarkerFont = markerFont;
    FMarkerSize = markerSize;
    FMarkerOpen = markerOpen;
    FAttr = saved;
    return text;
}

void TQxRTFDocument::EmitSymbol(const QString &AInstruction, const TQxRTFElementAttribute &AAttr)
{
    // SYMBOL code [\f "font"] [\s size]: one character in that font and size.
    qsizetype at = 6;
    const long long code = instructionNumber(AInstruction, at);
    if (code < 0)
        return;
    FAttr = AAttr;
    const QString font = switchArgument(AInstruction, u'f');
    if (!font.isEmpty())
        FAttr.ref = font;
    qsizetype sizeAt = 0;
    const QString size = switchArgument(AInstruction, u's');
    const long long points = size.isEmpty() ? -1 : instructionNumber(size, sizeAt);
    if (points > 0)
        FAttr.refs = int(points);
    if (code < 256)
        AddTextElements(FDecoder.Decode(QByteArray(1, char(code)), FAttr.recp));
    else
        AddTextElements(QString(QChar(char16_t(code & 0xFFFF))));
}

void TQxRTFDocument::FinishCollector(TCollector &ACollector, std::vector<TFieldState> &AFields)
{
    const TCollector collector = std::move(ACollector);
    ACollector = TCollector();
    switch (collector.Kind) {
    case TCollector::None:
    case TCollector::Skip:
        break;
    case TCollector::Instruction: {
        const int field = FRTFObjects[size_t(collector.Group)].FParent;
        const int fieldDepth = collector.Depth - 1;
        if (field < 0 || fieldDepth < 0 || FRTFObjects[size_t(field)].FRTFType != "field"
            || AFields[size_t(fieldDepth)].Group != field)
            break;
        TFieldState &state = AFields[size_t(fieldDepth)];
        const QString instruction = CaptureText(collector.Objects, collector.Attr).trimmed();
        const QString keyword = instruction.section(u' ', 0, 0).toUpper();
        if (keyword == QLatin1String("HYPERLINK")) {
            // Only a quoted target: "HYPERLINK \l "mark"" points inside the
            // document and gives no link.
            const QString rest = instruction.mid(9).trimmed();
            if (rest.startsWith(u'"')) {
                const qsizetype end = rest.indexOf(u'"', 1);
                state.URL = rest.mid(1, end < 0 ? -1 : end - 1);
            }
        } else if (keyword == QLatin1String("SYMBOL")) {
            EmitSymbol(instruction, collector.Attr);
            state.SymbolDone = true;
        }
        break;
    }
    case TCollector::Picture: {
        // The picture's words are its opening words and, after a nested
        // group such as "{\*\picprop ...}", the words at the head of its data.
        QByteArray words = FRTFObjects[size_t(collector.Group)].FRTFAttr;
        QByteArray data;
        for (const int index : collector.Objects) {
            const QByteArray &piece = FRTFObjects[size_t(index)].FRTFData;
            if (index != collector.Group)
                rtf::forEachWord(piece, [&](const rtf::TWord &AWord) {
                    words += '\\';
                    words.append(AWord.Name.data(), qsizetype(AWord.Name.size()));
                    if (AWord.HasParam)
                        words += QByteArray::number(AWord.Param);
                });
            data += piece + '\r';
        }
        FAttr = collector.Attr;
        ParsePicture(words, data);
        break;
    }
    }
}

void TQxRTFDocument::WalkBody()
{
    TQxRTFElementAttribute initial;
    initial.recp = FDefCP;
    // Text before any font word is in the default font the header names.
    if (const TQxRTFFont *font = FDefaultFontNamed ? FindFont(FDefaultFont) : nullptr)
        initial.ref = font->FName;
    std::vector<TQxRTFElementAttribute> states; // the open group's at each depth
    std::vector<TFieldState> fields;            // the open field at each depth
    TCollector collector;
    int markerGroup = -1; // the list marker group being read, and its depth
    int markerDepth = 0;

    for (int k = 0; k < int(FRTFObjects.size()); ++k) {
        const TQxRTFObject &o = FRTFObjects[size_t(k)];
        if (collector.Kind != TCollector::None) {
            if (o.FDepth > collector.Depth || o.FGroup == collector.Group) {
                // A picture is its own data; field instructions read their
                // nested groups too.
                if (collector.Kind == TCollector::Instruction
                    || (collector.Kind == TCollector::Picture && o.FGroup == collector.Group))
                    collector.Objects.push_back(k);
                continue;
            }
            FinishCollector(collector, fields);
        }
        if (FMarkerOpen && o.FDepth <= markerDepth && o.FGroup != markerGroup)
            EndMarker();
        const size_t depth = size_t(o.FDepth);
        if (states.size() <= depth) {
            states.resize(depth + 1);
            fields.resize(depth + 1);
        }
        if (o.FContinuation) {
            FAttr = states[depth];
            ParseElements(o.FRTFData, FMarkerOpen);
            states[depth] = FAttr;
            continue;
        }
        TQxRTFElementAttribute around = depth == 0 ? initial : states[depth - 1];
        auto collect = [&](TCollector::TKind AKind) {
            collector.Kind = AKind;
            collector.Group = k;
            collector.Depth = o.FDepth;
            collector.Objects = {k};
            collector.Attr = around;
        };
        switch (classify(o)) {
        case TGroupKind::Skip:
            collect(TCollector::Skip);
            continue;
        case TGroupKind::Instruction:
            collect(TCollector::Instruction);
            continue;
        case TGroupKind::Picture:
            collect(TCollector::Picture);
            continue;
        case TGroupKind::Marker:
            // Read as a group of its own whose text up to the tab is the
            // marker.
            EndMarker();
            FMarkerOpen = true;
            FMarkerAttr = around;
            FMarker.clear();
            FMarkerFont = around.ref;
            FMarkerSize = around.refs;
            markerGroup = k;
            markerDepth = o.FDepth;
            break;
        case TGroupKind::Field:
            fields[depth] = TFieldState{k, {}, false};
            break;
        case TGroupKind::Result:
            if (depth > 0 && fields[depth - 1].Group == o.FParent && o.FParent >= 0) {
                const TFieldState &field = fields[depth - 1];
                if (field.SymbolDone) {
                    // The field's character came from its instruction.
                    collect(TCollector::Skip);
                    continue;
                }
                if (!field.URL.isEmpty())
                    around.reurl = field.URL;
            }
            break;
        case TGroupKind::Text:
            break;
        }
        FAttr = around;
        ParseElements(ObjectText(o), FMarkerOpen);
        states[depth] = FAttr;
    }
    if (collector.Kind != TCollector::None)
        FinishCollector(collector, fields);
    EndMarker();
    AddBulletEnd();
}

void TQxRTFDocument::ParseObjects()
{
    ReadDefaultFont();
    ReadTables();
    WalkBody();
}

} // namespace qx::formats
