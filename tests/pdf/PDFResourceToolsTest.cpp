// Documents with images, gradients and links read by real PDF tools: qpdf
// finds nothing to warn about, pdfinfo opens them and pdfimages lists the
// JPEG once per page that draws it, from a single object.
#include "PDFResourceTest.h"
#include "PDFToolCheck.h"

#include <gtest/gtest.h>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

// The rows of "pdfimages -list" below its two header lines, split at blanks.
std::vector<QStringList> ImageRows(const QString &AList)
{
    std::vector<QStringList> rows;
    const QStringList lines = AList.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2))
        rows.push_back(line.split(u' ', Qt::SkipEmptyParts));
    return rows;
}

} // namespace

TEST(PDFResourceTools, ImageGradientAndLinkPassTheTools)
{
    for (const TQxPDFLibStandard standard : {pdfNone, pdfA1}) {
        ResourceWriter w(standard);
        w.Begin();
        const QImage picture = Picture(40, 30, QColor(200, 120, 40), true);
        w.Image(picture, 0.9f, 0xFFFFFFFFu, itPNG);
        w.Gradient(0xFFFF0000u, 0xFF0000FFu, gfoVertical, {100, 100, 300, 200});
        w.Link({100, 500, 300, 520}, QStringLiteral("https://example.com/caf\u00E9?q=(1)"));
        w.writer->NewPage();
        w.Image(picture, 0.9f, 0xFFFFFFFFu, itPNG);
        w.Gradient(0xFF00FF00u, 0xFFFFFFFFu, gfoHorizontal, {50, 50, 250, 80});
        const QByteArray pdf = w.End();

        const QString info = CheckPdfWithTools(pdf);
        EXPECT_EQ(PdfInfoField(info, QStringLiteral("Pages")), QStringLiteral("2")) << standard;

        // page num type width height color comp bpc enc interp object ID ...
        const std::vector<QStringList> rows =
            ImageRows(RunPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf));
        ASSERT_EQ(rows.size(), 2u) << standard;
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_GE(rows[i].size(), 11) << standard;
            EXPECT_EQ(rows[i][0], QString::number(i + 1));
            EXPECT_EQ(rows[i].mid(2, 7), QStringList({"image", "40", "30", "rgb", "3", "8", "jpeg"}))
                << rows[i].join(u' ').toStdString();
            EXPECT_EQ(rows[i][10], rows[0][10]) << "one image object for both pages";
        }
    }
}
