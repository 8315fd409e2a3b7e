// Scanning RTF text: escapes, Unicode characters and their fallbacks, code
// pages, control words and the tables they look things up in.
#include "richtext_formats/RTFDocument.h"

#include "support/QtPrinters.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

using namespace qx::formats;
using namespace qx::richtext;

namespace {

// The text of the element table: line breaks as "¶", tabs as "⇥", pictures
// as "▣", list start, item and end as "[", "•" and its marker, "]".
QString Read(const QByteArray &ARTF, TQxRTFDocument &ADocument)
{
    ADocument.ParseRTF(ARTF);
    ADocument.ParseObjects();
    QString out;
    for (const TQxRTFElement &e : ADocument.Elements()) {
        switch (e.FBulletType) {
        case rbtStart: out += u'['; continue;
        case rbtItem: out += QStringLiteral("•") + e.FText + u' '; continue;
        case rbtEnd: out += u']'; continue;
        case rbtNone: break;
        }
        if (e.FTab)
            out += QStringLiteral("⇥");
        else if (!e.FBitmap.isNull())
            out += QStringLiteral("▣");
        else if (e.IsLineBreak())
            out += QStringLiteral("¶");
        else
            out += e.FText;
    }
    return out;
}

QString Read(const QByteArray &ARTF)
{
    TQxRTFDocument document;
    return Read(ARTF, document);
}

QByteArray PngHex(QColor AColor = Qt::red)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.fill(AColor);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

QByteArray Doc(const QByteArray &ABody)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
           "{\\f1\\fswiss\\fcharset238 Arial CE;}{\\f2\\fnil\\fcharset204 Arial Cyr;}"
           "{\\f3\\fnil\\fcharset128 MS Gothic;}}"
           + ABody + "}";
}

} // namespace

TEST(RTFScan, EscapesUnicodeAndCodePages)
{
    const struct {
        const char *Body;
        QString Text;
    } cases[] = {
        {R"(\f0\'e9)", QStringLiteral("é")},
        {R"(\f0\'80\'93x\'94)", QStringLiteral("€“x”")}, // the ANSI code page is Windows-1252
        {R"(\f1\'e9\'b9)", QStringLiteral("éą")},        // charset 238: code page 1250
        {R"(\f2\'c0\'e1)", QStringLiteral("Аб")},        // charset 204: code page 1251
        {R"(\f3\'82\'a0\'82\'a2)", QStringLiteral("あい")}, // charset 128: two bytes a character
        {R"(\f3\'82)", QStringLiteral("\uFFFD")},         // a cut-off character
        {R"(\u8364G)", QStringLiteral("€")},
        {R"(\u8364?x)", QStringLiteral("€x")},
        {R"(\uc1\u8364\'80 after)", QStringLiteral("€ after")},
        {R"(\uc2\u8364\'80\'80x)", QStringLiteral("€x")},
        {R"(\uc0\u8364 x)", QStringLiteral("€x")},
        {R"(\u-3937?)", QString(QChar(0xF09F))}, // above 32767: stored negative
        {R"(\u55357?\u56832?)", QStringLiteral("😀")},
        {R"(\u8364?\par next)", QStringLiteral("€¶next")}, // a word ends the fallback
        {R"(\u8364)" "\n" R"(\par x)", QStringLiteral("€¶x")},
        {R"(\'e9\u8364?)", QStringLiteral("é€")},
        {R"(a\\b)", QStringLiteral("a\\b")},
        {R"(a\{b\})", QStringLiteral("a{b}")},
        {R"(a\\{\b b}c)", QStringLiteral("a\\bc")}, // an escaped backslash escapes no brace
        {R"(\'e9 t)", QStringLiteral("é t")},
        {R"(\b world)", QStringLiteral("world")},
        {R"(\b0world)", QStringLiteral("world")},
        {"a\r\nb\rc\nd", QStringLiteral("abcd")}, // line ends in the file are not text
        {"a\\\r\nb", QStringLiteral("a¶b")},
        {R"(a\line b\tab c)", QStringLiteral("a¶b⇥c")},
        {R"(\lquote a\rquote  \ldblquote b\rdblquote )", QStringLiteral("‘a’ “b”")},
        {R"(a\~b\-c\_d)", QStringLiteral("a\u00A0bc\u2011d")},
        {R"(\'zz x)", QStringLiteral("zz x")},
        {R"(a\cell b\cell\row c)", QStringLiteral("a⇥b⇥¶c")},
        // A section or page break ends a paragraph with text, and only such.
        {R"(end\sect next)", QStringLiteral("end¶next")},
        {R"(a\page b)", QStringLiteral("a¶b")},
        {R"(a\par\page b\par\sect\sect c)", QStringLiteral("a¶b¶c")},
        {R"(\page a)", QStringLiteral("a")},
        {R"(a\column b)", QStringLiteral("a¶b")},
        {R"(a\nestcell b\emspace c\enspace d\qmspace e)", QStringLiteral("a⇥b\u2003c\u2002d\u2005e")},
        // Text, escapes and words that change nothing, one after another.
        {R"(ab\'e9cd\insrsid5 ef\{g)", QStringLiteral("abécdef{g")},
        {"a\x93q\x94 \x80\xa0\xe9", QStringLiteral("a“q” €\u00A0é")},
        {R"(\uc3\u8364 abcd\'e9)", QStringLiteral("€dé")},
        {R"(\f1 a\'e9\insrsid1 b\'b9c)", QStringLiteral("aébąc")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(Doc(c.Body)), c.Text) << c.Body;
    // A run goes on across words that change no format.
    TQxRTFDocument continued;
    Read(Doc("\\f0 ab\\insrsid5 c\\'80d\\insrsid6  e\x93"), continued);
    ASSERT_EQ(continued.Elements().size(), 1u);
    EXPECT_EQ(continued.Elements()[0].FText, QStringLiteral("abc€d e“"));
    EXPECT_EQ(Read("{\\rtf1 a}b c"), QStringLiteral("a"));
    EXPECT_EQ(Read("no groups at all"), QString());
}

// The word-level forms of a Unicode escape: which words are one, where
// their fallback letter stands, the character and what follows it.
TEST(RTFScan, UnicodeEscapeWords)
{
    const QChar untouched = u'#';
    const struct {
        const char *Word;
        bool IsUnicode;
        int Len;   // -1: left as it was
        int Count; // the fallback count the word leaves; -1: unchanged
        QString Parsed;
        QChar NextRep;
    } cases[] = {
        {"u8364", true, -1, -1, QStringLiteral("€"), u'\\'},
        {"u8364G", true, 6, -1, QStringLiteral("€"), u'G'},
        {"U8364g", true, 6, -1, QStringLiteral("€"), u'g'},
        {"u8364?x", true, 6, -1, QStringLiteral("€x"), u'?'},
        {"u233e", true, -1, -1, QStringLiteral("é"), u'e'},
        {"u65601?", true, 7, -1, QStringLiteral("A"), u'?'}, // the low 16 bits
        {"u18446744073709551681", true, -1, -1, QStringLiteral("A"), u'\\'}, // 2^64 + 65
        {"uc1", false, -1, 1, QString(), untouched},
        {"UC2", false, -1, 2, QString(), untouched},
        {"uc", false, -1, 0, QString(), untouched},
        {"uc2x", false, -1, 0, QString(), untouched},
        {"up0", false, -1, -1, QString(), untouched},
        {"ulnone", false, -1, -1, QString(), untouched},
        {"u-3937", false, -1, -1, QString(), untouched},
        {"u", false, -1, -1, QString(), untouched},
        {"b8364", false, -1, -1, QString(), untouched},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Word);
        TQxRTFDocument document;
        document.Attributes().reuc = 7;
        int len = -1;
        EXPECT_EQ(document.IsUnicodeChar(c.Word, len), c.IsUnicode);
        EXPECT_EQ(len, c.Len);
        EXPECT_EQ(document.Attributes().reuc, c.Count < 0 ? 7 : c.Count);
        QChar nextrep = untouched;
        EXPECT_EQ(document.ParseUnicodeChar(c.Word, nextrep), c.Parsed);
        EXPECT_EQ(nextrep, c.NextRep);
    }
    // What follows the fallback is text in the code page in force.
    TQxRTFDocument document;
    document.Attributes().recp = 1251;
    QChar nextrep;
    EXPECT_EQ(document.ParseUnicodeChar("u8364?\xc0", nextrep), QStringLiteral("€А"));
}

TEST(RTFScan, FontAndColourTablesInTheirCommonForms)
{
    TQxRTFDocument document;
    Read(R"({\rtf1{\fonttbl{\f0\fbidi \froman\fcharset204\fprq2{\*\panose 02020603050405020304}Times New Roman;})"
         R"({\flomajor\f31500\fbidi \fswiss\fcharset0 Calibri Light;}{\f5\fnil 12;}{\f6 ;}})"
         R"({\colortbl;\red255\green0\blue0;\caccentone\ctint255\red68\green114\blue196;}x})",
         document);
    QStringList fonts;
    for (const TQxRTFFont &f : document.Fonts())
        fonts << f.FID + '=' + f.FName + '/' + QString::number(f.FCodePage);
    EXPECT_EQ(fonts, QStringList({"f0=Times New Roman/1251", "f31500=Calibri Light/0", "f5=Calibri/0"}));
    EXPECT_EQ(document.DefaultCodePage(), 1251);
    ASSERT_EQ(document.Colors().size(), 3u);
    EXPECT_EQ(document.Colors()[0].FColor, 0xFF000000u);
    EXPECT_EQ(document.Colors()[1].FColor, 0xFFFF0000u);
    EXPECT_EQ(document.Colors()[2].FColor, 0xFF4472C4u);

    TQxRTFDocument inlineTable;
    Read(R"({\rtf1{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fnil\fcharset238 Monaco;}{\colortbl \red0\green0\blue0;}x})",
         inlineTable);
    ASSERT_EQ(inlineTable.Fonts().size(), 2u);
    EXPECT_EQ(inlineTable.Fonts()[1].FID, "f1");
    EXPECT_EQ(inlineTable.Fonts()[1].FName, "Monaco");
    EXPECT_EQ(inlineTable.Fonts()[1].FCodePage, 1250);

    // Text before any font word is in the font \deff names, and its
    // character set is the document's; without \deff it keeps no font.
    TQxRTFDocument defaultFont;
    Read(R"({\rtf1\ansi \deff1{\fonttbl{\f0 Times;}{\f1\fcharset204 Courier New;}}\fs20 \'c0{\f0 b}\par})", defaultFont);
    ASSERT_EQ(defaultFont.Elements().size(), 3u);
    EXPECT_EQ(defaultFont.Elements()[0].FText, QStringLiteral(u"\u0410"));
    EXPECT_EQ(defaultFont.Elements()[0].FFontName, "Courier New");
    EXPECT_EQ(defaultFont.Elements()[1].FFontName, "Times");
    EXPECT_EQ(defaultFont.DefaultCodePage(), 1251);
    // \plain goes back to that font and its character set, and to the
    // editor's size.
    TQxRTFDocument afterPlain;
    Read(R"({\rtf1\ansi \deff1{\fonttbl{\f0 Times;}{\f1\fcharset204 Courier New;}}\f0\fs40 a\plain \'c0})", afterPlain);
    ASSERT_EQ(afterPlain.Elements().size(), 2u);
    EXPECT_EQ(afterPlain.Elements()[0].FFontSize, 20);
    EXPECT_EQ(afterPlain.Elements()[1].FText, QStringLiteral(u"\u0410"));
    EXPECT_EQ(afterPlain.Elements()[1].FFontName, "Courier New");
    EXPECT_EQ(afterPlain.Elements()[1].FFontSize, -1);
    TQxRTFDocument noDefault;
    Read(R"({\rtf1{\fonttbl{\f0 Times;}}x})", noDefault);
    EXPECT_EQ(noDefault.Elements()[0].FFontName, QString());
    // \deff as the first word after \rtf1.
    TQxRTFDocument firstWord;
    Read(R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}x})", firstWord);
    EXPECT_EQ(firstWord.Elements()[0].FFontName, "Courier New");
}

// Right-to-left runs and CJK characters take what the associated words
// (\af, \afs, \ab, \ai) gave after \rtlch and \dbch; other text keeps the
// regular words', however the class words are ordered around it.
TEST(RTFScan, AssociatedFormatsApplyToTheRunsTheyAreFor)
{
    const QByteArray header = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1\fcharset134 SimSun;}{\f2 Times;}})"
                              R"(\pard\plain\f0\fs24 )";
    const struct {
        const char *Name;
        QByteArray Body;
        QStringList Runs; // text, font, size, B/I
    } cases[] = {
        {"the office suite's bold 20-point CJK run", R"({\dbch\afs40\ab\dbch \u28450\'3f\u23383\'3f}{\loch  x})",
         {"漢字 Arial 20 B", " x Arial 12 "}},
        {"the CJK font after \\dbch, Latin text in the same run keeps its own",
         R"(\dbch\af1 {\loch a}{\dbch \u28450\'3f b})", {"a Arial 12 ", "漢 SimSun 12 ", " b Arial 12 "}},
        {"a right-to-left run", R"({\rtlch\af2\afs32\ai \u1513\'3f}x)", {"ש Times 16 I", "x Arial 12 "}},
        {"\\ltrch ends it: the other word processor's form for every run",
         R"({\rtlch\fcs1 \ab\af2\afs40 \ltrch\fcs0 \loch\af2\hich\af2\dbch\af31505 Latin})", {"Latin Arial 12 "}},
        {"\\ab0 after \\dbch undoes the regular bold", R"({\b\dbch\ab0 \u28450\'3f b})", {"漢 Arial 12 ", " b Arial 12 B"}},
        {"\\plain ends them", R"({\dbch\af1\ab\plain \u28450\'3f})", {"漢 Arial -1 "}},
    };
    for (const auto &c : cases) {
        TQxRTFDocument document;
        Read(header + c.Body + "}", document);
        QStringList runs;
        for (const TQxRTFElement &e : document.Elements())
            runs << QStringLiteral("%1 %2 %3 %4")
                        .arg(e.FText, e.FFontName)
                        .arg(e.FFontSize)
                        .arg(QString(e.FFontStyle.testFlag(fsBold) ? "B" : "")
                             + (e.FFontStyle.testFlag(fsItalic) ? "I" : ""));
        EXPECT_EQ(runs, c.Runs) << c.Name;
    }
}

TEST(RTFScan, ControlWordsSetTheAttributesOfTheirGroup)
{
    TQxRTFDocument document;
    const QString text =
        Read(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
             R"(\fs25 a{\b\i b}c\f1\fi-360\s1\cf1\qc\li720 d\plain e\f9\ul\highlight2\super f\pard\ul0\nosupersub)"
             R"(\chcbpat1\highlight0 g\fnil\cf7 h})",
             document);
    EXPECT_EQ(text, "abcdefgh");
    const auto &e = document.Elements();
    ASSERT_EQ(e.size(), 7u);
    // \fs25: 12 points; the group's bold and italic end with it.
    EXPECT_EQ(e[0].FFontSize, 12);
    EXPECT_EQ(e[1].FFontStyle, TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(e[2].FText, "c");
    EXPECT_EQ(e[2].FFontStyle, TFontStyles());
    // \fi-360 and \s1 are no font and no size.
    EXPECT_EQ(e[3].FFontName, "Courier");
    EXPECT_EQ(e[3].FFontSize, 12);
    EXPECT_EQ(e[3].FColor, 0xFFFF0000u);
    EXPECT_EQ(e[3].FAlignment, taCenter);
    EXPECT_EQ(e[3].FIndent, 720);
    // \plain: every character format back to the document's default, font
    // (none named here) and size too; alignment and indent as well.
    EXPECT_EQ(e[4].FColor, 0xFF000000u);
    EXPECT_EQ(e[4].FAlignment, taLeftJustify);
    EXPECT_EQ(e[4].FIndent, 0);
    EXPECT_EQ(e[4].FFontName, QString());
    EXPECT_EQ(e[4].FFontSize, -1);
    // An unknown font is Arial; a highlight wins over \chcbpat in the same words.
    EXPECT_EQ(e[5].FFontName, "Arial");
    EXPECT_EQ(e[5].FBkColor, 0xFF0000FFu);
    EXPECT_EQ(e[5].FBaseLine, bSuperScript);
    EXPECT_TRUE(e[5].FFontStyle.testFlag(fsUnderline));
    EXPECT_EQ(e[6].FText, "gh");
    EXPECT_EQ(e[6].FBkColor, 0u);
    EXPECT_EQ(e[6].FBaseLine, bNormal);
    EXPECT_FALSE(e[6].FFontStyle.testFlag(fsUnderline));
    // A colour outside the table is black: "h" joins "g".
    EXPECT_EQ(e[6].FColor, 0xFF000000u);
}

TEST(RTFScan, DestinationsFieldsAndListMarkers)
{
    const struct {
        const char *Name;
        QByteArray RTF;
        QString Text;
    } cases[] = {
        {"destinations are dropped, formatting groups read",
         R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s1 heading 1;}}{\*\generator G;})"
         R"({\header H}{\footnote F}{\*\bkmkstart b}{\ul u}{\fs28 big}{\cf2 red}{\plain p}{\lang1033 l})"
         R"({\*\unknown U}{\unknowngroup kept}{\footerr foot}})",
         QStringLiteral("ubigredplkeptfoot")},
        {"a hyperlink field gives its result", R"({\rtf1 a{\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}b})",
         QStringLiteral("alinkb")},
        {"a symbol field gives its character once",
         R"({\rtf1 {\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 10}{\fldrslt\f3 \'b7}}x})", QStringLiteral("·x")},
        {"other fields give their result", R"({\rtf1 {\field{\*\fldinst {PAGE }}{\fldrslt {3}}}})",
         QStringLiteral("3")},
        {"the shape picture is read, its alternative is not",
         "{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + PngHex() + "}}{\\nonshppict{\\pict\\pngblip " + PngHex()
             + "}}x}",
         QStringLiteral("▣x")},
        {"consecutive markers make one list that ends with the first paragraph without one",
         R"({\rtf1 a\par{\listtext\f0 1.\tab}one\par{\listtext 2.\tab}two\line more\par\pard b\par})",
         QStringLiteral("a¶[•1. one¶•2. two¶more¶]b¶")},
        {"an empty paragraph ends a list", R"({\rtf1 {\pntext\'b7\tab}one\par\par x})",
         QStringLiteral("[•· one¶]¶x")},
        {"a list open at the end is closed", R"({\rtf1 {\listtext -\tab}one})", QStringLiteral("[•- one]")},
        {"past the nesting bound destinations are still dropped, and only text is kept",
         "{\\rtf1 a" + QByteArray(600, '{') + R"({\*\generator G 1.0;}{\author Someone}{\info{\title T}})"
             R"({\field{\*\fldinst HYPERLINK "http://x/"}{\fldrslt link}}{\fldinst PAGE}{\pict\pngblip 0a0b})"
             R"({\*\x{\bin2 }}}x} y)" + QByteArray(600, '}') + "b}",
         QStringLiteral("alink yb")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.RTF), c.Text) << c.Name;

    TQxRTFDocument document;
    Read(R"({\rtf1{\fonttbl{\f0 Arial;}{\f3 Symbol;}})"
         R"({\field{\*\fldinst {\rtlch \af0\afs24\ltrch \f0\fs24  HYPERLINK "http://one" }})"
         R"({\fldrslt {\rtlch \af0\afs24 \ltrch \f0\fs24\ul\cf2 L1}}}after)"
         R"({\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 10}})",
         document);
    const auto &e = document.Elements();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].FText, "L1");
    EXPECT_EQ(e[0].FURL, "http://one");
    EXPECT_EQ(e[1].FText, "after");
    EXPECT_EQ(e[1].FURL, QString());
    EXPECT_EQ(e[2].FText, "·");
    EXPECT_EQ(e[2].FFontName, "Symbol");
    EXPECT_EQ(e[2].FFontSize, 10);
}

// A picture shown again is decoded once: its elements share the bitmap,
// while other data, or the same data at another size, is a picture of its own.
TEST(RTFScan, RepeatedPicturesShareOneBitmap)
{
    const QByteArray red = PngHex(Qt::red), blue = PngHex(Qt::blue);
    TQxRTFDocument document;
    EXPECT_EQ(Read("{\\rtf1 {\\pict\\pngblip " + red + "}{\\pict\\pngblip " + blue + "}{\\pict\\pngblip "
                       + red + "}{\\pict\\pngblip\\picwgoal300\\pichgoal150 " + red + "}}",
                   document),
              QStringLiteral("▣▣▣▣"));
    const auto &e = document.Elements();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].FBitmap.cacheKey(), e[2].FBitmap.cacheKey());
    EXPECT_EQ(e[0].FBitmap.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(e[1].FBitmap.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(e[2].FPicWidth, 0);
    EXPECT_EQ(e[3].FBitmap.pixelColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(e[3].FPicWidth, 20);
}
