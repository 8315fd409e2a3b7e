// Workbook files as other programs write them: XLSX from libxlsxwriter, XLS
// from the system Python's xlwt, opened by file name.
#include "platform/core/Error.h"
#include "platform/workbook/Workbook.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

using namespace qx::workbook;

namespace {

// Runs action and returns the message of a qx::Error it throws, or an empty string if it throws
// none; other exceptions pass through.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const qx::Error &e) {
        return e.message();
    }
    return {};
}

// Writes a two-sheet XLSX with libxlsxwriter, covering built-in and custom date formats, a rich
// string and a non-ASCII sheet name, then reads it back as text.
TEST(WorkbookFiles, XlsxFromLibxlsxwriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.xlsx"));
    {
        // QFile::encodeName gives the path in the local 8-bit encoding that the C API expects.
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *data = workbook_add_worksheet(book, "Data");
        // The name is UTF-8 bytes; the literal is split because "\x9cb" would be read as a single
        // hex escape.
        lxw_worksheet *other = workbook_add_worksheet(book, "Zweite \xc3\x9c" "bersicht");
        lxw_format *date = workbook_add_format(book);
        // Built-in formats 14 and 22, which dateKindOf classifies as date and as date-time.
        format_set_num_format_index(date, 14);
        lxw_format *stamp = workbook_add_format(book);
        format_set_num_format_index(stamp, 22);
        lxw_format *custom = workbook_add_format(book);
        // A custom code, recognised as a date only by reading the code itself.
        format_set_num_format(custom, "dd mmm yyyy");
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);

        worksheet_write_string(data, 0, 0, "Name", nullptr);
        worksheet_write_string(data, 0, 1, " leading space", nullptr);
        worksheet_write_number(data, 1, 0, 3.25, nullptr);
        lxw_datetime day = {2024, 2, 29, 0, 0, 0};
        lxw_datetime moment = {2024, 2, 29, 13, 45, 30};
        worksheet_write_datetime(data, 1, 1, &day, date);
        worksheet_write_datetime(data, 1, 2, &moment, stamp);
        worksheet_write_datetime(data, 1, 3, &day, custom);
        // Runs of a rich string; the struct takes a non-const char pointer, hence the cast, and
        // the array ends with nullptr. The expected cell joins the runs into "bold text".
        lxw_rich_string_tuple first = {bold, const_cast<char *>("bold")};
        lxw_rich_string_tuple second = {nullptr, const_cast<char *>(" text")};
        lxw_rich_string_tuple *rich[] = {&first, &second, nullptr};
        worksheet_write_rich_string(data, 2, 0, rich, nullptr);
        worksheet_write_string(other, 4, 2, "far", nullptr);
        // Closing writes the file, so it must succeed before openWorkbook reads the path.
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    const auto book = openWorkbook(path);
    EXPECT_EQ(book->sheetNames(), (QStringList{"Data", "Zweite Übersicht"}));
    const Sheet data = book->readSheet(0);
    // Cells never written read as empty strings, and columnCount covers the widest row.
    const QList<QStringList> expected = {
        {"Name", " leading space", "", ""},
        {"3.25", "2024-02-29", "2024-02-29 13:45:30", "2024-02-29"},
        {"bold text", "", "", ""},
    };
    ASSERT_EQ(data.rowCount(), 3);
    ASSERT_EQ(data.columnCount(), 4);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(data.cell(r, c), expected[r][c]) << r << "," << c;
    }
    const Sheet other = book->readSheet(QStringLiteral("Zweite Übersicht"));
    // The only cell sits at row 4, so the row count includes the empty rows above it.
    EXPECT_EQ(other.rowCount(), 5);
    EXPECT_EQ(other.cell(4, 2), QStringLiteral("far"));

    // Written row by row, strings go inline rather than into the shared table.
    const QString inlinePath = dir.filePath(QStringLiteral("inline.xlsx"));
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *streamed = workbook_new_opt(QFile::encodeName(inlinePath).constData(), &options);
        // A null name leaves the sheet's name to the library; the sheet is read by index.
        lxw_worksheet *sheet = workbook_add_worksheet(streamed, nullptr);
        worksheet_write_string(sheet, 0, 0, "inline", nullptr);
        worksheet_write_number(sheet, 0, 1, 7, nullptr);
        ASSERT_EQ(workbook_close(streamed), LXW_NO_ERROR);
    }
    const Sheet streamed = openWorkbook(inlinePath)->readSheet(0);
    EXPECT_EQ(streamed.cell(0, 0), QStringLiteral("inline"));
    EXPECT_EQ(streamed.cell(0, 1), QStringLiteral("7"));
}

// Builds the XLS files once per suite with the system python3 and xlwt, in a directory that lives
// until TearDownTestSuite deletes it.
class XlsFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_file = s_dir->filePath(QStringLiteral("written.xls"));
        const QString script = QStringLiteral(
            "import sys, datetime, xlwt\n"
            "book = xlwt.Workbook(encoding='utf-8')\n"
            "names = book.add_sheet('Names')\n"
            "names.write(0, 0, 'Z\\u00fcrich')\n"
            "names.write(0, 1, 42)\n"
            "names.write(0, 2, 2.5)\n"
            "names.write(1, 0, datetime.date(2024, 2, 29), xlwt.easyxf(num_format_str='YYYY-MM-DD'))\n"
            "names.write(1, 1, xlwt.Formula('B1*2'))\n"
            "names.write(2, 3, 'last')\n"
            "book.add_sheet('Empty')\n"
            "book.save(sys.argv[1] + '/written.xls')\n"
            // Two cells far apart: one sheet beyond the cell limit.
            "big = xlwt.Workbook()\n"
            "far = big.add_sheet('Far')\n"
            "far.write(0, 0, 'a')\n"
            "far.write(65535, 255, 'z')\n"
            "big.save(sys.argv[1] + '/big.xls')\n"
            // Sheets each within the limit, beyond the workbook's together.
            "many = xlwt.Workbook()\n"
            "for i in range(5):\n"
            "    many.add_sheet('S%d' % i).write(65535, 49, i)\n"
            "many.save(sys.argv[1] + '/many.xls')\n");
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, s_dir->path()});
        ASSERT_TRUE(python.waitForFinished(60000));
        // On failure the script's standard error is printed with the message.
        ASSERT_EQ(python.exitCode(), 0) << "python3-xlwt is needed: " << python.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() { delete s_dir; }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_file;
};

TEST_F(XlsFiles, CellsOfEachKindAndFormulasEmpty)
{
    const auto book = openWorkbook(s_file);
    EXPECT_EQ(book->sheetNames(), (QStringList{"Names", "Empty"}));
    const Sheet names = book->readSheet(0);
    ASSERT_EQ(names.rowCount(), 3);
    ASSERT_EQ(names.columnCount(), 4);
    EXPECT_EQ(names.cell(0, 0), QStringLiteral("Zürich"));
    EXPECT_EQ(names.cell(0, 1), QStringLiteral("42"));
    EXPECT_EQ(names.cell(0, 2), QStringLiteral("2.5"));
    EXPECT_EQ(names.cell(1, 0), QStringLiteral("2024-02-29"));
    EXPECT_EQ(names.cell(1, 1), QString()); // freexl gives formulas no value
    EXPECT_EQ(names.cell(2, 3), QStringLiteral("last"));
    // A sheet with no cells has no rows.
    EXPECT_EQ(book->readSheet(QStringLiteral("Empty")).rowCount(), 0);
}

// The XLS reader lays out whole sheets at once, so sizes are checked before
// it sees the file: these few kilobytes would otherwise take gigabytes.
TEST_F(XlsFiles, SheetsBeyondTheCellLimitsAreRefusedBeforeReading)
{
    // Each file is paired with the phrase its refusal must contain.
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"big.xls", "a sheet has more than 4,000,000 cells"},
        {"many.xls", "its sheets together have more than 16,000,000 cells"},
    };
    for (const auto &c : cases) {
        const QString path = s_dir->filePath(QLatin1String(c.file));
        const QString message = errorOf([&] { openWorkbook(path); });
        // The message must start with a fixed prefix and the quoted path.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot read the workbook \"") + path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
    }
}

TEST_F(XlsFiles, DamagedAndMissingFilesAreRefusedWithAMessage)
{
    // The valid XLS bytes are reused to build the damaged copies.
    QFile source(s_file);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QTemporaryDir dir;
    auto write = [&](const QString &name, const QByteArray &content) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    };
    // A third of the file, plain text, an empty file, a path never written and valid XLS bytes
    // under an .ods name; each must raise an error naming the path, since an empty message fails
    // the check.
    const QString cases[] = {
        write(QStringLiteral("truncated.xls"), bytes.left(bytes.size() / 3)),
        write(QStringLiteral("text.xls"), QByteArray(2048, 'x')),
        write(QStringLiteral("empty.xls"), {}),
        dir.filePath(QStringLiteral("missing.xls")),
        write(QStringLiteral("sheet.ods"), bytes),
    };
    for (const QString &path : cases) {
        // readSheet is included so that a failure while opening and one while reading both count.
        const QString message = errorOf([&] { openWorkbook(path)->readSheet(0); });
        EXPECT_TRUE(message.contains(path)) << path.toStdString() << ": " << message.toStdString();
    }
}

} // namespace
