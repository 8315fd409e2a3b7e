#pragma once
// A read-only grid model of one workbook sheet; columns are headed A, B, C,
// ... and rows numbered from 1, as in the workbook.
#include "platform/workbook/Sheet.h"

#include <QAbstractTableModel>

namespace qx::workbook {

class SheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SheetModel(Sheet sheet, QObject *parent = nullptr);

    const Sheet &sheet() const { return m_sheet; }
    QString sheetName() const { return m_sheet.name; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Sheet m_sheet;
};

// The letters of a 0-based column index: 0 -> "A", 25 -> "Z", 26 -> "AA".
QString columnLetters(int column);

} // namespace qx::workbook
