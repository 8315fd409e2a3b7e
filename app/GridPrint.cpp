/*
 * Prints a model as a ruled table on a paged device. Column widths are scaled from 96 dpi to the
 * device, split into bands that fit across a page, and each band prints all rows over as many
 * pages as it needs, each page with the title and header row. A progress callback runs before each
 * page and can stop the print; false also comes back when painting cannot start or a new page
 * fails.
 */
#include "app/GridPrint.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace qx::app {

namespace {

// Groups of columns that fit across a page; a column wider than the page is
// a group of its own (and cut at the page's edge).
QList<QPair<int, int>> columnBands(const QList<double> &AWidths, double APageWidth)
{
    // Bands are half-open [start, end). With widths 300, 400, 500 and a page of 800: 300+400 fits,
    // adding 500 does not, so the bands are {0,2} and {2,3}. The c > start test keeps every band
    // at least one column.
    QList<QPair<int, int>> bands;
    int start = 0;
    double used = 0;
    for (int c = 0; c < AWidths.size(); ++c) {
        if (c > start && used + AWidths[c] > APageWidth) {
            bands.append({start, c});
            start = c;
            used = 0;
        }
        used += AWidths[c];
    }
    // Skipped only when there are no columns.
    if (start < AWidths.size())
        bands.append({start, int(AWidths.size())});
    return bands;
}

} // namespace

bool PrintGrid(QPagedPaintDevice &ADevice, const QAbstractItemModel &AModel, const QList<int> &AColumnWidths,
               const QString &ATitle, const std::function<bool(int, int)> &AProgress)
{
    QPainter painter(&ADevice);
    if (!painter.isActive())
        return false;
    // Screen pixels (96 per inch) to device pixels.
    const double scale = ADevice.logicalDpiX() / 96.0;
    const double pageWidth = ADevice.width();
    const double pageHeight = ADevice.height();

    QFont titleFont = painter.font();
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    QFont cellFont = painter.font();
    cellFont.setPointSizeF(9);
    const double titleHeight = QFontMetricsF(titleFont, &ADevice).height() * 1.5;
    const double rowHeight = QFontMetricsF(cellFont, &ADevice).height() * 1.4;
    const double padding = 3 * scale;

    QList<double> widths;
    for (int c = 0; c < AModel.columnCount(); ++c)
        widths.append(std::max(1.0, AColumnWidths.value(c, 100) * scale));
    // With no columns there are no bands and no pages: nothing is drawn, the callback gets (0, 0)
    // and the result is true.
    const QList<QPair<int, int>> bands = columnBands(widths, pageWidth);
    const int rows = AModel.rowCount();
    // The header row repeats on every page under the title.
    const int rowsPerPage = std::max(1, int((pageHeight - titleHeight) / rowHeight) - 1);
    // Rounded up: 45 rows at 22 a page need 3 pages; an empty model still counts 1.
    const int pagesPerBand = std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
    const int pages = int(bands.size()) * pagesPerBand;

    int page = 0;
    for (const auto &[first, end] : bands) {
        // The max keeps an empty model printing one page per band, with title and header only.
        for (int top = 0; top < std::max(rows, 1); top += rowsPerPage) {
            // Page numbers here run from 0; returning false stops before that page is drawn.
            if (AProgress && !AProgress(page, pages))
                return false;
            // The first page comes with the painter; newPage is only needed between pages.
            if (page > 0 && !ADevice.newPage())
                return false;
            ++page;
            painter.setFont(titleFont);
            painter.drawText(QRectF(0, 0, pageWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, ATitle);
            painter.setFont(cellFont);
            double y = titleHeight;
            const auto drawRow = [&](const std::function<QString(int)> &AText, bool AHeader) {
                double x = 0;
                for (int c = first; c < end; ++c) {
                    // The width is cut to what remains of the page, so an over-wide column ends at
                    // its edge.
                    const QRectF cell(x, y, std::min(widths[c], pageWidth - x), rowHeight);
                    painter.drawRect(cell);
                    QFont f = cellFont;
                    f.setBold(AHeader);
                    painter.setFont(f);
                    // The elision measures with the painter's current font, the bold one in the
                    // header row.
                    painter.drawText(cell.adjusted(padding, 0, -padding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                     painter.fontMetrics().elidedText(AText(c), Qt::ElideRight,
                                                                      int(cell.width() - 2 * padding)));
                    x += widths[c];
                }
                y += rowHeight;
            };
            drawRow([&](int c) { return AModel.headerData(c, Qt::Horizontal).toString(); }, true);
            for (int r = top; r < std::min(rows, top + rowsPerPage); ++r)
                drawRow([&](int c) { return AModel.data(AModel.index(r, c)).toString(); }, false);
        }
    }
    // A last call with page equal to pages marks the end; its return value is ignored.
    if (AProgress)
        AProgress(pages, pages);
    return true;
}

} // namespace qx::app
