/*
 * Checks the XLSX workbook reader against packages built by XlsxPackage. It covers sheet order and
 * lookup through relationships, how cell types, shared strings, references and number formats
 * become text, and the errors that damaged, oversized or inconsistent packages raise. Each error
 * case states whether the constructor throws or only reading the first sheet does, and every
 * message must name the file and the reason. SheetModel is checked last, for its counts, data,
 * headers and column letters.
 */
#include "XlsxPackage.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/workbook/SheetModel.h"
#include "platform/workbook/XlsxWorkbook.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace qx::workbook;
using namespace wbtest;

namespace {

// Runs the action and returns the qx::Error it throws, or nullopt when it returns normally;
// exceptions of any other type pass through to the test.
std::optional<qx::Error> errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const qx::Error &e) {
        return e;
    }
    return std::nullopt;
}

XlsxPackage twoSheets()
{
    XlsxPackage p;
    // Each sheet holds a different word in A1, so a test can tell which part a sheet was really
    // read from.
    p.sheets = {{"First", worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>one</t></is></c></row>")},
                {"Second", worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>two</t></is></c></row>")}};
    return p;
}

TEST(XlsxWorkbook, SheetsComeInTheWorkbooksOrderThroughItsRelationships)
{
    // First is stored in sheet2.xml, so a reader that took sheets in file or relationship order
    // would report "two" here.
    const XlsxWorkbook book(twoSheets().build(), QStringLiteral("two.xlsx"));
    EXPECT_EQ(book.sheetNames(), (QStringList{"First", "Second"}));
    EXPECT_EQ(book.readSheet(0).cell(0, 0), QStringLiteral("one"));
    const Sheet second = book.readSheet(QStringLiteral("Second"));
    EXPECT_EQ(second.name, QStringLiteral("Second"));
    EXPECT_EQ(second.cell(0, 0), QStringLiteral("two"));
}

TEST(XlsxWorkbook, StringsNumbersAndCellsWithoutReferences)
{
    XlsxPackage p;
    // Items 0 to 5 in order: plain text, a rich run joined without its formatting, text with a
    // phonetic run whose text is left out, whitespace trimmed without xml:space, whitespace kept
    // with it, and an _xHHHH_ escape that must read as "aBc".
    p.sharedStrings = "<si><t>plain</t></si>"
                      "<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space=\"preserve\"> and plain</t></r></si>"
                      "<si><t>\xe6\xbc\xa2\xe5\xad\x97</t><rPh sb=\"0\" eb=\"2\"><t>kanji</t></rPh></si>"
                      "<si><t>\n  trimmed  </t></si>"
                      "<si><t xml:space=\"preserve\">  kept  </t></si>"
                      "<si><t>a_x0042_c</t></si>";
    // Cells and rows without r take the next place after the one before. Row 2 follows row 1, its
    // seven cells fill columns A to G and set columnCount to 7, row 3 stays empty, and in row 4
    // the cell after C4 lands in D4.
    p.sheets = {{"S", worksheet(
                          "<row r=\"1\">"
                          "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                          "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
                          "<c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v>5</v></c></row>"
                          "<row>"
                          "<c t=\"inlineStr\"><is><t>inline</t></is></c>"
                          "<c t=\"inlineStr\"><is><r><t>in</t></r><r><t xml:space=\"preserve\">line rich</t></r></is></c>"
                          "<c><v>42</v></c><c><v>0.1</v></c><c t=\"b\"><v>1</v></c>"
                          "<c t=\"e\"><v>#DIV/0!</v></c><c t=\"str\"><f>A1</f><v>plain</v></c></row>"
                          "<row r=\"4\"><c r=\"C4\"><v>1E-3</v></c><c><v>-5</v></c><c r=\"F4\"/></row>")}};
    const Sheet sheet = XlsxWorkbook(p.build()).readSheet(0);
    // Numbers come back in plain decimal (1E-3 → "0.001"), t="b" 1 → "TRUE", an error keeps its
    // text, and a formula cell shows its cached v rather than the formula.
    const QList<QStringList> expected = {
        {"plain", "Bold and plain", "漢字", "trimmed", "  kept  ", "aBc", ""},
        {"inline", "inline rich", "42", "0.1", "TRUE", "#DIV/0!", "plain"},
        {"", "", "", "", "", "", ""},
        {"", "", "0.001", "-5", "", "", ""},
    };
    ASSERT_EQ(sheet.rowCount(), expected.size());
    ASSERT_EQ(sheet.columnCount(), 7);
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(sheet.cell(r, c), expected[r][c]) << r << "," << c;
    }
}

TEST(XlsxWorkbook, NumbersUnderDateFormatsReadAsDates)
{
    XlsxPackage p;
    // cellXfs index 0 uses general format, 1 and 2 use built-in date formats, 3 a custom date, 4
    // an elapsed-hours format, and 5 a colored number format that is not a date. The cellStyleXfs
    // entry carries a date format, but style 0 must still read as a number.
    p.styles = "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy;@\"/>"
               "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm:ss\"/>"
               "<numFmt numFmtId=\"166\" formatCode=\"[Red]#,##0.00\"/></numFmts>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
               "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/>"
               "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>";
    const struct {
        int style;
        const char *value;
        const char *text;
    } cases[] = {
        {1, "59", "1900-02-28"},   {1, "60", "1900-02-29"},          {1, "61", "1900-03-01"},
        {2, "45000.75", "2023-03-15 18:00:00"}, {3, "45000", "2023-03-15"}, {4, "1.5", "36:00:00"},
        {5, "45000", "45000"},     {0, "45000", "45000"},            {7, "45000", "45000"},
    };
    QByteArray rows;
    for (const auto &c : cases)
        rows += "<row><c s=\"" + QByteArray::number(c.style) + "\"><v>" + c.value + "</v></c></row>";
    p.sheets = {{"Dates", worksheet(rows)}};
    const Sheet sheet = XlsxWorkbook(p.build()).readSheet(0);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(sheet.cell(i, 0), QString::fromUtf8(cases[i].text)) << cases[i].value << " style " << cases[i].style;

    // In the 1904 system, serial 59 counts from 1904-01-01, and since 1904 is a leap year it lands
    // on February 29; only row 0 is checked again.
    p.date1904 = true;
    EXPECT_EQ(XlsxWorkbook(p.build()).readSheet(0).cell(0, 0), QStringLiteral("1904-02-29"));
}

TEST(XlsxWorkbook, DamagedAndOversizedPackagesAreRefusedWithAMessage)
{
    const QByteArray good = twoSheets().build();
    const QByteArray sheet1 = XlsxPackage::sheetPart(0, 2);

    XlsxPackage lying = twoSheets();
    // The stated uncompressed size is 100, while the part inflates to the 2000 spaces plus the
    // wrapper.
    lying.replaced.insert(sheet1, {sheet1, worksheet(QByteArray(2000, ' ')), true, 100});
    XlsxPackage bomb = twoSheets();
    const qint64 bombSize = qx::limits::MaxWorkbookPartBytes + 1;
    // One byte over the part limit, stated truthfully, so only the size limit can catch it.
    const Bomb zeros = deflatedZeros(bombSize);
    bomb.replaced.insert(sheet1, {sheet1, {}, true, quint32(bombSize), zeros.compressed, zeros.crc});
    // Bombs within the size limit: a part that inflates a thousand times.
    const Bomb small = deflatedZeros(8 << 20);
    XlsxPackage sheetBomb = twoSheets();
    sheetBomb.replaced.insert(sheet1, {sheet1, {}, true, quint32(8 << 20), small.compressed, small.crc});
    XlsxPackage stringsBomb = twoSheets();
    // Setting sharedStrings makes build() write the relationship, and the replacement then swaps
    // in the bomb under that name.
    stringsBomb.sharedStrings = "<si><t>x</t></si>";
    stringsBomb.replaced.insert("xl/sharedStrings.xml",
                                {"xl/sharedStrings.xml", {}, true, quint32(8 << 20), small.compressed, small.crc});
    // Parts stored as they are, so within any ratio, that hold more elements
    // than a sheet can: cells without values (so the area stays empty), and
    // rows.
    XlsxPackage repeatedCells = twoSheets();
    // Stored parts have a ratio of 1. MaxSheetCells / 1000 + 1 rows of 1000 empty cells give up to
    // 1000 more elements than the limit allows, while no cell has a value.
    repeatedCells.replaced.insert(
        sheet1, {sheet1, worksheet(("<row>" + QByteArray("<c/>").repeated(1000) + "</row>").repeated(qx::limits::MaxSheetCells / 1000 + 1)), false});
    XlsxPackage emptyRows = twoSheets();
    // 1048577 rows is one more than the 1048576 rows a sheet may have.
    emptyRows.replaced.insert(sheet1, {sheet1, worksheet(QByteArray("<row/>").repeated(1048577)), false});
    XlsxPackage missing = twoSheets();
    missing.omitted.insert(sheet1);
    XlsxPackage badString = twoSheets();
    badString.sharedStrings = "<si><t>only</t></si>";
    // Index 1 points past the single shared string item.
    badString.sheets[0].xml = worksheet("<row><c t=\"s\"><v>1</v></c></row>");
    XlsxPackage dtd = twoSheets();
    dtd.sheets[0].xml = "<!DOCTYPE w [<!ENTITY a \"aaaa\">]>" + worksheet("<row><c><v>&a;</v></c></row>");
    XlsxPackage broken = twoSheets();
    // The c element is never closed, so the XML is not well-formed.
    broken.sheets[0].xml = worksheet("<row><c><v>1</v></row>");
    XlsxPackage huge = twoSheets();
    // Only two cells, but the area from A1 to XFD1048576 spans 16384 × 1048576 cells, far over the
    // 4,000,000 limit.
    huge.sheets[0].xml = worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                   "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>");
    XlsxPackage badRef = twoSheets();
    // Row numbers start at 1, so A0 names no cell.
    badRef.sheets[0].xml = worksheet("<row><c r=\"A0\"><v>1</v></c></row>");
    XlsxPackage noWorkbook = twoSheets();
    noWorkbook.omitted.insert("xl/workbook.xml");

    struct Case {
        const char *what;
        QByteArray bytes;
        bool opens; // the workbook opens and only reading the first sheet fails
        const char *reason;
    } cases[] = {
        {"truncated", good.left(good.size() / 2), false, "no zip package"},
        {"not a zip", "just some text", false, "no zip package"},
        {"no workbook part", noWorkbook.build(), false, "no workbook part"},
        {"zip bomb", bomb.build(), true, "more than the limit"},
        {"sheet bomb", sheetBomb.build(), true, "more than 100 times its packed size"},
        {"shared strings bomb", stringsBomb.build(), false, "more than 100 times its packed size"},
        {"repeated cells", repeatedCells.build(), true, "more than 4,000,000 cells"},
        {"empty rows", emptyRows.build(), true, "more rows than a sheet can have"},
        {"size lie", lying.build(), true, "more than its stated size"},
        {"missing sheet", missing.build(), true, "missing"},
        {"shared string", badString.build(), true, "shared string"},
        {"dtd", dtd.build(), true, "document type declaration"},
        {"malformed", broken.build(), true, "damaged"},
        {"cell limit", huge.build(), true, "more than 4,000,000 cells"},
        {"cell reference", badRef.build(), true, "\"A0\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<XlsxWorkbook> book;
        auto error = errorOf([&] { book = std::make_unique<XlsxWorkbook>(c.bytes, QStringLiteral("/in/book.xlsx")); });
        // opens == true expects no error from the constructor; on a mismatch the message is
        // printed to show which step failed.
        ASSERT_EQ(!error, c.opens) << (error ? error->message().toStdString() : "");
        if (c.opens) {
            error = errorOf([&] { book->readSheet(0); });
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->message().startsWith(QStringLiteral("Cannot read the sheet \"First\" of \"/in/book.xlsx\"")))
                << error->message().toStdString();
            // The other sheet still reads.
            EXPECT_EQ(book->readSheet(1).cell(0, 0), QStringLiteral("two"));
        } else {
            EXPECT_TRUE(error->message().startsWith(QStringLiteral("Cannot read the workbook \"/in/book.xlsx\"")))
                << error->message().toStdString();
        }
        EXPECT_TRUE(error->message().contains(QLatin1String(c.reason))) << error->message().toStdString();
        EXPECT_EQ(error->file(), QStringLiteral("/in/book.xlsx"));
    }

    const XlsxWorkbook book(good, QStringLiteral("two.xlsx"));
    // Looking up a sheet name the workbook lacks throws instead of returning an empty sheet.
    EXPECT_THROW(book.readSheet(QStringLiteral("Third")), qx::Error);
}

TEST(SheetModel, ShowsCellsUnderColumnLetters)
{
    Sheet sheet;
    // Setting cell (1, 2) alone makes the sheet 2 rows by 3 columns, with every other cell empty.
    sheet.setCell(1, 2, QStringLiteral("x"));
    const SheetModel model(sheet);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("x"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QString());
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("C"));
    // Row headers are 1-based numbers, so row 1 shows 2.
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toInt(), 2);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // Column letters are bijective base 26: 26 → AA, 701 = 26 × 26 + 25 → ZZ, 702 → AAA, and 16383
    // is the last column, XFD.
    const std::pair<int, const char *> letters[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"},
                                                    {16383, "XFD"}};
    for (const auto &[column, text] : letters)
        EXPECT_EQ(columnLetters(column), QString::fromLatin1(text)) << column;
}

} // namespace
