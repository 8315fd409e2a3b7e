#pragma once
// What the workbook readers raise among themselves when a file is damaged:
// the reason only. The public entry points add the file and the sheet and
// raise qx::Error.
#include <QString>

#include <stdexcept>

namespace qx::workbook {

class PackageError : public std::runtime_error
{
public:
    explicit PackageError(const QString &reason) : std::runtime_error("damaged workbook"), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// Raised when a sheet holds more than limits::MaxSheetCells cells.
class SheetTooLarge : public std::runtime_error
{
public:
    SheetTooLarge() : std::runtime_error("sheet too large") {}
};

} // namespace qx::workbook
