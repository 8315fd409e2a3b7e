/*
 * Tests the font services against the fonts the test setup installs: exact family lookup, face
 * matching and substitution in FontconfigFontProvider, metric reading with readFaceMetrics,
 * subsetting and face extraction, and file reading by the base FontProvider. Subset and extracted
 * bytes are checked by loading them into FontProbe, and expectKeeps compares a subset with its
 * full face glyph by glyph. Damaged inputs come from SfntBuilder or from cut copies of an
 * installed font. The reading tests write files to a temporary directory, then replace and remove
 * them while results from earlier reads are still held.
 */
#include "FontProbe.h"
#include "SfntBuilder.h"
#include "TestFonts.h"
#include "platform/fonts/FontSubsetter.h"
#include "platform/fonts/FontconfigFontProvider.h"
#include "platform/fonts/FreeTypeMetrics.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qx::fonts;
using namespace qx::fonts::testing;

namespace {

// Every character maps in the subset to the glyph id it has in the full face,
// and that glyph keeps its outline.
void expectKeeps(const QByteArray &subset, const QByteArray &full, uint32_t faceIndex, const QString &text)
{
    // The subset is probed at face 0 and the full file at faceIndex, so a subset cut from a
    // collection must itself be one plain font.
    const FontProbe sub(subset);
    const FontProbe orig(full, faceIndex);
    ASSERT_TRUE(sub.loaded());
    ASSERT_TRUE(orig.loaded());
    // Glyph ids are compared as they are, so a subsetter that renumbers glyphs fails here even if
    // every character still draws.
    for (const uint32_t u : text.toUcs4()) {
        if (u == ' ')
            continue; // no outline to keep
        const uint32_t g = orig.glyphOf(u);
        // A zero glyph in the full face means the font lacks the character, and the later checks
        // would prove nothing.
        ASSERT_NE(g, 0u) << u;
        EXPECT_EQ(sub.glyphOf(u), g) << u;
        EXPECT_TRUE(sub.hasOutline(g)) << u;
    }
    // Glyph 0 is not in the text but must keep its outline too.
    EXPECT_TRUE(sub.hasOutline(0)) << ".notdef";
}

// Turns text into the UTF-32 code points the subsetter takes; "Wö" gives {0x57, 0xF6}.
QList<uint32_t> codes(const QString &text)
{
    const auto ucs4 = text.toUcs4();
    return QList<uint32_t>(ucs4.begin(), ucs4.end());
}

} // namespace

TEST(FontconfigFontProvider, InstalledMeansThatExactFamily)
{
    FontconfigFontProvider provider;
    struct Case
    {
        const char *family;
        bool installed;
    };
    // Names match whole and ignoring letter case: "dejavu sans MONO" is installed, but the prefix
    // "DejaVu", the longer "DejaVu Sans Extra" and the empty name are not.
    for (const Case &c : {Case{"DejaVu Sans", true}, Case{"dejavu sans MONO", true},
                          Case{"WenQuanYi Micro Hei Mono", true}, Case{"DejaVu", false},
                          Case{"DejaVu Sans Extra", false}, Case{"No Such Family", false}, Case{"", false}})
        EXPECT_EQ(provider.isFamilyInstalled(c.family), c.installed) << c.family;
    EXPECT_TRUE(provider.installedFamilies().contains("Liberation Serif"));
}

TEST(FontconfigFontProvider, MatchesFamilyWeightAndSlant)
{
    FontconfigFontProvider provider;
    struct Case
    {
        FontRequest request;
        QString file;
        uint32_t face;
    };
    // Weight 700 and the italic flag each pick their own file; the two WenQuanYi families are
    // faces 0 and 1 of one collection file.
    const Case cases[] = {
        {{"DejaVu Sans", 400, false}, kDejaVuDir + "DejaVuSans.ttf", 0},
        {{"DejaVu Sans", 700, false}, kDejaVuDir + "DejaVuSans-Bold.ttf", 0},
        {{"DejaVu Sans", 400, true}, kDejaVuDir + "DejaVuSans-Oblique.ttf", 0},
        {{"Liberation Serif", 700, true}, kLiberationDir + "LiberationSerif-BoldItalic.ttf", 0},
        {{"WenQuanYi Micro Hei", 400, false}, kWqyCollection, 0},
        {{"WenQuanYi Micro Hei Mono", 400, false}, kWqyCollection, 1},
    };
    for (const Case &c : cases) {
        const auto face = provider.matchFace(c.request);
        ASSERT_TRUE(face) << c.request.family.toStdString();
        // Both paths are made canonical, so a match reached through a symlink or another spelling
        // of the directory still counts.
        EXPECT_EQ(QFileInfo(face->filePath).canonicalFilePath(), QFileInfo(c.file).canonicalFilePath())
            << c.request.family.toStdString();
        EXPECT_EQ(face->faceIndex, c.face) << c.request.family.toStdString();
    }
    // An unknown family still yields some face rather than none.
    EXPECT_TRUE(provider.matchFace({"No Such Family", 400, false})) << "a default face stands in";
}

// A family that is not installed is shown as fontconfig's rules have it:
// the metric-compatible family where one is installed, otherwise the
// configuration's default, the same for every name no rule mentions.
TEST(FontconfigFontProvider, SubstitutesWhatTheDesktopShows)
{
    FontconfigFontProvider provider;
    const struct {
        const char *family;
        const char *shown;
    } cases[] = {
        {"Courier New", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
    };
    // Each desktop family is expected to become its installed metric-compatible Liberation family.
    for (const auto &c : cases)
        EXPECT_EQ(provider.substituteFamily(c.family), QString::fromLatin1(c.shown)) << c.family;
    // Any name no rule mentions must get a substitute that is itself installed, and two such names
    // must get the same one.
    const std::optional<QString> unknown = provider.substituteFamily("No Such Family");
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(provider.isFamilyInstalled(*unknown)) << unknown->toStdString();
    EXPECT_EQ(provider.substituteFamily("Another Family Nobody Has"), unknown);
}

TEST(FreeTypeMetrics, ReadsOutlineMetricsInThousandths)
{
    struct Case
    {
        QString file;
        uint32_t face;
        FontFaceMetrics expected;
    };
    // Fields are in the order compared below: cap height, ascent, descent, box left, top, right
    // and bottom, italic angle, fixed pitch, TrueType; the oblique face is the one with a nonzero
    // angle and Liberation Mono the one with fixed pitch.
    const Case cases[] = {
        {kDejaVuDir + "DejaVuSans.ttf", 0, {729, 760, -240, -1021, 1232, 1793, -463, 0, false, true}},
        {kDejaVuDir + "DejaVuSans-Oblique.ttf", 0, {729, 760, -240, -1016, 1068, 1659, -350, -11, false, true}},
        {kLiberationDir + "LiberationMono-Regular.ttf", 0, {659, 613, -188, -482, 981, 743, -300, 0, true, true}},
        {kWqyCollection, 1, {714, 765, -240, -558, 1056, 1169, -271, 0, false, true}},
    };
    for (const Case &c : cases) {
        const auto m = readFaceMetrics({c.file, c.face});
        ASSERT_TRUE(m) << c.file.toStdString();
        const FontFaceMetrics &e = c.expected;
        // Comparing as tuples shows every field of a failing face in one message.
        EXPECT_EQ(std::tuple(m->capHeight, m->ascent, m->descent, m->boxLeft, m->boxTop, m->boxRight,
                             m->boxBottom, m->italicAngle, m->fixedPitch, m->trueType),
                  std::tuple(e.capHeight, e.ascent, e.descent, e.boxLeft, e.boxTop, e.boxRight, e.boxBottom,
                             e.italicAngle, e.fixedPitch, e.trueType))
            << c.file.toStdString();
    }
}

TEST(FreeTypeMetrics, NoMetricsWithoutAnOutlineFont)
{
    // No file, a face index past the file's faces, and a file that is not a font each give no
    // metrics.
    EXPECT_FALSE(readFaceMetrics({"/nonexistent/font.ttf", 0}));
    EXPECT_FALSE(readFaceMetrics({kDejaVuDir + "DejaVuSans.ttf", 3})) << "no such face";
    EXPECT_FALSE(readFaceMetrics({"/etc/hostname", 0})) << "not a font";
}

TEST(FontSubsetter, KeepsGlyphIdsOutlinesAndShrinks)
{
    const QByteArray full = readFontBytes(kDejaVuDir + "DejaVuSans.ttf");
    const QString text = "Hello, Wörld!";
    // The text has a space and a non-ASCII letter; expectKeeps skips the space.
    const auto subset = subsetFontFace(full, 0, codes(text));
    ASSERT_TRUE(subset);
    expectKeeps(*subset, full, 0, text);
    // The subset must be under a tenth of the full face's size.
    EXPECT_LT(subset->size(), full.size() / 10);
    const FontProbe probe(*subset);
    // The glyph id of 'Z' comes from the full face, since the subset's own cmap need not map a
    // character that was not asked for.
    EXPECT_FALSE(probe.hasOutline(FontProbe(full).glyphOf('Z'))) << "characters not kept lose their outline";
}

TEST(FontSubsetter, SubsetsTheFaceOfACollection)
{
    const QByteArray ttc = readFontBytes(kWqyCollection);
    const QString text = "Aa中文字";
    // Both faces of the collection are subset; each result must be a plain font and under a fifth
    // of the collection's size.
    for (const uint32_t face : {0u, 1u}) {
        const auto subset = subsetFontFace(ttc, face, codes(text));
        ASSERT_TRUE(subset) << face;
        EXPECT_FALSE(isCollection(*subset));
        expectKeeps(*subset, ttc, face, text);
        EXPECT_LT(subset->size(), ttc.size() / 5);
    }
    // Face 1 is the fixed-pitch face: an 'i' as wide as an 'm' tells it apart.
    const QByteArray sub1 = *subsetFontFace(ttc, 1, codes("im"));
    const FontProbe face1(sub1);
    // An 'i' as wide as an 'm' in the subset shows face 1 was taken, since face 0 gives them
    // different advances.
    EXPECT_EQ(face1.advance(face1.glyphOf('i')), face1.advance(face1.glyphOf('m')));
    const FontProbe face0(ttc, 0);
    EXPECT_NE(face0.advance(face0.glyphOf('i')), face0.advance(face0.glyphOf('m')));
    // The collection has only faces 0 and 1, so index 2 fails.
    EXPECT_FALSE(subsetFontFace(ttc, 2, codes(text))) << "no third face";
}

TEST(FontSubsetter, ExtractsOneFaceWhole)
{
    const QByteArray ttc = readFontBytes(kWqyCollection);
    // Extraction keeps the face whole: the glyph count and the glyph ids of the sampled characters
    // must equal those of face 1 in the collection.
    const auto face1 = extractFontFace(ttc, 1);
    ASSERT_TRUE(face1);
    EXPECT_FALSE(isCollection(*face1));
    const FontProbe extracted(*face1);
    const FontProbe original(ttc, 1);
    ASSERT_TRUE(extracted.loaded());
    EXPECT_EQ(extracted.faceCount(), 1);
    EXPECT_EQ(extracted.glyphCount(), original.glyphCount());
    for (const uint32_t u : codes("i中"))
        EXPECT_EQ(extracted.glyphOf(u), original.glyphOf(u));
    EXPECT_LT(face1->size(), ttc.size());

    const QByteArray single = readFontBytes(kDejaVuDir + "DejaVuSans.ttf");
    // A file that is already a single font comes back unchanged, byte for byte.
    EXPECT_EQ(extractFontFace(single, 0), single);
    EXPECT_FALSE(extractFontFace(ttc, 2));
}

TEST(FontSubsetter, RefusesDamagedInput)
{
    const QByteArray full = readFontBytes(kDejaVuDir + "DejaVuSans.ttf");
    // Empty bytes, plain text, the first 12 bytes of a real font and a built font holding only a
    // 'head' table are each refused by both functions.
    for (const QByteArray &bad : {QByteArray(), QByteArray("garbage, not a font"), full.first(12),
                                  buildSfnt({{kTagHead, headTable(1000)}})}) {
        EXPECT_FALSE(subsetFontFace(bad, 0, codes("abc")));
        EXPECT_FALSE(extractFontFace(bad, 0));
    }
}

namespace {

// A provider that only reads files, as every provider does unless it
// overrides the reading.
class ReadingProvider final : public FontProvider
{
public:
    // Both lookups answer empty; only readFontFile, inherited from FontProvider, is exercised.
    QStringList installedFamilies() const override { return {}; }
    std::optional<FontFaceLocation> matchFace(const FontRequest &) const override { return std::nullopt; }
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The file is mapped, not copied: its bytes come back whole, and stay what
// they were for the provider's life even when the file is replaced or
// removed meanwhile, as a package update does.
TEST(FontProvider, ReadsWholeFilesThatStayWhileItLives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray font = readFontBytes(kDejaVuDir + QStringLiteral("DejaVuSans.ttf"));
    ASSERT_FALSE(font.isEmpty());
    const QString path = dir.filePath(QStringLiteral("face.ttf"));
    const QString other = dir.filePath(QStringLiteral("other.ttf"));
    ASSERT_TRUE(writeFile(path, font));
    ASSERT_TRUE(writeFile(other, "0123456789"));

    ReadingProvider provider;
    // first is held until the end, to check that its bytes do not change when the file does.
    const auto first = provider.readFontFile({path, 0});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, font);
    // Ten bytes that are not a font still come back, so reading does not parse the file.
    EXPECT_EQ(provider.readFontFile({other, 0}), std::optional<QByteArray>("0123456789"));

    // Replaced by a rename, then removed: the mapped bytes are the old ones.
    const QString fresh = dir.filePath(QStringLiteral("fresh.ttf"));
    // The old file is removed and a different file renamed into its path.
    ASSERT_TRUE(writeFile(fresh, "replacement"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(fresh, path));
    EXPECT_EQ(*first, font);
    // The test expects the path to keep answering with the font it first held, not the
    // replacement, and still after the path is removed.
    EXPECT_EQ(provider.readFontFile({path, 0}), std::optional<QByteArray>(font));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(provider.readFontFile({path, 0}), std::optional<QByteArray>(font));
}

TEST(FontProvider, NoBytesForAFileThatIsMissingOrEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.ttf"));
    ASSERT_TRUE(writeFile(empty, {}));
    ReadingProvider provider;
    // An empty file, a missing file and a directory each give no bytes.
    for (const QString &path : {empty, dir.filePath(QStringLiteral("missing.ttf")), dir.path()})
        EXPECT_FALSE(provider.readFontFile({path, 0}).has_value()) << qPrintable(path);
}
