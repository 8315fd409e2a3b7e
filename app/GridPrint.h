#pragma once
// Prints a grid's whole model (every row and column, not only what is on
// screen) with a title on each page. Columns keep the grid's widths; those
// that do not fit across one page go on further pages, after all the rows of
// the columns before them.
#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QPagedPaintDevice;

namespace qx::app {

// AColumnWidths in screen pixels, one per column of AModel. AProgress is told
// of each page (pages done, pages in all) and may answer false to stop. False
// when it was stopped.
bool PrintGrid(QPagedPaintDevice &ADevice, const QAbstractItemModel &AModel, const QList<int> &AColumnWidths,
               const QString &ATitle, const std::function<bool(int, int)> &AProgress = {});

} // namespace qx::app
