// Files with Latin, accented and Chinese text meet the real tools: qpdf
// checks them, pdffonts finds every font embedded and with its ToUnicode
// map, and pdftotext reads back the text drawn. Once with
// the test fonts, once with what the system has, where fontconfig's
// substitute for Arial and the Linux entries of the fall-back list must find
// the glyphs.
#include "PDFFontTest.h"
#include "PDFToolCheck.h"

#include <gtest/gtest.h>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

struct FontRow {
    QString Name;
    bool Embedded = false;
    bool ToUnicode = false;
};

// pdffonts: name, type (one or two words), encoding, emb, sub, uni, object, generation.
QList<FontRow> PdfFonts(const QByteArray &APdf)
{
    QList<FontRow> rows;
    const QStringList lines = RunPdfTool(QStringLiteral("pdffonts"), {}, APdf).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 8)
            continue;
        const qsizetype n = fields.size();
        rows.append({fields[0], fields[n - 5] == QStringLiteral("yes"), fields[n - 3] == QStringLiteral("yes")});
    }
    return rows;
}

} // namespace

TEST(PDFFontTools, LatinAccentedAndChineseTextReadBack)
{
    const QStringList lines{QStringLiteral("Hello World"), QStringLiteral("Caf\u00E9 cr\u00E8me br\u00FBl\u00E9e"),
                            QStringLiteral("\u4E2D\u6587\u5B57\u4F53\u6D4B\u8BD5")};
    const struct {
        const char *name;
        std::shared_ptr<qx::fonts::FontProvider> provider;
        QStringList fonts;
    } cases[] = {
        {"test fonts", std::make_shared<qx::fonts::testing::FakeFontProvider>(),
         {"Arial", "Arial", "SimSun"}},
        // Arial is drawn in the family fontconfig shows for it.
        {"system fonts", qx::fonts::systemFontProvider(), {"LiberationSans", "LiberationSans", "WenQuanYiMicroHei"}},
    };
    for (const auto &c : cases) {
        FontWriter w(c.provider);
        w.Begin();
        for (qsizetype i = 0; i < lines.size(); ++i)
            w.Draw(lines[i], 72, 700 - 20 * float(i));
        const QByteArray pdf = w.End();
        CheckPdfWithTools(pdf);

        const QList<FontRow> rows = PdfFonts(pdf);
        QStringList names;
        for (const FontRow &row : rows) {
            names << row.Name;
            EXPECT_TRUE(row.Embedded) << c.name << " " << row.Name.toStdString();
            EXPECT_TRUE(row.ToUnicode) << c.name << " " << row.Name.toStdString();
        }
        EXPECT_EQ(names, c.fonts) << c.name;

        const QString text = RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
        for (const QString &line : lines)
            EXPECT_TRUE(text.contains(line)) << c.name << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Error"))) << c.name << ": " << text.toStdString();
    }
}
