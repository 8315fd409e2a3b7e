// The RTF writer engine: body words and text, the three header tables, list,
// link, picture and table groups, and the bytes the two savers write.
#include "richtext_formats/RTFEngine.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::richtext;
using namespace qx::formats;

namespace {

// Every full text starts with this header. Font, colour and list tables, when present, follow
// right after it.
const std::string kHead = R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033)";

std::string body(const TRTFEngine &AEngine)
{
    // GetBuffer returns the body, font table and colour table separately, and only the body is
    // kept here.
    QString buffer, fonts, colors;
    AEngine.GetBuffer(buffer, fonts, colors);
    return buffer.toLatin1().toStdString();
}

} // namespace

TEST(RTFWriterEngine, WorkedExampleAndBothSavers)
{
    TRTFEngine engine;
    // An engine with nothing added writes no tables at all.
    EXPECT_EQ(engine.GetText().toStdString(), kHead + R"(\viewkind4\uc1\par})");

    engine.AddFontName("Arial");
    engine.AddForeColor(0xFF000000u);
    engine.AddFontSize(24);
    engine.AddText("Hello ");
    engine.AddBold(true);
    engine.AddText(QString::fromUtf8("w\u00e9rld"));
    engine.AddNewLine();
    const std::string expected = kHead
        + "{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl \\red0\\green0\\blue0;}\\viewkind4\\uc1"
          "\\f0\\cf0\\fs24 Hello \\b w\xE9rld\\par\\par}";
    const QByteArray latin = QByteArray::fromStdString(expected);
    EXPECT_EQ(engine.GetText(), QString::fromLatin1(latin));

    QTemporaryDir dir;
    const QString path = dir.filePath("out.rtf");
    engine.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file saver appends CR LF after the text.
    EXPECT_EQ(file.readAll(), latin + "\r\n");

    QByteArray streamed = "pre";
    QBuffer buffer(&streamed);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(3);
    // The stream saver writes from the stream's current position, with no CR LF. A null stream
    // writes nothing.
    engine.SaveToStream(&buffer);
    engine.SaveToStream(nullptr);
    EXPECT_EQ(streamed, "pre" + latin);

    try {
        engine.SaveToFile(dir.filePath("missing/out.rtf"));
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()),
                  ("Cannot Create " + dir.filePath("missing/out.rtf") + ". No such file or folder.").toStdString());
    }
}

TEST(RTFWriterEngine, TextIsEscaped)
{
    struct Case {
        QString text;
        std::string rtf;
    } cases[] = {
        {R"(a{b}\c)", R"(a\{b\}\\c)"},
        {"one\r\ntwo\nthree", R"(one\par twothree)"},
        {QString(QChar(0x20AC)) + QChar(0xFFFD), R"(\u8364G\u65533G)"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), R"(\u55357G\u56832G)"},
        {QString(QChar(0xFF)) + QChar(0x100), "\xFF\\u256G"},
    };
    for (const Case &c : cases) {
        TRTFEngine engine;
        engine.AddText("x");
        engine.AddText(c.text);
        // The first text after a control word, or at the very start, is preceded by one delimiting
        // space, hence " x".
        EXPECT_EQ(body(engine), " x" + c.rtf) << c.rtf;
    }
}

TEST(RTFWriterEngine, DelimitersAndParagraphResets)
{
    TRTFEngine engine;
    // Alignment given as the first item, or right after a new line, starts a fresh paragraph with
    // "\pard".
    engine.AddHAlignment(taRightJustify); // first item of a new engine
    engine.AddBold(true);
    // The two leading blanks come after the delimiting space, so three blanks follow "\b". The
    // next text "y" follows "x" with no space.
    engine.AddText("  x");
    engine.AddText("y");
    engine.AddHAlignment(TTextAlign::Center);
    engine.AddNewLine();
    engine.AddHAlignment(taRightJustify);
    engine.AddLine();
    engine.AddLine();
    engine.AddHAlignment(taLeftJustify);
    engine.AddTab();
    // Three pixels become "\li45", at 15 twips per pixel.
    engine.AddIndent(3);
    engine.AddParagraph(1, 2);
    engine.AddPageBreak();
    engine.AddSubScript();
    engine.AddSuperScript();
    engine.AddNormalScript();
    engine.AddItalic(false);
    engine.AddUnderLine(true);
    engine.AddStrikeOut(true);
    engine.AddText("z");
    EXPECT_EQ(body(engine), R"(\pard\qr\b   xy\qc\par\pard\qr\line\line\pard\ql\tab\li45\par\par\page )"
                            R"(\sub\dn4\super\up4\up0\nosupersub\i0\ul\strike z)");
    EXPECT_EQ(engine.HAlignment(), TTextAlign::Leading);
    EXPECT_TRUE(engine.Bold());
    EXPECT_EQ(TRTFEngine::PixelsToTwips(7), 105);
    // Twips are turned back into pixels by rounding to the nearest whole pixel. 22/15 gives 1,
    // 7/15 gives 0, and -23/15 gives -2.
    EXPECT_EQ(TRTFEngine::TwipsToPixels(22), 1);  // 1.4667
    EXPECT_EQ(TRTFEngine::TwipsToPixels(7), 0);   // 0.4667
    EXPECT_EQ(TRTFEngine::TwipsToPixels(-23), -2); // -1.5333
}

TEST(RTFWriterEngine, ColourAndFontTablesShareEntries)
{
    TRTFEngine engine;
    // Colour 0 writes "\highlight0" and adds no table entry.
    engine.AddHighLightColor(0);
    engine.AddForeColor(0xFF112233u);
    engine.AddHighLightColor(0x80112233u); // alpha differs only: same entry
    engine.AddBackGroundColor(0xFFFFFFFFu);
    engine.AddHighLightColor(0xFFFFFFFFu);
    engine.AddFontName("Arial");
    // Font names match without regard to case, so "arial" reuses font 0.
    engine.AddFont(TFont{"arial", 10, {}});
    engine.AddFontName("Times New Roman");
    EXPECT_EQ(body(engine), R"(\highlight0\cf0\highlight0\chshdng0\chcbpat1\highlight1\f0\f0\f1)");
    EXPECT_EQ(engine.GetText().toStdString(),
              kHead + R"({\fonttbl{\f0\fnil Arial;}{\f1\fnil Times New Roman;}})"
                      R"({\colortbl \red17\green34\blue51;\red255\green255\blue255;}\viewkind4\uc1)"
                  + body(engine) + R"(\par})");
}

TEST(RTFWriterEngine, FontNamesCannotBreakTheTable)
{
    TRTFEngine engine;
    engine.AddFontName(R"(Evil;}{\f9 X)");
    QString text, fonts, colors;
    engine.GetBuffer(text, fonts, colors);
    // Braces and backslashes in the name are escaped, so the name cannot close the font table or
    // start a new group.
    EXPECT_EQ(fonts.toStdString(), R"({\fonttbl{\f0\fnil Evil;\}\{\\f9 X;}})");
}

TEST(RTFWriterEngine, ListsEachGetTheirOwnGroups)
{
    TRTFEngine engine;
    // A list with no font name is not opened. Without an open list, NextBullet and EndBullet write
    // nothing.
    engine.StartBullet(false, "", 1, 0xFF000000u); // no font: ignored
    engine.NextBullet(false, 1);                    // no list open: ignored
    engine.EndBullet();
    EXPECT_EQ(body(engine), "");

    engine.AddFontName("Arial");
    engine.StartBullet(false, "Symbol", 1, 0xFFFF0000u);
    engine.AddText("a");
    // Starting a list while one is open is ignored, and the next item keeps the symbol list's
    // marker.
    engine.StartBullet(true, "Symbol", 5, 0xFFFF0000u); // already open: ignored
    engine.NextBullet(false, 1);
    engine.AddText("b");
    engine.EndBullet();
    engine.StartBullet(true, "Symbol", 5, 0xFF000000u);
    engine.NextBullet(true, 1);
    engine.EndBullet();
    engine.StartBullet(false, "Symbol", 8, 0xFF000000u); // no symbol of its own after a numbered list
    engine.EndBullet();
    // Each list gets its own "\lsN". Red is colour 0 and black is colour 1.
    EXPECT_EQ(body(engine), "\\f0\\ls1\\ilvl0\\cf0{\\listtext\\f1 \\'B7\\tab}a\\\r\n{\\listtext\\f1 \\'B7\\tab}b"
                            "\\par\\pard\\ltrpar\\ls2\\ilvl0\\cf1{\\listtext\\f1 1.\\tab}\\\r\n{\\listtext\\f1 2.\\tab}"
                            "\\par\\pard\\ltrpar\\ls3\\ilvl0\\cf1{\\listtext\\f1 \\'B7\\tab}\\par\\pard\\ltrpar");
    const QString text = engine.GetText();
    // One list table and one override table hold all the lists.
    const std::string symbolList =
        R"({\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0)"
        R"(\levelfollow0\levelstartat1\levelspace360\levelindent0{\*\levelmarker \{check\}})"
        R"({\leveltext\leveltemplateid1\'01\'B7;}{\levelnumbers;}\fi-360\li720\lin720 }{\listname ;}\listid1})";
    const std::string numberList =
        R"({\list\listtemplateid2\listhybrid{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0)"
        R"(\levelfollow0\levelstartat1\levelspace360\levelindent0{\*\levelmarker \{decimal\}.})"
        R"({\leveltext\leveltemplateid1\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720\lin720 }{\listname ;}\listid2})";
    const std::string header = kHead + R"({\fonttbl{\f0\fnil Arial;}{\f1\fnil Symbol;}})"
        + R"({\colortbl \red255\green0\blue0;\red0\green0\blue0;})" + R"({\*\listtable)" + symbolList + numberList;
    EXPECT_EQ(text.left(qsizetype(header.size())).toStdString(), header);
    EXPECT_TRUE(text.contains(R"(\listid3}}{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1})"
                              R"({\listoverride\listid2\listoverridecount0\ls2})"
                              R"({\listoverride\listid3\listoverridecount0\ls3}}\viewkind4)"));
    EXPECT_EQ(text.count(R"(\listtable)"), 1);
    EXPECT_EQ(text.count(R"(\listoverridetable)"), 1);
}

// No marker is written as the number placeholder: an item of the other
// kind than its list goes in a list of that kind beside it, and the items
// after it go back to their own, whose numbering goes on; a marker given as
// text is written as that text.
TEST(RTFWriterEngine, ListItemsOfAnotherKindAndMarkersGivenAsText)
{
    TRTFEngine engine;
    engine.AddFontName("Arial");
    engine.StartBullet(true, "Symbol", 5, 0xFF000000u);
    engine.NextBullet(true, 1);
    // Bullet items inside a numbered list move to "\ls2", a bullet list beside it. The marker
    // given as text, "3.", goes back to "\ls1" and is written without a font switch.
    engine.NextBullet(false, 2);
    engine.NextBullet(false, 3);
    engine.NextBullet(true, 4, "3.");
    engine.EndBullet();
    engine.StartBullet(false, "Symbol", 0, 0xFF000000u);
    // A numbered item inside the symbol list goes to "\ls4", a numbered list beside it. The text
    // marker "{iv}" has its braces escaped.
    engine.NextBullet(true, 1);
    engine.NextBullet(false, 2, "{iv}");
    engine.EndBullet();
    engine.StartBullet(true, "Symbol", 7, 0xFF000000u, "i.");
    engine.EndBullet();
    EXPECT_EQ(body(engine), "\\f0\\ls1\\ilvl0\\cf0{\\listtext\\f1 1.\\tab}\\\r\n{\\listtext\\f1 2.\\tab}"
                            "\\\r\n\\ls2{\\listtext\\f1 \\'B7\\tab}\\\r\n{\\listtext\\f1 \\'B7\\tab}"
                            "\\\r\n\\ls1{\\listtext 3.\\tab}\\par\\pard\\ltrpar"
                            "\\ls3\\ilvl0\\cf0{\\listtext\\f1 \\'BA\\tab}\\\r\n\\ls4{\\listtext\\f1 2.\\tab}"
                            "\\\r\n\\ls3{\\listtext \\{iv\\}\\tab}\\par\\pard\\ltrpar"
                            "\\ls5\\ilvl0\\cf0{\\listtext i.\\tab}\\par\\pard\\ltrpar");
    const QString text = engine.GetText();
    EXPECT_FALSE(text.contains("\\'00\\tab"));
    // The lists beside the numbered list and the symbol list are of the
    // other kind.
    EXPECT_TRUE(text.contains("\\leveltemplateid2\\'01\\'B7;}"));
    EXPECT_TRUE(text.contains("\\listtemplateid4\\listhybrid{\\listlevel\\levelnfc0"));
}

TEST(RTFWriterEngine, HyperlinkFieldGoesStraightIntoTheBody)
{
    TRTFEngine engine;
    engine.AddBold(true);
    engine.AddHyperLink("http://a.example/x?q=1", "see {here}", TFont{"Tahoma", 10.5f, {}});
    engine.AddText("t");
    // A double quote in the URL becomes "%22", and braces and backslashes are escaped. Size 10.5
    // becomes "\fs21". With no colour given, the link uses blue as colour 0; green becomes colour
    // 1.
    engine.AddHyperLink(R"(http://b"}{\b x)", QString(QChar(0x20AC)), TFont{"tahoma", 9, {}}, 0xFF00FF00u);
    EXPECT_EQ(body(engine),
              R"(\b{\field{\*\fldinst {\rtlch \af0\afs21\ltrch \f0\fs21  HYPERLINK "http://a.example/x?q=1" }})"
              R"({\fldrslt {\rtlch \af0\afs21 \ltrch \f0\fs21\ul\cf0 see \{here\}}}}t)"
              R"({\field{\*\fldinst {\rtlch \af0\afs18\ltrch \f0\fs18  HYPERLINK "http://b%22\}\{\\b x" }})"
              R"({\fldrslt {\rtlch \af0\afs18 \ltrch \f0\fs18\ul\cf1 \u8364G}}})");
    EXPECT_EQ(engine.GetText().toStdString(),
              kHead + R"({\fonttbl{\f0\fnil Tahoma;}}{\colortbl \red0\green0\blue255;\red0\green255\blue0;})"
                      R"(\viewkind4\uc1)" + body(engine) + R"(\par})");
}

TEST(RTFWriterEngine, PicturesArePNGHexCutTo500)
{
    TRTFEngine engine;
    // An empty image writes nothing and returns an empty group.
    EXPECT_EQ(engine.AddBitmap(QImage(), 0xFFFFFFFFu), QString());
    EXPECT_EQ(body(engine), "");

    QImage wide(1000, 200, QImage::Format_ARGB32);
    wide.fill(QColor(0, 0, 0, 0));
    for (int x = 0; x < 500; ++x)
        for (int y = 0; y < 200; ++y)
            wide.setPixel(x, y, 0xFF0000FFu);
    engine.AddText("a");
    const QString group = engine.AddBitmap(wide, 0xFFFFFF00u);
    EXPECT_EQ(body(engine), " a" + group.toStdString());

    const QStringList lines = group.split("\r\n");
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first().toStdString(), R"({\sb0\li0\sl0\slmult0 {\pict\pngblip\picw12650\pich5060)");
    EXPECT_EQ(lines.at(lines.size() - 2), "030000000000}}");
    EXPECT_EQ(lines.last(), "");
    QByteArray hex;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QString &line = lines[i];
        // The hex comes in uppercase lines of exactly 128 characters, except the last, which can
        // be shorter.
        EXPECT_TRUE(i == lines.size() - 3 ? line.size() <= 128 && line.size() > 0 : line.size() == 128) << i;
        EXPECT_EQ(line, line.toUpper());
        hex += line.toLatin1();
    }
    const QImage back = QImage::fromData(QByteArray::fromHex(hex), "PNG");
    // The picture's width is brought down to 500 pixels while its height stays at 200. Transparent
    // pixels are painted over the given background colour.
    ASSERT_EQ(back.size(), QSize(500, 200));
    EXPECT_EQ(back.pixel(10, 100), 0xFF0000FFu);  // left half squeezed in
    EXPECT_EQ(back.pixel(490, 100), 0xFFFFFF00u); // transparent over the background
}

TEST(RTFWriterEngine, ClearEmptiesOnlyTheBody)
{
    TRTFEngine engine;
    engine.AddFontName("Courier");
    engine.AddForeColor(0xFF00FF00u);
    engine.StartBullet(false, "Symbol", 0, 0xFF00FF00u);
    // Clear empties only the body. The font and colour tables and the open list remain.
    engine.Clear();
    EXPECT_EQ(body(engine), "");
    engine.StartBullet(false, "Symbol", 0, 0xFF000000u); // the open list survives Clear
    engine.AddFontName("Arial");
    engine.AddText("x");
    // Courier and Symbol still take fonts 0 and 1, so Arial becomes font 2.
    EXPECT_EQ(body(engine), R"(\f2 x)");
    EXPECT_TRUE(engine.BulletStarted());
    EXPECT_TRUE(engine.GetText().contains(R"({\colortbl \red0\green255\blue0;})"));
}

TEST(RTFWriterEngine, TableRowsCarryTheirCellColours)
{
    TRTFEngine engine;
    engine.StartTable(taCenter, false);
    engine.AddColumn(100);
    engine.AddColumn(200);
    engine.StartRow();
    engine.AddText("a");
    engine.NextCell();
    engine.AddCellColor(0xFFFF0000u);
    engine.AddText("b");
    engine.EndRow();
    engine.EndRow(); // outside a row: nothing
    engine.EndTable();
    engine.EndTable();
    // Column edges add up: widths 100 and 200 give "\cellx100\cellx300". Centre alignment writes
    // "\trqc". A colour set with AddCellColor appears in the cell pattern of the row's closing
    // definition.
    EXPECT_EQ(body(engine), R"(\trowd\trgaph108\trleft-108\trqc\cellx100\cellx300\pard\intbl a\cell b \cell)"
                            R"(\pard \intbl {\rtlch \af0 \ltrch \trowd \ltrrow \ts15\trgaph108\trleft-108\trqc)"
                            R"( \cellx100\clcfpat0\clshdng10000\clcfpatraw0\clshdngraw10000  \cellx300\row }\pard\par)");

    TRTFEngine bordered;
    const std::string border = R"(\clbrdrl\brdrw10\brdrs\brdrcf0\clbrdrt\brdrw10\brdrs\brdrcf0)"
                               R"(\clbrdrr\brdrw10\brdrs\brdrcf0\clbrdrb\brdrw10\brdrs\brdrcf0)";
    bordered.StartTable(taLeftJustify, true);
    bordered.AddColumn(50);
    // With no row open, the first AddRow only starts a row. The second closes that row and starts
    // the next.
    bordered.AddRow(); // ends nothing, starts the row
    bordered.AddRow();
    EXPECT_EQ(body(bordered), R"(\trowd\trgaph108\trleft-108\trql)" + border + R"( \cellx50)" + border
                                  + R"( \pard\intbl  \cell\pard \intbl {\rtlch \af0 \ltrch \trowd \ltrrow \ts15)"
                                    R"(\trgaph108\trleft-108\trql)" + border + R"( \cellx50)" + border
                                  + R"(\row }\pard\intbl )");
}

TEST(RTFWriterEngine, ReDefColWidthStartsTheOpenTablesColumnsAgain)
{
    TRTFEngine engine;
    engine.ReDefColWidth(); // no table: nothing
    EXPECT_EQ(body(engine), "");

    const std::string border = R"(\clbrdrl\brdrw10\brdrs\brdrcf0\clbrdrt\brdrw10\brdrs\brdrcf0)"
                               R"(\clbrdrr\brdrw10\brdrs\brdrcf0\clbrdrb\brdrw10\brdrs\brdrcf0)";
    engine.StartTable(taRightJustify, true);
    engine.AddColumn(100);
    engine.AddColumn(100);
    engine.ReDefColWidth();
    // The widths count from 0 again and the row closes only the new column.
    engine.AddColumn(70);
    engine.StartRow();
    engine.AddText("x");
    engine.EndRow();
    engine.EndTable();
    engine.ReDefColWidth(); // closed: nothing
    const std::string start = R"(\trowd\trgaph108\trleft-108\trqr)" + border + " ";
    EXPECT_EQ(body(engine), start + R"(\cellx100)" + border + R"( \cellx200)" + border + " " + start
                                + R"(\cellx70)" + border + R"( \pard\intbl x \cell\pard \intbl {\rtlch \af0 \ltrch \trowd \ltrrow \ts15)"
                                  R"(\trgaph108\trleft-108\trqr)" + border + R"( \cellx70)" + border
                                + R"(\row }\pard\par)");
}
