#pragma once
// One sheet of a workbook as a grid shows it: every cell's text, from A1 to
// the last row and column holding a value.
#include <QString>

#include <vector>

namespace qx::workbook {

class Sheet
{
public:
    QString name;

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    // Empty outside the sheet and for cells without a value.
    QString cell(int row, int column) const;

    // Sets a cell's text; the sheet grows to hold it. The reader checks the
    // sheet's size before it gets here.
    void setCell(int row, int column, const QString &text);

private:
    // Each row as long as its last cell with a value, so that memory follows
    // the cells rather than the area.
    std::vector<std::vector<QString>> m_rows;
    int m_columns = 0;
};

} // namespace qx::workbook
