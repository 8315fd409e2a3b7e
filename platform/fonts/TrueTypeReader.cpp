/*
 * Reads big-endian fields, table slices and character maps out of font bytes held in a
 * QByteArrayView, without copying them. Every read goes through fits, which checks offset and size
 * against the view. A read that fails gives nullopt, and callers pass that up. findTable turns a
 * file and a face index into a table slice, and the cmap functions take such a slice.
 * readUnicodeCharMap picks the format-4 and format-12 subtables and joins their lists.
 */
#include "platform/fonts/TrueTypeReader.h"

#include <algorithm>

namespace qx::fonts {

namespace {

// Compares size with the room left after offset instead of adding the two, so huge offsets or
// sizes cannot overflow.
bool fits(QByteArrayView data, int64_t offset, int64_t size)
{
    return offset >= 0 && size >= 0 && offset <= data.size() && size <= data.size() - offset;
}

uint8_t byteAt(QByteArrayView data, int64_t offset)
{
    // Goes through uint8_t so that a byte of 0x80 or above is not sign-extended into the shifted
    // result.
    return static_cast<uint8_t>(data[offset]);
}

} // namespace

std::optional<uint16_t> readU16(QByteArrayView data, int64_t offset)
{
    if (!fits(data, offset, 2))
        return std::nullopt;
    return static_cast<uint16_t>((byteAt(data, offset) << 8) | byteAt(data, offset + 1));
}

std::optional<uint32_t> readU32(QByteArrayView data, int64_t offset)
{
    if (!fits(data, offset, 4))
        return std::nullopt;
    return (uint32_t(byteAt(data, offset)) << 24) | (uint32_t(byteAt(data, offset + 1)) << 16)
           | (uint32_t(byteAt(data, offset + 2)) << 8) | uint32_t(byteAt(data, offset + 3));
}

bool isCollection(QByteArrayView file)
{
    return readU32(file, 0) == kTagTtcf;
}

std::optional<uint32_t> collectionFaceCount(QByteArrayView file)
{
    if (!isCollection(file))
        return std::nullopt;
    return readU32(file, 8);
}

std::optional<QByteArrayView> findTable(QByteArrayView file, uint32_t faceIndex, uint32_t tag)
{
    int64_t directory = 0;
    if (isCollection(file)) {
        const auto count = collectionFaceCount(file);
        if (!count || faceIndex >= *count)
            return std::nullopt;
        // A collection header holds 'ttcf', a version, the face count at 8, and one 32-bit
        // directory offset per face from 12. Face 2's offset is at 20.
        const auto at = readU32(file, 12 + int64_t(faceIndex) * 4);
        if (!at)
            return std::nullopt;
        directory = *at;
    }
    const auto numTables = readU16(file, directory + 4);
    if (!numTables)
        return std::nullopt;
    // Records of 16 bytes (tag, checksum, offset, length) follow the 12-byte directory header, so
    // record 3 lies at directory + 60. Table offsets count from the file's start, in a collection
    // too.
    for (int64_t i = 0; i < *numTables; ++i) {
        const int64_t record = directory + 12 + i * 16;
        const auto recordTag = readU32(file, record);
        if (!recordTag)
            return std::nullopt; // the directory runs past the file
        if (*recordTag != tag)
            continue;
        const auto offset = readU32(file, record + 8);
        const auto length = readU32(file, record + 12);
        if (!offset || !length || !fits(file, *offset, *length))
            return std::nullopt;
        return file.sliced(*offset, *length);
    }
    return std::nullopt;
}

std::optional<uint16_t> readUnitsPerEm(QByteArrayView head)
{
    return readU16(head, 18);
}

std::optional<uint16_t> readNumberOfHMetrics(QByteArrayView hhea)
{
    return readU16(hhea, 34);
}

// Each long metric is 4 bytes, the advance and then the left side bearing. A numberOfHMetrics of
// 500 with a 1200-byte table keeps 300.
HorizontalMetrics::HorizontalMetrics(QByteArrayView hmtx, uint16_t numberOfHMetrics)
    : m_hmtx(hmtx), m_count(std::min<uint32_t>(numberOfHMetrics, uint32_t(hmtx.size() / 4)))
{
}

std::optional<uint16_t> HorizontalMetrics::advance(uint32_t glyph) const
{
    if (m_count == 0)
        return std::nullopt;
    // Glyph ids past the last metric read that metric's advance. m_count is above 0 here, so
    // m_count - 1 cannot wrap.
    return readU16(m_hmtx, int64_t(std::min(glyph, m_count - 1)) * 4);
}

namespace {

// Calls visit(platform, encoding, offset) for each encoding record of a
// 'cmap' table until it answers false; records past the table's end do not
// exist.
template <class Visit>
void forEachEncodingRecord(QByteArrayView cmap, Visit visit)
{
    // The cmap header holds a version and numTables. The 8-byte records (platform, encoding,
    // 32-bit offset) start at 4, and the first record that cannot be read ends the walk.
    const auto numTables = readU16(cmap, 2);
    for (int64_t i = 0; numTables && i < *numTables; ++i) {
        const int64_t record = 4 + i * 8;
        const auto platform = readU16(cmap, record);
        const auto encoding = readU16(cmap, record + 2);
        const auto offset = readU32(cmap, record + 4);
        if (!platform || !encoding || !offset || !visit(*platform, *encoding, *offset))
            return;
    }
}

} // namespace

std::optional<uint32_t> chooseUnicodeSubtable(QByteArrayView cmap)
{
    std::optional<uint32_t> chosen;
    forEachEncodingRecord(cmap, [&](uint16_t platform, uint16_t encoding, uint32_t offset) {
        // Every (3, 0) seen overwrites chosen. A (3, 1) also overwrites it, and its false answer
        // stops the walk at once.
        if (platform == 3 && (encoding == 1 || encoding == 0))
            chosen = offset;
        return !(platform == 3 && encoding == 1);
    });
    if (!chosen || *chosen == 0 || (*chosen & 1) || *chosen >= uint32_t(cmap.size()))
        return std::nullopt;
    return chosen;
}

std::optional<QList<CharGlyph>> readCmapFormat4(QByteArrayView cmap, uint32_t offset)
{
    if (readU16(cmap, offset) != 4)
        return std::nullopt;
    const auto segCountX2 = readU16(cmap, int64_t(offset) + 6);
    if (!segCountX2)
        return std::nullopt;
    // After the format word come segCountX2 at 6, endCodes at 14, a 2-byte pad, then startCodes,
    // idDeltas and idRangeOffsets. With segCount 3 at offset o, these start at o+14, o+22, o+28
    // and o+34 and end at o+40.
    const int64_t segCount = *segCountX2 / 2;
    const int64_t endCodes = int64_t(offset) + 14;
    const int64_t startCodes = endCodes + segCount * 2 + 2; // reservedPad between
    const int64_t idDeltas = startCodes + segCount * 2;
    const int64_t idRangeOffsets = idDeltas + segCount * 2;
    // One check covers all four arrays, so the readU16 results dereferenced in the loop below are
    // always present.
    if (!fits(cmap, endCodes, idRangeOffsets + segCount * 2 - endCodes))
        return std::nullopt;

    QList<CharGlyph> result;
    int64_t next = 0; // the lowest code not yet listed
    for (int64_t i = 0; i < segCount; ++i) {
        const uint16_t endCode = *readU16(cmap, endCodes + i * 2);
        const uint16_t startCode = *readU16(cmap, startCodes + i * 2);
        const uint16_t idDelta = *readU16(cmap, idDeltas + i * 2);
        const int64_t rangeAt = idRangeOffsets + i * 2;
        const uint16_t idRangeOffset = *readU16(cmap, rangeAt);
        // Starting at next drops codes an earlier segment already listed: after [0x20, 0x7E], a
        // segment [0x50, 0x90] adds only 0x7F to 0x90. A segment whose endCode is below its
        // startCode lists nothing. c is 64-bit, so an endCode of 0xFFFF still ends the loop.
        for (int64_t c = std::max<int64_t>(startCode, next); c <= endCode; ++c) {
            uint16_t glyph = 0;
            if (idRangeOffset == 0) {
                // The sum wraps modulo 65536: code 0x41 with idDelta 0xFFE3 gives 0x10024, which
                // is kept as glyph 0x24.
                glyph = static_cast<uint16_t>(c + idDelta);
            } else {
                // idRangeOffset counts bytes from its own entry to the glyph id of startCode. A
                // zero word means no glyph, and a word outside the table leaves glyph 0.
                const auto word = readU16(cmap, rangeAt + idRangeOffset + (c - startCode) * 2);
                if (word && *word != 0)
                    glyph = static_cast<uint16_t>(*word + idDelta);
            }
            result.append({static_cast<uint32_t>(c), glyph});
        }
        next = std::max<int64_t>(next, int64_t(endCode) + 1);
    }
    return result;
}

std::optional<uint32_t> chooseFullUnicodeSubtable(QByteArrayView cmap)
{
    // Lower ranks are preferred.
    const auto rank = [](uint16_t platform, uint16_t encoding) -> int {
        if (platform == 3 && encoding == 10)
            return 0;
        if (platform == 0 && encoding == 6)
            return 1;
        if (platform == 0 && encoding == 4)
            return 2;
        return -1;
    };
    std::optional<uint32_t> chosen;
    // Rank 3 is above every real rank, so the first ranked record qualifies. A later record
    // replaces it only with a strictly lower rank.
    int chosenRank = 3;
    forEachEncodingRecord(cmap, [&](uint16_t platform, uint16_t encoding, uint32_t offset) {
        const int r = rank(platform, encoding);
        if (r >= 0 && r < chosenRank && readU16(cmap, offset) == 12) {
            chosen = offset;
            chosenRank = r;
        }
        return true;
    });
    if (!chosen || *chosen >= uint32_t(cmap.size()))
        return std::nullopt;
    return chosen;
}

std::optional<QList<CharGlyph>> readCmapFormat12(QByteArrayView cmap, uint32_t offset)
{
    if (readU16(cmap, offset) != 12)
        return std::nullopt;
    // Format, reserved, length and language come first, then numGroups at 12. The 12-byte groups
    // (startCode, endCode, startGlyph) follow at 16.
    const auto numGroups = readU32(cmap, int64_t(offset) + 12);
    if (!numGroups)
        return std::nullopt;
    QList<CharGlyph> result;
    int64_t next = 0; // the lowest code not yet listed
    // The loop ends at the first group that cannot be read, so a huge numGroups costs no more than
    // the groups the table holds.
    for (int64_t i = 0; i < int64_t(*numGroups); ++i) {
        const int64_t group = int64_t(offset) + 16 + i * 12;
        const auto startCode = readU32(cmap, group);
        const auto endCode = readU32(cmap, group + 4);
        const auto startGlyph = readU32(cmap, group + 8);
        if (!startCode || !endCode || !startGlyph)
            break; // groups past the table's end do not exist
        const int64_t last = std::min<int64_t>(*endCode, kLastCodePoint);
        for (int64_t c = std::max<int64_t>(*startCode, next); c <= last; ++c) {
            // A group from U+1F600 to U+1F64F starting at glyph 900 gives U+1F610 glyph 916. Once
            // a glyph id passes 0xFFFF, every later code of the group would too.
            const int64_t glyph = int64_t(*startGlyph) + (c - *startCode);
            if (glyph > 0xFFFF)
                break;
            result.append({static_cast<uint32_t>(c), static_cast<uint16_t>(glyph)});
        }
        next = std::max<int64_t>(next, last + 1);
    }
    return result;
}

std::optional<QList<CharGlyph>> readUnicodeCharMap(QByteArrayView cmap)
{
    const auto bmpOffset = chooseUnicodeSubtable(cmap);
    std::optional<QList<CharGlyph>> bmp = bmpOffset ? readCmapFormat4(cmap, *bmpOffset) : std::nullopt;
    const auto fullOffset = chooseFullUnicodeSubtable(cmap);
    const std::optional<QList<CharGlyph>> full = fullOffset ? readCmapFormat12(cmap, *fullOffset) : std::nullopt;
    if (!bmp)
        return full;
    if (full) {
        // Both lists are ascending: the codes past the format-4 table's
        // last one follow it in order.
        const auto past = std::upper_bound(full->begin(), full->end(), std::max<uint32_t>(0xFFFF, bmp->isEmpty() ? 0 : bmp->back().code),
                                           [](uint32_t code, const CharGlyph &entry) { return code < entry.code; });
        bmp->append(QList<CharGlyph>(past, full->end()));
    }
    return bmp;
}

} // namespace qx::fonts
