// TrueType table reader: table directories of fonts and collections, the cmap
// record choice, the format-4 and format-12 walks and the horizontal metrics,
// on arbitrary bytes. The first byte picks what the rest is taken for: a font
// file, a bare 'cmap' table, or an 'hmtx' table preceded by its
// numberOfHMetrics. Beyond "no crash, no hang" it checks the reader's promises:
// every table it hands out lies inside the input, a character table lists each
// code once in ascending order, and no more horizontal metrics count than the
// table holds.
// fuzz-link: qx_platform_fonts
#include "platform/fonts/TrueTypeReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace qx::fonts;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool inside(QByteArrayView part, QByteArrayView whole)
{
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void walkCmap(QByteArrayView cmap)
{
    if (const auto full = readUnicodeCharMap(cmap)) {
        check(full->size() <= qsizetype(kLastCodePoint) + 1);
        for (qsizetype i = 1; i < full->size(); ++i)
            check(full->at(i - 1).code < full->at(i).code && full->at(i).code <= kLastCodePoint);
    }
    const auto offset = chooseUnicodeSubtable(cmap);
    if (!offset)
        return;
    check(*offset != 0 && *offset % 2 == 0 && *offset < uint32_t(cmap.size()));
    const auto table = readCmapFormat4(cmap, *offset);
    if (!table)
        return;
    check(table->size() <= 0x10000);
    for (qsizetype i = 1; i < table->size(); ++i)
        check(table->at(i - 1).code < table->at(i).code);
}

void walkMetrics(QByteArrayView hmtx, uint16_t numberOfHMetrics)
{
    const HorizontalMetrics metrics(hmtx, numberOfHMetrics);
    check(metrics.count() <= numberOfHMetrics && metrics.count() <= uint32_t(hmtx.size() / 4));
    for (const uint32_t glyph : {0u, 1u, metrics.count(), 0xFFFFu})
        check(metrics.advance(glyph).has_value() == (metrics.count() > 0));
}

void walkFont(QByteArrayView file)
{
    const uint32_t faces = collectionFaceCount(file).value_or(1);
    // A damaged count may be huge; a few faces show every path.
    for (uint32_t face = 0; face < std::min<uint32_t>(faces, 4); ++face) {
        std::optional<uint16_t> numberOfHMetrics;
        for (const uint32_t tag : {kTagCmap, kTagHead, kTagHhea, kTagHmtx}) {
            const auto table = findTable(file, face, tag);
            if (!table)
                continue;
            check(inside(*table, file));
            if (tag == kTagCmap)
                walkCmap(*table);
            else if (tag == kTagHead)
                (void)readUnitsPerEm(*table);
            else if (tag == kTagHhea)
                numberOfHMetrics = readNumberOfHMetrics(*table);
            else
                walkMetrics(*table, numberOfHMetrics.value_or(0xFFFF));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        walkFont(rest);
        break;
    case 1:
        walkCmap(rest);
        break;
    default:
        if (const auto count = readU16(rest, 0))
            walkMetrics(rest.sliced(2), *count);
        break;
    }
    return 0;
}
