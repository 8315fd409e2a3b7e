#pragma once
// Types shared by every part of the PDF core: geometry, colours, the
// enumerations of the library interfaces, the character tables of fonts,
// the root of the counted interfaces and the error type.
#include "platform/core/Error.h"

#include <QDateTime>
#include <QFlags>
#include <QUuid>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qx::richtext {
class TQxBitmapContainer;
}

namespace qx::pdf {

// Pictures handed to the PDF core under names; the editor's container, so
// that an export and the editor share one kind.
using TQxBitmapContainer = qx::richtext::TQxBitmapContainer;

// 32-bit ARGB: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
// 0 means "no colour" throughout the PDF code.
using TAlphaColor = quint32;

// Single-precision geometry as the drawing interfaces use it. The rectangle
// is a plain record on purpose: a box may be given with Right < Left or
// Bottom < Top and must be written back exactly as given.
struct TPointF {
    float X = 0;
    float Y = 0;
    friend bool operator==(const TPointF &, const TPointF &) = default;
};

struct TSizeF {
    float Width = 0;
    float Height = 0;
    friend bool operator==(const TSizeF &, const TSizeF &) = default;
};

struct TRectF {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
    friend bool operator==(const TRectF &, const TRectF &) = default;
};

// Integer rectangle (font bounding boxes in 1/1000 em).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect &, const TRect &) = default;
};

// Margins of the header, footer and page-number bands, in points.
struct TQxMargins {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TQxMargins &, const TQxMargins &) = default;
};

using TQxPDFGraphicsLibPointArray = std::vector<TPointF>;
using TQxPDFGraphicsLibRectArray = std::vector<TRectF>;

enum TFontStyle : unsigned {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TQxPDFGraphicsLibImageType { itOriginal, itPNG, itJPG };

enum TQxPDFGraphicsLibLineBreakMode {
    bmLineBreakModeWordWrap,
    bmLineBreakModeCharacterWrap,
    bmLineBreakModeClip,
    bmLineBreakModeHeadTruncation,
    bmLineBreakModeMiddleTruncation,
    bmLineBreakModeTailTruncation,
};

enum TQxPDFGraphicsLibPathEndMode {
    pemFill,
    pemCloseFill,
    pemStroke,
    pemCloseStroke,
    pemFillStroke,
    pemCloseFillStroke,
};

enum TQxPDFLibStandard { pdfNone, pdfA1 };
enum TQxPDFLibPageOrientation { poPortrait, poLandscape };
enum TQxPDFLibPageNumber { pnNone, pnHeader, pnFooter };

enum TQxGraphicsTextAlign { gtaCenter, gtaLeading, gtaTrailing };
// How a text is ordered for drawing: by the bidirectional algorithm in the
// direction of its first strong character, or as one run in the direction
// given, as a caller that ordered a whole line hands over its runs.
enum TQxPDFGraphicsLibTextDirection { tdNatural, tdLeftToRight, tdRightToLeft };
enum TQxGraphicsFillKind { gfkNone, gfkSolid, gfkGradient, gfkTexture };
enum TQxGraphicsFillOrientation { gfoHorizontal, gfoVertical };
enum TQxGraphicsStrokeKind { gskNone, gskSolid, gskDash, gskDot, gskDashDot, gskDashDotDot };

enum TQxPDFLibPageSize {
    psA0, psA1, psA2, psA3, psA4, psA5, psA6, psA7, psA8,
    psB0, psB1, psB2, psB3, psB4, psB5, psB6, psB7, psB8, psB9, psB10,
    psC2, psC3, psC4, psC5, psC6, psD0,
    psSRA0, psSRA1, psSRA2, psSRA3, psSRA4, psRA0, psRA1, psRA2,
    psLetter, psLegal, psLedger, psTabloid, psExecutive, psANSIC, psANSID, psANSIE,
    psFoolscap, psSmallPost, psSheetAnd13Cap, psSheetAnd12Cap, psDemy, psLargePost,
    psSmallmedium, psMedium, psSmallRoyal, psRoyal, psImperial,
    psMetricCrownQuarto, psMetricCrownOctavo, psMetricLargeCrownQuarto,
    psMetricLargeCrownOctavo, psMetricDemyQuarto, psMetricDemyOctavo,
    psMetricRoyalQuarto, psMetricRoyalOctavo, psCustom,
};
inline constexpr int QxPDFLibPageSizeCount = psCustom + 1;

// Character codes (Unicode code points) a font maps, ascending; the
// capacity of v may exceed the count c of codes in use.
struct TQxPDFGraphicsLibFontCharArray {
    std::vector<uint32_t> v;
    int32_t c = 0;

    // Binary search for the insertion position of a code; the one's
    // complement of the index when the code is present.
    int FindPosition(uint32_t ACode) const;
    // Inserts keeping the order; the index, or a negative value when the
    // code was present already.
    int Insert(uint32_t ACode);
    // Index of the code, or -1.
    int IndexOf(uint32_t ACode) const;
};

// The character at AIndex of a text, a surrogate pair as one (a lone
// surrogate stands for itself); AIndex moves past it.
inline char32_t NextCodePoint(QStringView AText, qsizetype &AIndex)
{
    const QChar ch = AText[AIndex++];
    if (ch.isHighSurrogate() && AIndex < AText.size() && AText[AIndex].isLowSurrogate())
        return QChar::surrogateToUcs4(ch, AText[AIndex++]);
    return ch.unicode();
}

// Advance width (1/1000 em) and glyph id of one entry of a character table.
struct TQxPDFGraphicsLibFontCharWidth {
    uint16_t w = 0;
    uint16_t g = 0;
    int32_t i = 0;
};
static_assert(sizeof(TQxPDFGraphicsLibFontCharWidth) == 8);

// Parallel, index for index, to the font's character table.
using TQxPDFGraphicsLibFontCharWidths = std::vector<TQxPDFGraphicsLibFontCharWidth>;

// A font's character table with the width and glyph id of each code, made
// once per face and shared by every font object and the output writer, with
// an index by code so that a lookup costs two reads rather than a search.
class TQxPDFGraphicsLibFontCharTable {
public:
    TQxPDFGraphicsLibFontCharTable() = default;
    TQxPDFGraphicsLibFontCharTable(TQxPDFGraphicsLibFontCharArray AChars, TQxPDFGraphicsLibFontCharWidths AWidths);
    TQxPDFGraphicsLibFontCharTable(const TQxPDFGraphicsLibFontCharTable &) = delete;
    TQxPDFGraphicsLibFontCharTable &operator=(const TQxPDFGraphicsLibFontCharTable &) = delete;

    const TQxPDFGraphicsLibFontCharArray &Chars() const { return FChars; }
    const TQxPDFGraphicsLibFontCharWidths &Widths() const { return FWidths; }
    // Whether the table lists the code.
    bool Contains(char32_t ACode) const { return IndexOf(ACode) >= 0; }
    // The position of the code in Chars(), or -1. Every character measured
    // comes here, so for the Basic Multilingual Plane it stays two reads;
    // the codes above it are searched.
    int IndexOf(char32_t ACode) const
    {
        if (ACode > 0xFFFF)
            return IndexOfSupplementary(ACode);
        if (FBlocks.empty())
            return -1;
        const int32_t *block = FBlocks[ACode >> 8].get();
        return block ? block[ACode & 0xFF] : -1;
    }
    // The width entry of a listed code that has one; none otherwise.
    const TQxPDFGraphicsLibFontCharWidth *Find(char32_t ACode) const
    {
        const int index = IndexOf(ACode);
        return index >= 0 && static_cast<size_t>(index) < FWidths.size() ? &FWidths[static_cast<size_t>(index)]
                                                                          : nullptr;
    }

private:
    int IndexOfSupplementary(char32_t ACode) const;

    TQxPDFGraphicsLibFontCharArray FChars;
    TQxPDFGraphicsLibFontCharWidths FWidths;
    // 256 blocks of 256 codes; a block the font maps nothing of is not made.
    std::vector<std::unique_ptr<int32_t[]>> FBlocks;
    // Where the codes above U+FFFF begin in FChars.
    int FFirstSupplementary = 0;
};

// The characters actually drawn with a font: ascending, each once. It drives
// the widths, the ToUnicode map and subsetting.
class TQxPDFGraphicsLibUsedFontCharArray {
public:
    // Asked for every character written, so the 16-bit codes are also kept
    // as bits.
    bool Contains(int32_t AValue) const
    {
        if (AValue >= 0 && AValue <= 0xFFFF)
            return !FBits.empty() && (FBits[size_t(AValue) >> 6] >> (AValue & 63) & 1) != 0;
        return ContainsOther(AValue);
    }
    // Inserts the value in order when it is absent.
    void Add(int32_t AValue);
    void Clear()
    {
        FValues.clear();
        FBits.clear();
    }
    int Count() const { return static_cast<int>(FValues.size()); }
    bool IsEmpty() const { return FValues.empty(); }
    int32_t operator[](int AIndex) const { return FValues[static_cast<size_t>(AIndex)]; }
    int32_t First() const { return FValues.front(); }
    int32_t Last() const { return FValues.back(); }
    const std::vector<int32_t> &Values() const { return FValues; }
    auto begin() const { return FValues.begin(); }
    auto end() const { return FValues.end(); }

private:
    bool ContainsOther(int32_t AValue) const;

    std::vector<int32_t> FValues;
    std::vector<uint64_t> FBits;
};

// Root of the counted interfaces of the PDF core. An object "answers" an
// interface when it derives from it; interfaces derive virtually from this
// root so that any interface pointer can be cast to any other.
class IQxInterface {
public:
    virtual ~IQxInterface() = default;
};

namespace detail {
constexpr unsigned long long GUIDHex(const char *AText, int ACount)
{
    unsigned long long value = 0;
    for (int i = 0; i < ACount; ++i) {
        const char ch = AText[i];
        const unsigned digit = (ch >= '0' && ch <= '9')   ? unsigned(ch - '0')
                               : (ch >= 'A' && ch <= 'F') ? unsigned(ch - 'A' + 10)
                               : (ch >= 'a' && ch <= 'f') ? unsigned(ch - 'a' + 10)
                                                          : throw std::invalid_argument("GUID");
        value = value * 16 + digit;
    }
    return value;
}
} // namespace detail

// A GUID from its registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// checked at compile time.
constexpr QUuid QxGUID(const char (&AText)[39])
{
    using detail::GUIDHex;
    return QUuid(uint(GUIDHex(AText + 1, 8)), ushort(GUIDHex(AText + 10, 4)),
                 ushort(GUIDHex(AText + 15, 4)), uchar(GUIDHex(AText + 20, 2)),
                 uchar(GUIDHex(AText + 22, 2)), uchar(GUIDHex(AText + 25, 2)),
                 uchar(GUIDHex(AText + 27, 2)), uchar(GUIDHex(AText + 29, 2)),
                 uchar(GUIDHex(AText + 31, 2)), uchar(GUIDHex(AText + 33, 2)),
                 uchar(GUIDHex(AText + 35, 2)));
}

// GUID of an interface in the registry's text form: upper-case hexadecimal
// with braces and hyphens.
QString GUIDToString(const QUuid &AGUID);

// Dates of the document information and the metadata, always in UTC:
// PDFDateString gives 20210211143005Z, XMPDateString 2021-02-11T14:30:05Z.
QString PDFDateString(const QDateTime &ADate);
QString XMPDateString(const QDateTime &ADate);
// Decimal text of the value, padded on the left with "0" to AWidth characters.
QString PadNumber(qint64 AValue, int AWidth);
// Milliseconds of the time of day.
qint64 MillisecondsSinceMidnight(const QTime &ATime);

// Whether a text is markup for the mini-HTML engine: it contains "</",
// "/>" or "<BR>" in any letter case.
bool IsHTMLUnicode(const QString &AText);

// Errors of the PDF core carry a message in the platform's style.
class EQxPDFError : public qx::Error {
public:
    explicit EQxPDFError(const QString &AMessage);
    QString Message() const { return message(); }
};

} // namespace qx::pdf
