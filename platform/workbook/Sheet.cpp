/*
 * Stores a sheet as ragged rows of cell text that grow on write; reading outside the stored area
 * answers an empty string.
 */
#include "platform/workbook/Sheet.h"

#include <algorithm>

namespace qx::workbook {

QString Sheet::cell(int row, int column) const
{
    if (row < 0 || column < 0 || size_t(row) >= m_rows.size())
        return {};
    const std::vector<QString> &cells = m_rows[size_t(row)];
    return size_t(column) < cells.size() ? cells[size_t(column)] : QString();
}

void Sheet::setCell(int row, int column, const QString &text)
{
    if (row < 0 || column < 0)
        return;
    if (size_t(row) >= m_rows.size())
        m_rows.resize(size_t(row) + 1);
    std::vector<QString> &cells = m_rows[size_t(row)];
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1);
    cells[size_t(column)] = text;
    // columnCount only ever grows, tracking the widest row written so far, even when the text
    // written is empty.
    m_columns = std::max(m_columns, column + 1);
}

} // namespace qx::workbook
