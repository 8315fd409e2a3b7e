/*
 * Tests how the PDF font initializer reads a TrueType program through a font provider. Fonts are
 * built in memory from crafted sfnt tables and registered with a FakeFontProvider. The Fixture
 * loads them by reading the metrics, setting fixed pitch and then building the char widths. Each
 * test compares the character table and its glyph and width entries with values worked out by hand
 * from the crafted cmap, head, hhea and hmtx tables. Other tests cover charsets for code pages,
 * face choice inside collections, the fallback family list, the requested log font, and fonts
 * whose tables are missing or broken.
 */
#include "../platform/fonts/FakeFontProvider.h"
#include "../platform/fonts/SfntBuilder.h"
#include "pdf/fonts/GeneralPDFLibInitializer.h"

#include <gtest/gtest.h>

using namespace qx::pdf;
using namespace qx::fonts;
using namespace qx::fonts::testing;

namespace {

// Glyph id and width of one table entry.
using Entry = std::pair<uint16_t, uint16_t>;

// ' ' -> glyph 0, 'A' 'B' 'C' -> glyphs 1 2 3, then the final segment.
const QByteArray kSubtable = format4({{0x20, 0x20, int16_t(-0x20), 0},
                                      {0x41, 0x43, int16_t(1 - 0x41), 0},
                                      {0xFFFF, 0xFFFF, 1, 0}});

// upem 2048; three horizontal metrics, then a left side bearing that a reader
// taking glyph 3 for a fourth metric would mistake for an advance.
SfntTables craftedTables(uint16_t upem = 2048, const QByteArray &cmap = cmapTable({{3, 1, kSubtable}}))
{
    // The order of the tables matters: the "head cut short" case reaches the head table as t[1].
    // The hmtx table holds advances 500, 1000 and 1229 for glyphs 0 to 2, followed by one extra
    // 7777.
    return {{kTagCmap, cmap},
            {kTagHead, headTable(upem)},
            {kTagHhea, hheaTable(3)},
            {kTagHmtx, hmtxTable({500, 1000, 1229}) + be16(7777)}};
}

// The tables are taken by value, so every entry with the tag is removed from a copy and the
// caller's list stays as it was.
SfntTables without(SfntTables tables, uint32_t tag)
{
    tables.removeIf([tag](const auto &entry) { return entry.first == tag; });
    return tables;
}

// Tests register fonts on provider after main has been built, and load then finds them by family
// name.
struct Fixture
{
    std::shared_ptr<FakeFontProvider> provider = std::make_shared<FakeFontProvider>();
    TQxGeneralPDFLibInitializer main{provider};

    std::unique_ptr<TQxGeneralPDFLibFontInitializer> load(const QString &family, bool fixed = false,
                                                          TFontStyles style = {})
    {
        auto font = std::make_unique<TQxGeneralPDFLibFontInitializer>(&main, family, style, 12);
        // The metrics are read before the fixed pitch flag is set, in the same order the writer
        // uses; the flag changes every width, as the fixed case in WidthsScaledByUnitsPerEm shows.
        font->GetFontMetrics();
        font->SetIsFixedWidth(fixed);
        font->InitializeCharWidths();
        return font;
    }
};

// Only the first c slots of v belong to the table, so the copy stops there.
QList<uint16_t> codesOf(const TQxGeneralPDFLibFontInitializer &font)
{
    const auto array = font.GetCharArray();
    return QList<uint16_t>(array.v.begin(), array.v.begin() + array.c);
}

// The entries follow the order of GetCharWidths, which runs in step with the char array: entryFor
// uses one index for both.
QList<Entry> glyphsAndWidths(const TQxGeneralPDFLibFontInitializer &font)
{
    QList<Entry> out;
    for (const auto &entry : font.GetCharWidths())
        out.append({entry.g, entry.w});
    return out;
}

// The width and glyph of one character, looked up as the output writer does.
Entry entryFor(const TQxGeneralPDFLibFontInitializer &font, uint16_t code)
{
    const auto array = font.GetCharArray();
    const int i = array.IndexOf(code);
    // A code that is not in the table gives {0, 0}, the same pair the crafted space entry has.
    if (i < 0)
        return {0, 0};
    return {font.GetCharWidths()[size_t(i)].g, font.GetCharWidths()[size_t(i)].w};
}

} // namespace

TEST(TrueTypeCharSet, CodePageTable)
{
    // Each pair is a code page and the charset expected for it; the last four pairs all expect 0.
    const std::pair<uint32_t, int> cases[] = {
        {874, 222}, {932, 128}, {936, 134}, {949, 129},  {1250, 238}, {1251, 204}, {1253, 161},
        {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}, {1252, 0},   {950, 0},
        {0, 0},     {437, 0},
    };
    for (const auto &[codePage, charSet] : cases)
        EXPECT_EQ(CodePageToCharSet(codePage), charSet) << codePage;
}

TEST(TrueTypeCollection, FaceIndexByFamilyName)
{
    struct Case
    {
        QString family;
        uint32_t count;
        std::optional<uint32_t> index;
    };
    // Latin names match without regard to case, but full-width native names do not. An index is
    // given only if the collection has that many faces: index 3 needs a count of 4, so a count of
    // 3 gives nullopt.
    const Case cases[] = {
        {"MS PGothic", 3, 1},
        {"ms pgothic", 3, 1},
        {QStringLiteral("ＭＳ Ｐゴシック"), 3, 1},
        {"Cambria Math", 2, 1},
        {"Cambria", 2, 0},
        {"GungsuhChe", 4, 3},
        {"GungsuhChe", 3, std::nullopt},
        {"MS UI Gothic", 2, std::nullopt},
        {QStringLiteral("細明體-extb_hkscs"), 3, 2},
        {QStringLiteral("宋体"), 1, 0},
        {"NSimSun", 2, 1},
        {"Arial", 3, std::nullopt},
        {QStringLiteral("ms pgothic\u4E00"), 3, std::nullopt},
        {QStringLiteral("ＭＳ ｐゴシック"), 3, std::nullopt}, // native names compare as they stand
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetTTCFaceIndex(c.family, c.count), c.index) << c.family.toStdString() << " " << c.count;
}

TEST(TrueTypeInitializer, FallBackListAndFontRequest)
{
    Fixture f;
    QStringList list{"Verdana"};
    // The fallback families are appended after the caller's own entry, which stays first.
    f.main.InitializeFontFallBackList(list);
    EXPECT_EQ(list, (QStringList{"Verdana", "Tahoma", "SimSun", "Arial Unicode MS", "DejaVu Sans",
                                 "WenQuanYi Micro Hei"}));

    // The name is longer than 31 characters, and FaceName must still hold it whole.
    const QString longName = "A Family Name Longer Than Thirty One Characters";
    const TQxGeneralPDFLibFontInitializer font(&f.main, longName, fsBold | fsItalic | fsUnderline, 12);
    const TQxGeneralPDFLibLogFont &request = font.GetLogFont();
    EXPECT_EQ(request.Height, -1000);
    // Bold gives weight 700 and no style gives 400 (see the last line). StrikeOut stays false
    // because the style holds no strike-out flag.
    EXPECT_EQ(request.Weight, 700);
    EXPECT_TRUE(request.Italic);
    EXPECT_TRUE(request.Underline);
    EXPECT_FALSE(request.StrikeOut);
    EXPECT_EQ(request.CharSet, 0);
    EXPECT_EQ(request.FaceName, longName);
    EXPECT_EQ(TQxGeneralPDFLibFontInitializer(&f.main, "Arial", {}, 12).GetLogFont().Weight, 400);
}

TEST(TrueTypeInitializer, MetricsFromTheMatchedFace)
{
    Fixture f;
    // The values are in the same order as the expected metrics, where the middle four form the
    // braced box. Given metrics come through unchanged, and a face added with nullopt metrics
    // yields default metrics.
    const FontFaceMetrics given{700, 800, -200, -100, 900, 1000, -250, -12, true, false};
    f.provider->addMemoryFont("Given", buildSfnt(craftedTables()), 0, given);
    f.provider->addMemoryFont("No Outlines", buildSfnt(craftedTables()), 0, std::nullopt);
    struct Case
    {
        QString family;
        TFontStyles style;
        TQxGeneralPDFLibFontMetrics expected;
    };
    const Case cases[] = {
        {"Given", {}, {700, 800, -200, {-100, 900, 1000, -250}, -12, true, false}},
        {"No Outlines", {}, {}},
        // Liberation Sans Italic: the angle in degrees, as /ItalicAngle takes it.
        {"Arial", fsItalic, {688, 728, -208, {-664, 1014, 1361, -303}, -12, false, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TQxGeneralPDFLibFontInitializer(&f.main, c.family, c.style, 12).GetFontMetrics(), c.expected)
            << c.family.toStdString();
    // Without a main initializer the metrics are the default too.
    EXPECT_EQ(TQxGeneralPDFLibFontInitializer(nullptr, "Arial", {}, 12).GetFontMetrics(),
              TQxGeneralPDFLibFontMetrics{});
}

TEST(TrueTypeInitializer, WidthsScaledByUnitsPerEm)
{
    Fixture f;
    f.provider->addMemoryFont("Crafted", buildSfnt(craftedTables()));
    const auto font = f.load("Crafted");
    EXPECT_EQ(font->GetUnitsPerEm(), 2048u);
    // Codes follow cmap segment order. The closing 0xFFFF segment maps to glyph 0 because 0xFFFF +
    // 1 wraps to 0, and the space maps there too because 0x20 - 0x20 = 0.
    EXPECT_EQ(codesOf(*font), (QList<uint16_t>{0x20, 0x41, 0x42, 0x43, 0xFFFF}));
    // 1000 * 1000 div 2048 = 488, 1229 -> 600; glyph 3 is at numberOfHMetrics
    // and takes the last metric; glyph 0 keeps width 0.
    EXPECT_EQ(glyphsAndWidths(*font), (QList<Entry>{
                                          {0, 0}, {1, 488}, {2, 600}, {3, 600}, {0, 0}}));
    // TTFlags is 1 for a lone font and 5 for a collection (see CollectionFaceIndex). The size is
    // that of the whole built program.
    EXPECT_EQ(font->GetTTFlags(), 1);
    EXPECT_EQ(font->GetTTCIndex(), 0u);
    EXPECT_EQ(font->GetTTFSize(), uint32_t(buildSfnt(craftedTables()).size()));

    // Fixed pitch: every entry, glyph 0 too, takes the first metric (500 -> 244).
    const auto fixed = f.load("Crafted", true);
    for (const auto &[glyph, width] : glyphsAndWidths(*fixed))
        EXPECT_EQ(width, 244) << glyph;
}

TEST(TrueTypeInitializer, UsesTheUnicodeRecordOfCmap)
{
    Fixture f;
    // Maps 'A' alone to glyph 3, since 0x41 + (3 - 0x41) = 3.
    const QByteArray symbol = format4({{0x41, 0x41, int16_t(3 - 0x41), 0}, {0xFFFF, 0xFFFF, 1, 0}});
    // The (3,1) record wins over (3,0) even though it is listed second: 'A' gives glyph 1, width
    // 488.
    f.provider->addMemoryFont("Both", buildSfnt(craftedTables(2048, cmapTable({{3, 0, symbol}, {3, 1, kSubtable}}))));
    // When there is no (3,1) record, the later (3,0) record is used: 'A' gives glyph 3, width 600.
    f.provider->addMemoryFont("Symbol", buildSfnt(craftedTables(2048, cmapTable({{3, 0, kSubtable}, {3, 0, symbol}}))));
    EXPECT_EQ(entryFor(*f.load("Both"), 'A'), Entry(1, 488));
    EXPECT_EQ(entryFor(*f.load("Symbol"), 'A'), Entry(3, 600)) << "the last (3,0) record";
}

TEST(TrueTypeInitializer, NoCharacterTableWithoutUsableTables)
{
    Fixture f;
    // A format 6 subtable with firstCode 0x41 and no entries.
    const QByteArray format6 = be16(6) + be16(10) + be16(0) + be16(0x41) + be16(0);
    QByteArray oddOffset = cmapTable({{3, 1, kSubtable}});
    // Bytes 8 to 11 of the cmap hold the first record's subtable offset (after the 4-byte header
    // and the 2-byte platform and encoding ids); 13 is an odd offset.
    oddOffset.replace(8, 4, be32(13));
    struct Case
    {
        const char *name;
        SfntTables tables;
    };
    const Case cases[] = {
        {"no cmap", without(craftedTables(), kTagCmap)},
        {"no Microsoft record", craftedTables(2048, cmapTable({{1, 0, kSubtable}}))},
        {"odd subtable offset", craftedTables(2048, oddOffset)},
        {"not format 4", craftedTables(2048, cmapTable({{3, 1, format6}}))},
        {"no head", without(craftedTables(), kTagHead)},
        {"no hmtx", without(craftedTables(), kTagHmtx)},
        {"no hhea", without(craftedTables(), kTagHhea)},
        {"head cut short", [] {
             SfntTables t = craftedTables();
             // unitsPerEm sits at bytes 18 and 19 of head, so 19 bytes cannot hold it.
             t[1].second.truncate(19);
             return t;
         }()},
    };
    for (const Case &c : cases) {
        f.provider->addMemoryFont(c.name, buildSfnt(c.tables));
        const auto font = f.load(c.name);
        EXPECT_EQ(font->GetCharArray().c, 0) << c.name;
        EXPECT_TRUE(font->GetCharWidths().empty()) << c.name;
        EXPECT_EQ(font->GetUnitsPerEm(), 0u) << c.name;
        // Even without a character table, the program bytes are kept for embedding.
        EXPECT_GT(font->GetTTFDataLength(), 0) << c.name << ": the program is still embedded";
    }

    // unitsPerEm 0: the table is built, every width stays 0.
    f.provider->addMemoryFont("Zero", buildSfnt(craftedTables(0)));
    const auto zero = f.load("Zero");
    EXPECT_EQ(zero->GetCharArray().c, 5);
    EXPECT_EQ(zero->GetUnitsPerEm(), 0u);
    // 'B' still finds glyph 2 here, but its width is 0.
    EXPECT_EQ(entryFor(*zero, 'B'), Entry(2, 0));
}

TEST(TrueTypeInitializer, UnreadableFontGivesNothing)
{
    Fixture f;
    // The provider knows the family but yields no data, so the size comes back as FontDataError.
    f.provider->addUnreadableFamily("Gone");
    const auto font = f.load("Gone");
    EXPECT_EQ(font->GetTTFSize(), TQxGeneralPDFLibFontInitializer::FontDataError);
    EXPECT_EQ(font->GetTTFDataLength(), 0);
    EXPECT_EQ(font->GetCharArray().c, 0);
    // Marking a character used does not make InitializeFontFile subset a program that was never
    // read.
    font->GetUsedCharArray()->Add('A');
    font->InitializeFontFile();
    EXPECT_EQ(f.provider->subsetCount, 0) << "nothing to subset";

    // With no main initializer, both init calls still run and leave everything empty.
    const auto orphan = std::make_unique<TQxGeneralPDFLibFontInitializer>(nullptr, "Arial", TFontStyles{}, 12);
    orphan->InitializeCharWidths();
    orphan->InitializeFontFile();
    EXPECT_EQ(orphan->GetCharArray().c, 0);
    EXPECT_EQ(orphan->GetTTFDataLength(), 0);
}

TEST(TrueTypeInitializer, CollectionFaceIndex)
{
    Fixture f;
    // Each face has its own units per em, so the tables read tell the face.
    const QByteArray ttc = buildCollection({craftedTables(1000), craftedTables(2048), craftedTables(4096)});
    struct Case
    {
        QString family;
        uint32_t matchedFace;
        uint32_t index;
        uint32_t upem;
    };
    // matchedFace is the face the provider reports. Face 7 does not exist in a three-face
    // collection, so the index comes from GetTTCFaceIndex. That gives 1 for a listed name with
    // three faces and 0 when there is no match.
    const Case cases[] = {
        {"Face Two", 1, 1, 2048},
        {"Face Three", 2, 2, 4096},
        // A face the collection does not have: the family name decides.
        {"MS PGothic", 7, 1, 2048},
        {"Unlisted", 7, 0, 1000},
    };
    for (const Case &c : cases) {
        f.provider->addMemoryFont(c.family, ttc, c.matchedFace);
        const auto font = f.load(c.family);
        EXPECT_EQ(font->GetTTFlags(), 5) << c.family.toStdString();
        EXPECT_EQ(font->GetTTCIndex(), c.index) << c.family.toStdString();
        EXPECT_EQ(font->GetUnitsPerEm(), c.upem) << c.family.toStdString();
        // The size is that of the whole collection, not of the chosen face.
        EXPECT_EQ(font->GetTTFSize(), uint32_t(ttc.size()));
    }
}

TEST(TrueTypeInitializer, InstalledFontTables)
{
    Fixture f;
    // Liberation Sans (as "Arial"): 2048 units per em; the division truncates,
    // so 'A' 1366 -> 666 and ' ' 569 -> 277.
    const auto arial = f.load("Arial");
    EXPECT_EQ(arial->GetUnitsPerEm(), 2048u);
    EXPECT_EQ(entryFor(*arial, 'A'), Entry(36, 666));
    EXPECT_EQ(entryFor(*arial, ' '), Entry(3, 277));
    const auto array = arial->GetCharArray();
    EXPECT_TRUE(std::is_sorted(array.v.begin(), array.v.begin() + array.c));

    // Face 0 of WenQuanYi Micro Hei (as "SimSun"), read out of its collection.
    const auto simsun = f.load("SimSun");
    // This family resolves to a collection file, so the flags are 5 and face 0 is read.
    EXPECT_EQ(simsun->GetTTFlags(), 5);
    EXPECT_EQ(simsun->GetTTCIndex(), 0u);
    EXPECT_GT(entryFor(*simsun, 0x4E2D).first, 0) << "has 中";
}
