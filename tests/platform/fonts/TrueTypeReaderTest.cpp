/*
 * Tests the TrueType reading functions on tables built by SfntBuilder with pinned values, and on
 * one installed font. The cases cover choosing the Unicode cmap record, walking format-4 and
 * format-12 subtables, horizontal metrics, and finding tables in single fonts and collections.
 * Damaged offsets, counts and cut files must be rejected or read only within the bytes. Many
 * checks rely on the one-record cmapTable putting its subtable at offset 12.
 */
#include "SfntBuilder.h"
#include "TestFonts.h"
#include "platform/fonts/TrueTypeReader.h"

#include <gtest/gtest.h>

using namespace qx::fonts;
using namespace qx::fonts::testing;

namespace {

// Only the final segment; its delta of 1 maps 0xFFFF to glyph 0, since 0xFFFF + 1 wraps to 0.
const QByteArray kFinal = format4({{0xFFFF, 0xFFFF, 1, 0}});

QByteArray subtableAt(uint16_t marker)
{
    // A one-segment subtable whose single code tells which record was chosen.
    return format4({{marker, marker, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}});
}

// Yields the first code of the chosen subtable, or 0 when nothing is chosen or the subtable cannot
// be read; the markers used are nonzero, so 0 means no choice.
uint16_t chosenMarker(const QByteArray &cmap)
{
    const auto offset = chooseUnicodeSubtable(cmap);
    if (!offset)
        return 0;
    const auto table = readCmapFormat4(cmap, *offset);
    return table && !table->isEmpty() ? table->front().code : 0;
}

} // namespace

TEST(TrueTypeReader, ChoosesUnicodeRecord)
{
    struct Case
    {
        const char *name;
        QList<CmapRecord> records;
        uint16_t expected;
    };
    // Taken together: the first (3,1) wins and ends the search, failing that the last (3,0) wins,
    // and other platforms or a lone (3,10) give no choice.
    const Case cases[] = {
        {"(3,1) after (3,0) wins", {{3, 0, subtableAt(10)}, {3, 1, subtableAt(11)}}, 11},
        {"first (3,1) ends the search", {{3, 1, subtableAt(11)}, {3, 1, subtableAt(12)}}, 11},
        {"last of several (3,0)", {{3, 0, subtableAt(10)}, {1, 0, subtableAt(5)}, {3, 0, subtableAt(12)}}, 12},
        {"(3,0) after (3,1) is ignored", {{3, 1, subtableAt(11)}, {3, 0, subtableAt(10)}}, 11},
        {"no Microsoft record", {{0, 3, subtableAt(10)}, {1, 0, subtableAt(11)}}, 0},
        {"(3,10) alone is not used", {{3, 10, subtableAt(10)}}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chosenMarker(cmapTable(c.records)), c.expected) << c.name;
}

TEST(TrueTypeReader, RejectsBadSubtableOffsets)
{
    const QByteArray good = cmapTable({{3, 1, subtableAt(11)}});
    ASSERT_EQ(chooseUnicodeSubtable(good), 12u);
    struct Case
    {
        const char *name;
        uint32_t offset;
    };
    // An offset of zero, an odd one, one at the table's end and one far beyond are each refused.
    for (const Case &c : {Case{"zero", 0}, Case{"odd", 13}, Case{"at the end", uint32_t(good.size())},
                          Case{"far beyond", 0xFFFFFFF0u}}) {
        QByteArray cmap = good;
        // Bytes 8 to 11 are the first record's offset, after the 4-byte header and its platform
        // and encoding.
        cmap.replace(8, 4, be32(c.offset));
        EXPECT_FALSE(chooseUnicodeSubtable(cmap)) << c.name;
    }
    // A record count larger than the table: the search stops at the table's end.
    QByteArray overcounted = cmapTable({{3, 0, subtableAt(11)}});
    // Bytes 2 and 3 hold the record count.
    overcounted.replace(2, 2, be16(0xFFFF));
    EXPECT_EQ(chooseUnicodeSubtable(overcounted), 12u);
    // Two bytes hold the version but no count, so there is nothing to choose.
    EXPECT_FALSE(chooseUnicodeSubtable(QByteArray("\0\0", 2)));
}

TEST(TrueTypeReader, WalksFormat4Segments)
{
    // 'A'..'C' by delta, 'a'..'b' through glyphIdArray (second entry 0 stays 0),
    // 0x20 with a delta that wraps, and the final segment.
    const uint16_t segCount = 4;
    // Traced: 0x20 + (-0x20 + 3) gives 3; 'A' gives 0x41 + (36 - 0x41) = 36. For 'a', rangeOffset
    // 4 points from the third segment's rangeOffset word past the two left, onto glyphIdArray[0] =
    // 40, and adding delta 5 gives 45; 'b' reads the next entry, 0, which stays 0.
    const QByteArray sub = format4({{0x20, 0x20, int16_t(-0x20 + 3), 0},
                                    {0x41, 0x43, int16_t(36 - 0x41), 0},
                                    {0x61, 0x62, 5, uint16_t(2 * (segCount - 2))},
                                    {0xFFFF, 0xFFFF, 1, 0}},
                                   {40, 0});
    const QByteArray cmap = cmapTable({{3, 1, sub}});
    const auto table = readCmapFormat4(cmap, *chooseUnicodeSubtable(cmap));
    ASSERT_TRUE(table);
    const QList<CharGlyph> expected = {{0x20, 3},  {0x41, 36}, {0x42, 37}, {0x43, 38},
                                       {0x61, 45}, {0x62, 0},  {0xFFFF, 0}};
    EXPECT_EQ(*table, expected);
}

TEST(TrueTypeReader, DamagedFormat4StaysInside)
{
    // glyphIdArray entry addressed past the table's end gives glyph 0.
    const QByteArray pastEnd = cmapTable({{3, 1, format4({{0x61, 0x63, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {7})}});
    // With two segments, rangeOffset 4 from the first segment's word lands on glyphIdArray[0] = 7
    // for 0x61; 0x62 and 0x63 address entries past the end and get 0.
    const auto t1 = readCmapFormat4(pastEnd, 12);
    ASSERT_TRUE(t1);
    EXPECT_EQ(*t1, (QList<CharGlyph>{{0x61, 7}, {0x62, 0}, {0x63, 0}, {0xFFFF, 0}}));

    // Overlapping and backward segments list each code once, ascending.
    const QByteArray overlapping = cmapTable(
        {{3, 1, format4({{0x10, 0x12, 0, 0}, {0x00, 0xFFFF, 0, 0}, {0x30, 0x20, 0, 0}, {0x05, 0x05, 0, 0}})}});
    const auto t2 = readCmapFormat4(overlapping, 12);
    ASSERT_TRUE(t2);
    ASSERT_EQ(t2->size(), 0x10000 - 0x10);
    EXPECT_EQ(t2->front(), (CharGlyph{0x10, 0x10}));
    EXPECT_EQ(t2->at(3), (CharGlyph{0x13, 0x13}));
    EXPECT_EQ(t2->back(), (CharGlyph{0xFFFF, 0xFFFF}));

    // Segment arrays cut short, and a subtable of another format, are rejected.
    const QByteArray whole = cmapTable({{3, 1, kFinal}});
    // Every cut from the subtable's start up to one byte short of the whole is rejected.
    for (qsizetype cut = 12; cut < whole.size(); ++cut)
        EXPECT_FALSE(readCmapFormat4(whole.first(cut), 12)) << cut;
    QByteArray format6 = whole;
    // The format word at the subtable's start is changed to 6.
    format6.replace(12, 2, be16(6));
    EXPECT_FALSE(readCmapFormat4(format6, 12));
}

// Characters beyond U+FFFF come from the format-12 subtable, the Basic
// Multilingual Plane from the format-4 one where there is one; a damaged
// format-12 subtable lists each code once, stays inside the table and
// within Unicode and 16-bit glyph ids.
TEST(TrueTypeReader, ReadsCharactersBeyondTheBasicPlane)
{
    const QByteArray bmp = format4({{0x41, 0x42, int16_t(10 - 0x41), 0}, {0xFFFF, 0xFFFF, 1, 0}});
    const QByteArray full = format12({{0x41, 0x41, 99}, {0x1F600, 0x1F601, 200}});
    struct Case
    {
        const char *name;
        QList<CmapRecord> records;
        QList<CharGlyph> expected;
    };
    // The format-12 subtable's own mapping of 0x41 to 99 is used only when there is no format-4
    // subtable; a (3,10) record pointing at format 4 adds nothing beyond U+FFFF.
    const Case cases[] = {
        {"format 4 and (3,10)", {{3, 1, bmp}, {3, 10, full}},
         {{0x41, 10}, {0x42, 11}, {0xFFFF, 0}, {0x1F600, 200}, {0x1F601, 201}}},
        {"(0,4) when there is no (3,10)", {{0, 4, full}, {3, 1, bmp}},
         {{0x41, 10}, {0x42, 11}, {0xFFFF, 0}, {0x1F600, 200}, {0x1F601, 201}}},
        {"format 12 alone", {{3, 10, full}}, {{0x41, 99}, {0x1F600, 200}, {0x1F601, 201}}},
        {"a (3,10) record of another format", {{3, 1, bmp}, {3, 10, bmp}}, {{0x41, 10}, {0x42, 11}, {0xFFFF, 0}}},
    };
    for (const Case &c : cases) {
        const auto table = readUnicodeCharMap(cmapTable(c.records));
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(*table, c.expected) << c.name;
    }

    // Traced: 0x30 and 0x31 get 1 and 2; the second group adds only 0x32, at 5 + (0x32 - 0x20) =
    // 23; the third stops at 0x10FFFF, giving 7 and 8; the last starts below codes already listed
    // and adds nothing.
    const QByteArray damaged = cmapTable({{3, 10, format12({{0x30, 0x31, 1},
                                                             {0x20, 0x32, 5},          // overlaps: adds 0x32
                                                             {0x10FFFE, 0x7FFFFFFF, 7}, // beyond Unicode
                                                             {0x50, 0x60, 0xFFFE}})}}); // runs past glyph 65535
    const auto table = readCmapFormat12(damaged, 12);
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, (QList<CharGlyph>{{0x30, 1}, {0x31, 2}, {0x32, 23}, {0x10FFFE, 7}, {0x10FFFF, 8}}));
    // A group count beyond the table: the groups there are read.
    QByteArray overcounted = damaged;
    // The group count sits 12 bytes into the subtable, after format, reserved, length and
    // language.
    overcounted.replace(12 + 12, 4, be32(0xFFFFFFFF));
    EXPECT_EQ(readCmapFormat12(overcounted, 12), table);
    // Any cut shorter than the 16-byte format-12 header at offset 12 is rejected.
    for (qsizetype cut = 12; cut < 28; ++cut)
        EXPECT_FALSE(readCmapFormat12(damaged.first(cut), 12)) << cut;
}

TEST(TrueTypeReader, HorizontalMetrics)
{
    const QByteArray hmtx = hmtxTable({500, 600, 700});
    struct Case
    {
        const char *name;
        uint16_t numberOfHMetrics;
        uint32_t glyph;
        std::optional<uint16_t> advance;
    };
    // A glyph at or past numberOfHMetrics takes the last advance within that count, and a count
    // larger than the table is cut to the entries present.
    const Case cases[] = {
        {"inside", 3, 1, 600},
        {"at numberOfHMetrics takes the last", 2, 2, 600},
        {"far above takes the last", 3, 60000, 700},
        {"count beyond the table is cut down", 50, 49, 700},
        {"no metrics", 0, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HorizontalMetrics(hmtx, c.numberOfHMetrics).advance(c.glyph), c.advance) << c.name;
    // Seven bytes hold one whole 4-byte entry, so the count is 1.
    EXPECT_EQ(HorizontalMetrics(hmtx.first(7), 3).count(), 1u);
}

TEST(TrueTypeReader, FindsTablesOfFacesAndCollections)
{
    const SfntTables face0 = {{kTagHead, headTable(1000)}, {kTagHhea, hheaTable(1)}};
    const SfntTables face1 = {{kTagHead, headTable(2048)}};
    const QByteArray single = buildSfnt(face0);
    const QByteArray ttc = buildCollection({face0, face1});

    EXPECT_FALSE(isCollection(single));
    EXPECT_EQ(collectionFaceCount(single), std::nullopt);
    EXPECT_EQ(collectionFaceCount(ttc), 2u);

    EXPECT_EQ(readUnitsPerEm(*findTable(single, 0, kTagHead)), 1000);
    // A single font ignores the face index.
    EXPECT_EQ(readUnitsPerEm(*findTable(single, 7, kTagHead)), 1000) << "a single font has no faces to choose";
    EXPECT_EQ(readNumberOfHMetrics(*findTable(single, 0, kTagHhea)), 1);
    EXPECT_FALSE(findTable(single, 0, kTagCmap));
    EXPECT_EQ(readUnitsPerEm(*findTable(ttc, 1, kTagHead)), 2048);
    EXPECT_FALSE(findTable(ttc, 1, kTagHhea));
    EXPECT_FALSE(findTable(ttc, 2, kTagHead));
    // unitsPerEm occupies bytes 18 and 19, so 19 bytes are too few.
    EXPECT_FALSE(readUnitsPerEm(headTable(1000).first(19)));
    // numberOfHMetrics occupies bytes 34 and 35, so 35 bytes are too few.
    EXPECT_FALSE(readNumberOfHMetrics(hheaTable(1).first(35)));
}

TEST(TrueTypeReader, RejectsDamagedDirectories)
{
    const QByteArray single = buildSfnt({{kTagHead, headTable(1000)}});
    struct Case
    {
        const char *name;
        qsizetype at;
        QByteArray bytes;
        uint32_t tag;
    };
    // Byte 12 + 8 is the first entry's offset and 12 + 12 its length; an offset of 0xFFFFFFFF plus
    // the length of 54 would wrap past 32 bits.
    const Case cases[] = {
        {"table offset beyond the file", 12 + 8, be32(0x7FFFFFF0), kTagHead},
        {"table length beyond the file", 12 + 12, be32(0x00010000), kTagHead},
        {"offset plus length wraps", 12 + 8, be32(0xFFFFFFFF), kTagHead},
        {"numTables beyond the file, tag absent", 4, be16(0xFFFF), kTagCmap},
    };
    for (const Case &c : cases) {
        QByteArray damaged = single;
        damaged.replace(c.at, c.bytes.size(), c.bytes);
        EXPECT_FALSE(findTable(damaged, 0, c.tag)) << c.name;
    }
    // The 'head' data ends at 12 + 16 + 54 = 82 bytes, so every shorter file must fail.
    for (qsizetype cut = 0; cut < 12 + 16 + 54; ++cut)
        EXPECT_FALSE(findTable(single.first(cut), 0, kTagHead)) << cut;

    QByteArray ttc = buildCollection({{{kTagHead, headTable(1000)}}});
    // Byte 12 holds the offset of face 0 in the collection header.
    ttc.replace(12, 4, be32(0xFFFFFFF0));
    EXPECT_FALSE(findTable(ttc, 0, kTagHead)) << "face offset beyond the file";
    // Eleven bytes cannot hold the 12-byte collection header.
    EXPECT_FALSE(collectionFaceCount(ttc.first(11)));
}

TEST(TrueTypeReader, ReadsInstalledFontAndSurvivesTruncation)
{
    const QByteArray file = readFontBytes(kDejaVuDir + "DejaVuSans.ttf");
    const auto cmap = findTable(file, 0, kTagCmap);
    ASSERT_TRUE(cmap);
    const auto offset = chooseUnicodeSubtable(*cmap);
    ASSERT_TRUE(offset);
    const auto table = readCmapFormat4(*cmap, *offset);
    ASSERT_TRUE(table);
    const auto a = std::find_if(table->begin(), table->end(), [](const CharGlyph &e) { return e.code == 'A'; });
    ASSERT_NE(a, table->end());
    // The installed font maps 'A' to glyph 36 and has 2048 units per em.
    EXPECT_EQ(a->glyph, 36);
    EXPECT_EQ(readUnitsPerEm(*findTable(file, 0, kTagHead)), 2048);

    // Every table read on a file cut at many lengths either succeeds inside
    // the bytes there or reports the table missing (the sanitizer build checks
    // that no read strays).
    for (qsizetype cut = 0; cut < file.size(); cut += 997) {
        // Cuts every 997 bytes, from an empty view up to the last multiple below the file's size.
        const QByteArrayView part(file.constData(), cut);
        if (const auto c = findTable(part, 0, kTagCmap))
            if (const auto o = chooseUnicodeSubtable(*c))
                (void)readCmapFormat4(*c, *o);
        if (const auto h = findTable(part, 0, kTagHmtx))
            (void)HorizontalMetrics(*h, 0xFFFF).advance(0xFFFF);
    }
}
