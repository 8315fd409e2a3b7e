// Parsing of the mini-HTML markup into items. The markup is document text,
// so every step consumes input and every index is checked.
#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"

#include "pdf/core/PDFPictureFile.h"
#include "platform/core/DocumentPictures.h"
#include "platform/core/Limits.h"
#include "platform/text/Rounding.h"
#include "richtext/model/BitmapContainer.h"

#include <QColor>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace qx::pdf {

void TQxPDFGraphicsLibHTMLLine::Reset()
{
    FTextColor = 0xFF000000;
    FFontSize = -1;
    FFontStyle = {};
    FLineBreak = false;
    FHasImage = false;
    FFontName.clear();
    FIsURL = false;
    FText.clear();
    FURL.clear();
    FBackgroundColor = 0;
    FBitmapHeight = 0;
    FBitmapWidth = 0;
    FSuperscript = false;
    FSubscript = false;
    FTextAlign = gtaLeading;
    FOffset = 0;
    FBullet = false;
}

namespace {

int HexDigit(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

[[noreturn]] void RaiseConvertError(QStringView AValue)
{
    throw EQxPDFError(QStringLiteral("'%1' is not a valid color value").arg(AValue));
}

int HexByte(QStringView AValue, qsizetype AIndex, bool ADouble)
{
    const int hi = AIndex < AValue.size() ? HexDigit(AValue[AIndex]) : -1;
    const int lo = ADouble ? hi : (AIndex + 1 < AValue.size() ? HexDigit(AValue[AIndex + 1]) : -1);
    if (hi < 0 || lo < 0)
        RaiseConvertError(AValue);
    return hi * 16 + lo;
}

TAlphaColor HTMLToColor(QStringView AValue)
{
    const bool shortForm = AValue.size() == 4;
    const int r = shortForm ? HexByte(AValue, 1, true) : HexByte(AValue, 1, false);
    const int g = shortForm ? HexByte(AValue, 2, true) : HexByte(AValue, 3, false);
    const int b = shortForm ? HexByte(AValue, 3, true) : HexByte(AValue, 5, false);
    return 0xFF000000u | TAlphaColor(r) << 16 | TAlphaColor(g) << 8 | TAlphaColor(b);
}

TAlphaColor TextToColor(QStringView AValue)
{
    const QColor color = QColor::fromString(AValue.trimmed());
    return color.isValid() ? TAlphaColor(color.rgba()) : 0xFF000000u;
}

TAlphaColor ColorOf(QStringView AValue)
{
    return AValue.startsWith(u'#') ? HTMLToColor(AValue) : TextToColor(AValue);
}

// The character references of the markup. The first group is recognised in
// any letter case, the second only in lower case, as writers of the markup
// produce them.
const std::pair<QString, QString> CaseFreeReferences[] = {
    {QStringLiteral("&amp;"), QStringLiteral("&")},      {QStringLiteral("&quot;"), QStringLiteral("\"")},
    {QStringLiteral("&sect;"), QStringLiteral("\u00A7")}, {QStringLiteral("&permil;"), QStringLiteral("\u2030")},
    {QStringLiteral("&reg;"), QStringLiteral("\u00AE")},  {QStringLiteral("&copy;"), QStringLiteral("\u00A9")},
    {QStringLiteral("&para;"), QStringLiteral("\u00B6")}, {QStringLiteral("&trade;"), QStringLiteral("\u2122")},
    {QStringLiteral("&euro;"), QStringLiteral("\u20AC")}, {QStringLiteral("&pound;"), QStringLiteral("\u00A3")},
    {QStringLiteral("&dollar;"), QStringLiteral("$")},
};
const std::pair<QString, QString> LowerCaseReferences[] = {
    {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
    {QStringLiteral("&lt;"), QStringLiteral("<")},
    {QStringLiteral("&gt;"), QStringLiteral(">")},
};

// Tag and attribute names are ASCII: only ASCII letters are raised, so the
// raised copy keeps every character at its index in the tag and attribute
// values can be read from the original at the positions found in the copy
// (a full case mapping turns "\u00DF" into "SS" and moves everything after it).
QString AsciiUpper(QStringView AText)
{
    QString result(AText.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const QChar ch : AText) {
        const char16_t c = ch.unicode();
        *out++ = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
    }
    return result;
}

// A tag as the parser reads it: its text, a copy with only the ASCII
// letters raised (so every character keeps its index), and where its double
// quotes are. An attribute is found when its name occurs in the raised text
// outside every quoted value (a font named "Noto Color Emoji" must not pass
// for a COLOR attribute); its value lies between the next two double
// quotes, with its character references decoded. Every tag of a document
// passes through here, so short tags need no allocation.
class TTagText {
public:
    explicit TTagText(QStringView ATag) : FTag(ATag)
    {
        FUpper.resize(ATag.size());
        QChar *out = FUpper.data();
        for (qsizetype i = 0; i < ATag.size(); ++i) {
            const char16_t c = ATag[i].unicode();
            *out++ = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
            if (c == u'"')
                FQuotes.append(i);
        }
    }
    TTagText(const TTagText &) = delete;
    TTagText &operator=(const TTagText &) = delete;

    QStringView Tag() const { return FTag; }
    QStringView Upper() const { return QStringView(FUpper.constData(), FUpper.size()); }

    // The first position at or after AFrom where AName begins outside a
    // quoted value; -1 when there is none.
    qsizetype IndexOutsideQuotes(QStringView AName, qsizetype AFrom = 0) const
    {
        if (AName.isEmpty())
            return -1;
        const QStringView upper = Upper();
        const QChar first = AName.front();
        const QStringView tail = AName.mid(1);
        // Candidates are found by their first letter with the library's
        // vectorised character search: every tag is scanned for several
        // names, and most of its characters start none of them.
        const qsizetype last = upper.size() - AName.size();
        for (qsizetype at = std::max<qsizetype>(AFrom, 0); at <= last; ++at) {
            at = upper.indexOf(first, at);
            if (at < 0 || at > last)
                return -1;
            if (upper.mid(at + 1, tail.size()) != tail)
                continue;
            const qsizetype quotesBefore =
                std::lower_bound(FQuotes.cbegin(), FQuotes.cend(), at) - FQuotes.cbegin();
            if (quotesBefore % 2 == 0)
                return at;
        }
        return -1;
    }

    // The text between the first two double quotes from AFrom on, of the
    // tag or of its raised copy, undecoded; false when there are not two.
    bool QuotedText(qsizetype AFrom, bool AKeepCase, QStringView &AText) const
    {
        const auto open = std::lower_bound(FQuotes.cbegin(), FQuotes.cend(), AFrom);
        if (open == FQuotes.cend() || open + 1 == FQuotes.cend())
            return false;
        AText = (AKeepCase ? FTag : Upper()).mid(*open + 1, *(open + 1) - *open - 1);
        return true;
    }

private:
    QStringView FTag;
    QVarLengthArray<QChar, 160> FUpper;
    QVarLengthArray<qsizetype, 16> FQuotes;
};

// The decoded value between the first two double quotes from AFrom on;
// empty when there are not two.
QString QuotedValue(const TTagText &ATag, qsizetype AFrom, bool AKeepCase)
{
    QStringView text;
    return ATag.QuotedText(AFrom, AKeepCase, text) ? DecodeHTMLReferences(text) : QString();
}

// Whether the tag has the attribute; when it has, AUse is given its decoded
// value (empty when the value has no quotes). AValueSearchFrom, when given,
// is where the value's quotes are looked for instead of after the name.
template <class F>
bool UseAttribute(const TTagText &ATag, QStringView AName, bool AKeepCase, F &&AUse, qsizetype AValueSearchFrom = -1)
{
    const qsizetype at = ATag.IndexOutsideQuotes(AName);
    if (at < 0)
        return false;
    const qsizetype from = AValueSearchFrom >= 0 ? AValueSearchFrom : at + AName.size();
    QStringView text;
    if (!ATag.QuotedText(from, AKeepCase, text)) {
        AUse(QStringView());
    } else if (!text.contains(u'&')) {
        AUse(text);
    } else {
        const QString decoded = DecodeHTMLReferences(text);
        AUse(QStringView(decoded));
    }
    return true;
}

struct Attribute {
    bool Found = false;
    QString Value;
};

Attribute FindAttribute(const TTagText &ATag, QStringView AName, bool AKeepCase)
{
    Attribute attribute;
    attribute.Found = UseAttribute(ATag, AName, AKeepCase, [&](QStringView AValue) { attribute.Value = AValue.toString(); });
    return attribute;
}

TQxGraphicsTextAlign AlignOf(QStringView AValue, TQxGraphicsTextAlign ACurrent)
{
    TQxGraphicsTextAlign align = ACurrent;
    if (AValue.contains(u"RIGHT"))
        align = gtaTrailing;
    if (AValue.contains(u"LEFT"))
        align = gtaLeading;
    if (AValue.contains(u"CENTER"))
        align = gtaCenter;
    return align;
}

// The integer reading of HTMLAttributeToInt; AStrict also asks that nothing
// but the number is there.
bool ReadInt(QStringView AValue, int &AResult, bool AStrict)
{
    qsizetype i = 0;
    while (!AStrict && i < AValue.size() && AValue[i] == u' ')
        ++i;
    bool negative = false;
    if (i < AValue.size() && (AValue[i] == u'-' || AValue[i] == u'+'))
        negative = AValue[i++] == u'-';
    int base = 10;
    if (i < AValue.size() && AValue[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < AValue.size() && AValue[i] == u'0' && (AValue[i + 1] == u'x' || AValue[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    qint64 value = 0;
    qsizetype digits = 0;
    for (; i < AValue.size(); ++i, ++digits) {
        const int d = HexDigit(AValue[i]);
        if (d < 0 || d >= base)
            break;
        // Outside input: saturate rather than overflow.
        value = std::min<qint64>(value * base + d, std::numeric_limits<int>::max());
    }
    if (digits == 0 || (AStrict && i < AValue.size()))
        return false;
    AResult = int(negative ? -value : value);
    return true;
}

int AttributeToInt(QStringView AValue)
{
    int value = 0;
    return ReadInt(AValue, value, false) ? value : 0;
}

void ApplyFontAttributes(TQxPDFGraphicsLibHTMLLine &AItem, const TTagText &ATag, bool AParagraph)
{
    UseAttribute(ATag, u"ALIGN", false, [&](QStringView AValue) { AItem.FTextAlign = AlignOf(AValue, AItem.FTextAlign); });
    if (!AParagraph)
        UseAttribute(ATag, u"FACE", true, [&](QStringView AValue) { AItem.FFontName = AValue.toString(); });
    UseAttribute(ATag, u"INDENT", false, [&](QStringView AValue) { AItem.FOffset = float(AttributeToInt(AValue)); });
    if (AParagraph) {
        UseAttribute(ATag, u"BGCOLOR", false, [&](QStringView AValue) { AItem.FBackgroundColor = ColorOf(AValue); });
        return;
    }
    if (ATag.IndexOutsideQuotes(u"BULLET") >= 0)
        AItem.FBullet = true;
    UseAttribute(ATag, u" COLOR", false, [&](QStringView AValue) {
        if (!AValue.isEmpty())
            AItem.FTextColor = ColorOf(AValue);
    });
    UseAttribute(ATag, u"BGCOLOR", false, [&](QStringView AValue) {
        if (!AValue.isEmpty())
            AItem.FBackgroundColor = ColorOf(AValue);
    });
    const qsizetype size = ATag.IndexOutsideQuotes(u"SIZE");
    const qsizetype equals = size < 0 ? -1 : ATag.IndexOutsideQuotes(u"=", size);
    if (equals >= 0)
        UseAttribute(
            ATag, u"SIZE", false,
            [&](QStringView AValue) {
                if (AValue.isEmpty())
                    return;
                static constexpr int sizes[] = {8, 10, 12, 14, 16};
                const int value = AttributeToInt(AValue);
                AItem.FFontSize = value >= 1 && value <= 5 ? sizes[value - 1] : value;
            },
            equals);
}

void AppendPicture(const TTagText &ATag, TQxPDFGraphicsLibHTMLLines &AItems, TQxBitmapContainer *AContainer,
                   qx::DocumentPictures &APictures)
{
    const QString source = FindAttribute(ATag, u"SRC", true).Value;
    const TQxGraphicsTextAlign align = AlignOf(FindAttribute(ATag, u"ALIGN", false).Value, gtaLeading);
    const int w = AttributeToInt(FindAttribute(ATag, u"WIDTH", false).Value);
    const int h = AttributeToInt(FindAttribute(ATag, u"HEIGHT", false).Value);

    QImage picture;
    if (AsciiUpper(source).contains(u"FILE://")) {
        const QString fileName = source.mid(7);
        if (QFileInfo(fileName).isFile())
            picture = LoadPDFBitmapFile(fileName, APictures);
    }
    if (!source.contains(u':') && AContainer)
        picture = AContainer->FindBitmap(source);
    if (picture.isNull())
        return;

    const double pw = picture.width();
    const double ph = picture.height();
    double width = 0;
    double height = 0;
    if (w < 0 || h < 0) {
    } else if (w > 0 && h > 0) {
        width = w;
        height = h;
    } else if (w > 0) {
        width = w;
        height = qx::text::roundHalfEven(w / pw * ph);
    } else if (h > 0) {
        width = qx::text::roundHalfEven(h / ph * pw);
        height = h;
    } else {
        width = pw;
        height = ph;
    }
    auto item = std::make_unique<TQxPDFGraphicsLibHTMLImage>();
    item->FBitmap = picture;
    item->FBitmapWidth = float(width);
    item->FBitmapHeight = float(height);
    item->FTextAlign = align;
    AItems.push_back(std::move(item));
}

QString BulletFor(const QString &AListType)
{
    static const std::pair<const char16_t *, const char16_t *> bullets[] = {
        {u"CIRCLE", u"\u2022"}, {u"SQUARE", u"\u25AA"}, {u"STAR", u"\u2605"},
        {u"ARROW", u"\u2192"},  {u"TICK", u"\u2713"},
    };
    for (const auto &[type, bullet] : bullets)
        if (AListType == QStringView(type))
            return QString::fromUtf16(bullet) + u' ';
    return QStringLiteral("- ");
}

QChar UpperAt(QStringView AText, qsizetype AIndex)
{
    if (AIndex >= AText.size())
        return QChar();
    const char16_t c = AText[AIndex].unicode();
    return QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
}

} // namespace

QString DecodeHTMLReferences(QStringView AText)
{
    QString result;
    result.reserve(AText.size());
    qsizetype at = 0;
    while (at < AText.size()) {
        const qsizetype amp = AText.indexOf(u'&', at);
        if (amp < 0) {
            result.append(AText.mid(at));
            break;
        }
        result.append(AText.mid(at, amp - at));
        const QStringView rest = AText.mid(amp);
        const auto matches = [&](const std::pair<QString, QString> &ARef, Qt::CaseSensitivity ACase) {
            return rest.startsWith(ARef.first, ACase);
        };
        const std::pair<QString, QString> *found = nullptr;
        for (const auto &ref : CaseFreeReferences)
            if (!found && matches(ref, Qt::CaseInsensitive))
                found = &ref;
        for (const auto &ref : LowerCaseReferences)
            if (!found && matches(ref, Qt::CaseSensitive))
                found = &ref;
        if (found) {
            result.append(found->second);
            at = amp + found->first.size();
        } else {
            result.append(u'&');
            at = amp + 1;
        }
    }
    return result;
}

QString EscapeHTMLText(const QString &AText)
{
    const auto special = [](QChar ACh) { return ACh == u'&' || ACh == u'<' || ACh == u'>' || ACh == u'"'; };
    const auto first = std::find_if(AText.begin(), AText.end(), special);
    if (first == AText.end())
        return AText;
    QString result;
    result.reserve(AText.size() + 16);
    // Plain stretches are copied whole; most text has nothing to escape.
    const QChar *from = AText.constBegin();
    for (const QChar *at = first; at != AText.constEnd(); ++at) {
        if (!special(*at))
            continue;
        result.append(from, at - from);
        switch (at->unicode()) {
        case u'&': result += QLatin1String("&amp;"); break;
        case u'<': result += QLatin1String("&lt;"); break;
        case u'>': result += QLatin1String("&gt;"); break;
        default: result += QLatin1String("&quot;"); break;
        }
        from = at + 1;
    }
    result.append(from, AText.constEnd() - from);
    return result;
}

TAlphaColor HTMLColorToAlphaColor(const QString &AValue)
{
    return ColorOf(AValue);
}

int HTMLAttributeToInt(const QString &AValue)
{
    return AttributeToInt(AValue);
}

QString UnwrapHashMarker(const QString &AText)
{
    // A whole document passes through here: look for the rarer "#" and
    // check what precedes it, reading only, so that a document without the
    // marker is handed on shared rather than copied.
    qsizetype at = -1;
    for (qsizetype hash = AText.indexOf(u'#', 1); hash >= 0; hash = AText.indexOf(u'#', hash + 1)) {
        if (AText.at(hash - 1) == u'<') {
            at = hash - 1;
            break;
        }
    }
    if (at < 0)
        return AText;
    QString text = AText;
    text.remove(at, 1);
    const qsizetype close = text.indexOf(u'>', at);
    if (close >= 0)
        text.remove(close, 1);
    return text;
}

QString LineBreaksToHTML(const QString &AText, bool AToBreakTag)
{
    // The whole document passes through here: it is copied once, piece by
    // piece between the line-break characters, and not at all when it has
    // none.
    const QStringView text(AText);
    const auto isBreak = [](QChar ACh) { return ACh == u'\r' || ACh == u'\n'; };
    auto next = std::find_if(text.begin(), text.end(), isBreak);
    if (next == text.end())
        return AText;
    const QStringView tag = AToBreakTag ? QStringView(u"<BR>") : QStringView();
    QString result;
    result.reserve(text.size() + std::count(next, text.end(), u'\r') * tag.size());
    auto from = text.begin();
    while (next != text.end()) {
        result.append(QStringView(from, next));
        if (*next == u'\r')
            result.append(tag);
        from = next + 1;
        next = std::find_if(from, text.end(), isBreak);
    }
    result.append(QStringView(from, text.end()));
    return result;
}

namespace {

// A parse step over AText from APos on, moving APos past what it consumed;
// whole documents are parsed without copying the rest at every step.
void ParseHTMLStep(const QString &AText, qsizetype &APos, TQxPDFGraphicsLibHTMLLines &AItems,
                   TQxBitmapContainer *ABitmapContainer, qx::DocumentPictures &APictures)
{
    auto pending = std::make_unique<TQxPDFGraphicsLibHTMLLine>();
    bool link = false;
    QString linkTarget;
    bool hidden = false;
    QString bullet;
    QString listType;
    bool endOfStep = false;

    const auto appendBreak = [&] { AItems.push_back(std::make_unique<TQxPDFGraphicsLibHTMLLineBreak>()); };

    while (APos < AText.size() && !endOfStep) {
        const qsizetype open = AText.indexOf(u'<', APos);
        const qsizetype runLength = (open < 0 ? AText.size() : open) - APos;
        if (runLength > 0) {
            const QString run = DecodeHTMLReferences(QStringView(AText).mid(APos, runLength));
            APos += runLength;
            if (!hidden) {
                pending->FText = bullet + run;
                pending->FIsURL = link;
                pending->FHasImage = false;
                if (link) {
                    pending->FTextColor = 0xFF0000FF;
                    pending->FURL = linkTarget;
                    pending->FFontStyle |= fsUnderline;
                }
                AItems.push_back(std::move(pending));
                pending = std::make_unique<TQxPDFGraphicsLibHTMLLine>();
                if (!bullet.isEmpty()) {
                    appendBreak();
                    bullet.clear();
                }
            }
        }
        const QStringView rest = QStringView(AText).mid(APos);
        if (!rest.startsWith(u'<'))
            continue;
        if (rest.size() <= 2) {
            APos = AText.size();
            break;
        }

        const qsizetype close = rest.indexOf(u'>');
        const TTagText tag(close < 0 ? rest : rest.left(close + 1));
        const QStringView upper = tag.Upper();
        const bool closing = rest[1] == u'/' && rest.size() > 3;
        if (closing) {
            switch (UpperAt(rest, 2).unicode()) {
            case u'A':
                link = false;
                break;
            case u'B':
                if (rest[3] == u'>')
                    pending->FFontStyle &= ~TFontStyles(fsBold);
                break;
            case u'F':
                pending->Reset();
                break;
            case u'I':
                if (rest[3] == u'>')
                    pending->FFontStyle &= ~TFontStyles(fsItalic);
                else
                    endOfStep = true;
                break;
            case u'L':
            case u'P':
                appendBreak();
                endOfStep = true;
                break;
            case u'S': {
                const QChar next = UpperAt(rest, 3);
                if (next == u'U') {
                    pending->FSubscript = false;
                    pending->FSuperscript = false;
                } else if (next != u'H') {
                    pending->FFontStyle &= ~TFontStyles(fsStrikeOut);
                }
                break;
            }
            case u'U':
                pending->FFontStyle &= ~TFontStyles(fsUnderline | fsStrikeOut);
                break;
            case u'Z':
                hidden = false;
                break;
            default:
                break;
            }
        } else {
            const QChar second = UpperAt(rest, 2);
            switch (UpperAt(rest, 1).unicode()) {
            case u'A':
                if (tag.IndexOutsideQuotes(u"HREF") >= 0) {
                    linkTarget = FindAttribute(tag, u"HREF", true).Value;
                    link = true;
                }
                break;
            case u'B':
                if (upper.startsWith(u"<B>")) {
                    pending->FFontStyle |= fsBold;
                } else if (second == u'R') {
                    appendBreak();
                    endOfStep = true;
                }
                break;
            case u'F':
                ApplyFontAttributes(*pending, TTagText(tag.Tag().mid(5)), false);
                break;
            case u'H':
                if (second == u'R') {
                    auto rule = std::make_unique<TQxPDFGraphicsLibHTMLLineBreak>();
                    rule->FIsLine = true;
                    const Attribute color = FindAttribute(tag, u"COLOR", true);
                    rule->FLineColor = color.Found ? HTMLColorToAlphaColor(color.Value) : 0xFF000000u;
                    AItems.push_back(std::move(rule));
                    endOfStep = true;
                }
                break;
            case u'I':
                if (upper.startsWith(u"<I>")) {
                    pending->FFontStyle |= fsItalic;
                } else if (second == u'N') {
                    // The value follows an "x" attribute name; a value that is
                    // not a whole number leaves the indent as it was.
                    const qsizetype x = tag.IndexOutsideQuotes(u"X");
                    int offset = 0;
                    if (ReadInt(QuotedValue(tag, x + 2, false), offset, true))
                        pending->FOffset = float(offset);
                } else if (second == u'M') {
                    AppendPicture(TTagText(tag.Tag().mid(2)), AItems, ABitmapContainer, APictures);
                }
                break;
            case u'L': {
                bullet.clear();
                const Attribute type = FindAttribute(TTagText(tag.Tag().mid(2)), u"TYPE", false);
                if (type.Found)
                    listType = type.Value;
                bullet = BulletFor(listType);
                break;
            }
            case u'P':
                ApplyFontAttributes(*pending, TTagText(tag.Tag().mid(2)), true);
                break;
            case u'S':
                if (upper.startsWith(u"<S>"))
                    pending->FFontStyle |= fsStrikeOut;
                else if (upper.startsWith(u"<SUB>"))
                    pending->FSubscript = true;
                else if (upper.startsWith(u"<SUP>"))
                    pending->FSuperscript = true;
                break;
            case u'U':
                if (upper.startsWith(u"<U>"))
                    pending->FFontStyle |= fsUnderline;
                else
                    endOfStep = true;
                break;
            case u'Z':
                hidden = true;
                break;
            default:
                break;
            }
        }
        APos += tag.Tag().size();
    }
}

} // namespace

void ParseHTMLTags(QString &AText, TQxPDFGraphicsLibHTMLLines &AItems, TQxBitmapContainer *ABitmapContainer)
{
    qsizetype pos = 0;
    qx::DocumentPictures pictures;
    ParseHTMLStep(AText, pos, AItems, ABitmapContainer, pictures);
    AText.remove(0, pos);
}

struct TQxPDFGraphicsLibHTMLStepParser::TState {
    QString Text;
    TQxBitmapContainer *BitmapContainer = nullptr;
    // A picture file named again and again is read and decoded once.
    qx::DocumentPictures Pictures;
    qsizetype Pos = 0;
};

TQxPDFGraphicsLibHTMLStepParser::TQxPDFGraphicsLibHTMLStepParser(const QString &AHTML,
                                                                 TQxBitmapContainer *ABitmapContainer)
    : FState(std::make_unique<TState>())
{
    if (AHTML.size() > qx::limits::MaxMarkupChars)
        throw EQxPDFError(QStringLiteral("The text is too long to be drawn."));
    // References are decoded where text is taken, in runs and in attribute
    // values, and only once: a writer that escapes "&" as "&amp;" gets back
    // exactly what it escaped ("&amp;amp;" is the text "&amp;"), and a
    // decoded "&lt;" or "&quot;" can neither open a tag nor end a value.
    FState->Text = LineBreaksToHTML(UnwrapHashMarker(AHTML), true);
    FState->BitmapContainer = ABitmapContainer;
}

TQxPDFGraphicsLibHTMLStepParser::~TQxPDFGraphicsLibHTMLStepParser() = default;

bool TQxPDFGraphicsLibHTMLStepParser::AtEnd() const
{
    return FState->Pos >= FState->Text.size();
}

void TQxPDFGraphicsLibHTMLStepParser::Step(TQxPDFGraphicsLibHTMLLines &AItems)
{
    if (!AtEnd())
        ParseHTMLStep(FState->Text, FState->Pos, AItems, FState->BitmapContainer, FState->Pictures);
}

TQxPDFGraphicsLibHTMLLines TQxPDFGraphicsLibHTMLEngine::ParseHTML(const QString &AHTML,
                                                                  TQxBitmapContainer *ABitmapContainer)
{
    TQxPDFGraphicsLibHTMLStepParser parser(AHTML, ABitmapContainer);
    TQxPDFGraphicsLibHTMLLines items;
    while (!parser.AtEnd())
        parser.Step(items);
    return items;
}

} // namespace qx::pdf
