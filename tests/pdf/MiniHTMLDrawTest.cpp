// Layout of mini-HTML through the graphics library of a whole document:
// flow, wrapping, rules, backgrounds, paging, measuring, and the file that
// results read back by the real PDF tools.
#include "../platform/fonts/FakeFontProvider.h"
#include "GraphicsLibTest.h"
#include "PDFTestWriter.h"
#include "PDFToolCheck.h"

#include "pdf/PDFCoreModules.h"
#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"

#include <QRegularExpression>
#include <QScopeGuard>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

struct Document {
    std::shared_ptr<TQxGeneralPDFLib> writer = MakeWriter(std::make_shared<qx::fonts::testing::FakeFontProvider>());
    std::shared_ptr<TQxGeneralPDFGraphicsLib> lib = TQxPDFGraphicsLibBase::New<TQxGeneralPDFGraphicsLib>();

    Document()
    {
        writer->SetPDFGraphicsLib(lib);
        writer->SetPDFGraphicsExLib(lib);
        writer->SetPDFInitializationLib(lib);
        lib->SetPDFLib(writer);
        // What the PDF library component does with a page request.
        lib->SetOnNotifyNewPage([this](IQxInterface *) { writer->NewPage(); });
        writer->SetHeader(QString());
        writer->SetFooter(QString());
        writer->BeginDocument(QString());
        writer->NewPage();
    }

    TRectF Draw(const QString &AHTML, const TRectF &ARect, bool APaging = false, bool ACalculate = false)
    {
        return TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(writer, AHTML, ARect, nullptr, APaging, 1, ACalculate);
    }

    QString Content() const { return QString::fromLatin1(writer->Output().ContentStream()->Bytes()); }

    // Top of each text line drawn, in page coordinates (y downwards), with
    // the font size it was set in.
    struct Placed {
        float X;
        float Top;
        float Size;
    };
    std::vector<Placed> TextPositions() const
    {
        std::vector<Placed> placed;
        float size = 0;
        static const QRegularExpression op(QStringLiteral(R"((\S+) Tf|(\S+) (\S+) Td)"));
        for (auto it = op.globalMatch(Content()); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(1) > 0)
                size = m.captured(1).toFloat();
            else
                placed.push_back({m.captured(2).toFloat(), 792 - m.captured(3).toFloat() - size, size});
        }
        return placed;
    }

    float Width(const QString &AText) { return lib->CalculateText(AText).Width(); }
};

TEST(MiniHTMLDraw, RunsFlowAndWrapWithinTheRectangle)
{
    Document d;
    const TRectF rect{50, 100, 250, 700};
    const float hello = [&] {
        d.lib->GetFont().SetStyle(fsBold);
        const float w = d.Width(QStringLiteral("Hello"));
        d.lib->GetFont().SetStyle({});
        return w;
    }();
    const QString longRun = QStringLiteral(" and a run long enough to wrap over more than one line here");
    const TRectF used = d.Draw(QStringLiteral("<b>Hello</b>") + longRun + QStringLiteral("<font size=\"20\">end"), rect);

    const auto placed = d.TextPositions();
    ASSERT_GE(placed.size(), 4u) << d.Content().toStdString();
    // The run goes on after "Hello"; its continuation lines start at the
    // left edge, each one line below the one before.
    EXPECT_FLOAT_EQ(placed[0].X, 50);
    EXPECT_NEAR(placed[0].Top, 100, 1e-3);
    EXPECT_NEAR(placed[1].X, 50 + hello, 1e-2);
    EXPECT_NEAR(placed[1].Top, 100, 1e-3);
    const float lineHeight = 1.4f * 12;
    for (std::size_t i = 2; i + 1 < placed.size(); ++i) {
        EXPECT_FLOAT_EQ(placed[i].X, 50) << i;
        EXPECT_NEAR(placed[i].Top, 100 + (i - 1) * lineHeight, 1e-2) << i;
    }
    // "end" continues the last line of the run, at 20 points.
    EXPECT_EQ(placed.back().Size, 20);
    EXPECT_GT(placed.back().X, 50);
    EXPECT_NEAR(placed.back().Top, placed[placed.size() - 2].Top, 1e-3);
    EXPECT_LE(used.Right, 250);
    EXPECT_NEAR(used.Bottom, placed.back().Top + 1.4f * 20, 1e-2);

    // Measuring gives the same rectangle and writes nothing.
    const QString before = d.Content();
    EXPECT_TRUE(RectNear(
        d.Draw(QStringLiteral("<b>Hello</b>") + longRun + QStringLiteral("<font size=\"20\">end"), rect, true, true),
        used));
    EXPECT_EQ(d.Content(), before);
    EXPECT_EQ(d.writer->GetPageCount(), 1);

    EXPECT_EQ(d.Draw(QString(), rect), (TRectF{50, 100, 0, 0}));
}

// A run that starts late in a line never splits its first word between two
// lines: it starts on the next line, below the tallest text of this one.
// Only a word wider than the whole line is cut.
TEST(MiniHTMLDraw, WordsMoveWholeToTheNextLine)
{
    Document d;
    const TRectF rect{50, 100, 250, 700};
    const QString filler = QStringLiteral("aaaa bbbb cccc dddd eeee ffff ");
    d.lib->GetFont().SetSize(20);
    const float fillerWidth = d.Width(QStringLiteral("X"));
    d.lib->GetFont().SetSize(12);
    ASSERT_LT(fillerWidth + d.Width(filler), 200);
    ASSERT_GT(fillerWidth + d.Width(filler + QStringLiteral("Wonderful")), 200);
    d.Draw(QStringLiteral("<font size=\"20\">X</font>") + filler + QStringLiteral("<u>Wonderful day</u>"), rect);
    const auto placed = d.TextPositions();
    ASSERT_EQ(placed.size(), 3u) << d.Content().toStdString();
    EXPECT_NEAR(placed[2].X, 50, 1e-3);
    EXPECT_NEAR(placed[2].Top, 100 + 1.4f * 20, 1e-2);
    EXPECT_TRUE(d.Content().contains(QStringLiteral("(Wonderful day) Tj"))) << d.Content().toStdString();
    // The underline stays inside the rectangle.
    static const QRegularExpression lineTo(QStringLiteral(R"((\S+) \S+ l\r\n)"));
    for (auto it = lineTo.globalMatch(d.Content()); it.hasNext();)
        EXPECT_LE(it.next().captured(1).toFloat(), 250.01f);

    // Wider than the whole line: cut, each part on a line of its own.
    Document e;
    const QString word(60, u'W');
    e.Draw(QStringLiteral("ab <i>") + word + QStringLiteral("</i>"), rect);
    const auto cut = e.TextPositions();
    ASSERT_GE(cut.size(), 3u) << e.Content().toStdString();
    EXPECT_NEAR(cut[1].X, 50, 1e-3);
    EXPECT_NEAR(cut[1].Top, 100 + 1.4f * 12, 1e-2);
    EXPECT_NEAR(cut[2].Top, 100 + 2 * 1.4f * 12, 1e-2);
    EXPECT_EQ(e.Content().count(u'W'), 60);
}

// However long a run is, each of its lines is a piece of its own, so paging
// moves lines, and every word reaches a page.
TEST(MiniHTMLDraw, LongRunsArePagedLineByLine)
{
    Document d;
    QString run;
    for (int i = 0; i < 3000; ++i)
        run += QStringLiteral("w%1 ").arg(i);
    d.Draw(run, TRectF{50, 100, 550, 160}, true);
    EXPECT_GT(d.writer->GetPageCount(), 20);
    const QByteArray pdf = d.writer->EndDocument(false).value_or(QByteArray());
    const QStringList words =
        RunPdfTool(QStringLiteral("pdftotext"), {}, pdf).split(QRegularExpression(QStringLiteral("\\s+")),
                                                              Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 3000);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(words[i], QStringLiteral("w%1").arg(i));
}

// Markup handed over in pieces, cut after any run, break or rule, is laid
// out as the whole of it is: the same file, however small the pieces.
TEST(MiniHTMLDraw, MarkupInPiecesLaysOutAsAWhole)
{
    QStringList elements;
    for (int i = 0; i < 400; ++i) {
        elements << QStringLiteral("<font indent=\"%1\" align=\"%2\" size=\"%3\"><b>bold %4</b></font>")
                        .arg(i % 3 * 10)
                        .arg(i % 2 ? QStringLiteral("center") : QStringLiteral("left"))
                        .arg(10 + i % 7)
                        .arg(i);
        elements << QStringLiteral("<font face=\"Tahoma\" color=\"#FF0000\"><i><a href=\"x\">link</a></i> caf\u00E9 "
                                   "\u4E2D\u6587 words run on and on %1</font>")
                        .arg(i);
        elements << (i % 10 == 9 ? QStringLiteral("<hr color=\"#00FF00\">") : QStringLiteral("<br/>"));
    }
    class TPieces : public IQxPDFGraphicsLibHTMLSource {
    public:
        TPieces(const QStringList &AElements, int ASize) : FElements(AElements), FSize(ASize) {}
        bool NextPiece(QString &APiece) override
        {
            APiece = FElements.mid(FNext, FSize).join(QString());
            FNext += FSize;
            return !APiece.isEmpty();
        }

    private:
        const QStringList &FElements;
        const int FSize;
        qsizetype FNext = 0;
    };
    const TRectF rect{50, 100, 550, 700};
    Document whole;
    whole.Draw(elements.join(QString()), rect, true);
    const QByteArray expected = whole.writer->EndDocument(false).value_or(QByteArray());
    EXPECT_GT(expected.count("/Type/Page/"), 5);
    for (const int size : {1, 2, 7, 100}) {
        Document pieces;
        TPieces source(elements, size);
        TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(pieces.writer, source, rect, nullptr, true, 1, false);
        EXPECT_EQ(pieces.writer->EndDocument(false).value_or(QByteArray()), expected) << size;
    }
}

// Characters beyond U+FFFF in a word longer than a line: the line ends and
// the measuring windows fall between characters, never inside a pair, so
// every character reaches the file whole.
TEST(MiniHTMLDraw, PairsAreNeverCutWhereLinesEnd)
{
    QString word;
    for (int i = 0; i < 300; ++i)
        word += i % 3 ? QStringLiteral("\U0001F600") : QStringLiteral("x");
    for (const int width : {37, 50, 101}) {
        Document d;
        d.Draw(QStringLiteral("<font face=\"Tahoma\">") + word + QStringLiteral("</font>"),
               TRectF{50, 100, 50 + float(width), 700}, true);
        const QByteArray pdf = d.writer->EndDocument(false).value_or(QByteArray());
        CheckPdfWithTools(pdf);
        QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(text, word) << width;
    }
}

// A line that needs a fall-back family for a character takes it alone: the
// lines before and after stay in the run's own font, and each line is
// drawn in the font it was measured in, so it stays on its one line.
TEST(MiniHTMLDraw, FallBackFamilyOnlyWhereALineNeedsIt)
{
    Document d;
    QString run;
    for (int i = 0; i < 24; ++i)
        run += QStringLiteral("word%1 ").arg(i);
    run += QStringLiteral("\u4E2D\u6587 ");
    for (int i = 24; i < 48; ++i)
        run += QStringLiteral("word%1 ").arg(i);
    d.Draw(run, TRectF{50, 100, 250, 700});

    static const QRegularExpression textObject(QStringLiteral(R"(BT\r\n(/FT\d+) \d+ Tf\r\n[^\r]*\r\n[^\r]*\r\n(\S+) \S+ Td\r\n([(<]))"));
    QStringList fonts;
    int hexLines = 0;
    for (auto it = textObject.globalMatch(d.Content()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        fonts << m.captured(1);
        EXPECT_FLOAT_EQ(m.captured(2).toFloat(), 50) << "one text object a line";
        hexLines += m.captured(3) == u"<";
    }
    ASSERT_GE(fonts.size(), 5) << d.Content().toStdString();
    EXPECT_EQ(hexLines, 1);
    EXPECT_EQ(fonts.count(fonts.front()), fonts.size() - 1) << fonts.join(u' ').toStdString();
    EXPECT_EQ(fonts.back(), fonts.front());
}

TEST(MiniHTMLDraw, IndentsBulletsAndSubscripts)
{
    Document d;
    const TRectF rect{50, 100, 550, 700};
    d.Draw(QStringLiteral("<font indent=\"20\" bullet>* </font><font indent=\"20\">x</font><br>"
                          "<font size=\"12\"><sub>2</sub></font>"),
           rect);
    const auto placed = d.TextPositions();
    ASSERT_EQ(placed.size(), 3u) << d.Content().toStdString();
    // The bullet hangs left of the indent by its own width.
    EXPECT_NEAR(placed[0].X, 50 + 20 - d.Width(QStringLiteral("* ")), 1e-2);
    EXPECT_NEAR(placed[1].X, 50 + 20, 1e-2);
    // round(12 x 0.7) = 8 points, moved down by 0.7 of its own line.
    EXPECT_EQ(placed[2].Size, 8);
    EXPECT_NEAR(placed[2].Top, 100 + 1.4f * 12 + 0.7f * 1.4f * 8, 1e-2);

    // An indent beyond the right edge leaves lines narrower than a
    // character; the run still ends, a character a line at worst.
    Document e;
    const TRectF narrow = e.Draw(QStringLiteral("<font indent=\"900\">abc de</font>"), TRectF{50, 100, 250, 700});
    EXPECT_GT(narrow.Bottom, 100);
    EXPECT_LE(e.TextPositions().size(), 6u);
}

TEST(MiniHTMLDraw, RulesAndBackgrounds)
{
    Document d;
    const TRectF rect{50, 100, 550, 700};
    const TRectF before = d.Draw(QStringLiteral("<hr color=\"#FF0000\">"), rect);
    // Before any text the rule ends at x = 0 and adds 2 points.
    EXPECT_EQ(before, (TRectF{50, 100, 0, 2}));
    EXPECT_TRUE(d.Content().contains(QStringLiteral("1 0 0 RG"))) << d.Content().toStdString();
    EXPECT_TRUE(d.Content().contains(QStringLiteral("50 692 m\r\n0 692 l"))) << d.Content().toStdString();

    Document e;
    const TRectF used = e.Draw(QStringLiteral("<font bgcolor=\"#00FF00\">ab</font><hr>"), rect);
    const float ab = e.Width(QStringLiteral("ab"));
    EXPECT_NEAR(used.Right, 50 + ab, 1e-2);
    EXPECT_NEAR(used.Bottom, 100 + 1.4f * 12 + 2, 1e-2);
    EXPECT_TRUE(e.Content().contains(QStringLiteral("0 1 0 rg"))) << e.Content().toStdString();
    // The background fills the text's own box: one line high, from the left.
    EXPECT_TRUE(e.Content().contains(QStringLiteral("50 675.2 l\r\nh\r\nf"))) << e.Content().toStdString();
}

TEST(MiniHTMLDraw, PicturesSitInTheLine)
{
    QImage picture(200, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    TQxBitmapContainer container;
    container.Add(QStringLiteral("pic"), picture);
    const auto pictureRects = [](const QString &AContent) {
        QStringList placed;
        static const QRegularExpression cm(QStringLiteral(R"((\S+ 0 0 \S+ \S+ \S+) cm\r\n/\S+ Do)"));
        for (auto it = cm.globalMatch(AContent); it.hasNext();)
            placed << it.next().captured(1);
        return placed;
    };

    // A picture is a piece of its line: a centred line is centred with it,
    // the picture drawn 4:1 inside its 100 by 50 box, and the text after it
    // follows the box.
    Document d;
    const TRectF rect{50, 100, 550, 700};
    const TRectF used = TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(
        d.writer,
        QStringLiteral("<font align=\"center\">ab</font><img src=\"pic\" width=\"100\" height=\"50\" "
                       "align=\"center\"><font align=\"center\">cd</font>"),
        rect, &container, false, 1, false);
    const float ab = d.Width(QStringLiteral("ab"));
    const float left = 50 + (500 - ab - 100 - d.Width(QStringLiteral("cd"))) / 2;
    const QStringList drawn = pictureRects(d.Content());
    ASSERT_EQ(drawn.size(), 1) << d.Content().toStdString();
    const QStringList numbers = drawn.front().split(u' ');
    EXPECT_NEAR(numbers[4].toFloat(), left + ab, 0.01f);
    EXPECT_EQ(numbers[5], QStringLiteral("654.5"));
    const auto placed = d.TextPositions();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0].X, left, 1e-2);
    EXPECT_NEAR(placed[1].X, left + ab + 100, 1e-2);
    EXPECT_NEAR(used.Bottom, 150, 1e-3);

    // Too tall for the space left: the line moves to a new page whole, the
    // text before the picture with it.
    Document e;
    const TRectF paged = TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(
        e.writer, QStringLiteral("first<br>x<img src=\"pic\" width=\"40\" height=\"30\">"), TRectF{50, 100, 550, 140},
        &container, true, 1, false);
    EXPECT_EQ(e.writer->GetPageCount(), 2);
    const QStringList moved = pictureRects(e.Content());
    ASSERT_EQ(moved.size(), 1) << e.Content().toStdString();
    EXPECT_NEAR(moved.front().section(u' ', 4, 4).toFloat(), 50 + e.Width(QStringLiteral("x")), 0.01f);
    EXPECT_EQ(moved.front().section(u' ', 5, 5), QStringLiteral("672"));
    ASSERT_EQ(e.TextPositions().size(), 1u);
    EXPECT_NEAR(e.TextPositions()[0].Top, 100, 1e-3);
    EXPECT_NEAR(paged.Bottom, 130, 1e-3);
    // A line is as high as the tallest thing on it, picture or text.
    Document f;
    TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(
        f.writer, QStringLiteral("<font size=\"40\">A</font><img src=\"pic\" width=\"4\" height=\"5\"><br>x"),
        TRectF{50, 100, 550, 700}, &container, false, 1, false);
    const auto placed2 = f.TextPositions();
    ASSERT_EQ(placed2.size(), 2u);
    EXPECT_NEAR(placed2[1].Top, 100 + 1.4f * 40, 1e-3);
}

// A line taller than the whole rectangle starts a page of its own, at the
// top, clipped to the rectangle; what follows goes on the next page.
TEST(MiniHTMLDraw, ALineTallerThanTheRectangleHasAPageOfItsOwn)
{
    Document d;
    const TRectF rect{50, 100, 550, 160};
    d.Draw(QStringLiteral("before<br><font size=\"60\">W</font> <b>x</b>"), rect, true);
    EXPECT_EQ(d.writer->GetPageCount(), 2);
    const auto placed = d.TextPositions();
    ASSERT_EQ(placed.size(), 3u) << d.Content().toStdString();
    EXPECT_NEAR(placed[0].X, 50, 1e-3);
    EXPECT_NEAR(placed[0].Top, 100, 1e-3);
    EXPECT_NEAR(placed[2].Top, 100, 1e-3);
    EXPECT_TRUE(d.Content().startsWith(QStringLiteral("q\r\nn\r\n"))) << d.Content().toStdString();
    EXPECT_TRUE(d.Content().contains(QStringLiteral("50 632 500 60 re\r\nW\r\nn\r\n"))) << d.Content().toStdString();
    EXPECT_TRUE(d.Content().endsWith(QStringLiteral("Q\r\n"))) << d.Content().toStdString();

    d.Draw(QStringLiteral("after"), rect, true);
    EXPECT_EQ(d.writer->GetPageCount(), 2) << "a new drawing starts where the caller says";
    Document e;
    e.Draw(QStringLiteral("<font size=\"60\">W</font><br>after"), rect, true);
    EXPECT_EQ(e.writer->GetPageCount(), 2) << "the first line of a page takes it without a blank page";
    ASSERT_EQ(e.TextPositions().size(), 1u);
    EXPECT_NEAR(e.TextPositions()[0].Top, 100, 1e-3);
}

TEST(MiniHTMLDraw, StateIsRestoredAndPagingStartsNewPages)
{
    Document d;
    TQxPDFGraphicsLibFont &font = d.lib->GetFont();
    font.SetName(QStringLiteral("Tahoma"));
    font.SetSize(11);
    d.lib->GetFill().SetColor(0xFF123456);
    d.lib->GetStroke().SetWidth(3);
    d.lib->SetLineBreakMode(bmLineBreakModeClip);
    // Ten lines of 1.4 x 11 points in a rectangle that holds five.
    QString lines;
    for (int i = 0; i < 10; ++i)
        lines += QStringLiteral("<font bgcolor=\"#00FF00\" size=\"11\">line %1</font><br>").arg(i);
    const TRectF rect{50, 100, 550, 100 + 5 * 1.4f * 11};
    d.Draw(lines, rect, true);
    EXPECT_EQ(d.writer->GetPageCount(), 2);
    const auto placed = d.TextPositions();
    ASSERT_FALSE(placed.empty());
    EXPECT_NEAR(placed.front().Top, 100, 1e-3);

    EXPECT_EQ(font.Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.Size(), 11);
    EXPECT_EQ(d.lib->GetFill().Color(), 0xFF123456u);
    EXPECT_EQ(d.lib->GetStroke().Width(), 3);
    EXPECT_EQ(d.lib->GetLineBreakMode(), bmLineBreakModeClip);

    // A markup error leaves nothing switched.
    EXPECT_THROW(d.Draw(QStringLiteral("<font color=\"#zz\">x"), rect), EQxPDFError);
    EXPECT_EQ(d.lib->GetLineBreakMode(), bmLineBreakModeClip);
}

TEST(MiniHTMLDraw, DocumentReadsBack)
{
    InitializePDFCoreModules();
    const auto cleanUp = qScopeGuard([] { FinalizePDFCoreModules(); });
    Document d;
    QString html = QStringLiteral("<p align=\"center\"><b>Title of the report</b></p>"
                                  "<li type=\"circle\">First point</li>"
                                  "Visit <a href=\"https://example.org/x\">the site</a> now<br>");
    for (int i = 0; i < 80; ++i)
        html += QStringLiteral("Paragraph %1 with enough words to fill a line or two of the page.<br>").arg(i);
    // Pages the layout starts carry a marked-up header, drawn by the engine
    // too.
    d.writer->SetHeader(QStringLiteral("<b>Marked</b> header"));
    // Through the graphics library's own entry point, as exports call it.
    d.lib->DrawHTMLText(html, TRectF{72, 72, 540, 720}, true, 1, false);
    EXPECT_GT(d.writer->GetPageCount(), 1);
    const QByteArray pdf = d.writer->EndDocument(false).value_or(QByteArray());
    CheckPdfWithTools(pdf);
    EXPECT_TRUE(pdf.contains("/URI(https://example.org/x)"));
    const QString text =
        RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
    for (const QString &expected : {QStringLiteral("Title of the report"), QStringLiteral("\u2022 First point"),
                                    QStringLiteral("the site"), QStringLiteral("Paragraph 79 with"),
                                    QStringLiteral("Marked header")})
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
}

} // namespace
