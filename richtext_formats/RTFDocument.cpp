// The RTF reader's object table and its walk: the tables, the groups that
// are dropped, kept or scanned, fields and list markers. The cutting is in
// RTFObjectCutter.cpp, the scan of one piece of text in RTFDocumentScan.cpp.
#include "richtext_formats/RTFDocument.h"

#include "richtext_formats/RTFControlWords.h"
#include "richtext_formats/RTFObjectCutter.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QScopeGuard>
#include <QSet>
#include <QSize>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

namespace qx::formats {

namespace {

// Groups whose content is not document text.
bool isSkippedDestination(QByteArrayView AType)
{
    static constexpr std::string_view names[] = {
        "info",        "stylesheet",         "rsidtbl",
        "generator",   "xmlnstbl",           "themedata",    "colorschememapping", "latentstyles",
        "datastore",   "pgdsctbl",           "footnote",     "annotation",        "bkmkstart",
        "bkmkend",     "nonshppict",         "revtbl",       "filetbl",
        "pntxta",      "pntxtb",             "xe",           "tc",                "txe",
        "rxe",
        // The document information's entries, also where a writer leaves
        // them outside the "info" group.
        "title",       "subject",            "author",       "manager",           "company",
        "operator",    "category",           "keywords",     "comment",           "doccomm",
        "hlinkbase",   "creatim",            "revtim",       "printim",           "buptim",
    };
    if (AType.startsWith("fonttbl") || AType.startsWith("colortbl") || AType.startsWith("header"))
        return true;
    // By first letter: some writers open a group for every run of text, and
    // most groups are no destination.
    static const auto byLetter = [] {
        std::array<std::vector<std::string_view>, 26> table;
        for (const std::string_view name : names)
            table[size_t(name[0] - 'a')].push_back(name);
        return table;
    }();
    if (AType.isEmpty() || AType[0] < 'a' || AType[0] > 'z')
        return false;
    const std::string_view type(AType.data(), size_t(AType.size()));
    const std::vector<std::string_view> &candidates = byLetter[size_t(AType[0] - 'a')];
    return std::find(candidates.begin(), candidates.end(), type) != candidates.end();
}

// The font and colour tables: read wherever they stand.
bool isTable(QByteArrayView AType)
{
    return AType.startsWith("fonttbl") || AType == "colortbl" || AType == "colortbl;";
}

enum class TGroupKind { Text, Skip, Instruction, Picture, Marker, Numbering, Field, Result, Lists, Shape };

// The list table and the override table that ties "\lsN" to its list.
bool isListTable(QByteArrayView AName)
{
    return AName == "listtable" || AName == "listoverridetable";
}

// AType is the group's first word; for "\*", which marks a destination that
// a reader may ignore, AStarName is the name of the word after it.
TGroupKind classify(QByteArrayView AType, QByteArrayView AStarName)
{
    if (AType == "*") {
        if (AStarName == "fldinst")
            return TGroupKind::Instruction;
        // Some writers star a field's result too; it is still the text the
        // field shows.
        if (AStarName == "fldrslt")
            return TGroupKind::Result;
        if (AStarName == "shppict")
            return TGroupKind::Text;
        if (AStarName == "pn")
            return TGroupKind::Numbering;
        if (AStarName == "shpinst")
            return TGroupKind::Shape;
        if (isListTable(AStarName))
            return TGroupKind::Lists;
        return TGroupKind::Skip;
    }
    if (isListTable(AType))
        return TGroupKind::Lists;
    if (isSkippedDestination(AType))
        return TGroupKind::Skip;
    if (AType == "fldinst")
        return TGroupKind::Instruction;
    if (AType == "pict")
        return TGroupKind::Picture;
    if (AType == "listtext" || AType == "pntext")
        return TGroupKind::Marker;
    if (AType == "pn")
        return TGroupKind::Numbering;
    if (AType == "field")
        return TGroupKind::Field;
    if (AType == "fldrslt")
        return TGroupKind::Result;
    return TGroupKind::Text;
}

// A group nested too deep to be followed keeps only its text, in the group
// around it: destinations, field instructions, pictures and paragraph
// numbering are passed over as they are at any depth, and fields, results
// and list markers give their text.
bool deepGroupIsText(QByteArrayView AType, QByteArrayView AStarName)
{
    switch (classify(AType, AStarName)) {
    case TGroupKind::Text:
    case TGroupKind::Marker:
    case TGroupKind::Field:
    case TGroupKind::Result: return true;
    case TGroupKind::Skip:
    case TGroupKind::Instruction:
    case TGroupKind::Picture:
    case TGroupKind::Numbering:
    case TGroupKind::Lists:
    case TGroupKind::Shape: break;
    }
    return false;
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

// ---- the object table -----------------------------------------------------------------

namespace {

// Keeps every piece as an object of the table.
class TObjectTable final : public TRTFCutterReceiver {
public:
    explicit TObjectTable(std::vector<TQxRTFObject> &AObjects) : FObjects(AObjects) {}
    TRTFGroupMode OpenGroup(int, int, QByteArrayView, QByteArrayView) override { return TRTFGroupMode::Materialize; }
    void Piece(TRTFPiece &APiece) override { FObjects.push_back(std::move(*APiece.Object)); }
    void CloseGroup(int, int) override {}
    bool KeepsDeepGroup(QByteArrayView AType, QByteArrayView AStarName) override
    {
        return deepGroupIsText(AType, AStarName);
    }

private:
    std::vector<TQxRTFObject> &FObjects;
};

} // namespace

TQxRTFDocument::TQxRTFDocument() = default;
TQxRTFDocument::~TQxRTFDocument() = default;

TQxRTFParseState TQxRTFDocument::ParseRTF(const QByteArray &ARTF)
{
    FSource = ARTF;
    // Every group gives its object and at most one continuation in the group
    // around it; room for them all is made at once.
    qint64 braces = 0;
    const char *p = ARTF.constData();
    const qsizetype n = ARTF.size();
    for (const char *at = p; (at = static_cast<const char *>(std::memchr(at, '{', size_t(p + n - at)))); ++at)
        ++braces;
    FRTFObjects.reserve(FRTFObjects.size() + size_t(std::min<qint64>(2 * braces + 1, limits::MaxRtfObjects)));
    TObjectTable table(FRTFObjects);
    CutRTFObjects(ARTF, table);
    return psNone;
}

// ---- tables -----------------------------------------------------------------------------

void TQxRTFDocument::AddFont(const QString &AID, const QString &AName, int ACharset)
{
    const int codePage = CharsetToCodePage(ACharset);
    TQxRTFFont *font = const_cast<TQxRTFFont *>(FindFont(AID));
    if (!font) {
        FFontTable.push_back({AID, AName, codePage});
        const int index = int(FFontTable.size()) - 1;
        FFontIndex.insert(AID, index);
        // Font words name fonts by number: they are looked up without
        // making the identifier's text.
        bool isNumber = false;
        const int number = AID.mid(1).toInt(&isNumber);
        if (AID.startsWith(u'f') && isNumber && QStringLiteral("f%1").arg(number) == AID)
            FFontNumbers.insert(number, index);
    } else {
        font->FName = AName;
        font->FCodePage = codePage;
    }
    if (AID == FDefaultFont)
        FDefCP = codePage;
}

// The document's default font: "\deffN" among the outermost group's words
// before its first nested group.
void TQxRTFDocument::ReadDefaultFont(const TQxRTFObject &ARoot)
{
    if (FDefaultFontNamed)
        return;
    // The attr lost the backslash of its first word ("{\rtf1\deff1{...").
    const QByteArray attr = '\\' + ARoot.FRTFAttr;
    for (const QByteArray *part : {&attr, &ARoot.FRTFData}) {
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

const TQxRTFFont *TQxRTFDocument::FindFont(int ANumber) const
{
    const auto found = FFontNumbers.constFind(ANumber);
    return found == FFontNumbers.constEnd() ? nullptr : &FFontTable[size_t(*found)];
}

void TQxRTFDocument::UseDefaultFont(TQxRTFElementAttribute &AAttr) const
{
    const TQxRTFFont *font = FDefaultFontNamed ? FindFont(FDefaultFont) : nullptr;
    AAttr.ref = font ? font->FName : QString();
    AAttr.recp = FDefCP;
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

// ---- the walk -------------------------------------------------------------------------

struct TQxRTFDocument::TFieldState {
    int Group = -1; // the field group this state belongs to
    QString URL;
    bool SymbolDone = false;
};

struct TQxRTFDocument::TCollector {
    enum TKind { None, Skip, Instruction, Picture, Numbering, Lists, Shape } Kind = None;
    int Group = -1;
    int Depth = 0;
    std::vector<TQxRTFObject> Objects;
    TQxRTFElementAttribute Attr; // the attributes around the group
};

QByteArray TQxRTFDocument::ObjectText(const TQxRTFObject &AObject)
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
        const QByteArray &words = AObject.FRTFAttr.isEmpty() ? AObject.FRTFType : AObject.FRTFAttr;
        const qsizetype last = words.lastIndexOf('\\');
        const qsizetype from = last < 0 ? 0 : last + 1;
        const bool blankIsText = from >= words.size() || !rtf::isLetter(words[from]);
        if (!AObject.FRTFData.isEmpty() && !blankIsText)
            s += ' ';
    }
    return s + AObject.FRTFData;
}

QString TQxRTFDocument::CaptureText(const std::vector<TQxRTFObject> &AObjects, const TQxRTFElementAttribute &AAttr)
{
    // A marker being read (a field inside a list marker group) goes on after.
    const TQxRTFElementAttribute saved = FAttr;
    const QString marker = std::exchange(FMarker, QString());
    const QString markerFont = FMarkerFont;
    const int markerSize = FMarkerSize;
    const bool markerOpen = std::exchange(FMarkerOpen, false);
    FAttr = AAttr;
    for (const TQxRTFObject &object : AObjects)
        ParseElements(ObjectText(object), true);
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
    UseTables();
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

// Walks the objects as the cutter hands them over, group by group: what a
// group is decides how its pieces come (scanned where they lie, kept whole
// for a field instruction, a picture or a table, or not at all), and the
// attributes in force follow the groups. The font and colour tables are read
// when their group closes. Text the tables decide (fonts, colours, code
// pages, elements) may come only after them; a document that names a table
// after such text is read again with all its tables known, as they would
// have been read first.
class TQxRTFDocument::TWalker final : public TRTFCutterReceiver {
public:
    TWalker(TQxRTFDocument &ADocument, bool AReadTables) : D(ADocument), FReadTables(AReadTables)
    {
        FInitial = InitialAttributes();
    }

    bool LateTables() const { return FLateTables; }

    TRTFGroupMode OpenGroup(int AGroup, int ADepth, QByteArrayView AType, QByteArrayView AStarName) override
    {
        if (FGroups.size() <= size_t(ADepth))
            FGroups.resize(size_t(ADepth) + 1);
        TGroup &group = FGroups[size_t(ADepth)];
        group.Group = AGroup;
        group.Kind = TGroupKind::Skip;
        const TChildren context = ADepth == 0 ? TChildren::Classify : FGroups[size_t(ADepth) - 1].Children;
        if (context == TChildren::Keep) {
            // Inside a field instruction or a table: everything is kept.
            group.Children = TChildren::Keep;
            return TRTFGroupMode::Materialize;
        }
        if (context == TChildren::ListEntries) {
            if (AType == "list" || AType == "listlevel" || AType == "listoverride" || AType == "leveltext") {
                group.Children = TChildren::ListEntries;
                return TRTFGroupMode::Materialize;
            }
            group.Children = TChildren::OnlyTables;
            return TRTFGroupMode::Skip;
        }
        if (isTable(AType)) {
            group.Children = TChildren::Keep;
            return TRTFGroupMode::Materialize;
        }
        group.Children = TChildren::OnlyTables;
        if (context == TChildren::OnlyTables)
            return TRTFGroupMode::Skip;
        // The stand-in a shape carries for readers that cannot draw it, once
        // its picture is shown.
        if (AType == "shprslt" && ADepth > 0 && FGroups[size_t(ADepth) - 1].Group == FShownShape)
            return TRTFGroupMode::Skip;
        group.Kind = classify(AType, AStarName);
        switch (group.Kind) {
        case TGroupKind::Skip:
            return TRTFGroupMode::Skip;
        case TGroupKind::Instruction:
        case TGroupKind::Numbering:
        case TGroupKind::Shape:
            group.Children = TChildren::Keep;
            return TRTFGroupMode::Materialize;
        case TGroupKind::Lists:
            group.Children = TChildren::ListEntries;
            return TRTFGroupMode::Materialize;
        case TGroupKind::Picture:
            // The picture's own pieces; its nested groups are no data.
            return TRTFGroupMode::Materialize;
        case TGroupKind::Result:
            if (ADepth > 0 && size_t(ADepth) <= FFields.size()) {
                const TFieldState &field = FFields[size_t(ADepth) - 1];
                // The field's character came from its instruction.
                if (field.Group == FGroups[size_t(ADepth) - 1].Group && field.SymbolDone) {
                    group.Kind = TGroupKind::Skip;
                    return TRTFGroupMode::Skip;
                }
            }
            break;
        case TGroupKind::Text:
        case TGroupKind::Marker:
        case TGroupKind::Field:
            break;
        }
        group.Children = TChildren::Classify;
        return TRTFGroupMode::View;
    }

    void Piece(TRTFPiece &APiece) override
    {
        if (FReadTables && APiece.Object)
            NoteTable(*APiece.Object);
        if (APiece.Index == 0 && APiece.Object)
            D.ReadDefaultFont(*APiece.Object);

        const size_t depth = size_t(APiece.Depth);
        if (FCollector.Kind != TCollector::None) {
            if (APiece.Depth > FCollector.Depth || APiece.Group == FCollector.Group) {
                // A picture is its own data; field instructions read their
                // nested groups too.
                if (APiece.Object
                    && (FCollector.Kind == TCollector::Instruction || FCollector.Kind == TCollector::Numbering
                        || FCollector.Kind == TCollector::Lists || FCollector.Kind == TCollector::Shape
                        || (FCollector.Kind == TCollector::Picture && APiece.Group == FCollector.Group)))
                    FCollector.Objects.push_back(std::move(*APiece.Object));
                return;
            }
            FinishCollector();
        }
        if (FStates.size() <= depth) {
            FStates.resize(depth + 1);
            FFields.resize(depth + 1);
        }
        if (APiece.Continuation) {
            D.FAttr = FStates[depth];
            ScanPiece(APiece);
            FStates[depth] = D.FAttr;
            return;
        }
        TQxRTFElementAttribute around = depth == 0 ? FInitial : FStates[depth - 1];
        auto collect = [&](TCollector::TKind AKind) {
            FCollector.Kind = AKind;
            FCollector.Group = APiece.Group;
            FCollector.Depth = APiece.Depth;
            FCollector.Objects.clear();
            if (APiece.Object)
                FCollector.Objects.push_back(std::move(*APiece.Object));
            FCollector.Attr = around;
        };
        switch (FGroups[depth].Kind) {
        case TGroupKind::Skip:
            collect(TCollector::Skip);
            return;
        case TGroupKind::Instruction:
            collect(TCollector::Instruction);
            return;
        case TGroupKind::Picture:
            collect(TCollector::Picture);
            return;
        case TGroupKind::Numbering:
            collect(TCollector::Numbering);
            return;
        case TGroupKind::Lists:
            collect(TCollector::Lists);
            return;
        case TGroupKind::Shape:
            collect(TCollector::Shape);
            return;
        case TGroupKind::Marker:
            // Read as a group of its own whose text up to the tab is the
            // marker.
            D.EndMarker();
            D.UseTables();
            D.FMarkerOpen = true;
            D.FMarkerAttr = around;
            D.FMarker.clear();
            D.FMarkerFont = around.ref;
            D.FMarkerSize = around.refs;
            FMarkerGroup = APiece.Group;
            break;
        case TGroupKind::Field:
            FFields[depth] = TFieldState{APiece.Group, {}, false};
            break;
        case TGroupKind::Result:
            if (depth > 0 && FFields[depth - 1].Group == APiece.Parent && APiece.Parent >= 0) {
                const TFieldState &field = FFields[depth - 1];
                if (!field.URL.isEmpty())
                    around.reurl = field.URL;
            }
            break;
        case TGroupKind::Text:
            break;
        }
        D.FAttr = around;
        ScanPiece(APiece);
        FStates[depth] = D.FAttr;
    }

    void CloseGroup(int AGroup, int) override
    {
        if (FCollector.Kind != TCollector::None && FCollector.Group == AGroup)
            FinishCollector();
        // The marker's text ends with its group; what follows is the item.
        if (D.FMarkerOpen && AGroup == FMarkerGroup)
            D.EndMarker();
        if (FReadTables) {
            if (const auto table = FTables.find(AGroup); table != FTables.end())
                table->second.Closed = true;
            // Tables are read in the order they begin, each once it is
            // complete: one nested in another waits for the one around it.
            bool read = false;
            while (!FTables.empty() && FTables.begin()->second.Closed) {
                ReadTable(FTables.begin()->second);
                FTables.erase(FTables.begin());
                read = true;
            }
            if (read) {
                if (D.FTablesUsed)
                    FLateTables = true;
                else
                    TakeInitialAttributes();
            }
        }
    }

    bool KeepsDeepGroup(QByteArrayView AType, QByteArrayView AStarName) override
    {
        return deepGroupIsText(AType, AStarName);
    }

    // The text has ended.
    void Finish()
    {
        if (FCollector.Kind != TCollector::None)
            FinishCollector();
        D.EndMarker();
        D.PlaceMarker();
        D.AddBulletEnd();
    }

private:
    // How the groups nested in a group are taken.
    // ListEntries: only the groups of a list table that ReadLists reads
    // are kept.
    enum class TChildren { Classify, OnlyTables, Keep, ListEntries };
    struct TGroup {
        int Group = -1;
        TGroupKind Kind = TGroupKind::Text;
        TChildren Children = TChildren::Classify;
    };
    enum TTableKind { kFontEntry, kInlineFonts, kColors };
    struct TTable {
        TTableKind Kind;
        QByteArray Type; // of the group's first object
        QByteArray Attr;
        QByteArray Data; // the data of the group's own objects, in order
        bool Closed = false;
    };

    // Scans the piece's text with the attributes in force.
    void ScanPiece(const TRTFPiece &APiece)
    {
        if (APiece.HasText)
            D.Scan(APiece.Text, D.FMarkerOpen);
        else if (APiece.Object)
            D.Scan(ObjectText(*APiece.Object), D.FMarkerOpen);
    }

    // The attributes text starts with: the font the header's \deff names,
    // and its code page.
    TQxRTFElementAttribute InitialAttributes() const
    {
        TQxRTFElementAttribute initial;
        D.UseDefaultFont(initial);
        return initial;
    }

    // A table was read before any text needed one: the attributes so far
    // all began as the initial ones, and take the font it names now.
    void TakeInitialAttributes()
    {
        FInitial = InitialAttributes();
        auto take = [&](TQxRTFElementAttribute &AAttr) {
            AAttr.ref = FInitial.ref;
            AAttr.recp = FInitial.recp;
        };
        for (TQxRTFElementAttribute &state : FStates)
            take(state);
        take(D.FAttr);
        take(FCollector.Attr);
    }

    void NoteTable(const TQxRTFObject &AObject)
    {
        if (!AObject.FContinuation) {
            const QByteArray &type = AObject.FRTFType;
            if (type.startsWith("fonttbl")) {
                if (AObject.FRTFAttr.isEmpty())
                    FFontTables.insert(AObject.FGroup);
                else
                    FTables[AObject.FGroup] = {kInlineFonts, type, AObject.FRTFAttr, {}, false};
            } else if (type == "colortbl" || type == "colortbl;") {
                FTables[AObject.FGroup] = {kColors, type, AObject.FRTFAttr, {}, false};
            } else if (AObject.FParent >= 0 && FFontTables.contains(AObject.FParent) && type.startsWith('f')) {
                FTables[AObject.FGroup] = {kFontEntry, type, AObject.FRTFAttr, {}, false};
            }
        }
        // A line end joins the pieces: it ends a word as the nested group
        // between them did, and is no text.
        if (const auto found = FTables.find(AObject.FGroup); found != FTables.end())
            found->second.Data += AObject.FRTFData + '\r';
    }

    void ReadTable(const TTable &ATable)
    {
        switch (ATable.Kind) {
        case kColors: {
            // "colortbl;" took the first entry's ";" into its type, and the
            // attr lost the backslash of its first word.
            QByteArray text = ATable.Type.endsWith(';') ? QByteArray(";") : QByteArray();
            if (!ATable.Attr.isEmpty())
                text += '\\' + ATable.Attr;
            ParseColors(text + ATable.Data, D.FColorTable);
            break;
        }
        case kFontEntry: {
            QString id = QString::fromLatin1(ATable.Type);
            // Theme fonts ("flomajor", "fhiminor", ...) carry their number in
            // the next word.
            if (id.contains(QLatin1String("MINOR"), Qt::CaseInsensitive)
                || id.contains(QLatin1String("MAJOR"), Qt::CaseInsensitive))
                id = QString::fromLatin1(ATable.Attr.left(ATable.Attr.indexOf('\\')));
            QString name;
            int charset = 0;
            D.ParseFont(ATable.Attr, ATable.Data, name, charset);
            bool isNumber = false;
            const int number = name.toInt(&isNumber);
            if (isNumber) {
                name = QStringLiteral("Calibri");
                charset = number;
            }
            if (!name.isEmpty())
                D.AddFont(id, name, charset);
            break;
        }
        case kInlineFonts: {
            // "{\fonttbl\f0\fswiss Helvetica;\f1\fnil Monaco;}": the entries
            // follow one another, each ended by ";". The last one may lack
            // its ";" ("{\fonttbl\f0\fswiss Helvetica}").
            const QByteArray all = ATable.Attr + ' ' + ATable.Data;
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
                D.ParseFont(attr, piece.mid(blank + 1), name, charset);
                if (!name.isEmpty())
                    D.AddFont(id, name, charset);
            }
            break;
        }
        }
    }

    void FinishCollector()
    {
        TCollector collector = std::move(FCollector);
        FCollector = TCollector();
        switch (collector.Kind) {
        case TCollector::None:
        case TCollector::Skip:
            break;
        case TCollector::Instruction: {
            if (collector.Objects.empty())
                break;
            const int field = collector.Objects.front().FParent;
            const int fieldDepth = collector.Depth - 1;
            if (field < 0 || fieldDepth < 0 || size_t(fieldDepth) >= FFields.size()
                || FFields[size_t(fieldDepth)].Group != field)
                break;
            TFieldState &state = FFields[size_t(fieldDepth)];
            const QString instruction = D.CaptureText(collector.Objects, collector.Attr).trimmed();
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
                D.EmitSymbol(instruction, collector.Attr);
                state.SymbolDone = true;
            }
            break;
        }
        case TCollector::Numbering:
            ReadNumbering(collector);
            break;
        case TCollector::Lists:
            // Read when a marker needs them (PlaceMarker).
            D.FListTables.insert(D.FListTables.end(), std::make_move_iterator(collector.Objects.begin()),
                                 std::make_move_iterator(collector.Objects.end()));
            D.FListsRead = false;
            break;
        case TCollector::Picture:
            ReadPicture(collector.Objects, collector.Attr, QSize());
            break;
        case TCollector::Shape:
            ReadShape(collector);
            break;
        }
    }

    // The picture's words are its opening words and, after a nested group
    // such as "{\*\picprop ...}", the words at the head of its data; they
    // are joined as an attr holds them, the first one without its
    // backslash, also when "\pict" had no words of its own before the nested
    // group. A picture in a frame (AFrame, in twips) is shown at the frame's
    // size: its own goal and scale say how it fits the frame, not how large
    // the frame is.
    void ReadPicture(const std::vector<TQxRTFObject> &APieces, const TQxRTFElementAttribute &AAttr,
                     QSize AFrame)
    {
        if (APieces.empty())
            return;
        QByteArray words;
        auto addWord = [&](const rtf::TWord &AWord) {
            if (AFrame.isValid()
                && (AWord.Name == "picwgoal" || AWord.Name == "pichgoal" || AWord.Name == "picscalex"
                    || AWord.Name == "picscaley"))
                return;
            if (!words.isEmpty())
                words += '\\';
            words.append(AWord.Name.data(), qsizetype(AWord.Name.size()));
            if (AWord.HasParam)
                words += QByteArray::number(AWord.Param);
        };
        if (!AFrame.isValid())
            words = APieces.front().FRTFAttr;
        else if (!APieces.front().FRTFAttr.isEmpty())
            rtf::forEachWord('\\' + APieces.front().FRTFAttr, addWord);
        QByteArray data;
        for (const TQxRTFObject &piece : APieces) {
            if (piece.FContinuation)
                rtf::forEachWord(piece.FRTFData, addWord);
            data += piece.FRTFData + '\r';
        }
        if (AFrame.isValid())
            words += "\\picwgoal" + QByteArray::number(AFrame.width()) + "\\pichgoal"
                     + QByteArray::number(AFrame.height());
        D.FAttr = AAttr;
        D.ParsePicture(words, data);
    }

    // A picture frame: the office suite writes every picture as a shape
    // whose picture is its "pib" property and whose size is the shape's
    // rectangle. Other properties, a fill picture among them, are no text.
    void ReadShape(const TCollector &ACollector)
    {
        if (ACollector.Objects.empty())
            return;
        const TQxRTFObject &shape = ACollector.Objects.front();
        int left = 0, top = 0, right = 0, bottom = 0;
        rtf::forEachWord('\\' + shape.FRTFType + '\\' + shape.FRTFAttr + ' ' + shape.FRTFData,
                         [&](const rtf::TWord &AWord) {
                             if (!AWord.HasParam)
                                 return;
                             if (AWord.Name == "shpleft")
                                 left = AWord.Param;
                             else if (AWord.Name == "shptop")
                                 top = AWord.Param;
                             else if (AWord.Name == "shpright")
                                 right = AWord.Param;
                             else if (AWord.Name == "shpbottom")
                                 bottom = AWord.Param;
                         });
        QByteArray property;
        int picture = -1;
        for (const TQxRTFObject &piece : ACollector.Objects) {
            if (piece.FRTFType == "sn" && !piece.FContinuation)
                property = plainBytes(piece.FRTFData).trimmed();
            else if (piece.FRTFType == "pict" && !piece.FContinuation && property == "pib") {
                picture = piece.FGroup;
                break;
            }
        }
        if (picture < 0)
            return;
        std::vector<TQxRTFObject> pieces;
        for (const TQxRTFObject &piece : ACollector.Objects)
            if (piece.FGroup == picture && piece.FRTFType == "pict")
                pieces.push_back(piece);
        QSize frame;
        if (right > left && bottom > top)
            frame = QSize(int(std::min<qint64>(qint64(right) - left, INT_MAX)),
                          int(std::min<qint64>(qint64(bottom) - top, INT_MAX)));
        ReadPicture(pieces, ACollector.Attr, frame);
        FShownShape = shape.FParent;
    }

    // "{\*\pn ...}" after a list marker: how the paragraph is numbered, for
    // writers whose marker group holds no number.
    void ReadNumbering(const TCollector &ACollector)
    {
        TParagraphNumbering numbering;
        for (const TQxRTFObject &piece : ACollector.Objects) {
            if (piece.FRTFType == "pntxta" || piece.FRTFType == "pntxtb") {
                QString &text = piece.FRTFType == "pntxta" ? numbering.After : numbering.Before;
                text = D.CaptureText({piece}, ACollector.Attr).trimmed();
                continue;
            }
            rtf::forEachWord('\\' + piece.FRTFType + '\\' + piece.FRTFAttr + ' ' + piece.FRTFData,
                             [&](const rtf::TWord &AWord) {
                                 const std::string_view name = AWord.Name;
                                 if (name == "pndec" || name == "pnord" || name == "pncard")
                                     numbering.Style = TParagraphNumbering::Decimal;
                                 else if (name == "pnucrm")
                                     numbering.Style = TParagraphNumbering::UpperRoman;
                                 else if (name == "pnlcrm")
                                     numbering.Style = TParagraphNumbering::LowerRoman;
                                 else if (name == "pnucltr")
                                     numbering.Style = TParagraphNumbering::UpperLetter;
                                 else if (name == "pnlcltr")
                                     numbering.Style = TParagraphNumbering::LowerLetter;
                                 else if (name == "pnlvlblt")
                                     numbering.Style = TParagraphNumbering::Bullet;
                                 else if (name == "pnstart" && AWord.HasParam)
                                     numbering.Start = AWord.Param;
                             });
        }
        D.NumberMarker(numbering);
    }

    TQxRTFDocument &D;
    const bool FReadTables;
    bool FLateTables = false;
    TQxRTFElementAttribute FInitial;
    std::vector<TGroup> FGroups;                 // the open group at each depth
    std::vector<TQxRTFElementAttribute> FStates; // the open group's attributes at each depth
    std::vector<TFieldState> FFields;            // the open field at each depth
    TCollector FCollector;
    int FMarkerGroup = -1; // the list marker group being read
    int FShownShape = -1;  // the shape group whose picture was read
    QSet<int> FFontTables;
    std::map<int, TTable> FTables;
};

void TQxRTFDocument::ReadLists()
{
    FListsRead = true;
    FListOverrides.clear();
    FListLevels.clear();
    QHash<int, int> listIds; // list group: its \listid
    // Level group: its list group and its place among that list's levels.
    QHash<int, std::pair<int, size_t>> places;
    std::map<int, std::vector<TListLevel>> lists; // list group: its levels
    for (const TQxRTFObject &piece : FListTables) {
        const QByteArray words = '\\' + piece.FRTFAttr + ' ' + piece.FRTFData;
        if (piece.FRTFType == "list") {
            rtf::forEachWord(words, [&](const rtf::TWord &AWord) {
                if (AWord.Name == "listid" && AWord.HasParam)
                    listIds[piece.FGroup] = AWord.Param;
            });
        } else if (piece.FRTFType == "listlevel") {
            auto place = places.constFind(piece.FGroup);
            if (place == places.constEnd()) {
                std::vector<TListLevel> &list = lists[piece.FParent];
                // A list has nine levels (\ilvl 0 to 8): the levels a file
                // names past them are never used, and would only cost room
                // and time for every marker of the list.
                constexpr size_t MaxListLevels = 9;
                if (list.size() >= MaxListLevels)
                    continue;
                place = places.insert(piece.FGroup, {piece.FParent, list.size()});
                list.emplace_back();
            }
            TListLevel &level = lists[place->first][place->second];
            rtf::forEachWord(words, [&](const rtf::TWord &AWord) {
                // \levelnfcN gives the kind of number, 255 for none
                // ("\levelnfcn" repeats it for newer readers).
                if (AWord.Name == "levelnfc" && AWord.HasParam && !level.FormatGiven) {
                    level.Format = AWord.Param;
                    level.FormatGiven = true;
                } else if (AWord.Name == "levelstartat" && AWord.HasParam) {
                    level.Start = AWord.Param;
                }
            });
        } else if (piece.FRTFType == "leveltext" && !piece.FContinuation) {
            // A length byte, then the text.
            const auto place = places.constFind(piece.FParent);
            const QByteArray text = plainBytes(words);
            if (place != places.constEnd() && !text.isEmpty())
                lists[place->first][place->second].Text = text.mid(1, uchar(text[0]));
        } else if (piece.FRTFType == "listoverride") {
            int id = -1;
            int number = -1;
            rtf::forEachWord(words, [&](const rtf::TWord &AWord) {
                if (AWord.Name == "listid" && AWord.HasParam)
                    id = AWord.Param;
                else if (AWord.Name == "ls" && AWord.HasParam)
                    number = AWord.Param;
            });
            if (id >= 0 && number >= 0)
                FListOverrides[number] = id;
        }
    }
    for (auto &[group, levels] : lists)
        if (const auto id = listIds.constFind(group); id != listIds.constEnd())
            FListLevels[*id] = std::move(levels);
}

void TQxRTFDocument::ResetBody()
{
    FElementTable.clear();
    FPicturesLeftOut = 0;
    FPicturesDamaged = 0;
    FAttr = TQxRTFElementAttribute();
    FBullets = 0;
    FNumbered.clear();
    FPara = false;
    FListOpen = false;
    FCapturing = false;
    FMarker.clear();
    FMarkerFont.clear();
    FMarkerSize = -1;
    FMarkerOpen = false;
    FMarkerAttr = TQxRTFElementAttribute();
    FPendingMarker = false;
    FListLs = 0;
    FLevelNumbers.clear();
    // The list tables are collected again with the rest.
    FListTables.clear();
    FListsRead = false;
    FTablesUsed = false;
    if (FReceiver)
        FReceiver->Restart();
}

void TQxRTFDocument::Read(const QByteArray &ARTF, TQxRTFElementReceiver *AReceiver)
{
    FReceiver = AReceiver;
    auto done = qScopeGuard([this] { FReceiver = nullptr; });
    bool late = false;
    {
        TWalker walker(*this, true);
        CutRTFObjects(ARTF, walker);
        walker.Finish();
        late = walker.LateTables();
    }
    if (late) {
        ResetBody();
        TWalker again(*this, false);
        CutRTFObjects(ARTF, again);
        again.Finish();
    }
    if (FReceiver) {
        PassElements();
        return;
    }
    for (TQxRTFElement &element : FElementTable)
        CompleteElement(element);
}

void TQxRTFDocument::ParseObjects()
{
    Read(FSource);
}

} // namespace qx::formats
