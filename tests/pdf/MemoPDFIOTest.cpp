// The memo export: each part of each line in its colours and style, the
// memo's font as the base font, and lines that run on unwrapped when asked.
#include "PDFExportTest.h"
#include "support/QtPrinters.h"

#include "pdf/QxMemoPDFIO.h"

#include <QBuffer>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

using MemoPDFIO = PDFExportFixture;

// A lone LF and a trailing CR each end a line, and the empty last line still gets an empty font
// element followed by a break.
TEST(MemoMarkup, PartsBecomeMiniHTML)
{
    TQxMemo memo;
    memo.SetText(QStringLiteral("a<b\r\nc\nbegin x &amp; End;\r"));
    memo.UpdateMemoLines();
    // Markup characters are escaped: '<' becomes &lt; and the '&' of the typed &amp; becomes
    // &amp;amp;, so the entity reaches the page as typed.
    EXPECT_EQ(MemoToMiniHTML(memo), QStringLiteral("<font>a&lt;b</font><br/><font>c</font><br/>"
                                                   "<font>begin x &amp;amp; End;</font><br/><font></font><br/>"));

    // Keywords match regardless of case ("End" against "end") and take the styler's colour as
    // #RRGGBB without alpha, plus bold; the text between them forms plain parts.
    memo.SetStyler(std::make_shared<TQxMemoKeywordStyler>(QStringList{QStringLiteral("begin"), QStringLiteral("end")},
                                                          0xFF0000FF, TFontStyles(fsBold)));
    memo.SetLines({QStringLiteral("begin x &amp; End;")});
    memo.UpdateMemoLines();
    EXPECT_EQ(MemoToMiniHTML(memo), QStringLiteral("<font color=\"#0000FF\"><b>begin</b></font><font> x &amp;amp; </font>"
                                                   "<font color=\"#0000FF\"><b>End</b></font><font>;</font><br/>"));

    // Every style, and both colours; white counts as no colour.
    class Styler : public IQxMemoStyler {
    public:
        TQxMemoLine StyleLine(const QString &ALine) const override
        {
            // White text gives no color attribute, the green background gives bgcolor, and the
            // styles nest b, i, u, s from the inside out.
            return {{ALine, TFontStyles(fsBold) | fsItalic | fsUnderline | fsStrikeOut, 0xFFFFFFFF, 0xFF00FF00}};
        }
    };
    memo.SetStyler(std::make_shared<Styler>());
    memo.UpdateMemoLines();
    EXPECT_EQ(MemoToMiniHTML(memo),
              QStringLiteral("<font bgcolor=\"#00FF00\"><s><u><i><b>begin x &amp;amp; End;</b></i></u></s></font><br/>"));
}

// Saves into an in-memory buffer and returns the whole file.
QByteArray Export(TQxMemoPDFIO &AIO)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AIO.Save(buffer);
    return buffer.data();
}

TEST_F(MemoPDFIO, LinesAsTyped)
{
    TQxMemo memo;
    memo.SetText(QStringLiteral("a<b\nc &amp; d"));
    memo.SetFontFamily(QStringLiteral("DejaVu Sans Mono"));
    TQxMemoPDFIO io;
    io.SetMemo(&memo);
    const QByteArray pdf = Export(io);
    CheckPdfWithTools(pdf);
    // pdftotext reads the entity back as typed, and pdffonts lists the memo's family by its name
    // without spaces.
    const QStringList lines = RunPdfTool(QStringLiteral("pdftotext"), {}, pdf).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("a<b"), QStringLiteral("c &amp; d")}));
    EXPECT_TRUE(RunPdfTool(QStringLiteral("pdffonts"), {}, pdf).contains(QStringLiteral("DejaVuSansMono")));
}

TEST_F(MemoPDFIO, WordWrappingOff)
{
    QString longLine;
    for (int i = 0; i < 60; ++i)
        longLine += QStringLiteral("word%1 ").arg(i);
    TQxMemo memo;
    memo.SetLines({longLine, QStringLiteral("next")});
    TQxMemoPDFIO io;
    io.SetMemo(&memo);
    // Lines of text on the page, as far as the page shows them.
    const auto lineCount = [&] {
        const QStringList lines = RunPdfTool(QStringLiteral("pdftotext"), {}, Export(io)).split(u'\n');
        return std::count_if(lines.begin(), lines.end(), [](const QString &ALine) { return !ALine.trimmed().isEmpty(); });
    };
    EXPECT_GT(lineCount(), 3);
    io.MemoOptions().SetWordWrapping(false);
    EXPECT_EQ(lineCount(), 2);
}

} // namespace
