// Pages of the document writer: sizes and boxes, the page-tree order, and
// the header, footer and page-number bands with their events.
#include "FakeGraphicsLib.h"
#include "PDFTestWriter.h"
#include "PDFToolCheck.h"

#include "pdf/core/PDFPageNumberFormat.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

// Each member holds the raw text between the brackets, such as "0 0 612 792", so that rounding in
// the writer shows up as a text mismatch.
struct Boxes {
    QString Media, Art, Bleed, Crop, Trim;
};

// Each regex takes the first occurrence of "/Name[...]" in the file. When a box is absent,
// captured(1) of the failed match is an empty string, which then fails the comparison.
Boxes FirstPageBoxes(const QByteArray &APdf)
{
    const QString text = Latin1(APdf);
    auto box = [&](const char *AName) {
        const auto match = QRegularExpression(QStringLiteral("/%1\\[([^\\]]*)\\]").arg(QLatin1String(AName))).match(text);
        return match.captured(1);
    };
    return {box("MediaBox"), box("ArtBox"), box("BleedBox"), box("CropBox"), box("TrimBox")};
}

// Uses an empty file name and a single page. A failed EndDocument yields empty bytes, so the box
// checks report it as mismatches.
QByteArray OnePage(const std::shared_ptr<TQxGeneralPDFLib> &AWriter)
{
    AWriter->BeginDocument(QString());
    AWriter->NewPage();
    return AWriter->EndDocument(false).value_or(QByteArray());
}

// A writer with the fake graphics library attached.
struct WriterWithGraphics {
    // Both members are built before the constructor body runs, so the writer already exists when
    // the graphics object is attached.
    std::shared_ptr<TQxGeneralPDFLib> writer = MakeWriter();
    std::shared_ptr<FakeGraphicsLib> graphics = TQxPDFGraphicsLibBase::New<FakeGraphicsLib>();
    WriterWithGraphics()
    {
        // One fake object fills all three roles, so every graphics, extended graphics and page
        // initialization call the writer makes is recorded in the same place.
        writer->SetPDFGraphicsLib(graphics);
        writer->SetPDFGraphicsExLib(graphics);
        writer->SetPDFInitializationLib(graphics);
    }
};

void ExpectRect(const TRectF &AActual, const TRectF &AExpected, const char *AWhat)
{
    EXPECT_FLOAT_EQ(AActual.Left, AExpected.Left) << AWhat;
    EXPECT_FLOAT_EQ(AActual.Top, AExpected.Top) << AWhat;
    EXPECT_FLOAT_EQ(AActual.Right, AExpected.Right) << AWhat;
    EXPECT_FLOAT_EQ(AActual.Bottom, AExpected.Bottom) << AWhat;
}

} // namespace

TEST(Pages, PageSizeAndOrientationSetAllFiveBoxes)
{
    const struct {
        const char *name;
        std::function<void(TQxGeneralPDFLib &)> setup;
        const char *box;
    } cases[] = {
        {"default", [](TQxGeneralPDFLib &) {}, "0 0 612 792"},
        {"A4", [](TQxGeneralPDFLib &w) { w.SetPageSize(psA4); }, "0 0 595 842"},
        {"A4 landscape", [](TQxGeneralPDFLib &w) { w.SetPageSize(psA4); w.SetPageOrientation(poLandscape); },
         "0 0 842 595"},
        {"landscape first", [](TQxGeneralPDFLib &w) { w.SetPageOrientation(poLandscape); w.SetPageSize(psA4); },
         "0 0 842 595"},
        {"custom", [](TQxGeneralPDFLib &w) { w.SetPageSize(psCustom); w.SetPageWidth(300); w.SetPageHeight(400); },
         "0 0 300 400"},
        {"custom landscape",
         [](TQxGeneralPDFLib &w) {
             w.SetPageWidth(300);
             w.SetPageHeight(400);
             w.SetPageOrientation(poLandscape);
             w.SetPageSize(psCustom);
         },
         "0 0 400 300"},
        {"tabloid stored wide turns upright",
         [](TQxGeneralPDFLib &w) { w.SetPageSize(psTabloid); w.SetPageOrientation(poLandscape); }, "0 0 792 1224"},
        {"metric royal octavo", [](TQxGeneralPDFLib &w) { w.SetPageSize(psMetricRoyalOctavo); }, "0 0 442 663"},
    };
    // The default page is Letter, 612 x 792. The "landscape first" and "custom landscape" cases
    // set orientation and dimensions before the size, which shows that the order of the calls
    // doesn't change the result.
    for (const auto &c : cases) {
        auto writer = MakeWriter();
        c.setup(*writer);
        const QByteArray pdf = OnePage(writer);
        // The result is not used; only the failures the tools report count here.
        CheckPdfWithTools(pdf);
        const Boxes boxes = FirstPageBoxes(pdf);
        const QString expected = QString::fromLatin1(c.box);
        // All five boxes must equal the page size, since the writer sets them together.
        for (const QString &box : {boxes.Media, boxes.Art, boxes.Bleed, boxes.Crop, boxes.Trim})
            EXPECT_EQ(box, expected) << c.name;
    }
    // Choosing psCustom with only a width set leaves the height at 0; nothing fills in the missing
    // dimension.
    auto custom = MakeWriter();
    custom->SetPageSize(psCustom);
    custom->SetPageWidth(300);
    EXPECT_EQ(custom->GetPageWidth(), 300);
    EXPECT_EQ(custom->GetPageHeight(), 0);
}

TEST(Pages, BoxesAreWrittenAsGivenAndRoundedHalfToEven)
{
    auto writer = MakeWriter();
    writer->SetPageSize(psA4);
    // Under half-to-even rounding, 0.5 becomes 0, 1.5 becomes 2, 841.5 becomes 842 and 842.5
    // becomes 842, which gives "[0 2 842 842]".
    writer->SetMediaBox({0.5f, 1.5f, 841.5f, 842.5f});
    writer->SetTrimBox({10, 10, 20, 20});
    writer->BeginDocument(QString());
    writer->NewPage();
    // A later page size applies to the following pages and overwrites all five boxes.
    writer->SetPageSize(psLetter);
    writer->NewPage();
    const QByteArray pdf = writer->EndDocument(false).value();
    const QString text = Latin1(pdf);
    // The first page keeps the explicit media box, while its art box is still A4. SetMediaBox
    // changes only that one box.
    EXPECT_TRUE(text.contains(QStringLiteral("/MediaBox[0 2 842 842]/ArtBox[0 0 595 842]")));
    EXPECT_TRUE(text.contains(QStringLiteral("/TrimBox[10 10 20 20]")));
    // Exactly one page, the second, carries Letter's trim box; the first page keeps its explicit
    // [10 10 20 20].
    EXPECT_EQ(text.count(QStringLiteral("/TrimBox[0 0 612 792]")), 1);
    CheckPdfWithTools(pdf);
}

TEST(Pages, PageTreeFollowsInsertNumbers)
{
    auto writer = MakeWriter();
    writer->BeginDocument(QString());
    writer->NewPage();
    // The flagged page is the second one created (index 1, objects 6/7), yet it ends up last in
    // /Kids, after the page added next. The page index and count follow the order of creation, not
    // the order in the tree.
    writer->NewPageWithPageNumberFlag(5);
    EXPECT_EQ(writer->GetPageIndex(), 1);
    writer->NewPage();
    EXPECT_EQ(writer->GetPageCount(), 3);
    EXPECT_EQ(writer->GetPageIndex(), 2);
    const QByteArray pdf = writer->EndDocument(false).value();
    // Objects: 4/5 first page and content, 6/7 second, 8/9 third.
    EXPECT_TRUE(Latin1(pdf).contains(QStringLiteral("/Kids[4 0 R 8 0 R 6 0 R]/Count 3")));
    const QString info = CheckPdfWithTools(pdf);
    EXPECT_EQ(PdfInfoField(info, QStringLiteral("Pages")), QStringLiteral("3"));
}

TEST(Pages, BandsLieInsideTheMarginsOfTheMediaBox)
{
    auto writer = MakeWriter();
    // With the default 5-point margins and 30-point bands on a 612 x 792 page, the header runs
    // from 5 to 35 and its right edge is 612 - 5 = 607. The footer's bottom is 792 - 5 = 787 and
    // its top is 787 - 30 = 757.
    ExpectRect(writer->GetHeaderRect(), {5, 5, 607, 35}, "header");
    ExpectRect(writer->GetFooterRect(), {5, 757, 607, 787}, "footer");
    // With no page number position set, the rectangle is empty.
    ExpectRect(writer->GetPageNumberRect(), {0, 0, 0, 0}, "no page number");
    writer->SetPageNumber(pnFooter);
    // In the footer, the page number takes the whole footer band.
    ExpectRect(writer->GetPageNumberRect(), {5, 757, 607, 787}, "page number in the footer");
    writer->SetPageNumber(pnHeader);
    writer->SetPageNumberSize(20);
    // In the header, the page number size sets the height: the top at 5 plus 20 gives a bottom of
    // 25.
    ExpectRect(writer->GetPageNumberRect(), {5, 5, 607, 25}, "page number in the header");
    writer->SetHeaderMargins({10, 20, 30, 40});
    writer->SetHeaderSize(50);
    writer->SetFooterMargins({1, 2, 3, 4});
    writer->SetFooterSize(10);
    writer->SetPageSize(psA4);
    // Margins are given as left, top, right, bottom and still apply after the later change to A4
    // (595 x 842). The header's right edge is 595 - 30 = 565 and its bottom is 20 + 50 = 70. The
    // footer's right edge is 595 - 3 = 592, its bottom is 842 - 4 = 838 and its top is 838 - 10 =
    // 828.
    ExpectRect(writer->GetHeaderRect(), {10, 20, 565, 70}, "header with margins");
    ExpectRect(writer->GetFooterRect(), {1, 828, 592, 838}, "footer with margins");
}

TEST(Pages, EveryNewPageGetsHeaderFooterAndPageNumber)
{
    WriterWithGraphics w;
    QStringList events;
    // The header text is set inside the new-page event, and the header drawn afterwards shows that
    // same page's index.
    w.writer->SetOnNewPageStarted([&](IQxCustomPDFLib *ASender, int APageIndex) {
        EXPECT_EQ(ASender, w.writer.get());
        events << QStringLiteral("page %1").arg(APageIndex);
        w.writer->SetHeader(QStringLiteral("Head %1").arg(APageIndex));
    });
    w.writer->SetOnAfterDrawHeader([&](IQxCustomPDFLib *, int, const QString &AText, const TRectF &,
                                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics) {
        EXPECT_EQ(AGraphics.get(), static_cast<IQxCustomPDFGraphicsLib *>(w.graphics.get()));
        events << AText;
    });
    w.writer->SetOnAfterDrawFooter(
        [&](IQxCustomPDFLib *, int, const QString &AText, const TRectF &, const auto &) { events << AText; });
    w.writer->SetOnAfterDrawPageNumber(
        [&](IQxCustomPDFLib *, int, const QString &AText, const TRectF &, const auto &) { events << AText; });
    w.writer->SetPageNumber(pnFooter);
    TQxPDFGraphicsLibFont small;
    small.SetSize(8);
    w.writer->SetPageNumberFont(small);
    w.graphics->SetAlignment(gtaCenter);
    w.graphics->Font().SetName(QStringLiteral("Body"));

    // The counter is reset because creating the library through New already calls InitializePage
    // once.
    w.graphics->InitializePageCount = 0;
    w.writer->BeginDocument(QString());
    for (int page = 0; page < 4; ++page)
        w.writer->NewPage();
    // Four pages give exactly one page initialization each.
    EXPECT_EQ(w.graphics->InitializePageCount, 4);
    EXPECT_FLOAT_EQ(w.graphics->PageHeight, 792);
    EXPECT_EQ(w.graphics->Output, &w.writer->Output());
    const QByteArray pdf = w.writer->EndDocument(false).value();

    // Each page adds four events in the order page, header, footer, number. mid(12) keeps the
    // fourth page's events: the event index is 0-based (3), while the printed number is 1-based
    // (4).
    EXPECT_EQ(events.mid(12), (QStringList{QStringLiteral("page 3"), QStringLiteral("Head 3"),
                                           QStringLiteral("Footer"), QStringLiteral("4")}));
    const std::vector<RecordedText> drawn = w.graphics->DrawnTexts();
    // Three drawn texts per page (header, footer and number) over four pages make 12.
    ASSERT_EQ(drawn.size(), 12u);
    const RecordedText &number = drawn.back();
    EXPECT_EQ(number.Text, QStringLiteral("4"));
    // The page number is drawn trailing even though the graphics alignment was set to centre.
    EXPECT_EQ(number.Alignment, gtaTrailing);
    EXPECT_EQ(number.FontSize, 8);
    // The measured line (as high as the font) is centred in the band.
    ExpectRect(number.Rect, {5, 757 + 11, 607, 757 + 19}, "page number");
    const RecordedText &header = drawn[9];
    EXPECT_EQ(header.Alignment, gtaCenter);
    // The header uses the centre alignment and a 12-point line: (30 - 12) / 2 = 9, so it runs from
    // 5 + 9 = 14 to 26.
    ExpectRect(header.Rect, {5, 14, 607, 26}, "header");
    // The graphics state is given back after the bands.
    EXPECT_EQ(w.graphics->Alignment(), gtaCenter);
    // Font selection names the graphics font after the family it resolved to.
    EXPECT_EQ(w.graphics->Font().Name(), w.writer->ResolveFontName(QStringLiteral("Body")));
    CheckPdfWithTools(pdf);
}

TEST(Pages, MarkupBandsAndVetoedBands)
{
    WriterWithGraphics w;
    // Both bands contain markup, so the recorded texts are expected to be HTML.
    w.writer->SetHeader(QStringLiteral("a</b>"));
    w.writer->SetFooter(QStringLiteral("x<br>y"));
    bool footerAfter = false;
    // Vetoing the footer's default drawing also skips its after-draw event, so footerAfter must
    // stay false.
    w.writer->SetOnBeforeDrawFooter([](IQxCustomPDFLib *, int, const QString &, const TRectF &, const auto &,
                                       bool &ADefaultDraw) { ADefaultDraw = false; });
    w.writer->SetOnAfterDrawFooter(
        [&](IQxCustomPDFLib *, int, const QString &, const TRectF &, const auto &) { footerAfter = true; });
    w.writer->BeginDocument(QString());
    w.writer->NewPage();
    CheckPdfWithTools(w.writer->EndDocument(false).value());
    // Two calls are recorded. The first is a measuring call (Calculate set) and the second draws
    // the header's markup unchanged.
    ASSERT_EQ(w.graphics->Texts.size(), 2u);
    EXPECT_TRUE(w.graphics->Texts[0].Html && w.graphics->Texts[0].Calculate);
    EXPECT_TRUE(w.graphics->Texts[1].Html && !w.graphics->Texts[1].Calculate);
    EXPECT_EQ(w.graphics->Texts[1].Text, QStringLiteral("a</b>"));
    EXPECT_FALSE(footerAfter);
}

TEST(Pages, PageNumberFormatTakesOnlyTheNumber)
{
    const struct {
        const char *format;
        const char *text;
    } accepted[] = {
        {"%d", "4"}, {"Page %d", "Page 4"}, {"%3d", "  4"}, {"%-3d|", "4  |"}, {"%.3d", "004"},
        {"%0:d-%0:d", "4-4"}, {"100%% %D", "100% 4"}, {"no number", "no number"},
    };
    // Accepted formats: "%D" is read like "%d", "%0:d" may repeat argument 0, "%%" gives a literal
    // percent sign, "%.3d" pads with zeros and "%-3d" pads on the right.
    for (const auto &c : accepted)
        EXPECT_EQ(FormatPageNumber(QString::fromLatin1(c.format), 4), QString::fromLatin1(c.text)) << c.format;
    // Refused formats include a second argument, argument index 1, conversions other than d, a
    // star width, an oversized width, a precision without digits, and a lone "%".
    for (const char *format : {"%s", "%d %d", "%", "%x", "%*d", "%1:d", "%5000d", "%.d", "%n"}) {
        try {
            FormatPageNumber(QString::fromLatin1(format), 4);
            ADD_FAILURE() << format << " was accepted";
        } catch (const EQxPDFError &e) {
            // The error message quotes the refused format string verbatim.
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Format '%1' invalid or incompatible with argument list").arg(QLatin1String(format)));
        }
    }
}

TEST(Pages, RefusedPageNumberFormatLeavesTheDocumentWhole)
{
    WriterWithGraphics w;
    w.writer->SetPageNumber(pnFooter);
    w.writer->BeginDocument(QString());
    w.writer->NewPage();
    w.writer->SetPageNumberFormat(QStringLiteral("Page %s"));
    // A refused format throws out of NewPage before any page is added, so the count stays at 1.
    EXPECT_THROW(w.writer->NewPage(), EQxPDFError);
    EXPECT_EQ(w.writer->GetPageCount(), 1);
    // A handler that throws leaves a complete page behind.
    w.writer->SetPageNumberFormat(QStringLiteral("%d"));
    // A throwing new-page handler runs after the page exists. The count reaches 2, and the file
    // still passes the tools.
    w.writer->SetOnNewPageStarted([](IQxCustomPDFLib *, int) { throw std::runtime_error("handler"); });
    EXPECT_THROW(w.writer->NewPage(), std::runtime_error);
    EXPECT_EQ(w.writer->GetPageCount(), 2);
    const QString info = CheckPdfWithTools(w.writer->EndDocument(false).value());
    EXPECT_EQ(PdfInfoField(info, QStringLiteral("Pages")), QStringLiteral("2"));
}
