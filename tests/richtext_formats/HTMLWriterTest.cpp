// The HTML writer: its bytes for the formats, links, lists and pictures of a
// document, the escaping of text and attributes, and HTML that a real parser
// reads back to the document's text.
#include "richtext_formats/HTMLMarkup.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RichEditorIO.h"

#include "support/DocBuilder.h"
#include "support/QtPrinters.h"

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
    const QString expected = "<HTML>" "<BODY style='font-family:" + Q + "Arial" + Q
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
                    .startsWith("<HTML><BODY style='font-family:" + Q + "Times New Roman" + Q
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
    const QString c = "<FONT color=" + Q + "#000000" + Q + ">";
    const QString html = ContentAsPlainHTML(e.ed, QString());
    // A line break writes no BR where the next paragraph's alignment differs
    // (its P starts a block) or a list item follows.
    EXPECT_EQ(html,
              "<FONT style='font-size:20pt' color=" + Q + "#000000" + Q + ">big"
              "</FONT><FONT face=" + Q + "Courier New" + Q + " style='font-size:12pt' color=" + Q + "#FF0000" + Q + ">mono"
              "</FONT><SUP>" + c + "sup"
              "</SUP></FONT><SPAN style=" + Q + "background-color:#FFFF00;display:inline-block" + Q + ">" + c + "hi"
              "</FONT></SPAN>" + c + "white"
              "<P align=" + Q + "center" + Q + "></FONT>" + c + "mid"
              "<DIV style=" + Q + "margin-left: 24px" + Q + "></P></FONT>" + c + "in<BR>"
              "</DIV><OL><LI></FONT>" + c + "one"
              "</LI><LI></FONT>" + c + "two<BR>"
              "</LI></OL><UL><LI style=" + Q + "list-style-type:square" + Q + "></FONT>" + c + "sq<BR>"
              "</LI></UL></FONT>");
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
            EXPECT_TRUE(html.contains(">go</A></FONT><FONT")) << html.toStdString();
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
