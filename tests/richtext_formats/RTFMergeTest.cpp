// The RTF engine's HTML dialect and RTF merging, and the font and colour
// table readers the merge uses.
#include "richtext_formats/RTFEngine.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qx::richtext;
using namespace qx::formats;

namespace {

// The body an engine wrote: everything between its header and "\par}".
QString Body(const TRTFEngine &AEngine)
{
    QString body;
    QString fonts;
    QString colors;
    AEngine.GetBuffer(body, fonts, colors);
    return body;
}

QString Html(const QString &AHTML)
{
    TRTFEngine engine;
    engine.AddHTML(AHTML);
    return Body(engine);
}

} // namespace

TEST(RTFMerge, HTMLDialectBecomesAddCalls)
{
    struct Case {
        QString html;
        QString body;
    };
    const std::vector<Case> cases = {
        {"a<B>b</B>", " a\\b b\\b0"},
        {"x\r\ny", " x\\par y"},
        {"<FONT SIZE=3>s</FONT>", "\\fs24 s\\f0"},
        {"<FONT SIZE=12>s", "\\fs24 s"},
        {"<FONT SIZE=1>s", "\\fs16 s"},
        {"<i>i</i><u>u</u><s>s</SUP>", "\\i i\\i0\\ul u\\ulnone\\strike s\\strike0"},
        {"&amp;amp; &lt;&gt; &euro;&nbsp;", " & <> \\u8364G "},
        {"<#keep>x", " keepx"},
        {"<Z>hidden</Z>shown", " shown"},
        {"<FONT FACE=\"Courier New\" COLOR=\"#FF0000\">c", "\\f0\\cf0 c"},
        {"<FONT COLOR=clBlue BGCOLOR=red>c", "\\cf0 c"},
        {"<P align=right>p</P><HR><IMG src=x>", " p"},
        {"</A>x", " x"}, // a stray end has no link to write
    };
    for (const Case &c : cases)
        EXPECT_EQ(Html(c.html), c.body) << c.html.toStdString();

    // Colours by name and value end up in the table.
    TRTFEngine engine;
    engine.AddHTML("<FONT COLOR=\"#FF0000\">r</FONT><FONT COLOR=clNavy>n</FONT><FONT COLOR=unknown>k");
    EXPECT_EQ(engine.Header().ColorTable().GetText(),
              "{\\colortbl \\red255\\green0\\blue0;\\red0\\green0\\blue128;\\red0\\green0\\blue0;}");
}

TEST(RTFMerge, HTMLListsAndLinks)
{
    TRTFEngine engine;
    engine.AddHTML("<UL><LI>a<LI>b</UL>after <A HREF=\"http://x.org\">site</A>.");
    const QString body = Body(engine);
    // The first item writes no line end, the next one does; "</UL>" ends the
    // list.
    EXPECT_TRUE(body.startsWith("\\ls1\\ilvl0\\cf0{\\listtext\\f0 \\'BA\\tab}a\\par b\\par\\pard\\ltrpar after"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("HYPERLINK \"http://x.org\"")) << body.toStdString();
    EXPECT_TRUE(body.contains(" site}}}")) << body.toStdString();
    // The base font and its size follow the link.
    EXPECT_TRUE(body.endsWith("}}}\\f1\\fs24 .")) << body.toStdString();
}

TEST(RTFMerge, FontAndColourTablesAreRead)
{
    TColorTable colors;
    colors.LoadColors("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}}");
    EXPECT_EQ(colors.GetText(), "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}");

    TColorTable partial;
    partial.LoadColors("{\\colortbl \\red9;\\blue300\\green7;}");
    EXPECT_EQ(partial.GetText(), "{\\colortbl \\red9\\green0\\blue0;\\red0\\green7\\blue255;}");

    TFontTable fonts;
    fonts.LoadFonts("{\\rtf1{\\fonttbl {\\f0\\fnil Times New Roman;}{\\f1\\fcharset0;}{\\f2\\fswiss Arial;}}}");
    EXPECT_EQ(fonts.GetText(), "{\\fonttbl{\\f0\\fnil Times New Roman;}{\\f1\\fnil Arial;}}");

    TFontTable none;
    none.LoadFonts("{\\fonttbl \\f0 Arial;}}"); // no "{" after the keyword
    EXPECT_EQ(none.GetText(), "");
}

TEST(RTFMerge, RTFFragmentIsRenumberedIntoTheEngine)
{
    TRTFEngine engine;
    engine.AddFontName("Courier New");     // the engine's font 0
    engine.AddForeColor(0xFF00FF00u);      // and colour 0
    const QString before = Body(engine);
    const QString fragment =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Times;}{\\f1\\fnil Arial;}}"
        "{\\colortbl \\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"
        "\\viewkind4\\uc1\\pard\\f1\\fs20\\cf2\\lang1033 Hello \\b world\\b0\\par}";
    engine.AddRTF(fragment);
    EXPECT_EQ(Body(engine).mid(before.size()), "\\pard\\f1\\fs20\\cf1 Hello \\b world\\b0\\par");
    EXPECT_EQ(engine.Header().FontTable().GetText(), "{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fnil Arial;}}");
    EXPECT_EQ(engine.Header().ColorTable().GetText(),
              "{\\colortbl \\red0\\green255\\blue0;\\red255\\green0\\blue0;}");

    struct Case {
        QString fragment;
        QString body;
    };
    const std::vector<Case> cases = {
        {"\\li360\\fi-360 x", "\\li360\\fi-360 x"},
        {"\\cf9 x", " x"},                 // no such colour
        {"\\f7 x", " x"},                  // no such font
        {"\\'B7\\'e9 x", "\\'B7 x"},
        {"{\\*\\shppict x}", "{\\* x"}, // the last "}" closes the fragment's group
        {"\\highlight0\\ulnone y", "\\highlight0\\ulnone y"},
    };
    for (const Case &c : cases) {
        TRTFEngine fresh;
        fresh.AddRTF(c.fragment);
        EXPECT_EQ(Body(fresh), c.body) << c.fragment.toStdString();
    }

    // Inside a table "\pard" would end it.
    TRTFEngine table;
    table.StartTable(taLeftJustify, false);
    const QString open = Body(table);
    table.AddRTF("\\pard x");
    EXPECT_EQ(Body(table).mid(open.size()), " x");
}
