#pragma once
// Bounds-checked access to the tables of a TrueType font or collection file.
// Font files are outside input and may be damaged: every read is checked
// against the bytes there, and a table or field that does not fit is reported
// as missing rather than read past its end.
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <optional>

namespace qx::fonts {

// A table tag, its four characters in reading order ('cmap' -> 0x636D6170).
constexpr uint32_t fontTag(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8)
           | uint32_t(uint8_t(d));
}

inline constexpr uint32_t kTagCmap = fontTag('c', 'm', 'a', 'p');
inline constexpr uint32_t kTagHead = fontTag('h', 'e', 'a', 'd');
inline constexpr uint32_t kTagHhea = fontTag('h', 'h', 'e', 'a');
inline constexpr uint32_t kTagHmtx = fontTag('h', 'm', 't', 'x');
inline constexpr uint32_t kTagGlyf = fontTag('g', 'l', 'y', 'f');
inline constexpr uint32_t kTagTtcf = fontTag('t', 't', 'c', 'f');
inline constexpr uint32_t kTagCff = fontTag('C', 'F', 'F', ' ');

// Big-endian fields; nullopt when the field does not lie wholly inside data.
std::optional<uint16_t> readU16(QByteArrayView data, int64_t offset);
std::optional<uint32_t> readU32(QByteArrayView data, int64_t offset);

// A collection file starts with the tag 'ttcf'.
bool isCollection(QByteArrayView file);
// The number of faces of a collection; nullopt when the file is not one or
// its header is cut short.
std::optional<uint32_t> collectionFaceCount(QByteArrayView file);

// The bytes of one table of a face (faceIndex is ignored for a single font).
// nullopt when the face or table is missing, or when the directory or the
// table's bytes reach beyond the file.
std::optional<QByteArrayView> findTable(QByteArrayView file, uint32_t faceIndex, uint32_t tag);

// unitsPerEm of a 'head' table; nullopt when the table is too short.
std::optional<uint16_t> readUnitsPerEm(QByteArrayView head);
// numberOfHMetrics of an 'hhea' table; nullopt when the table is too short.
std::optional<uint16_t> readNumberOfHMetrics(QByteArrayView hhea);

// The advance widths of an 'hmtx' table. Only the metrics that are really
// there count: a numberOfHMetrics beyond the table's end is cut down to it.
class HorizontalMetrics
{
public:
    HorizontalMetrics(QByteArrayView hmtx, uint16_t numberOfHMetrics);
    // Metrics present (at most numberOfHMetrics).
    uint32_t count() const { return m_count; }
    // The advance of a glyph; glyphs at or beyond the last metric share its
    // advance. nullopt when the table holds no metric at all.
    std::optional<uint16_t> advance(uint32_t glyph) const;

private:
    QByteArrayView m_hmtx;
    uint32_t m_count = 0;
};

// The offset, inside 'cmap', of the Unicode subtable to use: the first
// (3, 1) record wins; without one, the last (3, 0) record counts. nullopt when
// neither exists, or when the chosen offset is 0, odd or beyond the table.
std::optional<uint32_t> chooseUnicodeSubtable(QByteArrayView cmap);

// The highest code point Unicode has.
inline constexpr uint32_t kLastCodePoint = 0x10FFFF;

struct CharGlyph
{
    uint32_t code = 0;
    uint16_t glyph = 0;
    friend bool operator==(const CharGlyph &, const CharGlyph &) = default;
};

// Every code of a format-4 subtable at offset in 'cmap', with its glyph id,
// codes ascending. nullopt when the subtable is not format 4 or its segment
// arrays do not fit in the table. A glyphIdArray entry outside the table
// gives glyph 0. Segments that run backwards or overlap earlier ones add only
// codes above those already listed, so each code appears once and a damaged
// table costs no more than 65536 entries.
std::optional<QList<CharGlyph>> readCmapFormat4(QByteArrayView cmap, uint32_t offset);

// The offset, inside 'cmap', of a format-12 subtable for the whole Unicode
// range: (3, 10) first, then (0, 6) and (0, 4). nullopt when there is none
// or its offset does not lie inside the table.
std::optional<uint32_t> chooseFullUnicodeSubtable(QByteArrayView cmap);

// Every code of a format-12 subtable at offset in 'cmap', with its glyph id,
// codes ascending. nullopt when the subtable is not format 12 or its header
// does not fit. Groups past the table's end are left out; codes above
// U+10FFFF, glyph ids above 65535 and groups that run backwards or overlap
// earlier ones add nothing, so each code appears once.
std::optional<QList<CharGlyph>> readCmapFormat12(QByteArrayView cmap, uint32_t offset);

// The character map of a 'cmap' table as the PDF writer reads it: the
// format-4 subtable chosen by chooseUnicodeSubtable for the Basic
// Multilingual Plane, and the codes above U+FFFF from the format-12
// subtable, which alone gives every code when there is no format-4 one.
// nullopt when neither can be read.
std::optional<QList<CharGlyph>> readUnicodeCharMap(QByteArrayView cmap);

} // namespace qx::fonts
