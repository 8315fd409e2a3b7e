/*
 * Picks a reader by file extension and holds the error texts that all readers share. The
 * name-based readSheet maps a name to its index and hands over to the reader's own readSheet.
 */
#include "platform/workbook/Workbook.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace qx::workbook {

Workbook::~Workbook() = default;

Sheet Workbook::readSheet(const QString &name) const
{
    // An exact, case-sensitive match; among duplicate names the first sheet wins.
    const qsizetype index = sheetNames().indexOf(name);
    if (index < 0)
        throw qx::Error(cannotReadSheet(fileName(), name, QStringLiteral("the workbook has no such sheet.")),
                        fileName());
    return readSheet(int(index));
}

std::unique_ptr<Workbook> openWorkbook(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("XLS"))
        return std::make_unique<XlsWorkbook>(path);
    if (ext == QLatin1String("XLSX")) {
        // The XLSX reader works from the whole file in memory, read here with
        // limits::MaxWorkbookFileBytes as its cap, whereas the XLS reader opens the path itself.
        return std::make_unique<XlsxWorkbook>(qx::ReadWholeFile(path, qx::limits::MaxWorkbookFileBytes), path);
    }
    throw qx::Error(cannotReadWorkbook(path, QStringLiteral("only .xls and .xlsx workbooks can be read.")), path);
}

QString cannotReadWorkbook(const QString &fileName, const QString &reason)
{
    // Paths are shown with the platform's own separators.
    return QStringLiteral("Cannot read the workbook \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString cannotReadSheet(const QString &fileName, const QString &sheet, const QString &reason)
{
    return QStringLiteral("Cannot read the sheet \"%1\" of \"%2\": %3")
        .arg(sheet, QDir::toNativeSeparators(fileName), reason);
}

QString sheetTooLarge(const QString &fileName, const QString &sheet)
{
    // An English locale groups the digits with commas whatever the user's locale, so the limit
    // reads the same everywhere.
    return cannotReadSheet(fileName, sheet,
                           QStringLiteral("it has more than %1 cells, the most a sheet may have here.")
                               .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(qx::limits::MaxSheetCells)));
}

} // namespace qx::workbook
