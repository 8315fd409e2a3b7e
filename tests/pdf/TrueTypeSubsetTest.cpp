/*
 * Tests how the embedded font program is subset and compressed. Fixture::used prepares a font the
 * way the writer does: fixed pitch from the metrics, then the widths, then every character of a
 * text marked as used. InitializeFontFile then replaces the program with a subset made by the
 * provider. FontProbe checks that each used character still maps to the glyph id recorded in the
 * char widths and still has an outline. Further tests cover a face cut out of a collection, the
 * provider failing to subset, and compressing and taking the program.
 */
#include "../platform/fonts/FakeFontProvider.h"
#include "../platform/fonts/FontProbe.h"
#include "pdf/fonts/GeneralPDFLibInitializer.h"
#include "platform/fonts/TrueTypeReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace qx::pdf;
using namespace qx::fonts;
using namespace qx::fonts::testing;

namespace {

struct Fixture
{
    std::shared_ptr<FakeFontProvider> provider = std::make_shared<FakeFontProvider>();
    TQxGeneralPDFLibInitializer main{provider};

    // A font read as the writer reads it, with the text's characters used.
    std::unique_ptr<TQxGeneralPDFLibFontInitializer> used(const QString &family, const QString &text)
    {
        auto font = std::make_unique<TQxGeneralPDFLibFontInitializer>(&main, family, TFontStyles{}, 12);
        // Fixed pitch comes from the face's own metrics, as it would for a writer reading the
        // font.
        font->SetIsFixedWidth(font->GetFontMetrics().Fixed);
        font->InitializeCharWidths();
        for (const QChar ch : text)
            font->GetUsedCharArray()->Add(ch.unicode());
        return font;
    }
};

// Every used character maps in the embedded program to the glyph id of the
// font's character table (the id content streams and /W use), with an outline.
void expectGlyphIdsKept(const TQxGeneralPDFLibFontInitializer &font, const QString &text)
{
    const QByteArray program = font.GetTTFData();
    const FontProbe probe(program);
    ASSERT_TRUE(probe.loaded());
    // The embedded program must be a single face, not a collection.
    EXPECT_EQ(probe.faceCount(), 1);
    const auto array = font.GetCharArray();
    for (const QChar ch : text) {
        const int i = array.IndexOf(ch.unicode());
        ASSERT_GE(i, 0) << int(ch.unicode());
        const uint16_t glyph = font.GetCharWidths()[size_t(i)].g;
        // Glyph 0 means the font has no glyph for the character, so every character in text must
        // map to a real glyph.
        ASSERT_NE(glyph, 0) << int(ch.unicode());
        EXPECT_EQ(probe.glyphOf(ch.unicode()), glyph) << int(ch.unicode());
        EXPECT_TRUE(probe.hasOutline(glyph)) << int(ch.unicode());
    }
}

QByteArray inflate(const QByteArray &compressed, qsizetype expectedSize)
{
    // With one spare byte, a longer result cannot pass for the expected size. Any zlib failure
    // gives an empty array, which then fails the comparison.
    QByteArray out(expectedSize + 1, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(compressed.data()),
                   uLong(compressed.size()))
        != Z_OK)
        return {};
    // After uncompress, size holds the number of bytes written.
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

TEST(TrueTypeSubset, SingleFontKeepsGlyphIds)
{
    Fixture f;
    const QString text = "Hello";
    const auto font = f.used("Tahoma", text);
    // The length of the whole program before subsetting, so the subset can be checked to be under
    // a tenth of it.
    const qint64 whole = font->GetTTFDataLength();
    font->InitializeFontFile();
    // The codes the provider was asked for, in first-use order and each only once.
    EXPECT_EQ(f.provider->lastSubsetCodes, (QList<uint32_t>{'H', 'e', 'l', 'o'}));
    expectGlyphIdsKept(*font, text);
    EXPECT_LT(font->GetTTFDataLength(), whole / 10);
    EXPECT_TRUE(FontProbe(font->GetTTFData()).hasOutline(0)) << ".notdef keeps its outline";
}

TEST(TrueTypeSubset, CollectionFaceIsSubsetAlone)
{
    Fixture f;
    // Registers the family as face 1 of the same collection file, while "SimSun" gives face 0.
    f.provider->addFamily("NSimSun", {kWqyCollection, 1});
    const QString text = QStringLiteral("im中文");
    for (const QString family : {"SimSun", "NSimSun"}) {
        const auto font = f.used(family, text);
        // Before InitializeFontFile the program is the whole collection; afterwards it is a lone
        // face.
        ASSERT_TRUE(isCollection(font->GetTTFData()));
        font->InitializeFontFile();
        EXPECT_FALSE(isCollection(font->GetTTFData())) << family.toStdString();
        expectGlyphIdsKept(*font, text);
    }
    // The subset of face 1 is that face's: its 'i' is as wide as its 'm'.
    const auto mono = f.used("NSimSun", "im");
    mono->InitializeFontFile();
    const FontProbe probe(mono->GetTTFData());
    EXPECT_EQ(probe.advance(probe.glyphOf('i')), probe.advance(probe.glyphOf('m')));
}

TEST(TrueTypeSubset, FailureEmbedsTheSingleFace)
{
    Fixture f;
    // From here on the provider's subset step fails.
    f.provider->failSubsetting = true;

    const auto single = f.used("Tahoma", "Hello");
    single->InitializeFontFile();
    // A lone font is then embedded exactly as it was read.
    EXPECT_EQ(single->GetTTFData(), readFontBytes(kDejaVuDir + "DejaVuSans.ttf")) << "the whole font, as read";

    f.provider->addFamily("NSimSun", {kWqyCollection, 1});
    const QString text = QStringLiteral("im中文");
    const auto face = f.used("NSimSun", text);
    face->InitializeFontFile();
    EXPECT_FALSE(isCollection(face->GetTTFData()));
    // For a collection face, the fallback still cuts out that face alone. The result is smaller
    // than the collection, keeps face 1's glyph count, and leaves the glyph ids unchanged.
    EXPECT_LT(face->GetTTFDataLength(), qint64(face->GetTTFSize()));
    expectGlyphIdsKept(*face, text);
    EXPECT_EQ(FontProbe(face->GetTTFData()).glyphCount(),
              FontProbe(readFontBytes(kWqyCollection), 1).glyphCount());
}

TEST(TrueTypeSubset, CompressedProgram)
{
    Fixture f;
    const auto font = f.used("Arial", "Hi");
    // Nothing is compressed before CompressTTFData is called.
    EXPECT_EQ(font->GetTTFDataCompressed(), nullptr);
    EXPECT_EQ(font->GetTTFDataCompressedLength(), 0);
    font->InitializeFontFile();
    font->CompressTTFData();
    ASSERT_NE(font->GetTTFDataCompressed(), nullptr);
    // The stream is left at position 0, so a reader starts from its first byte.
    EXPECT_EQ(font->GetTTFDataCompressed()->Position(), 0);
    EXPECT_EQ(font->GetTTFDataCompressedLength(), font->GetTTFDataCompressed()->Size());
    // Inflating the stream gives back the subset program exactly.
    EXPECT_EQ(inflate(font->GetTTFDataCompressed()->Bytes(), font->GetTTFDataLength()), font->GetTTFData());

    // Taking the stream moves it out: afterwards the pointer is null, the length is 0 and
    // GetGlyphIDs is empty.
    const auto taken = font->TakeTTFDataCompressed();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(font->GetTTFDataCompressed(), nullptr);
    EXPECT_EQ(font->GetTTFDataCompressedLength(), 0);
    EXPECT_TRUE(font->GetGlyphIDs().empty());
}
