/*
 * Exposes a Sheet it owns to Qt views as a flat, read-only table whose column headers come from
 * columnLetters.
 */
#include "platform/workbook/SheetModel.h"

namespace qx::workbook {

SheetModel::SheetModel(Sheet sheet, QObject *parent) : QAbstractTableModel(parent), m_sheet(std::move(sheet)) {}

int SheetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would mean a child level, which a flat table does not have.
    return parent.isValid() ? 0 : m_sheet.rowCount();
}

int SheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_sheet.columnCount();
}

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_sheet.cell(index.row(), index.column());
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0)
        return columnLetters(section);
    // Vertical headers fall through to the base class, which numbers sections from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex &index) const
{
    // Without ItemIsEditable, views cannot start editing a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26: column 27 gives n=28 and so 'B', then n=1 gives 'A', making "AB"; a
    // negative column gives an empty string.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace qx::workbook
