/*
 * Opens XLS files through freexl after a libgsf pre-scan that refuses workbooks whose declared
 * sheet sizes are too large. The constructor checks the file, runs the pre-scan, opens the freexl
 * handle and collects the sheet names. readSheet then selects a sheet on that handle, checks its
 * dimensions and copies each non-empty cell into a Sheet. Every failure surfaces as qx::Error.
 */
#include "platform/workbook/XlsWorkbook.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/workbook/CellFormat.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <QLocale>

#include <memory>

namespace qx::workbook {

namespace {

QString freexlReason(int code)
{
    // Turns a freexl status code into the reason part of a message; unknown codes are shown with
    // their number.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file does not exist.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("there is not enough memory.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("the workbook has no such sheet.");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("it is severely damaged.");
    default:
        return QStringLiteral("it is no XLS workbook, or it is damaged (code %1).").arg(code);
    }
}

struct GObjectUnref
{
    // A deleter that gives the reference back to GLib instead of calling delete, so each libgsf
    // object is released on every return path.
    void operator()(void *object) const { g_object_unref(object); }
};
using InputPtr = std::unique_ptr<GsfInput, GObjectUnref>;
using InfilePtr = std::unique_ptr<GsfInfile, GObjectUnref>;

QString cellCount(qint64 cells)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(cells);
}

// freexl lays out every cell of every sheet when it opens a file, as large
// as each sheet's DIMENSIONS record says, so a file of a few kilobytes can
// make it fill gigabytes. The records are read here first, from the
// workbook stream of the compound file, and a file whose sheets are too
// large never reaches freexl. Answers the reason, or an empty string.
QString oversizedSheets(const QString &fileName)
{
    // gsf_init runs once per process, on the first call, through a function-local static.
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(initialised);
    GError *error = nullptr;
    InputPtr file(gsf_input_stdio_new(QFile::encodeName(fileName).constData(), &error));
    // Only whether the object was made matters; the error detail is freed unread.
    if (error)
        g_error_free(error);
    if (!file)
        return QStringLiteral("the file cannot be opened.");
    error = nullptr;
    InfilePtr compound(gsf_infile_msole_new(file.get(), &error));
    if (error)
        g_error_free(error);
    if (!compound)
        return QStringLiteral("it is no XLS workbook.");
    InputPtr stream;
    // The first child named Workbook or Book, in any letter case, is taken as the record stream.
    for (int i = 0; i < gsf_infile_num_children(compound.get()); ++i) {
        const char *name = gsf_infile_name_by_index(compound.get(), i);
        if (name && (g_ascii_strcasecmp(name, "Workbook") == 0 || g_ascii_strcasecmp(name, "Book") == 0)) {
            stream.reset(gsf_infile_child_by_index(compound.get(), i));
            break;
        }
    }
    if (!stream)
        return QStringLiteral("it is no XLS workbook.");

    // Records: a 16-bit type, a 16-bit length, then the body.
    qint64 total = 0;
    for (;;) {
        // A read past the end yields null, which ends the scan without a reason.
        const guint8 *header = gsf_input_read(stream.get(), 4, nullptr);
        if (!header)
            break;
        const unsigned type = header[0] | unsigned(header[1]) << 8;
        const unsigned length = header[2] | unsigned(header[3]) << 8;
        if (type != 0x0200 || length < 10) {
            // Other records, and 0x0200 records shorter than 10 bytes, are skipped by seeking past
            // their body; a failed seek ends the scan.
            if (length > 0 && gsf_input_seek(stream.get(), length, G_SEEK_CUR))
                break;
            continue;
        }
        const guint8 *body = gsf_input_read(stream.get(), length, nullptr);
        // A truncated body also ends the scan with no reason, leaving freexl to judge the file.
        if (!body)
            break;
        auto u16 = [&](int at) { return qint64(body[at] | unsigned(body[at + 1]) << 8); };
        auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
        // From BIFF8 on, row numbers take 32 bits and the record 14 bytes.
        const qint64 rows = length >= 14 ? u32(4) : u16(2);
        // Columns sit at offset 10 in the longer body and at 6 in the shorter; e.g. 1000 rows by
        // 200 columns make 200000 cells.
        const qint64 columns = length >= 14 ? u16(10) : u16(6);
        // The rows fit in 32 bits and the columns in 16, so the product stays below 2^48 and
        // cannot overflow qint64.
        const qint64 cells = rows * columns;
        if (cells > qx::limits::MaxSheetCells)
            return QStringLiteral("a sheet has more than %1 cells, the most a sheet may have here.")
                .arg(cellCount(qx::limits::MaxSheetCells));
        // Every such record in the stream is summed, so each sheet adds to the workbook total.
        total += cells;
        if (total > qx::limits::MaxXlsWorkbookCells)
            return QStringLiteral("its sheets together have more than %1 cells, the most an XLS workbook may have "
                                  "here.")
                .arg(cellCount(qx::limits::MaxXlsWorkbookCells));
    }
    return {};
}

} // namespace

XlsWorkbook::XlsWorkbook(const QString &fileName) : m_fileName(fileName)
{
    // Throws at once, so each check below continues only when the previous one passed.
    auto fail = [&](const QString &reason) { throw qx::Error(cannotReadWorkbook(m_fileName, reason), m_fileName); };
    const QFileInfo info(fileName);
    if (!info.exists())
        fail(QStringLiteral("the file does not exist."));
    if (!info.isFile())
        fail(QStringLiteral("it is not a regular file."));
    if (info.size() > qx::limits::MaxWorkbookFileBytes)
        fail(QStringLiteral("it is larger than %1 bytes.").arg(qx::limits::MaxWorkbookFileBytes));
    const QString oversized = oversizedSheets(fileName);
    if (!oversized.isEmpty())
        fail(oversized);

    const int result = freexl_open(QFile::encodeName(fileName).constData(), &m_handle);
    if (result != FREEXL_OK) {
        // freexl wants its handle closed even after a failed open.
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        fail(freexlReason(result));
    }
    try {
        unsigned int value = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
            fail(QStringLiteral("it is protected by a password."));
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            fail(QStringLiteral("its sheets cannot be listed."));
        // Sheets beyond limits::MaxListItems are left out of the list rather than refused.
        for (unsigned int i = 0; i < count && i < unsigned(qx::limits::MaxListItems); ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                fail(QStringLiteral("its sheets cannot be listed."));
            m_sheetNames.append(QString::fromUtf8(name ? name : ""));
        }
    } catch (...) {
        // A constructor that throws never reaches the destructor, so the handle opened above must
        // be closed here before the exception moves on.
        freexl_close(m_handle);
        m_handle = nullptr;
        throw;
    }
}

XlsWorkbook::~XlsWorkbook()
{
    if (m_handle)
        freexl_close(m_handle);
}

Sheet XlsWorkbook::readSheet(int index) const
{
    // An index out of range has no name, so the message names the sheet by its 1-based number.
    if (index < 0 || index >= m_sheetNames.size())
        throw qx::Error(cannotReadSheet(m_fileName, QString::number(index + 1),
                                        QStringLiteral("the workbook has no such sheet.")),
                        m_fileName);
    const QString &name = m_sheetNames[index];
    auto fail = [&](int code) { throw qx::Error(cannotReadSheet(m_fileName, name, freexlReason(code)), m_fileName); };

    // The handle holds one active sheet at a time; the dimension and cell queries below read
    // whichever sheet this call selected.
    int result = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
    if (result != FREEXL_OK)
        fail(result);
    unsigned int rows = 0;
    unsigned short columns = 0;
    result = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (result != FREEXL_OK)
        fail(result);
    // freexl's own dimensions are checked again, in 64 bits so that rows times columns cannot
    // overflow.
    if (qint64(rows) * qint64(columns) > qx::limits::MaxSheetCells)
        throw qx::Error(sheetTooLarge(m_fileName, name), m_fileName);

    Sheet sheet;
    sheet.name = name;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            result = freexl_get_cell_value(m_handle, r, c, &value);
            if (result != FREEXL_OK)
                fail(result);
            QString text;
            // Integers print in decimal and doubles through numberText; text, date and time cells
            // take the UTF-8 strings freexl supplies, and other types stay empty.
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
                break;
            default:
                break;
            }
            // Empty cells are never stored, so the Sheet's size follows the last cell with text
            // rather than the declared dimensions.
            if (!text.isEmpty())
                sheet.setCell(int(r), int(c), text);
        }
    }
    return sheet;
}

} // namespace qx::workbook
