/*
 * ToolStrip lays its widgets out on as many rows as its width needs, through a private flow layout
 * that owns its layout items. The layout answers height-for-width, and the strip's size policy
 * turns that on, so a parent layout gives the strip the height that arrange computes for the width
 * offered. setGeometry runs the same arrange to place the items. Empty items, such as hidden
 * widgets, are skipped in every measure.
 */
#include "app/ToolStrip.h"

#include <QLayout>
#include <QList>

#include <algorithm>

namespace qx::app {

namespace {

// Lays its items out left to right at their preferred sizes, starting a new
// row where the next one would pass the right edge.
class FlowLayout final : public QLayout {
public:
    FlowLayout(QWidget *AParent, int ASpacing) : QLayout(AParent), FSpacing(ASpacing) {}
    ~FlowLayout() override
    {
        // The layout owns its items: each is taken off the list and deleted, and takeAt gives null
        // once the list is empty, which ends the loop.
        while (QLayoutItem *item = FlowLayout::takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *AItem) override { FItems.append(AItem); }
    int count() const override { return int(FItems.size()); }
    // QList::value gives null for an index out of range, which ends QLayout's walk over the items.
    QLayoutItem *itemAt(int AIndex) const override { return FItems.value(AIndex); }
    QLayoutItem *takeAt(int AIndex) override
    {
        return AIndex >= 0 && AIndex < FItems.size() ? FItems.takeAt(AIndex) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Arranging without placing, from a zero-height rectangle, yields only the height.
    int heightForWidth(int AWidth) const override { return arrange(QRect(0, 0, AWidth, 0), false); }
    void setGeometry(const QRect &ARect) override
    {
        QLayout::setGeometry(ARect);
        arrange(ARect, true);
    }

    // One row of everything.
    QSize sizeHint() const override
    {
        QSize size;
        for (QLayoutItem *item : FItems) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // Spacing falls only between items: widths 30 and 40 with spacing 2 give 30, then 30 +
            // 2 + 40 = 72.
            size.rwidth() += (size.width() > 0 ? FSpacing : 0) + hint.width();
            size.setHeight(std::max(size.height(), hint.height()));
        }
        return size.grownBy(contentsMargins());
    }

    // As narrow as the widest item, on as many rows as that takes.
    QSize minimumSize() const override
    {
        QSize size;
        for (QLayoutItem *item : FItems)
            if (!item->isEmpty())
                size = size.expandedTo(item->sizeHint());
        return size.grownBy(contentsMargins());
    }

private:
    // The height the items take in ARect's width; places them when APlace.
    int arrange(const QRect &ARect, bool APlace) const
    {
        const QRect area = ARect.marginsRemoved(contentsMargins());
        int x = area.x();
        int y = area.y();
        int rowHeight = 0;
        for (QLayoutItem *item : FItems) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // The test on x keeps the first item of a row on that row even when it is wider than
            // the area, so no row is left empty. With an area 100 wide, items 60 and 50 wide and
            // spacing 2, the second starts at 62, and 62 + 50 passes 100, so it moves to the next
            // row.
            if (x > area.x() && x + hint.width() > area.x() + area.width()) {
                x = area.x();
                y += rowHeight + FSpacing;
                rowHeight = 0;
            }
            if (APlace)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + FSpacing;
            rowHeight = std::max(rowHeight, hint.height());
        }
        // With top and bottom margins of 2 and one row 24 high, y starts at 2, giving 2 + 24 - 0 +
        // 2 = 28.
        return y + rowHeight - ARect.y() + contentsMargins().bottom();
    }

    QList<QLayoutItem *> FItems;
    int FSpacing;
};

} // namespace

ToolStrip::ToolStrip(QWidget *AParent) : QWidget(AParent)
{
    auto *layout = new FlowLayout(this, 2);
    layout->setContentsMargins(4, 2, 4, 2);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the parent layout never asks heightForWidth, and wrapped rows would be cut
    // off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ToolStrip::addWidget(QWidget *AWidget)
{
    // The layout made in the constructor wraps the widget in an item that reaches FlowLayout
    // through addItem.
    layout()->addWidget(AWidget);
}

} // namespace qx::app
