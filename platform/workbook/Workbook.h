#pragma once
// A workbook file opened for viewing: its sheet names in the workbook's
// order, and one sheet at a time read into a Sheet. XLS files are read by
// freexl, XLSX files by XlsxWorkbook; nothing is written.
#include "platform/workbook/Sheet.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qx::workbook {

class Workbook
{
public:
    virtual ~Workbook();

    // The file as the caller named it.
    virtual QString fileName() const = 0;
    virtual QStringList sheetNames() const = 0;
    // Raises qx::Error naming the file and the sheet when the sheet is
    // damaged or holds more than limits::MaxSheetCells cells.
    virtual Sheet readSheet(int index) const = 0;

    // The sheet of that name; raises qx::Error when there is none.
    Sheet readSheet(const QString &name) const;
};

// The workbook in path, by its extension (.xls or .xlsx, letter case
// ignored). Raises qx::Error naming the file when it cannot be read.
std::unique_ptr<Workbook> openWorkbook(const QString &path);

// The message texts the readers share.
QString cannotReadWorkbook(const QString &fileName, const QString &reason);
QString cannotReadSheet(const QString &fileName, const QString &sheet, const QString &reason);
// The refusal of a sheet beyond limits::MaxSheetCells.
QString sheetTooLarge(const QString &fileName, const QString &sheet);

} // namespace qx::workbook
