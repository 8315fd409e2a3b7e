// The font objects as written: simple and composite font dictionaries, their
// widths, descriptors, programs, CID fonts, ToUnicode maps and CID sets.
// Exact values name their font: "Arial" is Liberation Sans
// (LiberationSans-Regular.ttf and LiberationSans-Italic.ttf).
#include "../platform/fonts/SfntBuilder.h"
#include "PDFFontTest.h"
#include "PDFToolCheck.h"

#include <gtest/gtest.h>

using namespace qx::pdf;
using namespace qx::pdf::test;
using qx::fonts::FontFaceMetrics;
using qx::fonts::testing::FakeFontProvider;
using qx::fonts::testing::kLiberationDir;

namespace {

const QString kCafeCMap = QStringLiteral(
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n/Registry (FT1+0)\n"
    "/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /FT1+0 def\n/CMapType 2 def\n1 begincodespacerange\n"
    "<0000> <FFFF>\nendcodespacerange\n4 beginbfchar\n<0026><0043>\n<0044><0061>\n<0049><0066>\n<00AB><00E9>\n"
    "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend");

// "Café" as the first text: Arial has "é", so the walk keeps Arial, and the
// unused simple Arial (5-7) gives way to a composite one: 9 the font, 10 its
// descriptor, 11 its program, 12 its ToUnicode map, 13 its CID font.
QByteArray Cafe(FontWriter &w)
{
    w.Begin();
    w.Draw(QStringLiteral("Caf\u00E9"));
    return w.End();
}

} // namespace

TEST(PDFFontObjects, HelloGivesWidthsFromFirstToLastChar)
{
    FontWriter w;
    w.Begin();
    w.Draw(QStringLiteral("Hello"));
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    EXPECT_EQ(ObjectText(pdf, 5),
              QStringLiteral("<</Type/Font/BaseFont/Arial/Subtype/TrueType/Encoding/WinAnsiEncoding/FontDescriptor 6 0 R"
                             "/Name/FT0/FirstChar 72/LastChar 111/Widths[722 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                             "0 0 0 0 0 0 0 556 0 0 0 0 0 0 222 0 0 556]/ToUnicode 9 0 R>>\r\n"));
    // The map, made as the document ends after the content (8): each code
    // stands for its own character.
    EXPECT_EQ(QString::fromLatin1(StreamData(pdf, 9)),
              QStringLiteral("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n"
                             "/Registry (FT0+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /FT0+0 def\n"
                             "/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n4 beginbfchar\n"
                             "<48><0048>\n<65><0065>\n<6C><006C>\n<6F><006F>\nendbfchar\nendcmap\n"
                             "CMapName currentdict /CMap defineresource pop\nend\nend"));
    EXPECT_EQ(ObjectText(pdf, 6),
              QStringLiteral("<</Type/FontDescriptor/FontName/Arial/Ascent 728/CapHeight 688/Descent -210"
                             "/ItalicAngle 0/StemV 87/Flags 32/MissingWidth 600/FontBBox[-544 -303 1302 980]"
                             "/FontFile2 7 0 R>>\r\n"));

    // The program is the subset, glyph ids kept, with its length before compression.
    const QString file = ObjectText(pdf, 7);
    const auto lengths = QRegularExpression(QStringLiteral("^<</Length (\\d+)/Length1 (\\d+)/Filter/FlateDecode>>"))
                             .match(file);
    ASSERT_TRUE(lengths.hasMatch()) << file.left(80).toStdString();
    const QByteArray program = StreamData(pdf, 7);
    EXPECT_EQ(program.size(), lengths.captured(2).toInt());
    EXPECT_TRUE(program.startsWith(QByteArray("\x00\x01\x00\x00", 4)));
    EXPECT_LT(program.size(), 40000); // the whole face is over 400 KB
}

TEST(PDFFontObjects, UnusedFontWritesNoWidths)
{
    FontWriter w;
    w.Begin();
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    EXPECT_TRUE(
        ObjectText(pdf, 5).endsWith(QStringLiteral("/Name/FT0/FirstChar 0/LastChar 0/Widths[0]/ToUnicode 9 0 R>>\r\n")));
    EXPECT_TRUE(QString::fromLatin1(StreamData(pdf, 9)).contains(QStringLiteral("endcodespacerange\nendcmap\n")));
}

TEST(PDFFontObjects, ItalicAngleIsInDegrees)
{
    FontWriter w;
    w.Begin();
    w.SelectFont(QStringLiteral("Arial"), fsItalic);
    w.Draw(QStringLiteral("Slanted"));
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    EXPECT_TRUE(ObjectText(pdf, 10).startsWith(QStringLiteral("<</Type/FontDescriptor/FontName/Arial,Italic/")));
    EXPECT_TRUE(ObjectText(pdf, 10).contains(QStringLiteral("/ItalicAngle -12/")));
}

TEST(PDFFontObjects, CompositeFontWithCIDFontAndToUnicodeMap)
{
    FontWriter w;
    w.Begin();
    w.Draw(QStringLiteral("Caf\u00E9"));
    const TQxGeneralPDFLibFont *font = w.writer->ActiveFont();
    EXPECT_EQ(font->CIDWidths(), QStringLiteral("38[722] 68[556] 73[277] 171[556]"));
    EXPECT_EQ(font->ToUnicodeCMap(), kCafeCMap);
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);

    EXPECT_EQ(ObjectText(pdf, 9),
              QStringLiteral("<</Type/Font/BaseFont/Arial/Subtype/Type0/Encoding/Identity-H/FontDescriptor 10 0 R"
                             "/Name/FT1/DescendantFonts[13 0 R]/ToUnicode 12 0 R>>\r\n"));
    EXPECT_EQ(ObjectText(pdf, 13),
              QStringLiteral("<</Type/Font/Subtype/CIDFontType2/BaseFont/Arial/CIDSystemInfo<</Supplement 0"
                             "/Ordering(Identity)/Registry(Adobe)>>/DW 600/W[38[722] 68[556] 73[277] 171[556]]"
                             "/FontDescriptor 10 0 R>>\r\n"));
    EXPECT_EQ(QString::fromLatin1(StreamData(pdf, 12)), kCafeCMap);
    EXPECT_TRUE(StreamData(pdf, 8).contains("<00260044004900AB> Tj"));
    // The ToUnicode map is no font program: it has no /Length1.
    EXPECT_TRUE(ObjectText(pdf, 12).startsWith(QStringLiteral("<</Length ")));
    EXPECT_FALSE(ObjectText(pdf, 12).contains(QStringLiteral("/Length1")));
}

TEST(PDFFontObjects, ToUnicodeMapCountsRealEntriesInBlocksOfAHundred)
{
    FontWriter w;
    w.Begin();
    QString text;
    for (char16_t ch = 0x4E00; ch < 0x4E00 + 150; ++ch)
        text += QChar(ch);
    w.Draw(text);
    // A used character the font does not map gets no entry.
    w.writer->ActiveFont()->Initializer().GetUsedCharArray()->Add(0xD83D);
    const QString cmap = w.writer->ActiveFont()->ToUnicodeCMap();
    EXPECT_EQ(cmap.count(QRegularExpression(QStringLiteral("\n<[0-9A-F]{4}><[0-9A-F]{4}>\n"))), 150) << cmap.toStdString();
    const qsizetype first = cmap.indexOf(QStringLiteral("\n100 beginbfchar\n<"));
    const qsizetype second = cmap.indexOf(QStringLiteral("\nendbfchar\n50 beginbfchar\n<"));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_TRUE(cmap.contains(QStringLiteral("><4E95>\nendbfchar\nendcmap\n")));
    CheckPdfWithTools(w.End());
}

TEST(PDFFontObjects, WithoutEmbeddingNoProgramsButToUnicodeMaps)
{
    FontWriter w;
    w.writer->SetEmbedFonts(false);
    const QByteArray pdf = Cafe(w);
    CheckPdfWithTools(pdf);
    // 5-6 the unused Arial, 7 the content, 8-11 the composite Arial.
    EXPECT_EQ(XRefLines(pdf).size(), 12);
    const QString text = Latin1(pdf);
    EXPECT_FALSE(text.contains(QStringLiteral("/FontFile2")));
    EXPECT_FALSE(text.contains(QStringLiteral("/Length1")));
    EXPECT_TRUE(ObjectText(pdf, 8).endsWith(QStringLiteral("/DescendantFonts[11 0 R]/ToUnicode 10 0 R>>\r\n")));
    EXPECT_TRUE(QString::fromLatin1(StreamData(pdf, 10)).contains(QStringLiteral("<00AB><00E9>")));
    EXPECT_EQ(w.Out().FontEmbedding, false);
}

TEST(PDFFontObjects, PdfAGivesCIDSetAndIdentityMap)
{
    FontWriter w;
    w.writer->SetPDFStandard(pdfA1);
    const QByteArray pdf = Cafe(w);
    CheckPdfWithTools(pdf);
    // After the five document objects of PDF/A: 7 page, 8-10 the unused
    // Arial, 11 content, 12 font, 13 descriptor, 14 program, 15 ToUnicode,
    // 16 CID font, 17 CID set.
    EXPECT_TRUE(ObjectText(pdf, 13).endsWith(QStringLiteral("/FontFile2 14 0 R/CIDSet 17 0 R>>\r\n")));
    EXPECT_TRUE(ObjectText(pdf, 16).startsWith(
        QStringLiteral("<</Type/Font/Subtype/CIDFontType2/CIDToGIDMap/Identity/BaseFont/Arial/")));
    // Glyphs 0, 38, 68, 73 and 171, high bit first.
    QByteArray bits(22, '\0');
    bits[0] = char(0x80);
    bits[4] = char(0x02);
    bits[8] = char(0x08);
    bits[9] = char(0x40);
    bits[21] = char(0x10);
    EXPECT_EQ(StreamData(pdf, 17), bits);
}

TEST(PDFFontObjects, NamesAreEscapedInNameObjects)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Arial,BoldItalic", "Arial,BoldItalic"},
        {"My#Font(x)", "My#23Font#28x#29"},
        {"A/B%C", "A#2FB#25C"},
        {"a<b>[c]{d}", "a#3Cb#3E#5Bc#5D#7Bd#7D"},
        {"tab\t", "tab#09"},
        {"\xC3\x9Cn\xC3\xAF", "#C3#9Cn#C3#AF"},
    };
    for (const auto &[name, escaped] : cases)
        EXPECT_EQ(PDFFontNameEscaped(QString::fromUtf8(name)), QString::fromLatin1(escaped)) << name;

    auto provider = std::make_shared<FakeFontProvider>();
    provider->addFamily(QStringLiteral("My#Font (x)"), {kLiberationDir + "LiberationSans-Regular.ttf", 0});
    FontWriter w(provider);
    w.Begin();
    w.SelectFont(QStringLiteral("My#Font (x)"));
    w.Draw(QStringLiteral("x"));
    w.Draw(QStringLiteral("\u00FF"));
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    const QString text = Latin1(pdf);
    EXPECT_EQ(text.count(QStringLiteral("/BaseFont/My#23Font#28x#29/")), 3);
    EXPECT_EQ(text.count(QStringLiteral("/FontName/My#23Font#28x#29/")), 2);
}

// An OpenType font with CFF outlines is always composite, its CIDs the glyph
// ids, and is embedded: the OpenType font cut down, or under PDF/A-1 (PDF
// 1.4, which has no OpenType programs) its bare CFF program.
TEST(PDFFontObjects, CFFOutlinesAreEmbedded)
{
    const struct {
        TQxPDFLibStandard standard;
        const char *subtype;
        QByteArray programStart;
    } cases[] = {{pdfNone, "/Subtype/OpenType", "OTTO"}, {pdfA1, "/Subtype/CIDFontType0C", QByteArray("\x01\x00", 2)}};
    for (const auto &c : cases) {
        auto provider = std::make_shared<FakeFontProvider>();
        provider->addFamily(QStringLiteral("Cantarell"), {qx::fonts::testing::kCantarellRegular, 0});
        FontWriter w(provider);
        w.writer->SetPDFStandard(c.standard);
        w.Begin();
        w.SelectFont(QStringLiteral("Cantarell"));
        w.Draw(QStringLiteral("Hello"));
        // The page began in Arial.
        EXPECT_EQ(w.Fonts(), (QStringList{"Arial simple", "Cantarell composite"})) << c.subtype;
        const TQxGeneralPDFLibFont *font = w.writer->FontList().back();
        const int number = font->Number();
        const QByteArray pdf = w.End();
        CheckPdfWithTools(pdf);

        // The font, then its descriptor, ToUnicode map, CID font and program.
        EXPECT_TRUE(ObjectText(pdf, number).contains(QStringLiteral("/Subtype/Type0/Encoding/Identity-H"))) << c.subtype;
        EXPECT_TRUE(ObjectText(pdf, number + 1).contains(QStringLiteral("/FontFile3 %1 0 R").arg(number + 4)))
            << c.subtype;
        EXPECT_TRUE(ObjectText(pdf, number + 3).startsWith(QStringLiteral("<</Type/Font/Subtype/CIDFontType0/BaseFont/")))
            << c.subtype;
        const QString program = ObjectText(pdf, number + 4);
        EXPECT_TRUE(program.contains(QLatin1String(c.subtype))) << c.subtype;
        EXPECT_FALSE(program.contains(QStringLiteral("/Length1"))) << c.subtype;
        EXPECT_TRUE(StreamData(pdf, number + 4).startsWith(c.programStart)) << c.subtype;

        const QStringList fonts = RunPdfTool(QStringLiteral("pdffonts"), {}, pdf).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(fonts.size(), 4) << fonts.join(u'\n').toStdString();
        for (const QString &line : fonts.mid(2)) {
            const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
            EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
        }
        EXPECT_TRUE(RunPdfTool(QStringLiteral("pdftotext"), {}, pdf).contains(QStringLiteral("Hello"))) << c.subtype;
    }
}

// A font program that cannot be had (a broken collection whose face cannot be
// cut out) leaves the font unembedded rather than embedding nothing.
TEST(PDFFontObjects, NoProgramMeansNoFontFile)
{
    using namespace qx::fonts::testing;
    auto provider = std::make_shared<FakeFontProvider>();
    provider->failSubsetting = true;
    FontFaceMetrics metrics;
    metrics.trueType = true;
    const QByteArray brokenCollection = QByteArray("ttcf") + be32(0x00010000) + be32(1) + be32(0x7FFFFF00);
    provider->addMemoryFont(QStringLiteral("Broken"), brokenCollection, 0, metrics);
    FontWriter w(provider);
    w.Begin();
    w.SelectFont(QStringLiteral("Broken"));
    w.Draw(QStringLiteral("abc"));
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    // 9 the font, 10 its descriptor, 11 its program, never written.
    EXPECT_TRUE(ObjectText(pdf, 9).contains(QStringLiteral("/BaseFont/Broken/")));
    EXPECT_FALSE(ObjectText(pdf, 10).contains(QStringLiteral("/FontFile2")));
    EXPECT_TRUE(ObjectText(pdf, 11).isEmpty());
    EXPECT_TRUE(XRefLines(pdf)[11].endsWith(QStringLiteral(" f")));
    EXPECT_TRUE(ObjectText(pdf, 6).contains(QStringLiteral("/FontFile2 7 0 R")));
}
