// The HTML reader: what its scan builds through the editor's operations for
// text, white space, references, tags, colours, lists, links and pictures,
// and that odd input only ever ends the scan early.
#include "richtext_formats/HTMLColors.h"
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/RTFReader.h"

#include "FormatDump.h"
#include "support/DeclaredPng.h"
#include "support/DocBuilder.h"
#include "support/QtPrinters.h"

#include "richtext/model/BitmapContainer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::richtext;
using namespace qx::formats;
using qx::test::DocBuilder;
using qx::test::FakeRichEditor;
using qx::test::FormatDump;

namespace {

// Records the pictures reported missing, and anything that reaches the
// typing path (text goes into runs directly, never through it).
struct RecordingEditor : FakeRichEditor {
    QStringList Typed;
    QStringList NotFound;
    RecordingEditor()
    {
        OnImageNotFound = [this](TQxRichEditorBase *, const QString &AName) { NotFound << AName; };
    }
    using FakeRichEditor::InsertChar;
    void InsertChar(const QString &value) override
    {
        Typed << value;
        FakeRichEditor::InsertChar(value);
    }
};

QString Read(const QString &AHTML)
{
    FakeRichEditor ed;
    InsertAsHTML(ed, AHTML);
    return FormatDump(ed);
}

QByteArray Png(const QImage &AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(HTMLReader, WhiteSpaceBlocksAndReferences)
{
    struct Case {
        QString html;
        QString built;
    };
    const std::vector<Case> cases = {
        {"<B>a</B> b", R"(T"a"{B} T" b")"},
        {"a\r\n  b", R"(T"a b")"},
        {"x<BR> y", R"(T"x" LB T"y")"},
        {"  lead", R"(T"lead")"},
        {"end  ", R"(T"end")"},
        {"<P align=\"center\">Hi</P>x", R"(LB T"Hi"{center} LB{center} T"x")"},
        {"<P ALIGN=Right>r</P>", R"(LB T"r"{right} LB{right})"},
        {"&eacute;&Eacute;", R"(T"éÉ")"},
        {"&amp x", R"(T"&amp x")"},
        {"&zz;x", R"(T"&x")"},
        {"&#65;&#66;</P>&#67;", R"(T"AB" LB T"C")"},
        {"a&nbsp;&nbsp;b", R"(T"a  b")"},
        {"&lt;&gt;&quot;&copy;&frac12;&szlig;", R"(T"<>"©½ß")"},
        // Hexadecimal references, which the writer itself writes for ý.
        {"&#x41;&#x00FD;&#x;", R"(T"Aýx;")"},
        // Above U+FFFF a surrogate pair; 0, beyond U+10FFFF and surrogates
        // are no characters.
        {"&#128512;", QString::fromUcs4(U"T\"\U0001F600\"")},
        {"&#0;&#1114112;&#55296;&#99999999999999999999;", QStringLiteral(u"T\"\uFFFD\uFFFD\uFFFD\uFFFD\"")},
        {"<br />x", R"(LB T"x")"},
        {"<br/>x", R"(LB T"x")"},
        {"a < b, 1<2, x<=y", R"(T"a < b, 1<2, x<=y")"},
        {"<blink>x</blink><unknown a=\"1>\">y", R"(T"xy")"},
        // Titles, styles, scripts and comments hold no document text, even
        // where they hold tags; what follows them is read.
        {"<TITLE>t</TITLE>x<STYLE>p { }</STYLE>y<!-- c -->z<b>w", R"(T"xyz" T"w"{B})"},
        {"<script>if (a<b) s = '<p>no</p>';</SCRIPT>x<!-- <p>hidden</p> -->y<style>/*<b>*/</style>z",
         R"(T"xyz")"},
        {"a<!---->b<!-->c<!--->d", R"(T"abcd")"},
        {"a<!-- never closed <b>b", R"(T"a")"},
        {"<script>x", R"()"},
        // Blocks and table cells of other writers keep their text apart.
        {"<h1>Title</h1><div>one</div><div>two</div>", R"(T"Title" LB T"one" LB T"two" LB)"},
        // An inner division without a margin keeps the outer one's indent.
        {"<div style=\"margin-left: 24px\">a<div>b</div>c</div>d",
         R"(T"a"{in24} LB T"b"{in24} LB T"c"{in24} LB T"d")"},
        {"<p>text</p><ul><li>one</li></ul>", R"(T"text" LB BS BUL0 T"one"{in24} BE LB)"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>x", R"(T"a b" LB T"c" LB T"x")"},
        {"<XML><a>b</a></XML>c", R"(T"c")"},
        {"<SPAN class=\"Apple-converted-space\">&nbsp;</SPAN>", R"(T" ")"},
        {"<STRONG>b</STRONG><EM>i</EM><U>u</U><S>s</S><SUP>p</SUP><SUB>d</SUB>",
         R"(T"b"{B} T"i"{I} T"u"{U} T"s"{S} T"p"{^} T"d"{_})"},
        {"<A HREF=\"u\">link</A> more", R"(T"link"{@u} T" more")"},
        {"<A HREF='a&amp;b'>x</A>", R"(T"x"{@a&b})"},
        {"<A HREF=\"u\"></A>x", R"(T"x")"},
        {"a<b", R"(T"a")"},
    };
    for (const Case &c : cases) {
        RecordingEditor ed;
        InsertAsHTML(ed, c.html);
        EXPECT_EQ(FormatDump(ed), c.built) << c.html.toStdString();
        EXPECT_TRUE(ed.Typed.isEmpty()) << c.html.toStdString();
        EXPECT_EQ(ed.SelectionType(), stDefault);
        EXPECT_EQ(ed.UpdateCount(), 0);
    }
}

// No character is lost, whatever the length of a word or of a run: the
// typing path took no more characters into a run whose first blank lay
// beyond its 1023rd.
TEST(HTMLReader, LongWordsAndWhatFollowsThemAreRead)
{
    const QString word(1024, QLatin1Char('w'));
    const QString url = "http://example.org/" + QString(2000, QLatin1Char('p'));
    struct Case {
        QString html;
        QString text;
    };
    const std::vector<Case> cases = {
        {word + " and after", word + " and after"},
        {QString(1023, QLatin1Char('b')) + "<b>c</b> d", QString(1023, QLatin1Char('b')) + "c d"},
        {QString(5000, QLatin1Char('x')) + "&amp;" + QString(5000, QLatin1Char('y')) + " z",
         QString(5000, QLatin1Char('x')) + "&" + QString(5000, QLatin1Char('y')) + " z"},
        {QStringLiteral("&amp;").repeated(3000) + " end", QString(3000, QLatin1Char('&')) + " end"},
        {"see " + url + " then more", "see " + url + " then more"},
        {"<p>" + word + "</p><p>" + word + "x</p>", word + "\r\n" + word + "x\r\n"},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        InsertAsHTML(ed, c.html);
        EXPECT_EQ(ed.ContentAsPlainText(), c.text) << c.html.left(60).toStdString();
    }

    // A URL in the text becomes a link of its own, as a typed one does.
    EXPECT_EQ(Read("see http://example.org/a then"),
              R"(T"see " T"http://example.org/a"{@http://example.org/a} T" then")");
}

TEST(HTMLReader, Colours)
{
    struct Case {
        QString html;
        QString built;
    };
    const std::vector<Case> cases = {
        {"<FONT COLOR=\"#ff0000\">x", R"(T"x"{#FF0000})"},
        {"<FONT COLOR=red>x", R"(T"x"{#FF0000})"},
        {"<FONT COLOR=\"#F00\">x", R"(T"x"{#F00000})"}, // no short forms
        {"<FONT COLOR=clBlue>x", R"(T"x"{#0000FF})"},
        {"<FONT COLOR=Amethyst>x", R"(T"x"{#9966CC})"},
        {"<FONT COLOR=lightgray>x", R"(T"x")"}, // only LIGHTGREY is known
        {"<FONT COLOR=\"#00ff00\">x</FONT>y", R"(T"x"{#00FF00} T"y")"},
        {"<SPAN style=\"color:#00ff00\">x", R"(T"x"{#00FF00})"},
        {"<SPAN style='color:#00ff00'>x", R"(T"x")"},
        {"<SPAN style=\"background-color:#FFFF00;display:inline-block\">x</SPAN>y",
         R"(T"x"{bg#FFFF00} T"y")"},
        {"<FONT BGCOLOR=navy>x", R"(T"x"{bg#000080})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Read(c.html), c.built) << c.html.toStdString();

    EXPECT_EQ(HexToAlphaColor("A0B1C2ZZ"), 0xFFA0B1C2u);
    EXPECT_EQ(HexToAlphaColor(""), 0xFF000000u);
    EXPECT_EQ(ColorNameToAlphaColor("CLred"), 0xFFFF0000u);
    EXPECT_EQ(ColorNameToAlphaColor("clred"), 0xFF000000u); // "cl" only in capitals
    EXPECT_EQ(HTMLValueToAlphaColor("DarkSlateGray"), 0xFF2F4F4Fu);
}

TEST(HTMLReader, ListsFontsAndTheBody)
{
    EXPECT_EQ(Read("<UL><LI>a<LI>b</UL>"), R"(BS BUL0 T"a"{in24} LB BUL1 T"b"{in24} BE LB)");
    EXPECT_EQ(Read("x<OL><LI>a</LI><LI>b</LI></OL>y"),
              R"(T"x" LB BS BUL0# T"a"{in24} LB BUL1# T"b"{in24} BE LB T"y")");
    // A marker in an empty document takes the control font.
    FakeRichEditor empty;
    empty.SetFont(TFont{"Verdana", 10, {}});
    InsertAsHTML(empty, "<LI>a");
    EXPECT_EQ(static_cast<TBulletElement *>(empty.GetElement(0))->BulletFont, "Verdana");
    EXPECT_TRUE(empty.GetElement(0)->Text.isEmpty());

    // The end of FONT restores what the tag set; other formats are not
    // scoped.
    EXPECT_EQ(Read("<FONT face=\"Courier New\" style='font-size:20pt' color=\"#FF0000\">x</FONT>y"),
              R"(T"x"{#FF0000 20pt Courier New} T"y")");
    EXPECT_EQ(Read("<B><FONT color=red>x</FONT>y"), R"(T"x"{B #FF0000} T"y"{B})");
    // A list whose last item ended its line owes no further break.
    EXPECT_EQ(Read("<UL><LI>a<BR></UL>b"), R"(BS BUL0 T"a"{in24} LB BE T"b")");

    FakeRichEditor body;
    InsertAsHTML(body, "<BODY style='font-family:\"Times New Roman\";font-style:italic;font-weight:bold;font-size:9pt'>x");
    EXPECT_EQ(body.GetFont().Family, "TIMES");
    EXPECT_EQ(body.GetFont().Size, 9);
    EXPECT_EQ(body.GetFont().Style, TFontStyles(fsItalic));
}

TEST(HTMLReader, ItemsKeepTheirListsMarkerWhateverTheyHold)
{
    struct Case {
        const char *What;
        QString HTML;
        std::vector<std::pair<TBulletType, int>> Markers; // type and number of each
        QStringList Labels = {};                          // the text of each custom marker
    };
    const Case cases[] = {
        // As one common word processor writes its lists.
        {"a paragraph in each numbered item", "<ol><li><p>a</p></li><li><p>b</p></li><li><p>c</p></li></ol>",
         {{btNumber, 0}, {btNumber, 1}, {btNumber, 2}}},
        {"a paragraph in each bulleted item", "<ul><li><p>a</p></li><li><p>b</p></li></ul>",
         {{btCircle, 0}, {btCircle, 1}}},
        // The number after the inner list, which the editor's count by place
        // in its one list would not give, is kept as the page shows it.
        {"a list in a list", "<ol><li>a<ul><li>x</li></ul></li><li>b</li></ol>",
         {{btNumber, 0}, {btCircle, 0}, {btCustom, 2}},
         {"2."}},
        {"an item outside any list", "<p>x</p><li>y", {{btCircle, 0}}},
        // The office suite's ordered lists of letters and roman numbers, the
        // numbers going on after them.
        {"letters and roman numbers by TYPE",
         "<ol><li>a<ol type=\"i\"><li>x</li><li>y</li></ol></li><li>b<ol type=\"a\"><li>z</li></ol>"
         "<ol type=\"I\"><li>p</li><li>q</li><li>r</li><li>s</li></ol><ol type=A><li>t</li></ol></li></ol>",
         {{btNumber, 0}, {btCustom, 1}, {btCustom, 2}, {btCustom, 3}, {btCustom, 4}, {btCustom, 5}, {btCustom, 6},
          {btCustom, 7}, {btCustom, 8}, {btCustom, 9}},
         {"i.", "ii.", "2.", "a.", "I.", "II.", "III.", "IV.", "A."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        FakeRichEditor ed;
        InsertAsHTML(ed, c.HTML);
        std::vector<std::pair<TBulletType, int>> markers;
        QStringList labels;
        // The editor's lists do not nest: a list in a list is items of the
        // one around it, which has the only start and end.
        int depth = 0;
        int deepest = 0;
        for (int i = 0; i < ed.ElementCount(); ++i) {
            const TREElement *e = ed.GetElement(i);
            if (const auto *marker = ElementAs<TBulletElement>(e)) {
                markers.emplace_back(marker->Type, marker->Index);
                if (marker->Type == btCustom)
                    labels << marker->Bullet;
            }
            if (ElementIs<TBulletStart>(e))
                deepest = std::max(deepest, ++depth);
            if (ElementIs<TBulletEnd>(e))
                --depth;
        }
        EXPECT_EQ(markers, c.Markers) << FormatDump(ed).toStdString();
        EXPECT_EQ(labels, c.Labels);
        EXPECT_LE(deepest, 1) << FormatDump(ed).toStdString();
        EXPECT_EQ(depth, 0) << FormatDump(ed).toStdString();
    }
}

// An ordered list numbers as a browser shows it: from its START, on from
// an item's VALUE, in its TYPE, letters with their stop and past z; and it
// is written so into RTF.
TEST(HTMLReader, OrderedListsNumberAsThePageShows)
{
    auto shown = [](const TQxRichEditorBase &AEditor) {
        QStringList markers;
        for (int i = 0; i < AEditor.ElementCount(); ++i)
            if (const auto *marker = ElementAs<TBulletElement>(AEditor.GetElement(i)))
                markers << (marker->Type == btNumber ? QString::number(marker->Index + 1) + "." : marker->Bullet);
        return markers;
    };
    QStringList alphabet;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        alphabet << QString(QChar(c)) + ".";
    const struct {
        const char *Name;
        QString HTML;
        QStringList Shown;
    } cases[] = {
        {"numbers", "<ol><li>a<li>b</ol>", {"1.", "2."}},
        {"from START", "<ol start=5><li>a<li>b</ol>", {"5.", "6."}},
        {"on from VALUE", "<ol><li>a<li value=\"7\">b<li>c</ol>", {"1.", "7.", "8."}},
        {"letters from START", "<ol type=\"a\" start=\"3\"><li>a<li>b</ol>", {"c.", "d."}},
        {"letters past z", "<ol type=a>" + QStringLiteral("<li>x").repeated(29) + "</ol>",
         alphabet + QStringList{"aa.", "ab.", "ac."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FakeRichEditor ed;
        InsertAsHTML(ed, c.HTML);
        EXPECT_EQ(shown(ed), c.Shown);
        FakeRichEditor again;
        InsertAsRTF(again, ContentAsRTF(ed).toLatin1());
        EXPECT_EQ(shown(again), c.Shown);
    }
}

TEST(HTMLReader, ValuesItCannotReadAreIgnored)
{
    EXPECT_EQ(Read("<FONT style='FONT-SIZE:medium'>m</FONT>"), R"(T"m")");
    EXPECT_EQ(Read("<FONT style='font-size:99999999999pt'>m"), R"(T"m"{1638pt})");
    FakeRichEditor body;
    InsertAsHTML(body, "<BODY style='font-size:large;font-family:\"\"'>x");
    EXPECT_EQ(body.GetFont().Size, 12);
    EXPECT_EQ(body.GetFont().Family, "Arial");
}

TEST(HTMLReader, Pictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(0xFF336699u);
    ASSERT_TRUE(image.save(dir.filePath("p.png"), "PNG"));
    {
        QFile broken(dir.filePath("broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\x89PNG\r\n\x1a\n not really");
    }
    const QString file = dir.filePath("p.png");
    const QString inline64 = QString::fromLatin1(Png(image).toBase64());
    struct Case {
        QString html;
        QString built;
        QStringList notFound;
    };
    const std::vector<Case> cases = {
        {"<IMG src=\"file://" + file + "\" width=\"12\" height=\"8\">", "PIC12x8", {}},
        {"<IMG src=\"" + file + "\" width=\"12\" height=\"8\">", "PIC12x8", {}},
        {"<IMG src=\"p.png\">", "PIC6x4", {}}, // beside the HTML
        {"<IMG src=\"p.png\" width=188 height=118>", "PIC188x118", {}},
        {"<IMG src=\"file://" + file + "\" width=\"abc\" height=\"8\">", "PIC6x4", {}},
        {"<IMG src=\"data:image/png;base64," + inline64 + "\" width=\"3\" height=\"2\" >", "PIC3x2", {}},
        {"<IMG src=\"data:image/png;base64,AAAA\">", "", {}},
        {"<IMG src=\"broken.png\">", "", {}},
        {"<IMG src=\"file:///no/such.png\">", "", {"/no/such.png"}},
        {"<IMG src=\"http://example.org/a.png\">", "", {"http://example.org/a.png"}},
        {"<IMG src=\"" + dir.path() + "\">", "", {dir.path()}}, // a folder is no picture
        // What is owed comes before the picture.
        {"a</P><IMG src=\"p.png\">b", R"(T"a" LB PIC6x4 T"b")", {}},
        {"a <IMG src=\"p.png\">", R"(T"a" T" " PIC6x4)", {}},
    };
    for (const Case &c : cases) {
        RecordingEditor ed;
        InsertAsHTML(ed, c.html, nullptr, dir.path());
        EXPECT_EQ(FormatDump(ed), c.built) << c.html.left(80).toStdString();
        EXPECT_EQ(ed.NotFound, c.notFound) << c.html.left(80).toStdString();
    }

    // A picture named again and again is decoded once: every element shows
    // the one bitmap, whatever the path or the data block names it by (the
    // file and the data block hold the same bytes).
    {
        RecordingEditor ed;
        InsertAsHTML(ed,
                     QStringLiteral("<IMG src=\"p.png\">").repeated(5) + "<IMG src=\"file://" + file + "\">"
                         + QStringLiteral("<IMG src=\"data:image/png;base64,%1\">").arg(inline64).repeated(3),
                     nullptr, dir.path());
        QSet<qint64> bitmaps;
        for (int i = 0; i < ed.ElementCount(); ++i)
            if (auto *picture = dynamic_cast<TPictureElement *>(ed.GetElement(i)))
                bitmaps << picture->Picture().cacheKey();
        EXPECT_EQ(ed.ElementCount(), 9);
        EXPECT_EQ(bitmaps.size(), 1);
        EXPECT_EQ(ed.PicturesLeftOut(), 0);
    }

    // Pasted in the middle, read aside first: the same, and pictures too
    // large to take in are left out and counted.
    {
        FakeRichEditor ed;
        DocBuilder(ed).T("[]");
        ed.SetCaret(1);
        const QString huge = QString::fromLatin1(qx::test::HugePng().toBase64());
        InsertAsHTML(ed,
                     QStringLiteral("<IMG src=\"p.png\">").repeated(3)
                         + QStringLiteral("<IMG src=\"data:image/png;base64,%1\">").arg(huge).repeated(2),
                     nullptr, dir.path());
        EXPECT_EQ(FormatDump(ed), R"(T"[" PIC6x4 PIC6x4 PIC6x4 T"]")");
        EXPECT_EQ(static_cast<TPictureElement *>(ed.GetElement(1))->Picture().cacheKey(),
                  static_cast<TPictureElement *>(ed.GetElement(3))->Picture().cacheKey());
        EXPECT_EQ(ed.PicturesLeftOut(), 2);
    }

    // A picture named in a bitmap container becomes a graphic.
    TQxBitmapContainer container;
    container.Add("smile", image);
    FakeRichEditor ed;
    InsertAsHTML(ed, "<IMG src=\"smile\">", &container);
    EXPECT_EQ(FormatDump(ed), R"(GR"smile")");
    EXPECT_EQ(static_cast<TGraphicElement *>(ed.GetElement(0))->Width, 10);
}

TEST(HTMLReader, PasteInTheMiddleGoesAtTheCaretAsOneStep)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("[]", [](TTextElement &E) { E.Font.Style = fsItalic; });
    ed.SetCaret(1);
    InsertAsHTML(ed, "<B>x</B><BR>y");
    EXPECT_EQ(FormatDump(ed), R"(T"["{I} T"x"{B} LB T"y" T"]"{I})");
    ed.Undo();
    EXPECT_EQ(ed.ContentAsPlainText(), "[]");
}

TEST(HTMLReader, ManyParagraphsAndLinksTakeNoSnapshotEach)
{
    QString html;
    for (int i = 0; i < 200; ++i)
        html += QStringLiteral("<P align=\"center\">p%1 <A href=\"u%1\">l</A></P><BR>").arg(i);
    FakeRichEditor ed;
    InsertAsHTML(ed, html);
    // The typing run takes one; a snapshot per paragraph or link would copy
    // the document so far each time.
    EXPECT_LE(ed.UndoPushes, 2);
    // ... T"p199 "{center} T"l"{@u199 center} LB
    EXPECT_EQ(ed.GetElement(ed.ElementCount() - 2)->URL, "u199");
    EXPECT_EQ(ed.GetElement(ed.ElementCount() - 3)->Alignment, taCenter);
}

// The formats of FONT tags go through the editor's format setters, each of
// which would push a snapshot: the read stays one undo step, and typing
// after it is a step of its own.
TEST(HTMLReader, FontTagsReadAtTheEndAreOneUndoStep)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab");
    ed.SetCaret(cpEndDoc);
    const QString before = FormatDump(ed);
    QString html;
    for (int i = 0; i < 20; ++i)
        html += QStringLiteral("<FONT face=\"Courier\" style=\"font-size:%1pt\" color=\"#FF0000\">w%2</FONT> x<BR>")
                    .arg(8 + i)
                    .arg(i);
    InsertAsHTML(ed, html);
    const QString read = FormatDump(ed);
    ASSERT_NE(read, before);
    ASSERT_TRUE(ed.ContentAsPlainText().contains("w19"));

    ed.SetCaret(cpEndDoc);
    ed.InsertChar(QStringLiteral("z"));
    ed.Undo();
    EXPECT_EQ(FormatDump(ed), read);
    ed.Undo();
    EXPECT_EQ(FormatDump(ed), before);
    EXPECT_FALSE(ed.CanUndo());
    ed.Redo();
    EXPECT_EQ(FormatDump(ed), read);
}

TEST(HTMLReader, OddInputEndsTheScan)
{
    const QString tail = QString(20000, QLatin1Char('x'));
    const std::vector<QString> inputs = {
        "<a href=\"" + tail,
        "<a x'" + QString(5000, QLatin1Char('\'')) + ">y",
        "<a " + QString(5000, QLatin1Char('"')) + "'>y",
        QString(5000, QLatin1Char('<')),
        "&#" + QString(5000, QLatin1Char('9')) + ";",
        "&" + tail,
        "<SPAN class=apple-x>" + tail,
        QString(3000, QChar(0)),
    };
    for (const QString &html : inputs) {
        FakeRichEditor ed;
        InsertAsHTML(ed, html);
        EXPECT_EQ(ed.SelectionType(), stDefault);
    }
}
