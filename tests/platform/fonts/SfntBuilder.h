/*
 * Builds big-endian sfnt bytes for tests: be16 and be32 write integers, directory and tableData
 * lay out one face, and buildSfnt and buildCollection join faces into a file. The table helpers
 * write only the fields the reader tests look at and leave the rest zero. Checksums and the
 * binary-search fields of each header are written as zero. Table data is padded to four bytes, and
 * each directory offset counts that padding while its length does not.
 */
#pragma once
// Small TrueType files built in code: just the tables a test needs, with the
// values it pins, so that edge cases do not depend on an installed font.
#include "platform/fonts/TrueTypeReader.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <utility>

namespace qx::fonts::testing {

inline QByteArray be16(uint32_t v)
{
    // Keeps only the low 16 bits, high byte first: be16(0x1234) gives bytes 0x12, 0x34.
    QByteArray b(2, '\0');
    b[0] = char((v >> 8) & 0xFF);
    b[1] = char(v & 0xFF);
    return b;
}

inline QByteArray be32(uint32_t v)
{
    // The high half goes first: be32(0x00010000) gives 00 01 00 00.
    return be16(v >> 16) + be16(v & 0xFFFF);
}

using SfntTables = QList<std::pair<uint32_t, QByteArray>>;

namespace detail {
// The offset table and directory of one face whose table data starts at dataStart.
inline QByteArray directory(const SfntTables &tables, uint32_t dataStart, uint32_t &dataSize)
{
    // Version 0x00010000, then numTables, then searchRange, entrySelector and rangeShift as zero.
    QByteArray out = be32(0x00010000) + be16(tables.size()) + be16(0) + be16(0) + be16(0);
    dataSize = 0;
    for (const auto &[tag, bytes] : tables) {
        // Each entry holds tag, a zero checksum, dataStart plus the padded sizes so far, and the
        // unpadded length.
        out += be32(tag) + be32(0) + be32(dataStart + dataSize) + be32(bytes.size());
        // Rounds up to a multiple of four, as tableData pads: a 54-byte 'head' takes 56.
        dataSize += (bytes.size() + 3) & ~3;
    }
    return out;
}

inline QByteArray tableData(const SfntTables &tables)
{
    QByteArray out;
    for (const auto &entry : tables) {
        out += entry.second;
        // Adds (4 - size % 4) % 4 zero bytes: 2 after a 54-byte table, none after a 36-byte one.
        out += QByteArray((4 - entry.second.size() % 4) % 4, '\0');
    }
    return out;
}
} // namespace detail

inline QByteArray buildSfnt(const SfntTables &tables)
{
    uint32_t size = 0;
    // Data begins after the 12-byte offset table and 16 bytes per entry: 28 for one table.
    const uint32_t start = 12 + 16 * tables.size();
    return detail::directory(tables, start, size) + detail::tableData(tables);
}

inline QByteArray buildCollection(const QList<SfntTables> &faces)
{
    // Collection header: tag, version 1.0, face count, then one 4-byte offset per face.
    QByteArray header = be32(kTagTtcf) + be32(0x00010000) + be32(faces.size());
    // The first face's directory begins right after that header: at 20 for two faces.
    uint32_t at = 12 + 4 * faces.size();
    QByteArray body;
    for (const SfntTables &face : faces) {
        header += be32(at);
        uint32_t dataSize = 0;
        const uint32_t dirSize = 12 + 16 * face.size();
        body += detail::directory(face, at + dirSize, dataSize) + detail::tableData(face);
        // The next face starts after this face's directory and padded data.
        at += dirSize + dataSize;
    }
    return header + body;
}

inline QByteArray headTable(uint16_t unitsPerEm)
{
    // 54 bytes with unitsPerEm at offset 18.
    return QByteArray(18, '\0') + be16(unitsPerEm) + QByteArray(34, '\0');
}

inline QByteArray hheaTable(uint16_t numberOfHMetrics)
{
    // 36 bytes with numberOfHMetrics at offset 34.
    return QByteArray(34, '\0') + be16(numberOfHMetrics);
}

inline QByteArray hmtxTable(const QList<uint16_t> &advances)
{
    QByteArray out;
    // Each metric is the advance followed by a zero left side bearing.
    for (const uint16_t a : advances)
        out += be16(a) + be16(0);
    return out;
}

struct CmapSegment
{
    uint16_t start;
    uint16_t end;
    int16_t delta;
    uint16_t rangeOffset;
};

// A format-4 subtable; segments as given (the caller adds the final 0xFFFF one).
inline QByteArray format4(const QList<CmapSegment> &segments, const QList<uint16_t> &glyphIds = {})
{
    const uint32_t n = segments.size();
    QByteArray arrays;
    for (const auto &s : segments)
        arrays += be16(s.end);
    // The reserved pad word between the end codes and the start codes.
    arrays += be16(0);
    for (const auto &s : segments)
        arrays += be16(s.start);
    for (const auto &s : segments)
        arrays += be16(uint16_t(s.delta));
    for (const auto &s : segments)
        arrays += be16(s.rangeOffset);
    for (const uint16_t g : glyphIds)
        arrays += be16(g);
    // Format, length (14 header bytes plus the arrays), language, segCountX2, then the three
    // search fields as zero.
    return be16(4) + be16(14 + arrays.size()) + be16(0) + be16(2 * n) + be16(0) + be16(0) + be16(0) + arrays;
}

struct CmapGroup
{
    uint32_t start;
    uint32_t end;
    uint32_t startGlyph;
};

inline QByteArray format12(const QList<CmapGroup> &groups)
{
    QByteArray body;
    for (const auto &g : groups)
        body += be32(g.start) + be32(g.end) + be32(g.startGlyph);
    // Format 12, reserved, length (16 header bytes plus 12 per group), language, group count.
    return be16(12) + be16(0) + be32(16 + body.size()) + be32(0) + be32(groups.size()) + body;
}

struct CmapRecord
{
    uint16_t platform;
    uint16_t encoding;
    QByteArray subtable;
};

// A 'cmap' whose records point at their subtables in order.
inline QByteArray cmapTable(const QList<CmapRecord> &records)
{
    QByteArray head = be16(0) + be16(records.size());
    QByteArray body;
    // Subtable offsets count from the start of the 'cmap': 4 header bytes plus 8 per record, so 12
    // with one record.
    const uint32_t start = 4 + 8 * records.size();
    for (const auto &r : records) {
        head += be16(r.platform) + be16(r.encoding) + be32(start + body.size());
        body += r.subtable;
    }
    return head + body;
}

} // namespace qx::fonts::testing
