// The rich-editor export: the mini-HTML of each kind of element, and whole
// documents as the real PDF tools read them.
#include "PDFExportTest.h"
#include "PDFFontTest.h"
#include "support/QtPrinters.h"

#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "pdf/writer/VisualText.h"
#include "pdf/QxRichEditorPDFIO.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QBuffer>
#include <QRegularExpression>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes in use.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace qx::pdf;
using namespace qx::pdf::test;
namespace rt = qx::richtext;

namespace {

using RichEditorPDFIO = PDFExportFixture;

// The font tag of a new run: Arial 12, black, left aligned, no indent.
const QString NewRun = QStringLiteral("<font indent=\"0\" align=\"left\" face=\"Arial\" size=\"12\" color=\"#000000\">");

QString Markup(const std::function<void(qx::test::DocBuilder &)> &ABuild, bool AExportImages = true,
               int *APictures = nullptr)
{
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    ABuild(doc);
    TQxBitmapContainer container;
    const QString html = RichEditorToMiniHTML(editor, container, AExportImages);
    if (APictures)
        *APictures = container.Count();
    return html;
}

void Bullet(qx::test::DocBuilder &ADoc, rt::TBulletType AType, const std::function<void(rt::TBulletElement &)> &AEdit = {})
{
    ADoc.Bullet(AType);
    if (AEdit)
        AEdit(*static_cast<rt::TBulletElement *>(ADoc.Last()));
}

TEST(RichEditorMarkup, ElementsBecomeMiniHTML)
{
    const struct {
        const char *name;
        std::function<void(qx::test::DocBuilder &)> build;
        QString html;
    } cases[] = {
        {"bold run and paragraph end",
         [](auto &d) { d.T("Hello", [](rt::TTextElement &e) { e.Font.Style = rt::fsBold; }).LB(); },
         NewRun + "<b>Hello</b></font><br/>"},
        {"styles nest in a fixed order",
         [](auto &d) {
             d.T("x", [](rt::TTextElement &e) {
                 e.Font.Style = rt::TFontStyles(rt::fsBold) | rt::fsItalic | rt::fsUnderline | rt::fsStrikeOut;
                 e.Baseline = rt::tbSuperScript;
             });
         },
         NewRun + "<sup><s><u><i><b>x</b></i></u></s></sup></font>"},
        {"document text is escaped",
         [](auto &d) { d.T("a<b AT&T &nbsp; \"q\">"); },
         NewRun + "a&lt;b AT&amp;T &amp;nbsp; &quot;q&quot;&gt;</font>"},
        {"bold link",
         [](auto &d) {
             d.T("site", [](rt::TTextElement &e) {
                 e.Font.Style = rt::fsBold;
                 e.URL = "https://x.org/?a=1&b=\"2\"";
             });
         },
         NewRun + "<b><a href=\"https://x.org/?a=1&amp;b=&quot;2&quot;\">site</a></b></font>"},
        {"white text and background, other colours, indent, alignment, face",
         [](auto &d) {
             d.T("w", [](rt::TTextElement &e) {
                 e.TextColor = rt::claWhite;
                 e.Color = rt::claWhite;
             });
             d.T("c", [](rt::TTextElement &e) {
                 e.TextColor = 0xFF102030;
                 e.Color = 0x80FFFF00;
                 e.Indent = 24;
                 e.Alignment = rt::taCenter;
                 e.Font.Family = "A&B";
             });
             d.T("r", [](rt::TTextElement &e) {
                 e.Alignment = rt::taRightJustify;
                 e.TextColor = 0;
                 e.Font.Family.clear();
             });
         },
         "<font indent=\"0\" align=\"left\" face=\"Arial\" size=\"12\">w</font>"
         "<font indent=\"24\" align=\"center\" face=\"A&amp;B\" size=\"12\" color=\"#102030\" bgcolor=\"#FFFF00\">c</font>"
         "<font indent=\"0\" align=\"right\" size=\"12\">r</font>"},
        {"small sizes stay as they are",
         [](auto &d) {
             for (int size = 1; size <= 5; ++size)
                 d.T(QString::number(size), [size](rt::TTextElement &e) { e.Font.Size = float(size); });
             d.T("0", [](rt::TTextElement &e) { e.Font.Size = 0.4f; });
         },
         [] {
             QString html;
             for (const char *size : {"1", "2", "3", "4", "5", "8"})
                 html += QStringLiteral("<font indent=\"0\" align=\"left\" face=\"Arial\" size=\"%1\" "
                                        "color=\"#000000\">%2</font>")
                             .arg(QString::fromLatin1(size), QString::fromLatin1(size) == u"8"_qs ? u"0"_qs
                                                                                                      : QString::fromLatin1(size));
             return html;
         }()},
        {"rules",
         [](auto &d) {
             d.HR();
             static_cast<rt::TLineElement *>(d.Last())->Color = 0xFFFF0000;
             d.HR();
             static_cast<rt::TLineElement *>(d.Last())->Color = rt::claWhite;
             d.HR();
             static_cast<rt::TLineElement *>(d.Last())->Color = 0;
             d.HR();
         },
         "<hr color=\"#FF0000\"><hr><hr><hr color=\"#000000\">"},
        {"a tab keeps the words apart; other elements give nothing",
         [](auto &d) { d.T("left").Tab().T("right").NPic("n", 4, 4).Emo("e").Graphic("g", 4, 4).BS().BE(); },
         NewRun + "left</font> " + NewRun + "right</font>"},
        {"pictures in the container, in order",
         [](auto &d) {
             d.Pic(20, 10).Pic(3, 4);
             static_cast<rt::TPictureElement *>(d.Last())->SetPictureWidth(30);
             static_cast<rt::TPictureElement *>(d.Last())->Alignment = rt::taCenter;
         },
         "<img src=\"0\" width=\"20\" height=\"10\" align=\"left\"</img>"
         "<img src=\"1\" width=\"30\" height=\"4\" align=\"center\"</img>"},
        {"list markers",
         [](auto &d) {
             Bullet(d, rt::btCircle);
             Bullet(d, rt::btSquare);
             Bullet(d, rt::btArrow);
             Bullet(d, rt::btTick);
             Bullet(d, rt::btStar);
             Bullet(d, rt::btNumber, [](auto &b) { b.Index = 2; });
             Bullet(d, rt::btChar, [](auto &b) { b.Index = 1; });
             Bullet(d, rt::btCustom, [](auto &b) { b.Bullet = "<*>"; });
             Bullet(d, rt::btNone);
             Bullet(d, rt::btNumber, [](auto &b) {
                 b.BulletFormat = "(%3d)";
                 b.Index = 2147483647;
                 b.Indent = 18;
                 b.TextColor = rt::claWhite;
                 b.Color = 0xFF00FF00;
             });
         },
         [] {
             const QString marker = QStringLiteral("<font bullet=\"\" indent=\"0\" align=\"left\" size=\"12\" "
                                                   "color=\"#000000\">%1 </font>");
             QString html;
             for (const QString &text : {u"\u2022"_qs, u"\u25AA"_qs, u"\u2192"_qs, u"\u2713"_qs, u"\u2605"_qs,
                                         u"3."_qs, u"b"_qs, u"&lt;*&gt;"_qs, u""_qs})
                 html += marker.arg(text);
             return html + "<font bullet=\"\" indent=\"18\" align=\"left\" size=\"12\" color=\"#FFFFFF\" "
                           "bgcolor=\"#00FF00\">(2147483648) </font>";
         }()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Markup(c.build), c.html) << c.name;

    int pictures = -1;
    EXPECT_EQ(Markup([](auto &d) { d.T("a").Pic(5, 5); }, false, &pictures), NewRun + "a</font>");
    EXPECT_EQ(pictures, 0);
    Markup([](auto &d) { d.Pic(5, 5); }, true, &pictures);
    EXPECT_EQ(pictures, 1);

    // A number format the formatter refuses is an error, never printf's.
    EXPECT_THROW(Markup([](auto &d) { Bullet(d, rt::btNumber, [](auto &b) { b.BulletFormat = "%s"; }); }),
                 EQxPDFError);
}

// What the parser makes of the markup: sizes 1 to 5 are the old HTML sizes,
// white text is drawn in the default black, a link is blue and underlined.
TEST(RichEditorMarkup, ParsedAsTheDocumentMeansIt)
{
    const QString html = Markup([](auto &d) {
        d.T("small", [](rt::TTextElement &e) { e.Font.Size = 3; });
        d.T("white", [](rt::TTextElement &e) { e.TextColor = rt::claWhite; });
        d.T("link", [](rt::TTextElement &e) {
            e.URL = "http://a.b/";
            e.Font.Style = rt::fsBold;
        });
    });
    const TQxPDFGraphicsLibHTMLLines items = TQxPDFGraphicsLibHTMLEngine::ParseHTML(html, nullptr);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->FFontSize, 12);
    EXPECT_EQ(items[1]->FTextColor, 0xFF000000u);
    EXPECT_TRUE(items[2]->IsUrl());
    EXPECT_EQ(items[2]->FURL, QStringLiteral("http://a.b/"));
    EXPECT_EQ(items[2]->FTextColor, 0xFF0000FFu);
    EXPECT_EQ(items[2]->FFontStyle, TFontStyles(fsBold) | fsUnderline);
}

QByteArray Export(TQxRichEditorPDFIO &AIO)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AIO.Save(buffer);
    return buffer.data();
}

// A document with every kind of element meets the real tools: a clean
// check, every font embedded and with its ToUnicode map,
// each picture stored once, and the text in reading order.
TEST_F(RichEditorPDFIO, WholeDocumentReadsBack)
{
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    doc.T("Report title", [](rt::TTextElement &e) {
        e.Font.Style = rt::fsBold;
        e.Font.Size = 20;
        e.Alignment = rt::taCenter;
    });
    doc.LB().T("Plain a<b & AT&T &amp; then ").T("italic", [](rt::TTextElement &e) { e.Font.Style = rt::fsItalic; });
    doc.T(" and ").T("link", [](rt::TTextElement &e) { e.URL = "https://example.org/page"; });
    doc.LB().T("Caf\u00E9 na\u00EFve \u4E2D\u6587 words").LB();
    doc.T("H").T("2", [](rt::TTextElement &e) { e.Baseline = rt::tbSubscript; }).T("O").Tab().T("after tab").LB();
    doc.HR();
    doc.BS();
    doc.Bullet(rt::btCircle).T("first item").LB();
    doc.Bullet(rt::btNumber);
    static_cast<rt::TBulletElement *>(doc.Last())->Index = 1;
    doc.T("second item").LB();
    doc.BE();
    doc.Pic(40, 20).T(" picture one").LB().Pic(30, 30).T(" picture two").LB();
    doc.T("Red on yellow", [](rt::TTextElement &e) {
        e.TextColor = 0xFFFF0000;
        e.Color = 0xFFFFFF00;
    });

    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    io.Options().SetHeader(QStringLiteral("Header text"));
    io.Options().SetFooter(QStringLiteral("Footer text"));
    io.Options().SetPageNumberFormat(QStringLiteral("Page %d"));
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);

    const QStringList fonts = RunPdfTool(QStringLiteral("pdffonts"), {}, pdf).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2);
    for (const QString &line : fonts.mid(2)) {
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        const qsizetype n = columns.size();
        EXPECT_EQ(columns[n - 5], QStringLiteral("yes")) << "embedded: " << line.toStdString();
        EXPECT_EQ(columns[n - 3], QStringLiteral("yes")) << "ToUnicode: " << line.toStdString();
    }
    const QStringList images = RunPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf)
                                   .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2 + 2) << images.join(u'\n').toStdString();
    EXPECT_TRUE(pdf.contains("/URI(https://example.org/page)"));

    const QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
    qsizetype at = 0;
    for (const QString &expected :
         {u"Header text"_qs, u"Report title"_qs, u"Plain a<b & AT&T &amp; then italic and link"_qs,
          u"Caf\u00E9 na\u00EFve \u4E2D\u6587 words"_qs, u"after tab"_qs, u"\u2022 first item"_qs,
          u"2. second item"_qs, u"picture one"_qs, u"picture two"_qs, u"Red on yellow"_qs, u"Footer text"_qs}) {
        const qsizetype found = text.indexOf(expected, at);
        EXPECT_GE(found, 0) << expected.toStdString() << " after " << at << " in\n" << text.toStdString();
        if (found >= 0)
            at = found + expected.size();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1")));
    // The words around the tab do not run together.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("H\\s*2\\s*O after tab")))) << text.toStdString();
}

// Words as pdftotext places them, page by page.
struct PlacedWord {
    QString Text;
    double Left, Top, Right, Bottom;
};
struct PlacedPage {
    double Width = 0;
    std::vector<PlacedWord> Words;
};

std::vector<PlacedPage> PlacedWords(const QByteArray &APdf)
{
    const QString xml = RunPdfTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8")}, APdf);
    static const QRegularExpression item(QStringLiteral(
        R"re(<page width="([\d.]+)"|<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re"));
    std::vector<PlacedPage> pages;
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            pages.push_back({m.captured(1).toDouble(), {}});
        } else if (!pages.empty()) {
            pages.back().Words.push_back({m.captured(6), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                          m.captured(4).toDouble(), m.captured(5).toDouble()});
        }
    }
    return pages;
}

// Lines of runs in different formats (bold, italic, a link, another size)
// on each alignment: every run starts where the one before it ends, so no
// two words overlap, and the line as drawn is left, centred or right in the
// drawing rectangle.
TEST_F(RichEditorPDFIO, MixedRunsOfALineFollowOneAnotherOnEveryAlignment)
{
    const struct {
        rt::TAlignment Alignment;
        const char *Tag;
    } lines[] = {{rt::taLeftJustify, "L"}, {rt::taCenter, "C"}, {rt::taRightJustify, "R"}};
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    for (const auto &line : lines) {
        const QString tag = QString::fromLatin1(line.Tag);
        const auto run = [&](const QString &AText, const std::function<void(rt::TTextElement &)> &AEdit) {
            doc.T(AText.arg(tag), [&](rt::TTextElement &e) {
                e.Alignment = line.Alignment;
                AEdit(e);
            });
        };
        run(QStringLiteral("Reference%1: "), [](rt::TTextElement &) {});
        run(QStringLiteral("BR-9407%1"), [](rt::TTextElement &e) { e.Font.Style = rt::fsBold; });
        run(QStringLiteral(" Version%1 1.4%1 "), [](rt::TTextElement &) {});
        run(QStringLiteral("signed%1 by%1 "), [](rt::TTextElement &e) { e.Font.Style = rt::fsItalic; });
        run(QStringLiteral("example%1"), [](rt::TTextElement &e) { e.URL = "https://example.org/"; });
        run(QStringLiteral(" big%1"), [](rt::TTextElement &e) { e.Font.Size = 20; });
        run(QStringLiteral(" end%1"), [](rt::TTextElement &e) { e.Font.Family = "Times New Roman"; });
        doc.LB();
    }
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);
    const std::vector<PlacedPage> pages = PlacedWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PlacedWord> &words = pages.front().Words;
    ASSERT_EQ(words.size(), 3u * 9) << RunPdfTool(QStringLiteral("pdftotext"), {}, pdf).toStdString();
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PlacedWord &a = words[i];
            const PlacedWord &b = words[j];
            const bool overlap = a.Left < b.Right - 0.01 && b.Left < a.Right - 0.01 && a.Top < b.Bottom - 0.01
                                 && b.Top < a.Bottom - 0.01;
            EXPECT_FALSE(overlap) << a.Text.toStdString() << " and " << b.Text.toStdString();
        }

    const double left = io.Options().Margins().Left;
    const double right = pages.front().Width - io.Options().Margins().Right;
    for (const auto &line : lines) {
        double first = 1e9;
        double last = -1e9;
        for (const PlacedWord &word : words)
            if (word.Text.endsWith(QLatin1String(line.Tag)) || word.Text.endsWith(QLatin1String(line.Tag) + u':')) {
                first = std::min(first, word.Left);
                last = std::max(last, word.Right);
            }
        switch (line.Alignment) {
        case rt::taLeftJustify: EXPECT_NEAR(first, left, 0.05); break;
        case rt::taCenter: EXPECT_NEAR((first + last) / 2, (left + right) / 2, 0.05); break;
        case rt::taRightJustify: EXPECT_NEAR(last, right, 0.05); break;
        }
    }
}

// One word of 200,000 characters is cut into lines, every character on a
// page; text at the largest size is taller than a page: it gets a page of
// its own, clipped to the drawing rectangle, and shows on it.
TEST_F(RichEditorPDFIO, LongWordsAndOverTallLines)
{
    ExportEditor editor;
    qx::test::DocBuilder(editor).T(QString(200000, u'x'));
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    const int pages = PdfInfoField(CheckPdfWithTools(pdf), QStringLiteral("Pages")).toInt();
    EXPECT_GT(pages, 10);
    EXPECT_EQ(RunPdfTool(QStringLiteral("pdftotext"), {}, pdf).count(u'x'), 200000);

    ExportEditor tall;
    qx::test::DocBuilder(tall)
        .T("before")
        .LB()
        .T("W", [](rt::TTextElement &e) { e.Font.Size = float(qx::limits::MaxFontSize); })
        .LB()
        .T("after");
    io.SetRichEditor(&tall);
    const QByteArray tallPdf = Export(io);
    EXPECT_EQ(PdfInfoField(CheckPdfWithTools(tallPdf), QStringLiteral("Pages")), QStringLiteral("3"));
    const std::vector<PlacedPage> placed = PlacedWords(tallPdf);
    ASSERT_EQ(placed.size(), 3u);
    const auto texts = [&](int APage) {
        QStringList out;
        for (const PlacedWord &word : placed[size_t(APage)].Words)
            out << word.Text;
        return out;
    };
    EXPECT_EQ(texts(0), QStringList{QStringLiteral("before")});
    EXPECT_EQ(texts(1), QStringList{QStringLiteral("W")});
    EXPECT_EQ(texts(2), QStringList{QStringLiteral("after")});
    // The letter starts at the left of the drawing rectangle and stands on
    // its bottom edge, so that what the page can show of it is inside it.
    ASSERT_EQ(placed[1].Words.size(), 1u);
    const PlacedWord &big = placed[1].Words.front();
    EXPECT_NEAR(big.Left, io.Options().Margins().Left, 0.05);
    EXPECT_LT(big.Top, io.Options().Margins().Top);
    EXPECT_GT(big.Bottom, 792 - io.Options().Margins().Bottom);
}

// Every character an installed font has reaches the PDF: beyond U+FFFF, and
// in runs no one font maps whole, in the default family and in others; a
// family whose fonts have CFF outlines (Cantarell, installed by the setup) is
// embedded like every other.
TEST_F(RichEditorPDFIO, EveryCharacterAnInstalledFontHasReadsBack)
{
    const QStringList lines{QStringLiteral("smile \U0001F600 end"),
                            QStringLiteral("heart \u2764 sun \u2600 smile \U0001F600"),
                            QStringLiteral("\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u05E2\u05D1\u05E8\u05D9\u05EA \u4E2D\u6587")};
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    for (const QString family : {"Arial", "Liberation Sans", "Liberation Serif", "Cantarell"}) {
        for (const QString &line : lines)
            doc.T(line, [&](rt::TTextElement &e) { e.Font.Family = family; }).LB();
        doc.T(family + QStringLiteral(" plain text"), [&](rt::TTextElement &e) { e.Font.Family = family; }).LB();
    }
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);

    const QStringList fonts = RunPdfTool(QStringLiteral("pdffonts"), {}, pdf).split(u'\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString &line : fonts.mid(2)) {
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        names << columns.front();
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << "embedded: " << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 3], QStringLiteral("yes")) << "ToUnicode: " << line.toStdString();
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Cantarell"))) << names.join(u' ').toStdString();

    // Each line is compared by its characters, blanks and the direction
    // marks pdftotext puts around the Hebrew left out.
    const auto characters = [](const QString &ALine) {
        QList<char32_t> codes;
        for (const char32_t code : ALine.toUcs4())
            if (!QChar::isSpace(code) && QChar::category(code) != QChar::Other_Format)
                codes << code;
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    const QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
    const QStringList readLines = text.split(u'\n');
    qsizetype at = 0;
    for (int copy = 0; copy < 4; ++copy) {
        for (const QString &line : lines) {
            const auto found = std::find_if(readLines.begin() + at, readLines.end(), [&](const QString &ARead) {
                return characters(ARead) == characters(line);
            });
            EXPECT_NE(found, readLines.end()) << line.toStdString() << " (" << copy << ") in\n" << text.toStdString();
            if (found != readLines.end())
                at = found - readLines.begin() + 1;
        }
    }
}

// pdftotext's lines, without the direction marks it puts around
// right-to-left text.
QStringList TextLines(const QByteArray &APdf)
{
    QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, APdf);
    text.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E]")));
    return text.split(u'\n');
}

// Right-to-left script is drawn as it is seen: Hebrew and Arabic lines read
// back in the order they were typed, Arabic letters joined (their joined
// forms read back as the letters), and a Hebrew word within a left-to-right
// line stands between its neighbours, its letters turned.
TEST_F(RichEditorPDFIO, RightToLeftTextIsDrawnAsSeen)
{
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
    const QString arabic = QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    doc.T(hebrew).LB().T(arabic).LB().T(QStringLiteral("Hello \u05E9\u05DC\u05D5\u05DD world")).LB();
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);

    const QStringList readLines = TextLines(pdf);
    for (const QString &line : {hebrew, arabic})
        EXPECT_TRUE(readLines.contains(line)) << line.toStdString() << " in\n" << readLines.join(u'\n').toStdString();
    // The meem is drawn in two joined forms (initial and final), each of
    // which the map names as the letter.
    int meems = 0;
    for (int object = 1; object < 64; ++object) {
        const QByteArray data = StreamData(pdf, object);
        if (data.contains("beginbfchar"))
            meems += int(data.count("><0645>"));
    }
    EXPECT_EQ(meems, 2);

    // The words of the mixed line from left to right, each as drawn.
    const std::vector<PlacedPage> pages = PlacedWords(pdf);
    ASSERT_FALSE(pages.empty());
    std::vector<PlacedWord> words = pages.front().Words;
    const auto hello = std::find_if(words.begin(), words.end(), [](const PlacedWord &W) { return W.Text == "Hello"; });
    ASSERT_NE(hello, words.end());
    std::erase_if(words, [&](const PlacedWord &W) { return W.Top != hello->Top; });
    std::sort(words.begin(), words.end(), [](const PlacedWord &A, const PlacedWord &B) { return A.Left < B.Left; });
    QStringList line;
    for (const PlacedWord &w : words)
        line << w.Text;
    EXPECT_EQ(line, QStringList({QStringLiteral("Hello"), QStringLiteral("\u05DD\u05D5\u05DC\u05E9"), QStringLiteral("world")}));
}

// Every word of a line whose style changes from word to word reads back,
// Arabic in italic and bold italic included: where no face of the run's
// style has a letter, the nearest style of the families that has it draws
// it (DejaVu Sans has Arabic upright and bold, not oblique).
TEST_F(RichEditorPDFIO, ArabicIsDrawnInEveryStyle)
{
    const rt::TFontStyles bold(rt::fsBold);
    const rt::TFontStyles italic(rt::fsItalic);
    const struct {
        QString Text;
        rt::TFontStyles Style;
    } runs[] = {
        {QStringLiteral("plain \u0646\u0635 "), {}},
        {QStringLiteral("italic \u0646\u0635 \u0645\u0627\u0626\u0644 "), italic},
        {QStringLiteral("bolditalic \u0646\u0635 "), bold | italic},
        {QStringLiteral("bold \u0646\u0635 "), bold},
        {QStringLiteral("end"), {}},
    };
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    QStringList words;
    for (const auto &run : runs) {
        doc.T(run.Text, [&](rt::TTextElement &e) { e.Font.Style = run.Style; });
        words += run.Text.split(u' ', Qt::SkipEmptyParts);
    }
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);
    // pdftotext sets the Arabic within direction marks, the blank after it
    // inside them: the marks part words too.
    QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
    text.replace(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E\n]")), QStringLiteral(" "));
    const QStringList read = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : std::as_const(words))
        EXPECT_EQ(read.count(word), words.count(word)) << word.toStdString() << " in " << read.join(u' ').toStdString();
}

// A right-to-left paragraph is ordered line by line as a whole: a word in
// bold or in a larger size stands where it stands in the plain sentence,
// and the blanks between the words stay.
TEST_F(RichEditorPDFIO, ARightToLeftSentenceKeepsItsOrderWhateverItsFormat)
{
    const QStringList words{QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), QStringLiteral("\u05E2\u05D5\u05DC\u05DD"),
                            QStringLiteral("\u05D9\u05E4\u05D4"), QStringLiteral("\u05DE\u05D0\u05D5\u05D3")};
    const std::function<void(rt::TTextElement &)> formats[] = {
        [](rt::TTextElement &) {},
        [](rt::TTextElement &e) { e.Font.Style = rt::fsBold; },
        [](rt::TTextElement &e) { e.Font.Size = 20; },
    };
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    for (const auto &format : formats) {
        // The second word in the format, as a word processor writes it: the
        // blanks beside it belong to the plain runs.
        doc.T(words[0] + u' ').T(words[1], format).T(u' ' + words.mid(2).join(u' ')).LB();
    }
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);

    // Words whose heights overlap stand on one line; from left to right
    // they are the sentence's words from last to first, each turned.
    const std::vector<PlacedPage> pages = PlacedWords(pdf);
    ASSERT_FALSE(pages.empty());
    std::vector<std::vector<PlacedWord>> lines;
    for (const PlacedWord &word : pages.front().Words) {
        if (word.Text.isEmpty() || !IsRightToLeftAt(word.Text, 0))
            continue;
        if (lines.empty() || word.Top > lines.back().front().Bottom || word.Bottom < lines.back().front().Top)
            lines.emplace_back();
        lines.back().push_back(word);
    }
    QStringList expected;
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        QString turned = *word;
        std::reverse(turned.begin(), turned.end());
        expected << turned;
    }
    ASSERT_EQ(lines.size(), std::size(formats));
    for (std::vector<PlacedWord> &line : lines) {
        std::sort(line.begin(), line.end(), [](const PlacedWord &A, const PlacedWord &B) { return A.Left < B.Left; });
        QStringList drawn;
        for (const PlacedWord &word : line)
            drawn << word.Text;
        EXPECT_EQ(drawn, expected);
    }
}

// What is copied out of the PDF is what was typed: Arabic letters, drawn
// joined, come back as the letters, a ligature as its two letters in their
// order, and brackets drawn mirrored as the brackets typed, while the same
// brackets in left-to-right text stay as they are.
TEST_F(RichEditorPDFIO, CopiedTextIsWhatWasTyped)
{
    const QStringList lines{
        QStringLiteral("(\u0645\u0631\u062D\u0628\u0627) [\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645]"),
        QStringLiteral("(\u05E9\u05DC\u05D5\u05DD) \u05E2\u05D5\u05DC\u05DD"),
        QStringLiteral("a (b) [c] d"),
    };
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    for (const QString &line : lines)
        doc.T(line).LB();
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);
    const QStringList read = TextLines(pdf);
    for (const QString &line : lines)
        EXPECT_TRUE(read.contains(line)) << line.toStdString() << " in\n" << read.join(u'\n').toStdString();
}

// A family that is not installed is drawn in the family the editor shows
// for it, fontconfig's substitute, so monospace text keeps its columns.
TEST_F(RichEditorPDFIO, FamiliesNotInstalledAreDrawnAsTheEditorShowsThem)
{
    const struct {
        QString Family;
        QString Shown;
    } cases[] = {
        {QStringLiteral("Courier New"), QStringLiteral("LiberationMono")},
        {QStringLiteral("Times New Roman"), QStringLiteral("LiberationSerif")},
        {QStringLiteral("Arial"), QStringLiteral("LiberationSans")},
    };
    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    for (const auto &c : cases)
        doc.T(QStringLiteral("columns 0123"), [&](rt::TTextElement &e) { e.Font.Family = c.Family; }).LB();
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);
    const QString fonts = RunPdfTool(QStringLiteral("pdffonts"), {}, pdf);
    for (const auto &c : cases)
        EXPECT_TRUE(fonts.contains(QRegularExpression(u'^' + c.Shown + u' ', QRegularExpression::MultilineOption)))
            << c.Family.toStdString() << " in\n" << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("DejaVu"))) << fonts.toStdString();
}

// An empty document is one page with its header, footer and number; a long
// one gives every page all three.
TEST_F(RichEditorPDFIO, EveryPageHasItsBands)
{
    ExportEditor empty;
    TQxRichEditorPDFIO io;
    io.Options().SetHeader(QStringLiteral("Head"));
    io.Options().SetFooter(QStringLiteral("Foot"));
    io.Options().SetPageNumberFormat(QStringLiteral("p%d"));
    io.SetRichEditor(&empty);
    const QByteArray one = Export(io);
    EXPECT_EQ(PdfInfoField(CheckPdfWithTools(one), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(RunPdfTool(QStringLiteral("pdftotext"), {}, one).simplified().split(u' '),
              (QStringList{QStringLiteral("Head"), QStringLiteral("Foot"), QStringLiteral("p1")}));

    ExportEditor editor;
    qx::test::DocBuilder doc(editor);
    for (int i = 0; i < 8200; ++i)
        doc.T(QStringLiteral("Line %1 of a long document").arg(i)).LB();
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    const int pages = PdfInfoField(CheckPdfWithTools(pdf), QStringLiteral("Pages")).toInt();
    EXPECT_GE(pages, 200);
    const QStringList pageTexts =
        RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int i = 0; i < pages; ++i) {
        const QString &page = pageTexts[i];
        EXPECT_TRUE(page.contains(QStringLiteral("Head")) && page.contains(QStringLiteral("Foot"))
                    && page.contains(QStringLiteral("p%1").arg(i + 1)))
            << "page " << i + 1 << ":\n" << page.toStdString();
    }
    EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("Line 8199 of")));
}

// Bytes the program has allocated and not freed.
size_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A picture that a PDF cannot hold is named, and the save goes on without
// it; the pictures around it are in the PDF.
TEST_F(RichEditorPDFIO, APictureLeftOutOfThePDFIsNamed)
{
    ExportEditor editor;
    qx::test::DocBuilder(editor).T("too wide ").Pic(70000, 1).T(" then ").Pic(30, 20).T(" end");
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);
    const QStringList images = RunPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf)
                                   .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2 + 1) << images.join(u'\n').toStdString();
    EXPECT_EQ(io.LeftOutPictures(), QStringList{QStringLiteral("page 1: 70000 x 1 pixels")});

    // Each save tells of its own pictures only.
    editor.DeleteElement(editor.GetElement(1));
    Export(io);
    EXPECT_TRUE(io.LeftOutPictures().isEmpty());
}

// Nothing of a save outlives it: once a first save has filled the caches
// of the platform (fontconfig, Qt), fifty more leave the memory in use
// where it was. Leaks proper are the leak checker's at the program's end.
TEST_F(RichEditorPDFIO, RepeatedSavesKeepNothing)
{
    ExportEditor editor;
    qx::test::DocBuilder(editor)
        .T("Plain text, caf\u00E9, ")
        .T("bold", [](rt::TTextElement &e) { e.Font.Style = rt::fsBold; })
        .LB()
        .Pic(30, 20)
        .T("link", [](rt::TTextElement &e) { e.URL = "https://example.org/"; });
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    io.Options().SetHeader(QStringLiteral("<b>Marked</b> header"));
    const QByteArray first = Export(io);
    // The calling thread keeps one deflate stream for the blocks it
    // compresses itself; whether the first export made it depends on how
    // the work fell between the threads.
    qx::pdf::CompressData("warm");
    const size_t before = AllocatedBytes();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Export(io).size(), first.size());
    EXPECT_LT(AllocatedBytes(), before + 256 * 1024) << "before: " << before;
}

} // namespace
