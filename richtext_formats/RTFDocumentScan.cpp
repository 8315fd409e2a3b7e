// The RTF reader's third stage: scanning one piece of RTF text into
// attributes and elements.
#include "richtext_formats/RTFDocument.h"

#include "richtext_formats/ListLabels.h"
#include "richtext_formats/RTFControlWords.h"
#include "richtext_formats/RTFPicture.h"

#include "platform/core/Limits.h"
#include "platform/text/Surrogates.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace qx::formats {

namespace {

// The largest indent word processors let a paragraph have (22 inches): a
// larger one is taken as that before it is turned into pixels.
constexpr int kMaxIndentTwips = 22 * 1440;

bool isPlainText(const TQxRTFElement &AElement)
{
    return AElement.FBulletType == rbtNone && !AElement.FTab && AElement.FBitmap.isNull()
           && !AElement.IsLineBreak();
}

bool sameAttributes(const TQxRTFElement &AElement, const TQxRTFElementAttribute &AAttr)
{
    return AElement.FAlignment == AAttr.real && AElement.FBaseLine == AAttr.rebl
           && AElement.FBkColor == AAttr.rebc && AElement.FColor == AAttr.rec && AElement.FFontName == AAttr.ref
           && AElement.FFontSize == AAttr.refs && AElement.FFontStyle == AAttr.res
           && AElement.FIndent == AAttr.reind && AElement.FURL == AAttr.reurl;
}

// The words the reader acts on; every other word is passed over.
enum class TWordKind {
    Par, Line, Tab, Row, Break, Plain, Pard, Bold, Italic, Strike, UnderlineNone, Underline, Left, Centre, Right,
    Sub, Super, NoSuperSub, Raise, Lower, Colour, Indent, Size, Font, Highlight, ShadingPattern, UnicodeCount, Special,
    AssociatedBold, AssociatedItalic, AssociatedSize, AssociatedFont, RightToLeft, LeftToRight, DoubleByte, SingleByte,
    List, ListLevel
};

struct TWordEntry {
    TWordKind Kind;
    char16_t Char = 0; // the character of a Special word
};

// Looked up by the first letter, then compared: far cheaper than hashing the
// many words (most of a document's) that are passed over.
const TWordEntry *findWord(std::string_view AWord)
{
    struct TNamed {
        std::string_view Name;
        TWordEntry Entry;
    };
    static const TNamed words[] = {
        {"ab", {TWordKind::AssociatedBold}},
        {"af", {TWordKind::AssociatedFont}},
        {"afs", {TWordKind::AssociatedSize}},
        {"ai", {TWordKind::AssociatedItalic}},
        {"b", {TWordKind::Bold}},
        {"bullet", {TWordKind::Special, u'\u2022'}},
        {"cf", {TWordKind::Colour}},
        {"cell", {TWordKind::Tab}},
        {"chcbpat", {TWordKind::ShadingPattern}},
        {"column", {TWordKind::Break}},
        {"dbch", {TWordKind::DoubleByte}},
        {"dn", {TWordKind::Lower}},
        {"emdash", {TWordKind::Special, u'\u2014'}},
        {"emspace", {TWordKind::Special, u'\u2003'}},
        {"enspace", {TWordKind::Special, u'\u2002'}},
        {"endash", {TWordKind::Special, u'\u2013'}},
        {"f", {TWordKind::Font}},
        {"fs", {TWordKind::Size}},
        {"highlight", {TWordKind::Highlight}},
        {"hich", {TWordKind::SingleByte}},
        {"i", {TWordKind::Italic}},
        {"ilvl", {TWordKind::ListLevel}},
        {"li", {TWordKind::Indent}},
        {"line", {TWordKind::Line}},
        {"lquote", {TWordKind::Special, u'\u2018'}},
        {"ldblquote", {TWordKind::Special, u'\u201C'}},
        {"loch", {TWordKind::SingleByte}},
        {"ls", {TWordKind::List}},
        {"ltrch", {TWordKind::LeftToRight}},
        {"nestcell", {TWordKind::Tab}},
        {"nosupersub", {TWordKind::NoSuperSub}},
        {"par", {TWordKind::Par}},
        {"page", {TWordKind::Break}},
        {"pard", {TWordKind::Pard}},
        {"plain", {TWordKind::Plain}},
        {"ql", {TWordKind::Left}},
        {"qmspace", {TWordKind::Special, u'\u2005'}},
        {"qc", {TWordKind::Centre}},
        {"qr", {TWordKind::Right}},
        {"row", {TWordKind::Row}},
        {"rquote", {TWordKind::Special, u'\u2019'}},
        {"rdblquote", {TWordKind::Special, u'\u201D'}},
        {"rtlch", {TWordKind::RightToLeft}},
        {"sect", {TWordKind::Break}},
        {"strike", {TWordKind::Strike}},
        {"sub", {TWordKind::Sub}},
        {"super", {TWordKind::Super}},
        {"tab", {TWordKind::Tab}},
        {"uc", {TWordKind::UnicodeCount}},
        {"ulnone", {TWordKind::UnderlineNone}},
        {"up", {TWordKind::Raise}},
    };
    // words[] is ordered by first letter: the range of each letter.
    static const auto ranges = [] {
        std::array<std::pair<int, int>, 26> r{};
        for (int k = 0; k < int(std::size(words)); ++k) {
            auto &range = r[size_t(words[k].Name[0] - 'a')];
            if (range.second == 0)
                range.first = k;
            range.second = k + 1;
        }
        return r;
    }();
    static const TWordEntry underline{TWordKind::Underline};
    if (AWord.empty() || AWord[0] < 'a' || AWord[0] > 'z')
        return nullptr;
    const auto [first, last] = ranges[size_t(AWord[0] - 'a')];
    for (int k = first; k < last; ++k)
        if (words[k].Name == AWord)
            return &words[k].Entry;
    // \ul and its kinds (\uldb, \ulw, ...) underline; \ulc is a colour.
    if (AWord.starts_with("ul") && AWord != "ulc")
        return &underline;
    return nullptr;
}

// Characters of the scripts RTF calls double-byte (\dbch): Hangul, the CJK
// ideographs, kana, Bopomofo and Yi, with their punctuation and the full-width
// forms.
bool isDoubleByte(char32_t ACode)
{
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x1100, 0x11FF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x4DBF}, {0x4E00, 0xA4CF}, {0xA960, 0xA97F},
        {0xAC00, 0xD7FF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}, {0x20000, 0x3FFFF},
    };
    for (const auto &[first, last] : ranges)
        if (ACode >= first && ACode <= last)
            return true;
    return false;
}

// The attributes a run takes where associated words gave formats for it;
// AFont is the name of the font they name, if any.
void applyAssociated(TQxRTFElementAttribute &AAttr, const TQxRTFAssociated &AFormat, const TQxRTFFont *AFont)
{
    if (AFont)
        AAttr.ref = AFont->FName;
    if (AFormat.Size > 0)
        AAttr.refs = AFormat.Size;
    for (const TFontStyle style : {fsBold, fsItalic})
        if (AFormat.Given.testFlag(style))
            AAttr.res.setFlag(style, AFormat.Styles.testFlag(style));
}

} // namespace

// ---- output ---------------------------------------------------------------------------

void TQxRTFDocument::PassElements()
{
    if (!FReceiver || FElementTable.empty())
        return;
    // Only the last element may still change: text joins it, or a break
    // looks at it.
    for (TQxRTFElement &element : FElementTable) {
        CompleteElement(element);
        FReceiver->Element(element);
    }
    FElementTable.clear();
}

void TQxRTFDocument::CompleteElement(TQxRTFElement &AElement)
{
    // \u words give a character's code units one at a time: a unit whose
    // other half never came (or came in other formats) is no character.
    text::replaceLoneSurrogates(AElement.FText);
}

TQxRTFElement &TQxRTFDocument::NewElement()
{
    UseTables();
    PassElements();
    TQxRTFElement &e = FElementTable.emplace_back();
    e.FAlignment = FAttr.real;
    e.FBaseLine = FAttr.rebl;
    e.FBkColor = FAttr.rebc;
    e.FColor = FAttr.rec;
    e.FFontName = FAttr.ref;
    e.FFontSize = FAttr.refs;
    e.FFontStyle = FAttr.res;
    e.FIndent = FAttr.reind;
    e.FURL = FAttr.reurl;
    return e;
}

void TQxRTFDocument::BeforeContent()
{
    PlaceMarker();
    if (FListOpen && FPara)
        AddBulletEnd();
}

void TQxRTFDocument::AddTextElements(const QString &AText)
{
    if (AText.isEmpty())
        return;
    UseTables();
    if (FCapturing) {
        if (FMarker.isEmpty()) {
            FMarkerFont = FAttr.ref;
            FMarkerSize = FAttr.refs;
        }
        FMarker += AText;
        return;
    }
    if (TakesAssociated())
        AddAssociatedText(AText);
    else
        AddRun(AText);
}

void TQxRTFDocument::AddAssociatedText(const QString &AText)
{
    // Only the formats the associated words give change, and change back.
    auto add = [&](const QString &APiece, const TQxRTFAssociated *AFormat) {
        if (!AFormat) {
            AddRun(APiece);
            return;
        }
        QString font = FAttr.ref;
        const int size = FAttr.refs;
        const TFontStyles styles = FAttr.res;
        applyAssociated(FAttr, *AFormat, AFormat->Font >= 0 ? FindFont(AFormat->Font) : nullptr);
        AddRun(APiece);
        std::swap(FAttr.ref, font);
        FAttr.refs = size;
        FAttr.res = styles;
    };
    if (FAttr.rertl) {
        const TQxRTFAssociated format = FAttr.reartl;
        add(AText, &format);
        return;
    }
    // Stretches of CJK characters and of the rest, by code point.
    const qsizetype n = AText.size();
    auto codeAt = [&](qsizetype &AAt) {
        const QChar c = AText[AAt++];
        if (c.isHighSurrogate() && AAt < n && AText[AAt].isLowSurrogate())
            return QChar::surrogateToUcs4(c, AText[AAt++]);
        return char32_t(c.unicode());
    };
    // Most text holds no CJK character.
    bool any = false;
    for (qsizetype at = 0; at < n && !any;)
        any = isDoubleByte(codeAt(at));
    if (!any) {
        AddRun(AText);
        return;
    }
    const TQxRTFAssociated format = FAttr.readbch;
    qsizetype i = 0;
    bool doubleByte = isDoubleByte(codeAt(i));
    qsizetype from = 0;
    while (i < n) {
        const qsizetype at = i;
        const bool isDouble = isDoubleByte(codeAt(i));
        if (isDouble != doubleByte) {
            add(AText.mid(from, at - from), doubleByte ? &format : nullptr);
            from = at;
            doubleByte = isDouble;
        }
    }
    add(from == 0 ? AText : AText.mid(from), doubleByte ? &format : nullptr);
}

void TQxRTFDocument::AddRun(const QString &AText)
{
    BeforeContent();
    // Pieces in the same attributes make one run.
    if (!FElementTable.empty() && isPlainText(FElementTable.back())
        && sameAttributes(FElementTable.back(), FAttr)) {
        FElementTable.back().FText += AText;
        return;
    }
    NewElement().FText = AText;
}

void TQxRTFDocument::AddEncodedText(QByteArrayView ABytes)
{
    if (ABytes.isEmpty())
        return;
    // Only Windows-1252 gives a character for every byte; other pages take
    // the decoded text's way, which checks what came out, as does a
    // right-to-left run with formats of its own (Windows-1252 has no CJK
    // character to take the others).
    if (FCapturing || (FAttr.recp != 0 && FAttr.recp != 1252) || (FAttr.rertl && TakesAssociated())) {
        AddTextElements(Decode(ABytes));
        return;
    }
    UseTables();
    BeforeContent();
    if (!FElementTable.empty() && isPlainText(FElementTable.back())
        && sameAttributes(FElementTable.back(), FAttr)) {
        FDecoder.DecodeAppend(FElementTable.back().FText, ABytes, FAttr.recp);
        return;
    }
    NewElement().FText = Decode(ABytes);
}

void TQxRTFDocument::AddTabElement()
{
    if (FCapturing) {
        if (FMarkerOpen) {
            // Some writers put the item's text in the marker group too.
            EndMarker();
            return;
        }
        FMarker += u'\t';
        return;
    }
    BeforeContent();
    TQxRTFElement &e = NewElement();
    e.FTab = true;
    e.FURL.clear();
}

void TQxRTFDocument::AddLineBreak(bool AParagraph)
{
    if (FCapturing)
        return;
    BeforeContent();
    NewElement().FText = QStringLiteral("\r");
    if (AParagraph && FListOpen)
        FPara = true;
}

void TQxRTFDocument::AddPictureElement(const QImage &ABitmap, int AWidth, int AHeight)
{
    if (FCapturing)
        return;
    BeforeContent();
    TQxRTFElement &e = NewElement();
    e.FBitmap = ABitmap;
    e.FPicWidth = AWidth;
    e.FPicHeight = AHeight;
}

void TQxRTFDocument::AddBulletStart()
{
    NewElement().FBulletType = rbtStart;
    FBullets = 0;
    FNumbered.clear();
    FListOpen = true;
    FPara = false;
}

void TQxRTFDocument::AddBullet(const QString &AMarker, const QString &AFontName, int AFontSize)
{
    TQxRTFElement &e = NewElement();
    e.FBulletType = rbtItem;
    e.FText = AMarker;
    e.FFontName = AFontName;
    e.FFontSize = AFontSize;
    e.FURL.clear();
    ++FBullets;
    FPara = false;
}

void TQxRTFDocument::EndMarker()
{
    if (!FMarkerOpen)
        return;
    FMarkerOpen = false;
    FCapturing = false;
    PlaceMarker();
    // The marker ends at its tab; blanks around it are spacing.
    QString marker = FMarker;
    if (const qsizetype tab = marker.indexOf(u'\t'); tab >= 0)
        marker.truncate(tab);
    FPendingMarker = true;
    FPendingMarkerText = marker.trimmed();
    FPendingMarkerAttr = FMarkerAttr;
    FPendingMarkerFont = FMarkerFont;
    FPendingMarkerSize = FMarkerSize;
    FPendingNumbering = TParagraphNumbering();
}

void TQxRTFDocument::PlaceMarker()
{
    if (!FPendingMarker)
        return;
    FPendingMarker = false;
    const int ls = FAttr.rels;
    const int level = FAttr.reilvl;
    const bool numbered = FPendingNumbering.Style != TParagraphNumbering::None;
    // One word processor numbers its headings with an outline list whose
    // levels show no number, and writes an empty marker group for each: such
    // a heading stays a paragraph.
    if (FPendingMarkerText.isEmpty() && !numbered && LevelIsNumberless(ls, level))
        return;
    // Writers put separate lists one right after the other, each a list of
    // its own ("\lsN") that numbers from its start; the levels inside a list
    // name the list around them or one of their own.
    if (FListOpen && level == 0 && ls > 0 && FListLs > 0 && ls != FListLs)
        AddBulletEnd();
    const TQxRTFElementAttribute kept = FAttr;
    FAttr = FPendingMarkerAttr;
    if (!FListOpen) {
        AddBulletStart();
        FListLs = 0;
    }
    if (level == 0)
        FListLs = ls;
    QString marker = FPendingMarkerText;
    if (marker.isEmpty())
        marker = numbered ? NumberedLabel(FPendingNumbering, ls) : LevelLabel(ls, level);
    AddBullet(marker, FPendingMarkerFont, FPendingMarkerSize);
    FAttr = kept;
}

const std::vector<TQxRTFDocument::TListLevel> *TQxRTFDocument::ListLevels(int ALs)
{
    if (!FListsRead)
        ReadLists();
    const auto list = FListOverrides.constFind(ALs);
    if (list == FListOverrides.constEnd())
        return nullptr;
    const auto levels = FListLevels.constFind(*list);
    return levels == FListLevels.constEnd() ? nullptr : &*levels;
}

bool TQxRTFDocument::LevelIsNumberless(int ALs, int ALevel)
{
    const std::vector<TListLevel> *levels = ListLevels(ALs);
    return levels && ALevel >= 0 && size_t(ALevel) < levels->size() && (*levels)[size_t(ALevel)].Format == 255;
}

namespace {

// The kind of number of a list level's \levelnfc; none for bullets (23) and
// levels without a number (255).
std::optional<TListNumbering> levelNumbering(int AFormat)
{
    switch (AFormat) {
    case 1: return TListNumbering::UpperRoman;
    case 2: return TListNumbering::LowerRoman;
    case 3: return TListNumbering::UpperLetter;
    case 4: return TListNumbering::LowerLetter;
    case 23:
    case 255: return std::nullopt;
    default: return TListNumbering::Decimal;
    }
}

} // namespace

QString TQxRTFDocument::LevelLabel(int ALs, int ALevel)
{
    const std::vector<TListLevel> *levels = ListLevels(ALs);
    if (!levels || ALevel < 0 || size_t(ALevel) >= levels->size())
        return {};
    const size_t at = size_t(ALevel);
    const TListLevel &own = (*levels)[at];
    if (!levelNumbering(own.Format))
        return {};
    std::vector<std::optional<int>> &numbers = FLevelNumbers[ALs];
    numbers.resize(levels->size());
    const int start = std::clamp(own.Start, 0, 1 << 20);
    numbers[at] = numbers[at] ? std::min(*numbers[at] + 1, 1 << 20) : start;
    for (size_t k = at + 1; k < numbers.size(); ++k)
        numbers[k].reset();
    auto number = [&](size_t ALevelAt) {
        const TListLevel &level = (*levels)[ALevelAt];
        const int value = numbers[ALevelAt].value_or(std::clamp(level.Start, 0, 1 << 20));
        const std::optional<TListNumbering> kind = levelNumbering(level.Format);
        QString text = ListNumberText(kind.value_or(TListNumbering::Decimal), value);
        if (level.Format == 22 && text.size() < 2)
            text.prepend(u'0');
        return text;
    };
    // A level without a text of its own shows its number and a stop.
    if (own.Text.isEmpty())
        return number(at) + QLatin1Char('.');
    QString label;
    for (const char c : own.Text) {
        const uchar byte = uchar(c);
        if (byte < 9 && byte < levels->size())
            label += number(byte);
        else if (byte >= 9)
            label += QChar(byte);
    }
    return label.trimmed();
}

void TQxRTFDocument::NumberMarker(const TParagraphNumbering &ANumbering)
{
    if (ANumbering.Style != TParagraphNumbering::None && FPendingMarker && FPendingMarkerText.isEmpty())
        FPendingNumbering = ANumbering;
}

QString TQxRTFDocument::NumberedLabel(const TParagraphNumbering &ANumbering, int ALs)
{
    if (ANumbering.Style == TParagraphNumbering::Bullet)
        return ANumbering.Before;
    // Counted through the list, a bullet between items or not; a kind of
    // number not met yet is a level inside the ones before it, and going
    // back out to a kind ends the levels inside it: 1. 2. i. ii. 3.
    const auto level = std::find_if(FNumbered.begin(), FNumbered.end(),
                                    [&](const TNumberedLevel &ALevel) { return ALevel.Style == ANumbering.Style; });
    if (level != FNumbered.end()) {
        FNumbered.erase(level + 1, FNumbered.end());
        // The same kind in another list numbers from its start.
        if (level->List != ALs) {
            level->Count = 0;
            level->List = ALs;
        }
    } else {
        FNumbered.push_back({ANumbering.Style, 0, ALs});
    }
    const int number = std::clamp(ANumbering.Start, 0, 1 << 20) + std::min(FNumbered.back().Count++, 1 << 20);
    TListNumbering kind = TListNumbering::Decimal;
    switch (ANumbering.Style) {
    case TParagraphNumbering::UpperLetter: kind = TListNumbering::UpperLetter; break;
    case TParagraphNumbering::LowerLetter: kind = TListNumbering::LowerLetter; break;
    case TParagraphNumbering::UpperRoman: kind = TListNumbering::UpperRoman; break;
    case TParagraphNumbering::LowerRoman: kind = TListNumbering::LowerRoman; break;
    default: break;
    }
    // A letter counts from a: a list that would start before it starts there.
    const int shown = kind == TListNumbering::LowerLetter || kind == TListNumbering::UpperLetter
                          ? std::max(number, 1)
                          : number;
    return ANumbering.Before + ListNumberText(kind, shown)
           + (ANumbering.After.isEmpty() ? QStringLiteral(".") : ANumbering.After);
}

void TQxRTFDocument::AddBulletEnd()
{
    if (!FListOpen)
        return;
    if (FBullets > 0) {
        TQxRTFElement &e = NewElement();
        e.FBulletType = rbtEnd;
        e.FURL.clear();
    }
    FListOpen = false;
    FPara = false;
}

void TQxRTFDocument::ParsePicture(const QByteArray &Attr, const QByteArray &Data)
{
    if (Attr.isEmpty() || Data.isEmpty())
        return;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(Attr);
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(Data);
    const QByteArray key = digest.result();
    auto known = FPictures.constFind(key);
    if (known == FPictures.cend())
        known = FPictures.insert(key, ReadRTFPicture(Attr, Data, &FDocumentPictures));
    const TRTFPicture &picture = *known;
    if (picture.TooLarge)
        ++FPicturesLeftOut;
    else if (picture.Damaged)
        ++FPicturesDamaged;
    else if (!picture.Bitmap.isNull())
        AddPictureElement(picture.Bitmap, picture.Width, picture.Height);
}

// ---- control words ----------------------------------------------------------------------

void TQxRTFDocument::ControlWord(std::string_view AWord, bool AHasParam, int AParam, bool &AHighlightSeen)
{
    TQxRTFElementAttribute &a = FAttr;
    const bool on = !AHasParam || AParam != 0;
    auto colour = [&](int AIndex, TAlphaColor AOutside) {
        return AIndex >= 0 && AIndex < int(FColorTable.size()) ? FColorTable[size_t(AIndex)].FColor : AOutside;
    };
    auto background = [&] {
        if (!AHasParam)
            return;
        if (AParam == 0)
            a.rebc = 0;
        else
            a.rebc = colour(AParam, a.rebc);
    };

    const TWordEntry *entry = findWord(AWord);
    if (!entry)
        return;
    switch (entry->Kind) {
    case TWordKind::Par: AddLineBreak(true); break;
    case TWordKind::Line: AddLineBreak(false); break;
    // Table cells are not laid out as tables; a cell ends like a tab and a
    // row like a paragraph, so that their text stays apart.
    case TWordKind::Tab: AddTabElement(); break;
    case TWordKind::Row: AddLineBreak(true); break;
    // The editor has no pages, columns or sections. Word processors end the last
    // paragraph of a section with \sect instead of \par, and a page break
    // may stand inside a paragraph: either ends a paragraph that has text,
    // so the words on its two sides stay apart.
    case TWordKind::Break:
        if (!FElementTable.empty() && FElementTable.back().FText != QLatin1String("\r")
            && FElementTable.back().FBulletType == rbtNone)
            AddLineBreak(true);
        break;
    case TWordKind::Plain:
        // Character formatting back to the document's default, font and
        // size included: writers that give only what differs from a
        // paragraph's style follow a heading's \plain with body text that
        // names no size, which must not stay at the heading's.
        UseTables();
        UseDefaultFont(a);
        a.refs = -1;
        a.res = {};
        a.rebl = bNormal;
        a.real = taLeftJustify;
        a.reind = 0;
        a.rec = claBlack;
        a.rebc = 0;
        a.rertl = false;
        a.reat = TQxRTFElementAttribute::atRightToLeft;
        a.reartl = {};
        a.readbch = {};
        break;
    case TWordKind::Pard:
        a.real = taLeftJustify;
        a.reind = 0;
        a.rels = 0;
        a.reilvl = 0;
        break;
    case TWordKind::List:
        if (AHasParam)
            a.rels = AParam;
        break;
    case TWordKind::ListLevel:
        if (AHasParam)
            a.reilvl = AParam;
        break;
    case TWordKind::Bold: a.res.setFlag(fsBold, on); break;
    case TWordKind::Italic: a.res.setFlag(fsItalic, on); break;
    case TWordKind::Strike: a.res.setFlag(fsStrikeOut, on); break;
    case TWordKind::UnderlineNone: a.res.setFlag(fsUnderline, false); break;
    case TWordKind::Underline: a.res.setFlag(fsUnderline, on); break;
    case TWordKind::Left: a.real = taLeftJustify; break;
    case TWordKind::Centre: a.real = taCenter; break;
    case TWordKind::Right: a.real = taRightJustify; break;
    case TWordKind::Sub: a.rebl = bSubScript; break;
    case TWordKind::Super: a.rebl = bSuperScript; break;
    case TWordKind::NoSuperSub: a.rebl = bNormal; break;
    // Some writers set super- and subscript as a raise or a lowering by
    // half-points (6 when no amount is given); the editor has only the two
    // positions, so any shift takes the one on its side.
    case TWordKind::Raise:
    case TWordKind::Lower: {
        // Only the sign counts: "\dn-2147483648" raises, and has no
        // opposite to take.
        const int amount = AHasParam ? AParam : 6;
        const int shift = (amount > 0) - (amount < 0);
        a.rebl = shift == 0 ? bNormal : (shift > 0) == (entry->Kind == TWordKind::Raise) ? bSuperScript : bSubScript;
        break;
    }
    case TWordKind::Colour:
        UseTables();
        a.rec = colour(AHasParam ? AParam : 0, claBlack);
        break;
    case TWordKind::Indent:
        if (AHasParam)
            a.reind = std::clamp(AParam, -kMaxIndentTwips, kMaxIndentTwips);
        break;
    case TWordKind::Size:
        if (AHasParam)
            a.refs = std::clamp(AParam, 0, 2 * limits::MaxFontSize) / 2;
        break;
    case TWordKind::Font: {
        if (!AHasParam)
            break;
        UseTables();
        if (const TQxRTFFont *font = FindFont(AParam)) {
            a.ref = font->FName;
            a.recp = font->FCodePage;
        } else if (AParam == 0 && !FFontTable.empty()) {
            a.ref = FFontTable.front().FName;
            a.recp = FFontTable.front().FCodePage;
        } else {
            a.ref = QStringLiteral("Arial");
            a.recp = FDefCP;
        }
        break;
    }
    case TWordKind::Highlight:
        UseTables();
        background();
        AHighlightSeen = true;
        break;
    case TWordKind::ShadingPattern:
        UseTables();
        if (!AHighlightSeen)
            background();
        break;
    case TWordKind::UnicodeCount:
        if (AHasParam)
            a.reuc = std::max(AParam, 0);
        break;
    case TWordKind::Special: AddTextElements(QString(QChar(entry->Char))); break;
    case TWordKind::RightToLeft:
        a.rertl = true;
        a.reat = TQxRTFElementAttribute::atRightToLeft;
        break;
    case TWordKind::LeftToRight: a.rertl = false; break;
    case TWordKind::DoubleByte: a.reat = TQxRTFElementAttribute::atDoubleByte; break;
    case TWordKind::SingleByte: a.reat = TQxRTFElementAttribute::atNone; break;
    case TWordKind::AssociatedBold:
    case TWordKind::AssociatedItalic:
    case TWordKind::AssociatedSize:
    case TWordKind::AssociatedFont: {
        if (a.reat == TQxRTFElementAttribute::atNone)
            break;
        TQxRTFAssociated &format = a.reat == TQxRTFElementAttribute::atRightToLeft ? a.reartl : a.readbch;
        if (entry->Kind == TWordKind::AssociatedBold || entry->Kind == TWordKind::AssociatedItalic) {
            const TFontStyle style = entry->Kind == TWordKind::AssociatedBold ? fsBold : fsItalic;
            format.Given.setFlag(style);
            format.Styles.setFlag(style, on);
        } else if (!AHasParam) {
            break;
        } else if (entry->Kind == TWordKind::AssociatedSize) {
            format.Size = std::clamp(AParam, 0, 2 * limits::MaxFontSize) / 2;
        } else {
            // A font the table does not name leaves the regular one.
            UseTables();
            format.Font = FindFont(AParam) ? AParam : -1;
        }
        break;
    }
    }
}

// ---- the scan ----------------------------------------------------------------------------

QString TQxRTFDocument::Decode(QByteArrayView ABytes)
{
    UseTables();
    return FDecoder.Decode(ABytes, FAttr.recp);
}

void TQxRTFDocument::ParseElements(const QByteArray &s, bool isBul)
{
    Scan(s, isBul);
}

namespace {

// The end of the run of decimal digits that starts at APos.
qsizetype digitsEnd(QByteArrayView s, qsizetype APos)
{
    while (APos < s.size() && rtf::isDigit(s[APos]))
        ++APos;
    return APos;
}

} // namespace

bool TQxRTFDocument::IsUnicodeChar(QByteArrayView s, int &len)
{
    if (s.size() < 2)
        return false;
    if ((s[0] == 'u' && s[1] == 'c') || (s[0] == 'U' && s[1] == 'C')) {
        const qsizetype end = digitsEnd(s, 2);
        int count = 0;
        if (end > 2 && end == s.size()) {
            constexpr long long limit = std::numeric_limits<int>::max();
            long long value = 0;
            for (qsizetype i = 2; i < end; ++i)
                value = std::min(value * 10 + (s[i] - '0'), limit);
            count = int(value);
        }
        FAttr.reuc = count;
        return false;
    }
    if ((s[0] != 'u' && s[0] != 'U') || !rtf::isDigit(s[1]))
        return false;
    const qsizetype end = digitsEnd(s, 1);
    if (end < s.size() && (s[end] == 'G' || s[end] == 'g' || s[end] == '?'))
        len = int(end) + 1;
    return true;
}

QString TQxRTFDocument::ParseUnicodeChar(QByteArrayView s, QChar &nextrep)
{
    if (s.isEmpty() || (s[0] != 'u' && s[0] != 'U'))
        return QString();
    const qsizetype end = digitsEnd(s, 1);
    if (end == 1)
        return QString();
    // The low 16 bits of the whole number, however many digits it has.
    char16_t unit = 0;
    for (qsizetype i = 1; i < end; ++i)
        unit = char16_t(unit * 10 + (s[i] - '0'));
    QString result(QChar{unit});
    if (end == s.size()) {
        nextrep = u'\\';
        return result;
    }
    const QString fallback = FDecoder.Decode(s.sliced(end, 1), FAttr.recp);
    nextrep = fallback.isEmpty() ? QChar(QChar::ReplacementCharacter) : fallback.front();
    FDecoder.DecodeAppend(result, s.sliced(end + 1), FAttr.recp);
    return result;
}

void TQxRTFDocument::Scan(QByteArrayView s, bool isBul)
{
    const bool capturing = FCapturing;
    FCapturing = isBul;
    // Bytes in the code page in force, not yet decoded: one stretch of s
    // as it lies, or what several stretches and escapes gave, gathered.
    QByteArrayView stretch;
    QByteArray pending;
    int fallback = 0; // characters still to drop after a \u character
    bool highlightSeen = false;
    auto gather = [&] {
        if (!stretch.isEmpty()) {
            pending.append(stretch);
            stretch = QByteArrayView();
        }
    };
    auto flush = [&] {
        if (!stretch.isEmpty())
            AddEncodedText(stretch);
        else if (!pending.isEmpty())
            AddEncodedText(pending);
        stretch = QByteArrayView();
        pending.truncate(0);
    };
    // One character of text, or one fallback character dropped.
    auto textByte = [&](char AByte) {
        if (fallback > 0) {
            --fallback;
            return;
        }
        gather();
        pending += AByte;
        highlightSeen = false;
    };
    auto character = [&](QChar AChar) {
        if (fallback > 0) {
            --fallback;
            return;
        }
        flush();
        AddTextElements(QString(AChar));
    };

    // Groups nested too deep for a group of their own stay in the text with
    // their braces: the attributes each began with, outermost first, so that
    // its formatting ends with it. Past as many again, groups are counted
    // only, and end with the group around them that is followed.
    std::vector<TQxRTFElementAttribute> deepGroups;
    int deeper = 0;
    auto brace = [&](char ABrace) {
        flush();
        fallback = 0;
        highlightSeen = false;
        if (ABrace == '{') {
            if (deepGroups.size() < size_t(limits::MaxRtfGroupDepth))
                deepGroups.push_back(FAttr);
            else
                ++deeper;
        } else if (deeper > 0) {
            --deeper;
        } else if (!deepGroups.empty()) {
            FAttr = std::move(deepGroups.back());
            deepGroups.pop_back();
        }
    };

    const char *p = s.constData();
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c != '\\') {
            if (c == '\r' || c == '\n' || c == '\0') {
                // Line ends of the file are not text.
                ++i;
            } else if (c == '{' || c == '}') {
                brace(c);
                ++i;
            } else if (c == '\t') {
                if (fallback > 0) {
                    --fallback;
                } else {
                    flush();
                    AddTabElement();
                }
                ++i;
            } else {
                qsizetype j = i;
                while (j < n && p[j] != '\\' && p[j] != '\r' && p[j] != '\n' && p[j] != '\t' && p[j] != '\0'
                       && p[j] != '{' && p[j] != '}')
                    ++j;
                const qsizetype dropped = std::min<qsizetype>(fallback, j - i);
                fallback -= int(dropped);
                if (j - i > dropped) {
                    const QByteArrayView text(p + i + dropped, j - i - dropped);
                    if (stretch.isEmpty() && pending.isEmpty()) {
                        stretch = text;
                    } else {
                        gather();
                        pending.append(text);
                    }
                    highlightSeen = false;
                }
                i = j;
            }
            continue;
        }
        if (i + 1 >= n)
            break;
        const char d = p[i + 1];
        if (rtf::isLetter(d)) {
            const rtf::TWord word = rtf::readWord(s, i + 1);
            i = word.End;
            flush();
            // A word ends the characters that stand in for a \u character.
            fallback = 0;
            if (word.Name == "u") {
                if (!word.HasParam)
                    continue;
                // Writers store code units above 32767 as negative numbers.
                const long long unit = word.Param < 0 ? word.Param + 65536LL : word.Param;
                if (unit >= 0)
                    AddTextElements(QString(QChar(char16_t(unit & 0xFFFF))));
                fallback = FAttr.reuc;
                continue;
            }
            ControlWord(word.Name, word.HasParam, word.Param, highlightSeen);
        } else if (d == '\'') {
            const int high = i + 2 < n ? rtf::hexValue(p[i + 2]) : -1;
            const int low = i + 3 < n ? rtf::hexValue(p[i + 3]) : -1;
            if (high >= 0 && low >= 0) {
                textByte(char(high * 16 + low));
                i += 4;
            } else {
                i += 2;
            }
        } else if (d == '\\' || d == '{' || d == '}') {
            textByte(d);
            i += 2;
        } else if (d == '\r' || d == '\n') {
            flush();
            fallback = 0;
            AddLineBreak(true);
            i += 2;
        } else if (d == '~') {
            character(QChar(u'\u00A0'));
            i += 2;
        } else if (d == '_') {
            character(QChar(u'\u2011'));
            i += 2;
        } else {
            // Other symbols (\-, \*, \|, \:) are marks without text.
            i += 2;
        }
    }
    flush();
    // Groups the piece ends in end with it.
    if (!deepGroups.empty())
        FAttr = std::move(deepGroups.front());
    FCapturing = capturing;
}

} // namespace qx::formats
