// Which PDF font the writer picks for the graphics font: name resolution,
// style suffixes, finding a font again, and the walk through the fall-back
// list for text the current font cannot show.
#include "PDFFontTest.h"
#include "PDFToolCheck.h"

#include <gtest/gtest.h>

using namespace qx::pdf;
using namespace qx::pdf::test;
using qx::fonts::testing::FakeFontProvider;
using qx::fonts::testing::kLiberationDir;

TEST(PDFFontSelection, ResolveFontName)
{
    FontWriter w;
    const struct {
        const char *name;
        QStringList fallBack;
        const char *resolved;
    } cases[] = {
        {"Arial", {"Tahoma", "SimSun"}, "Arial"},
        {"arial", {"Tahoma", "SimSun"}, "arial"},
        {"Frobnitz", {"Tahoma", "SimSun"}, "Tahoma"},
        {"Frobnitz", {"Nope", "SimSun", "Tahoma"}, "SimSun"},
        {"Frobnitz", {"Nope", "Gone"}, "Gone"},
        {"Frobnitz", {}, "Frobnitz"},
    };
    for (const auto &c : cases) {
        w.writer->SetFontFallBackList(c.fallBack);
        EXPECT_EQ(w.writer->ResolveFontName(QString::fromLatin1(c.name)), QString::fromLatin1(c.resolved)) << c.name;
    }
}

TEST(PDFFontSelection, PdfNameCarriesTheStyle)
{
    auto provider = std::make_shared<FakeFontProvider>();
    provider->addFamily(QStringLiteral("Times New Roman"), {kLiberationDir + "LiberationSerif-Bold.ttf", 0});
    FontWriter w(provider);
    w.Begin();
    const struct {
        const char *family;
        TFontStyles style;
        const char *pdfName;
        const char *graphicsName;
    } cases[] = {
        {"Arial", {}, "Arial", "Arial"},
        {"Arial", fsBold, "Arial,Bold", "Arial"},
        {"Arial", fsItalic, "Arial,Italic", "Arial"},
        {"Arial", fsBold | fsItalic, "Arial,BoldItalic", "Arial"},
        {"Arial", fsBold | fsItalic | fsUnderline, "Arial,BoldItalic", "Arial"},
        {"Arial", fsUnderline | fsStrikeOut, "Arial", "Arial"},
        {"Times New Roman", fsBold, "TimesNewRoman,Bold", "Times New Roman"},
        {"Frobnitz", fsItalic, "Tahoma,Italic", "Tahoma"},
    };
    for (const auto &c : cases) {
        w.SelectFont(QString::fromLatin1(c.family), c.style);
        EXPECT_EQ(w.Out().FontName, QString::fromLatin1(c.pdfName)) << c.family;
        EXPECT_EQ(w.writer->ActiveFont()->FName, QString::fromLatin1(c.pdfName)) << c.family;
        EXPECT_EQ(w.graphics->Font().Name(), QString::fromLatin1(c.graphicsName)) << c.family;
        EXPECT_EQ(w.writer->ActiveFont()->FBase, QString::fromLatin1(c.graphicsName)) << c.family;
    }
    // Underline and strike-out found the fonts made for the face alone.
    EXPECT_EQ(w.writer->FontList().size(), 6u);
    EXPECT_EQ(w.Out().FontRefName, QStringLiteral("/FT5"));
}

TEST(PDFFontSelection, SameFontIsFoundAgain)
{
    auto provider = std::make_shared<FakeFontProvider>();
    provider->addFamily(QStringLiteral("Times New Roman"), {kLiberationDir + "LiberationSerif-Regular.ttf", 0});
    FontWriter w(provider);
    w.Begin();
    w.Draw(QStringLiteral("Hello"));
    w.Draw(QStringLiteral("World"));
    w.SelectFont(QStringLiteral("Times New Roman"));
    w.Draw(QStringLiteral("Serif"));
    w.SelectFont(QStringLiteral("Arial"));
    w.Draw(QStringLiteral("Again"));
    w.writer->NewPage();
    w.SelectFont(QStringLiteral("Times New Roman"));
    w.Draw(QStringLiteral("Serif"));
    EXPECT_EQ(w.Fonts(), (QStringList{"Arial simple", "TimesNewRoman simple"}));

    TQxGeneralPDFLibFont *arial = w.writer->FontList()[0];
    EXPECT_EQ(w.writer->FindFont(QStringLiteral("Arial"), false), arial);
    EXPECT_EQ(w.writer->FindFont(QStringLiteral("arial"), false), nullptr);
    EXPECT_EQ(w.writer->FindFont(QStringLiteral("Arial"), true), nullptr);
    // What the output writer measures and writes with comes from the font.
    EXPECT_EQ(w.Out().FontUsedCharArray, w.writer->FontList()[1]->Initializer().GetUsedCharArray());
    EXPECT_EQ(w.Out().FontSize, 12);
    EXPECT_EQ(w.Out().FontLeading, 12);
    EXPECT_EQ(w.Out().FontCapHeight, w.writer->FontList()[1]->FCapHeight);
    EXPECT_EQ(w.Out().FontUnitsPerEm, 2048);
    EXPECT_EQ(w.Out().GetFontCharWidth(QStringLiteral("S"), 1), 556);
    arial->SetInactive(true);
    EXPECT_EQ(w.writer->FindFont(QStringLiteral("Arial"), false), nullptr);
    arial->SetInactive(false);

    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    // Both pages list both fonts; the used characters of each gather across pages.
    EXPECT_EQ(Latin1(pdf).count(QStringLiteral("/Font<</FT0 5 0 R/FT1 9 0 R>>")), 2);
    EXPECT_TRUE(ObjectText(pdf, 5).contains(QStringLiteral("/FirstChar 65/LastChar 114/")));
    EXPECT_TRUE(ObjectText(pdf, 9).contains(QStringLiteral("/FirstChar 83/LastChar 114/")));
}

// Chinese text in Arial on a system with Tahoma and SimSun: Arial lacks it,
// Tahoma is made and lacks it, SimSun is made and has it; the three unused
// fonts drop out and a second SimSun becomes the composite font.
TEST(PDFFontFallBack, ChineseTextWalksTheFallBackList)
{
    FontWriter w;
    w.Begin();
    w.Draw(QStringLiteral("\u4E2D\u6587"));
    EXPECT_EQ(w.Fonts(), (QStringList{"Arial simple inactive", "Tahoma simple inactive", "SimSun simple inactive",
                                      "SimSun composite"}));
    EXPECT_EQ(w.graphics->Font().Name(), QStringLiteral("SimSun"));
    EXPECT_TRUE(w.Out().FontUnicode);

    // Later text of the same kind finds the composite font; plain text takes
    // up the simple SimSun set aside, rather than reading the face again.
    w.Draw(QStringLiteral("\u6587\u5B57"));
    w.Draw(QStringLiteral("abc"));
    w.Draw(QStringLiteral("\u5B57"));
    EXPECT_EQ(w.Fonts(), (QStringList{"Arial simple inactive", "Tahoma simple inactive", "SimSun simple",
                                      "SimSun composite"}));

    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    // 5-7 Arial, 8 the content, 9-11 Tahoma, 12-14 the simple SimSun (font,
    // descriptor, program), 15-19 the composite SimSun with its descriptor,
    // program, ToUnicode map and CID font, 20 the simple SimSun's map.
    const QStringList xref = XRefLines(pdf);
    ASSERT_EQ(xref.size(), 21);
    EXPECT_EQ(xref[0], QStringLiteral("0000000005 65535 f"));
    const int freeEntries[] = {5, 6, 7, 9, 10, 11};
    for (int n = 1; n < xref.size(); ++n) {
        const bool free = std::find(std::begin(freeEntries), std::end(freeEntries), n) != std::end(freeEntries);
        EXPECT_EQ(xref[n].endsWith(QStringLiteral(" f")), free) << n;
        EXPECT_EQ(ObjectText(pdf, n).isEmpty(), free) << n;
    }
    EXPECT_EQ(xref[11], QStringLiteral("0000000000 00000 f"));
    EXPECT_TRUE(Latin1(pdf).contains(QStringLiteral("/Font<</FT2 12 0 R/FT3 15 0 R>>")));
    EXPECT_TRUE(ObjectText(pdf, 15).startsWith(QStringLiteral("<</Type/Font/BaseFont/SimSun/Subtype/Type0")));
    EXPECT_TRUE(ObjectText(pdf, 19).startsWith(QStringLiteral("<</Type/Font/Subtype/CIDFontType2")));
    EXPECT_TRUE(ObjectText(pdf, 12).endsWith(QStringLiteral("/ToUnicode 20 0 R>>\r\n")));
    const QByteArray content = StreamData(pdf, 8);
    EXPECT_TRUE(content.contains("BT\r\n/FT3 12 Tf\r\n0 0 0 rg\r\n72 700 Td\r\n<"));
    EXPECT_TRUE(content.contains("/FT2 12 Tf\r\n0 0 0 rg\r\n72 700 Td\r\n(abc) Tj\r\n"));
}

// A used font stays; when no fall-back has the character the walk ends on the
// last entry, entries that resolve to the font just tested are not tried
// again, and the text is written in the font asked for, made composite.
TEST(PDFFontFallBack, TextNoFontHasStaysInTheFontAskedFor)
{
    FontWriter w;
    w.Begin();
    w.Draw(QStringLiteral("Hello"));
    const QString unmapped = QStringLiteral("\U0010FFFD");
    w.Draw(unmapped);
    EXPECT_EQ(w.Fonts(), (QStringList{"Arial simple", "Tahoma simple inactive", "SimSun simple inactive",
                                      "Arial composite"}));
    // Walked again for every such text (a long word measured line by line),
    // the list makes no font more.
    for (int i = 0; i < 10; ++i)
        w.Draw(unmapped, 72, 680 - 12 * i);
    EXPECT_EQ(w.writer->FontList().size(), 4u) << w.Fonts().join(u'|').toStdString();
    EXPECT_EQ(w.graphics->Font().Name(), QStringLiteral("Arial"));
    // Nothing maps the character: no glyph is written and it measures 600.
    EXPECT_EQ(w.Out().GetFontCharWidth(unmapped, 1), 600);
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);
    EXPECT_TRUE(StreamData(pdf, 8).contains("<> Tj"));
    EXPECT_TRUE(ObjectText(pdf, 5).contains(QStringLiteral("/FirstChar 72/LastChar 111/")));
}

// Text no one font maps whole is drawn in pieces, each character in the
// first font of the list that has it: Greek and Hebrew in Arial, the Chinese
// in SimSun, within one text object. A character beyond U+FFFF is one
// character: one glyph, one used code, one ToUnicode entry with its UTF-16
// pair, never cut between two pieces.
TEST(PDFFontFallBack, TextNoOneFontMapsIsDrawnInPieces)
{
    FontWriter w;
    w.Begin();
    const QString mixed = QStringLiteral("\u0395\u03BB\u03BB \u05E2\u05D1 \u4E2D\u6587");
    w.Draw(mixed);
    EXPECT_EQ(w.graphics->Font().Name(), QStringLiteral("Arial"));
    ASSERT_EQ(w.Out().FontFallBacks.size(), 1u);
    // Each character measures in the font that draws it.
    const TQxGeneralPDFLibFont *simSun = w.writer->FindFont(QStringLiteral("SimSun"), true);
    ASSERT_NE(simSun, nullptr);
    EXPECT_EQ(w.Out().GetFontCharWidth(mixed, 8), simSun->CharTable().Find(0x4E2D)->w);
    EXPECT_NE(w.Out().GetFontCharWidth(mixed, 8), 600);

    // Chinese and an emoji: SimSun lacks the emoji, Tahoma the Chinese.
    const QString pair = QStringLiteral("\u4E2D\U0001F600\u6587");
    w.Draw(pair, 72, 680);
    EXPECT_EQ(w.Out().GetFontCharWidth(pair, 3), 0) << "second half of the pair";

    QList<int32_t> used;
    for (const TQxGeneralPDFLibFont *font : w.writer->FontList())
        used += QList<int32_t>(font->UsedChars().begin(), font->UsedChars().end());
    EXPECT_TRUE(used.contains(0x1F600));
    EXPECT_TRUE(std::none_of(used.begin(), used.end(), [](int32_t c) { return c >= 0xD800 && c <= 0xDFFF; }));
    const TQxGeneralPDFLibFont *tahoma = w.writer->FindFont(QStringLiteral("Tahoma"), true);
    ASSERT_NE(tahoma, nullptr);
    ASSERT_TRUE(tahoma->UsedChars().Values() == std::vector<int32_t>{0x1F600});
    const QString glyph = TQxPDFGraphicsLibOutputWriter::AddHex4(tahoma->CharTable().Find(0x1F600)->g);
    EXPECT_TRUE(tahoma->ToUnicodeCMap().contains(u'<' + glyph + QStringLiteral("><D83DDE00>")))
        << tahoma->ToUnicodeCMap().toStdString();
    const QString glyphs = tahoma->ResourceName() + u'|' + simSun->ResourceName() + u'|'
                           + w.writer->FindFont(QStringLiteral("Arial"), true)->ResourceName();
    const QByteArray pdf = w.End();
    CheckPdfWithTools(pdf);

    // Within one text object: the pieces switch fonts and the font of the
    // text is selected again at the end.
    const QByteArray content = StreamData(pdf, 8);
    const QList<QByteArray> names = glyphs.toLatin1().split('|');
    const QByteArray &tahomaName = names[0], &simSunName = names[1], &arial = names[2];
    EXPECT_TRUE(content.contains("> Tj\r\n" + simSunName + " 12 Tf\r\n<")) << content.toStdString();
    EXPECT_TRUE(content.contains("> Tj\r\n" + arial + " 12 Tf\r\nET")) << content.toStdString();
    EXPECT_TRUE(content.contains(tahomaName + " 12 Tf\r\n<" + glyph.toLatin1() + "> Tj\r\n" + simSunName))
        << content.toStdString();

    const QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
    for (const QString &expected : {QStringLiteral("\u0395\u03BB\u03BB"), QStringLiteral("\u4E2D\u6587"),
                                    QStringLiteral("\u4E2D\U0001F600\u6587")})
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
}

// Every text that walks the list tries the same fall-backs: those an earlier
// text set aside are not made again, so a long document's fonts stay few.
TEST(PDFFontFallBack, TextsThatWalkTheListMakeItsFontsOnce)
{
    FontWriter w;
    w.Begin();
    for (int i = 0; i < 50; ++i) {
        w.SelectFont(QStringLiteral("Arial"));
        w.Draw(QStringLiteral("line %1 \u4E2D\u6587").arg(i));
    }
    EXPECT_EQ(w.Fonts(), (QStringList{"Arial simple inactive", "Tahoma simple inactive", "SimSun simple inactive",
                                      "SimSun composite"}))
        << w.Fonts().join(u',').toStdString();
    CheckPdfWithTools(w.End());
}

// A letter no face of the text's style has is drawn in the nearest style
// that has it, before it is given up: Arabic in italic in the upright Tahoma
// (DejaVu Sans, whose oblique faces have no Arabic), in bold italic in its
// bold face. Text made only of such letters is drawn in that face, the
// graphics font keeping its style; the Latin beside it keeps its own.
TEST(PDFFontFallBack, ALetterNoFaceOfTheStyleHasIsDrawnInTheNearestStyle)
{
    const QString arabic = QStringLiteral("\u0646\u0635");
    const struct {
        TFontStyles Style;
        const char *Drawn;
    } cases[] = {
        {fsItalic, "Tahoma"},
        {fsBold | fsItalic, "Tahoma,Bold"},
        {fsBold | fsItalic | fsUnderline, "Tahoma,Bold"},
    };
    for (const auto &c : cases) {
        FontWriter w;
        w.Begin();
        w.SelectFont(QStringLiteral("Arial"), c.Style);
        w.Draw(arabic + QStringLiteral(" x"));
        const TQxGeneralPDFLibFont *drawn = w.writer->FindFont(QString::fromLatin1(c.Drawn), true);
        ASSERT_NE(drawn, nullptr) << c.Drawn << " in " << w.Fonts().join(u',').toStdString();
        ASSERT_EQ(w.Out().FontFallBacks.size(), 1u) << c.Drawn;
        EXPECT_EQ(w.Out().FontFallBacks.front().RefName, drawn->ResourceName()) << c.Drawn;
        EXPECT_NE(w.Out().GetFontCharWidth(arabic, 1), 600) << c.Drawn;

        w.Draw(arabic, 72, 680);
        EXPECT_EQ(w.writer->ActiveFont(), drawn) << c.Drawn;
        EXPECT_TRUE(w.Out().FontFallBacks.empty()) << c.Drawn;
        EXPECT_EQ(w.graphics->Font().Name(), QStringLiteral("Tahoma")) << c.Drawn;
        EXPECT_EQ(w.graphics->Font().Style(), c.Style) << c.Drawn;

        const QByteArray pdf = w.End();
        CheckPdfWithTools(pdf);
        const QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
        EXPECT_EQ(text.count(arabic), 2) << c.Drawn << ": " << text.toStdString();
    }
}

TEST(PDFFontFallBack, NothingHappensWithoutAFont)
{
    FontWriter w;
    w.writer->BeginDocument(QString());
    // Before the first page no font is active, so there is nothing to switch from.
    w.Out().NotifyUnicode(QStringLiteral("\u4E2D"));
    EXPECT_TRUE(w.writer->FontList().empty());
    w.End();
    // Outside a document a font change makes no objects.
    w.SelectFont(QStringLiteral("Tahoma"));
    EXPECT_TRUE(w.writer->FontList().empty());
    EXPECT_EQ(w.writer->XRefObjects().Count(), 0);
}

// Text that switches fonts line by line, accented lines among it, keeps one
// font object per face, style and kind, and reads each font file once.
TEST(PDFFontSelection, SwitchingFontsReusesFontsAndFiles)
{
    const auto provider = std::make_shared<qx::fonts::testing::FakeFontProvider>();
    FontWriter w(provider);
    w.Begin();
    for (int i = 0; i < 200; ++i) {
        w.SelectFont(i % 2 ? QStringLiteral("Arial") : QStringLiteral("Tahoma"), i % 3 ? TFontStyles() : fsBold);
        w.Draw(i % 4 ? QStringLiteral("\u00E9 item %1").arg(i) : QStringLiteral("item %1").arg(i));
    }
    EXPECT_LE(w.writer->FontList().size(), 8u) << w.Fonts().join(u'\n').toStdString();
    EXPECT_EQ(provider->readCount, 4);
    CheckPdfWithTools(w.End());
}
