// The HTML writer: its bytes for the formats, links, lists and pictures of a
// document, the escaping of text and attributes, and HTML that a real parser
// reads back to the document's text.
#include "richtext_formats/HTMLMarkup.h"
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RichEditorIO.h"

#include "support/DocBuilder.h"
#include "support/QtPrinters.h"
#include "support/XmlLint.h"

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::richtext;
using namespace qx::formats;
using qx::test::DocBuilder;
using qx::test::FakeRichEditor;

namespace {

const QString Q = QStringLiteral("\"");

// An editor whose control font is Arial 12 regular on white, as the worked
// example has it.
struct Editor {
    FakeRichEditor ed;
    Editor()
    {
        ed.SetFont(TFont{QStringLiteral("Arial"), 12, {}});
        ed.SetFontColor(claBlack);
        ed.SetColor(claWhite);
    }
};

void Bold(TTextElement &E) { E.Font.Style = fsBold; }

// The body between the BODY start tag and "</BODY></HTML>".
QString Body(const QString &AHTML)
{
    const qsizetype from = AHTML.indexOf(QLatin1String("pt'>")) + 4;
    const qsizetype to = AHTML.lastIndexOf(QLatin1String("</BODY></HTML>"));
    return AHTML.mid(from, to - from);
}

// Python's own HTML parser, where one is installed: the text it reads from
// AHTML, or a null string without Python. Parse errors fail the script.
QString TextByPython(const QString &AHTML)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        return QString();
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, html.parser
class Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
    def handle_data(self, data):
        self.parts.append(data)
    def handle_starttag(self, tag, attrs):
        if tag in ('br', 'p', 'div', 'ul', 'ol', 'li'):
            self.parts.append('\n')
p = Text()
p.feed(sys.stdin.buffer.read().decode('utf-8'))
p.close()
sys.stdout.buffer.write(''.join(p.parts).replace('\xa0', ' ').encode('utf-8'))
)")});
    process.write(AHTML.toUtf8());
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(HTMLWriter, WorkedExampleByteForByte)
{
    Editor e;
    DocBuilder(e.ed).T("Hello ").T("world", Bold);
    // A page as others expect one: its type and a head that names the
    // character set.
    const QString expected = "<!DOCTYPE html><HTML><HEAD><META http-equiv=" + Q + "Content-Type" + Q + " content="
                             + Q + "text/html; charset=utf-8" + Q + "></HEAD>"
                             "<BODY style='font-family:" + Q + "Arial" + Q
                             + ";font-style:normal;font-weight:normal;font-size:12pt'>"
                               "<FONT color=" + Q + "#000000" + Q + ">Hello&nbsp;"
                               "</FONT><B><FONT color=" + Q + "#000000" + Q + ">world"
                               "</FONT></B></BODY></HTML>";
    EXPECT_EQ(ContentAsHTML(e.ed, QString()), expected);

    // Plain output is the body alone.
    EXPECT_EQ(ContentAsPlainHTML(e.ed, QString()), Body(expected));

    e.ed.SetSpaceAsNbsp(false);
    EXPECT_EQ(ContentAsHTML(e.ed, QString()), QString(expected).replace("Hello&nbsp;", "Hello "));

    // The control font decides the BODY style.
    e.ed.SetFont(TFont{QStringLiteral("Times New Roman"), 14.4f, fsBold | fsItalic});
    EXPECT_TRUE(ContentAsHTML(e.ed, QString())
                    .contains("</HEAD><BODY style='font-family:" + Q + "Times New Roman" + Q
                                + ";font-style:italic;font-weight:bold;font-size:14pt'>"));
}

TEST(HTMLWriter, EscapingTable)
{
    struct Case {
        QString text;
        QString written;
    };
    const std::vector<Case> cases = {
        {"a < b & c", "a&nbsp;&lt;&nbsp;b&nbsp;&amp;&nbsp;c"},
        {"\"x\" 'y' $5", "&quot;x&quot;&nbsp;&#39;y&#39;&nbsp;&#36;5"},
        {QStringLiteral(u"éÉçßñÐ€©™‰¼"), "&eacute;&Eacute;&ccedil;&szlig;&ntilde;&ETH;&euro;&copy;&trade;&permil;&frac14;"},
        {QStringLiteral(u"ýÝ"), "&#x00FD;&#221;"},
        {QStringLiteral(u"ÿ\u00FE×²µ"), "&#255;&#254;&#215;&#178;&#181;"}, // not named: references, never raw bytes
        // U+0100 has no byte in the ANSI file either, so it goes as a
        // reference like every character above it.
        {QStringLiteral(u"\u0100\u0101"), "&#256;&#257;"},
        {QStringLiteral(u"\u4E2D"), "&#20013;"},
        {QString::fromUcs4(U"\U0001F600"), "&#128512;"}, // one reference for the pair
        {QString(QChar(0xD800)) + "x", "&#65533;x"},     // a lone surrogate is no character
    };
    for (const Case &c : cases)
        EXPECT_EQ(FixMarkup(c.text, true), c.written) << c.text.toStdString();
    EXPECT_EQ(FixMarkup("<a & \"é\">", false), "&lt;a &amp; &quot;é&quot;&gt;");
}

TEST(HTMLWriter, FormatsAlignmentIndentsAndLists)
{
    Editor e;
    DocBuilder(e.ed)
        .T("big", [](TTextElement &E) { E.Font.Size = 20; })
        .T("mono", [](TTextElement &E) {
            E.Font.Family = "Courier New";
            E.TextColor = 0xFFFF0000u;
        })
        .T("sup", [](TTextElement &E) { E.Baseline = tbSuperScript; })
        .T("hi", [](TTextElement &E) { E.Color = 0xFFFFFF00u; })
        .T("white", [](TTextElement &E) { E.Color = 0x00FFFFFFu; }) // the control's colour
        .LB()
        .T("mid", [](TTextElement &E) { E.Alignment = taCenter; })
        .Add([] {
            auto lb = std::make_unique<TLineBreakElement>();
            lb->Alignment = taCenter;
            return lb;
        }())
        .T("in", [](TTextElement &E) { E.Indent = 24; })
        .LB()
        .BS()
        .Bullet(btNumber)
        .T("one")
        .LB()
        .Bullet(btNumber)
        .T("two")
        .LB()
        .BE()
        .BS()
        .Bullet(btSquare)
        .T("sq")
        .LB()
        .BE();
    // Numbered as the editor numbers them.
    int number = 0;
    for (int i = 0; i < e.ed.ElementCount(); ++i)
        if (auto *marker = ElementAs<TBulletElement>(e.ed.GetElement(i)); marker && marker->Type == btNumber)
            marker->Index = number++;
    const QString c = "<FONT color=" + Q + "#000000" + Q + ">";
    const QString html = ContentAsPlainHTML(e.ed, QString());
    // A line break writes no BR where the next paragraph's alignment differs
    // (its P starts a block) or a list item follows. Every block closes the
    // formats open in it, and the next run opens them again.
    EXPECT_EQ(html,
              "<FONT style='font-size:20pt' color=" + Q + "#000000" + Q + ">big"
              "</FONT><FONT face=" + Q + "Courier New" + Q + " style='font-size:12pt' color=" + Q + "#FF0000" + Q + ">mono"
              "</FONT><SUP>" + c + "sup"
              "</FONT></SUP><SPAN style=" + Q + "background-color:#FFFF00;display:inline-block" + Q + ">" + c + "hi"
              "</FONT></SPAN>" + c + "white"
              "</FONT><P align=" + Q + "center" + Q + ">" + c + "mid"
              "</FONT></P><DIV style=" + Q + "margin-left: 24px" + Q + ">" + c + "in<BR>"
              "</FONT></DIV><OL><LI>" + c + "one"
              "</FONT></LI><LI>" + c + "two<BR>"
              "</FONT></LI></OL><UL><LI style=" + Q + "list-style-type:square" + Q + ">" + c + "sq<BR>"
              "</FONT></LI></UL>");
}

TEST(HTMLWriter, LinksAreEscapedAndScriptLinksStayText)
{
    struct Case {
        QString url;
        QString tag; // empty: no anchor at all
    };
    const std::vector<Case> cases = {
        {"http://x.org/a b", "<A href=\"http://x.org/a%20b\">"},
        {"http://x.org/?q=\"1\"&r=2", "<A href=\"http://x.org/?q=%221%22&amp;r=2\">"},
        {"javascript:alert(1)", ""},
        {" JavaScript:alert(1)", ""},
        {"java\tscript:alert(1)", ""},
        {"VBScript:x", ""},
        {"data:text/html,<b>", ""},
        {"mailto:a@b.c", "<A href=\"mailto:a@b.c\">"},
        // The page is ASCII, whatever a reader takes it for.
        {QStringLiteral(u"http://x.org/caf\u00E9"), "<A href=\"http://x.org/caf&#233;\">"},
    };
    for (const Case &c : cases) {
        Editor e;
        DocBuilder(e.ed).T("go", [&](TTextElement &E) { E.URL = c.url; }).T(" on");
        const QString html = ContentAsPlainHTML(e.ed, QString());
        if (c.tag.isEmpty()) {
            EXPECT_FALSE(html.contains("<A")) << html.toStdString();
            EXPECT_FALSE(html.contains("</A>")) << html.toStdString();
        } else {
            EXPECT_TRUE(html.startsWith(c.tag + "<FONT")) << html.toStdString();
            EXPECT_TRUE(html.contains(">go</FONT></A><FONT")) << html.toStdString();
        }
        EXPECT_TRUE(html.contains(">go")) << html.toStdString();
    }
}

TEST(HTMLWriter, ATabIsABlankBetweenItsNeighbours)
{
    for (const bool nbsp : {true, false}) {
        Editor e;
        e.ed.SetSpaceAsNbsp(nbsp);
        DocBuilder(e.ed).T("a").Tab().T("b");
        const QString body = Body(ContentAsHTML(e.ed, QString()));
        const QString text = QString(body).remove(QRegularExpression("<[^>]*>"));
        EXPECT_EQ(text, nbsp ? "a&nbsp;b" : "a b") << body.toStdString();
    }
}

TEST(HTMLWriter, LastLineBreakWritesNoBR)
{
    Editor e;
    DocBuilder(e.ed).T("a").LB().T("b").LB();
    EXPECT_EQ(ContentAsPlainHTML(e.ed, QString()).count("<BR>"), 1);
}

TEST(HTMLWriter, PictureModes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(0xFF102030u);
    picture.setPixel(4, 2, 0xFFFF0000u);

    auto document = [&](FakeRichEditor &AEditor) {
        DocBuilder(AEditor).T("a").Pic(2, 2).T("b").Pic(5, 3);
        static_cast<TPictureElement *>(AEditor.GetElement(3))->SetPicture(picture);
        static_cast<TPictureElement *>(AEditor.GetElement(3))->SetPictureWidth(10);
        static_cast<TPictureElement *>(AEditor.GetElement(3))->SetPictureHeight(6);
    };
    const QString size = " width=\"10\" height=\"6\" ";
    struct Case {
        THTMLImageGeneration mode;
        QString imgPath;
        QString secondTag; // the second picture's tag
    };
    const QString folder = dir.path() + "/";
    const std::vector<Case> cases = {
        {igFile, folder, "<IMG src=\"file://" + folder + "image1.PNG\"" + size + ">"},
        {igFile, QString(), "<IMG src=\"image1.PNG\"" + size + ">"},
        {igFile, ".\\", "<IMG src=\"./image1.PNG\"" + size + ">"},
        {igID, folder, "<IMG src=\"cid:image1\">"},
        {igReference, folder, "<IMG src=\"image1.PNG\"" + size + ">"},
        {igNone, folder, ""},
        {igInline, folder, "<IMG src=\"data:image/png;base64,"},
    };
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const Case &c : cases) {
        Editor e;
        document(e.ed);
        e.ed.SetHTMLImages(c.mode);
        const QString html = ContentAsPlainHTML(e.ed, c.imgPath);
        if (c.secondTag.isEmpty())
            EXPECT_FALSE(html.contains("<IMG")) << html.toStdString();
        else
            EXPECT_TRUE(html.contains(c.secondTag)) << int(c.mode) << html.toStdString();
        EXPECT_EQ(e.ed.HTMLImageList().size(), c.mode == igID ? 2u : 0u);

        if (c.mode == igFile) {
            // The file holds the picture's own pixels, not its shown size.
            const QString written = c.imgPath.isEmpty() || c.imgPath == ".\\" ? "image1.PNG" : folder + "image1.PNG";
            EXPECT_EQ(QImage(written).convertToFormat(QImage::Format_ARGB32), picture);
        }
        if (c.mode == igInline) {
            const qsizetype from = html.lastIndexOf("base64,") + 7;
            const QByteArray base64 = html.mid(from, html.indexOf('"', from) - from).toLatin1();
            EXPECT_FALSE(base64.contains('\n'));
            EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(base64), "PNG").convertToFormat(QImage::Format_ARGB32),
                      picture);
        }
    }
    QDir::setCurrent(cwd);
}

TEST(HTMLWriter, SelectionIsWrittenWithItsFormats)
{
    Editor e;
    DocBuilder(e.ed).T("Hello ").T("world", Bold);
    e.ed.SelectText(2, 7);
    const QString html = SelectionAsHTML(e.ed);
    EXPECT_EQ(Body(html), "<FONT color=\"#000000\">llo&nbsp;</FONT><B><FONT color=\"#000000\">wor</FONT></B>");
}

TEST(HTMLWriter, OutputReadsInAnHTMLParserToTheDocumentText)
{
    Editor e;
    DocBuilder(e.ed)
        .T(QStringLiteral(u"Tom & \"Jerry\" <b> ½ €5 ý \u4E2D "))
        .T("bold", Bold)
        .T(" link", [](TTextElement &E) { E.URL = "http://x.org/a b?c=\"1\"&d"; })
        .LB()
        .T("face", [](TTextElement &E) {
            E.Font.Family = "A\"B'C";
            E.Font.Size = 9;
            E.Color = 0xFF00FF00u;
            E.Alignment = taRightJustify;
        })
        .LB()
        .BS()
        .Bullet()
        .T("item")
        .LB()
        .BE()
        .T(QString::fromUcs4(U"end \U0001F600"));
    const QString html = ContentAsHTML(e.ed, QString());
    const QString parsed = TextByPython(html);
    if (parsed.isNull())
        GTEST_SKIP() << "no /usr/bin/python3";
    // Python sees the same text and the same lines (BR, or a block that
    // starts on a line of its own).
    auto lines = [](QString AText) {
        AText.replace("\r\n", "\n");
        return AText.split('\n', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(lines(parsed), lines(e.ed.ContentAsPlainText())) << html.toStdString();
}

TEST(HTMLWriter, ASavedPageIsASCIIAndReadsTheSameWhateverTheReaderAssumes)
{
    // Characters below U+0100 outside the writer's names went out as ANSI
    // bytes, which a reader taking the page for UTF-8 (as other programs do)
    // loses.
    const QString text = QStringLiteral(u"\u00DE \u00F0 \u00D7 \u00B2 \u00B5 \u00FF \u00E9 \u00FD");
    Editor e;
    e.ed.AddText(text);
    TQxRichEditorHTMLIO io;
    io.SetRichEditor(&e.ed);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    io.Save(saved);
    const QByteArray bytes = saved.data();
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("&#222;&nbsp;&#240;&nbsp;&#215;&nbsp;&#178;&nbsp;&#181;")) << bytes.toStdString();

    FakeRichEditor back;
    TQxRichEditorHTMLIO reader;
    reader.SetRichEditor(&back);
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    reader.Load(input);
    EXPECT_EQ(back.ContentAsPlainText().trimmed(), text);

    const QString parsed = TextByPython(QString::fromUtf8(bytes));
    if (parsed.isNull())
        GTEST_SKIP() << "no /usr/bin/python3";
    EXPECT_EQ(parsed.trimmed(), text);
}

// Tags nest whatever the formats, links, alignments, indents and lists do
// from run to run, so that a strict parser (and the word processors that
// refuse a page it rejects) finds every end tag where it belongs.
TEST(HTMLWriter, TagsNestForAStrictParser)
{
    auto format = [](TFontStyles AStyle, TAlphaColor AColor = 0xFF000000u) {
        return [=](TTextElement &E) {
            E.Font.Style = AStyle;
            E.TextColor = AColor;
        };
    };
    auto aligned = [](TAlignment AAlignment, int AIndent = 0) {
        return [=](TTextElement &E) {
            E.Alignment = AAlignment;
            E.Indent = AIndent;
        };
    };
    auto lineBreak = [](TAlignment AAlignment, int AIndent = 0) {
        auto lb = std::make_unique<TLineBreakElement>();
        lb->Alignment = AAlignment;
        lb->Indent = AIndent;
        return lb;
    };
    const struct {
        const char *Name;
        std::function<void(DocBuilder &)> Build;
    } cases[] = {
        {"a formatted list",
         [&](DocBuilder &b) {
             b.BS().Bullet(btNumber).T("one", [](TTextElement &E) { E.Font = TFont{"Courier New", 14, fsBold}; });
             b.LB().Bullet(btNumber).T("two", format(fsItalic, 0xFFFF0000u)).LB().BE().T("after");
         }},
        {"styles that overlap",
         [&](DocBuilder &b) {
             b.T("bi", format(fsBold | fsItalic)).T("i", format(fsItalic)).T("bu", format(fsBold | fsUnderline));
             b.T("up", [](TTextElement &E) {
                  E.Font.Style = fsStrikeOut;
                  E.Baseline = tbSuperScript;
              }).T("plain");
         }},
        {"a link over formatted runs",
         [&](DocBuilder &b) {
             b.T("go", [](TTextElement &E) {
                  E.Font.Style = fsBold;
                  E.URL = "http://x.org/";
              }).T(" on", [](TTextElement &E) { E.URL = "http://x.org/"; });
             b.T("back", format(fsBold)).Pic(2, 2);
         }},
        {"backgrounds",
         [&](DocBuilder &b) {
             b.T("yellow", [](TTextElement &E) {
                  E.Color = 0xFFFFFF00u;
                  E.Font.Style = fsBold;
              }).T("green", [](TTextElement &E) { E.Color = 0xFF00FF00u; }).T("none", format(fsBold));
         }},
        {"aligned paragraphs in an indented block and a list",
         [&](DocBuilder &b) {
             b.T("centred", aligned(taCenter, 24)).Add(lineBreak(taCenter, 24)).T("right", aligned(taRightJustify, 24));
             b.Add(lineBreak(taRightJustify, 24)).BS().Bullet().T("item", aligned(taCenter)).LB().Bullet();
             b.T("left", format(fsBold)).LB().BE().T("end", aligned(taRightJustify));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Editor e;
        DocBuilder b(e.ed);
        c.Build(b);
        const QString html = ContentAsHTML(e.ed, QString(), [](const QString &AName, const QByteArray &) { return AName; });
        EXPECT_TRUE(html.startsWith("<!DOCTYPE html><HTML><HEAD><META")) << html.toStdString();
        EXPECT_EQ(htmllintComplaint(html.toLatin1()), QString()) << html.toStdString();
    }
}

// A tab typed into an indented line, or into a centred one, has neither the
// line's indent nor its alignment; the line's first element decides both,
// as in the editor, so the line is not cut in two.
TEST(HTMLWriter, ATabLineStaysOneLine)
{
    Editor e;
    auto indented = [](TTextElement &E) { E.Indent = 48; };
    auto centred = [](TTextElement &E) { E.Alignment = taCenter; };
    DocBuilder(e.ed)
        .T("Name", indented)
        .Tab()
        .T("Value", indented)
        .Tab()
        .T("Other", indented)
        .LB()
        .T("A", centred)
        .Tab()
        .T("B", centred)
        .LB()
        .T("next");
    const QString html = ContentAsHTML(e.ed, QString());
    for (const auto &[from, to] : {std::pair{"Name", "Other"}, std::pair{">A&", ">B<"}}) {
        const qsizetype start = html.indexOf(from);
        const QString line = html.mid(start, html.indexOf(to, start) - start);
        EXPECT_FALSE(line.contains(QRegularExpression("<BR>|</?DIV|</?P"))) << html.toStdString();
    }
    EXPECT_EQ(htmllintComplaint(html.toLatin1()), QString()) << html.toStdString();

    FakeRichEditor back;
    InsertAsHTML(back, html);
    EXPECT_EQ(back.ContentAsPlainText(), "Name Value Other\r\nA B\r\nnext") << html.toStdString();
}

// The editor's lists do not nest; the HTML shows what the document shows:
// a run of another kind of marker is a list inside the item before it, the
// kind of number and the first number are the list's, and a number the
// list would not give next is its item's.
TEST(HTMLWriter, ListsAsTheDocumentShowsThem)
{
    struct Marker {
        TBulletType Type;
        int Index;
        QString Text = {};
    };
    auto letters = [](int ACount) {
        std::vector<Marker> markers;
        for (int i = 0; i < ACount; ++i)
            markers.push_back({btChar, i});
        return markers;
    };
    auto items = [](int ACount) {
        QString tags;
        for (int i = 0; i < ACount; ++i)
            tags += "<LI></LI>";
        return tags;
    };
    const struct {
        const char *Name;
        std::vector<Marker> Markers;
        QString Lists;
    } cases[] = {
        {"numbers around a bulleted sub-list",
         {{btNumber, 0}, {btNumber, 1}, {btCircle, 2}, {btSquare, 3}, {btCustom, 4, "3."}},
         R"(<OL><LI></LI><LI><UL><LI></LI><LI style="list-style-type:square"></LI></UL></LI><LI></LI></OL>)"},
        {"numbers from 5", {{btCustom, 0, "5."}, {btCustom, 1, "6."}}, R"(<OL start="5"><LI></LI><LI></LI></OL>)"},
        {"roman numbers", {{btCustom, 0, "i."}, {btCustom, 1, "ii."}}, R"(<OL type="i"><LI></LI><LI></LI></OL>)"},
        {"the editor's letters, past z", letters(29), R"(<OL type="a">)" + items(29) + "</OL>"},
        {"letters as another program wrote them", {{btCustom, 0, "a)"}, {btCustom, 1, "b)"}},
         R"(<OL type="a"><LI></LI><LI></LI></OL>)"},
        {"an i after an h is a letter",
         {{btCustom, 0, "g."}, {btCustom, 1, "h."}, {btCustom, 2, "i."}, {btCustom, 3, "j."}},
         R"(<OL type="a" start="7"><LI></LI><LI></LI><LI></LI><LI></LI></OL>)"},
        {"kinds inside kinds",
         {{btNumber, 0}, {btCustom, 1, "A."}, {btCustom, 2, "B."}, {btCustom, 3, "2."}, {btCustom, 4, "I."}},
         R"(<OL><LI><OL type="A"><LI></LI><LI></LI></OL></LI><LI><OL type="I"><LI></LI></OL></LI></OL>)"},
        {"a number the list does not give next", {{btNumber, 0}, {btNumber, 1}, {btNumber, 4}},
         R"(<OL><LI></LI><LI></LI><LI value="5"></LI></OL>)"},
        {"bullets", {{btCircle, 0}, {btStar, 1}, {btCustom, 2, QStringLiteral(u"\u27A4")}},
         "<UL><LI></LI><LI></LI><LI></LI></UL>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Editor e;
        DocBuilder b(e.ed);
        b.BS();
        for (const Marker &m : c.Markers) {
            b.Bullet(m.Type);
            auto *marker = ElementAs<TBulletElement>(b.Last());
            marker->Index = m.Index;
            marker->Bullet = m.Text;
            b.T("item").LB();
        }
        b.BE().T("after");
        const QString html = ContentAsHTML(e.ed, QString());
        QString lists;
        for (const auto &match : QRegularExpression("</?(OL|UL|LI)[^>]*>").globalMatch(html))
            lists += match.captured();
        EXPECT_EQ(lists, c.Lists) << html.toStdString();
        EXPECT_EQ(htmllintComplaint(html.toLatin1()), QString()) << html.toStdString();
    }
}
