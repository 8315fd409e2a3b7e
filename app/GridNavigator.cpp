#include "app/GridNavigator.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QTableView>
#include <QToolButton>

namespace qx::app {

GridNavigator::GridNavigator(QTableView &AGrid, QWidget *AParent) : QWidget(AParent), FGrid(AGrid)
{
    struct ButtonDef {
        const char *text;
        const char *hint;
        void (GridNavigator::*action)();
    };
    static const ButtonDef defs[] = {
        {"|<", "First record", &GridNavigator::first}, {"<", "Prior record", &GridNavigator::prior},
        {">", "Next record", &GridNavigator::next},    {">|", "Last record", &GridNavigator::last},
        {"Refresh", "Refresh data", &GridNavigator::refresh},
    };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonDef &def : defs) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromLatin1(def.text));
        b->setToolTip(QString::fromLatin1(def.hint));
        connect(b, &QToolButton::clicked, this, def.action);
        layout->addWidget(b);
        FButtons.append(b);
    }
    layout->addStretch();
}

QToolButton *GridNavigator::button(Button AButton) const
{
    return FButtons.value(int(AButton));
}

void GridNavigator::moveTo(int ARow)
{
    QAbstractItemModel *model = FGrid.model();
    if (!model || model->rowCount() == 0)
        return;
    ARow = std::clamp(ARow, 0, model->rowCount() - 1);
    const int column = std::max(FGrid.currentIndex().column(), 0);
    FGrid.setCurrentIndex(model->index(ARow, column));
    FGrid.scrollTo(FGrid.currentIndex());
}

void GridNavigator::first()
{
    moveTo(0);
}

void GridNavigator::prior()
{
    moveTo(FGrid.currentIndex().row() - 1);
}

void GridNavigator::next()
{
    QAbstractItemModel *model = FGrid.model();
    if (!model)
        return;
    const int row = FGrid.currentIndex().row() + 1;
    if (row >= model->rowCount() && model->canFetchMore({}))
        model->fetchMore({});
    moveTo(row);
}

void GridNavigator::last()
{
    QAbstractItemModel *model = FGrid.model();
    if (!model)
        return;
    // The rest of a large table takes a while to read. The window stays
    // painted, and once the read has taken longer than a moment a dialog
    // shows how many rows are in so far and lets the user stop (a view
    // without end never finishes). Events are handled every so often, not
    // after every batch: painting the grid for each would cost more than
    // reading it.
    constexpr qint64 LookEvery = 50;
    QElapsedTimer clock;
    clock.start();
    qint64 nextLook = LookEvery;
    std::unique_ptr<QProgressDialog> progress;
    while (model->canFetchMore({})) {
        model->fetchMore({});
        const qint64 now = clock.elapsed();
        const bool showNow = !progress && now >= FProgressDelay;
        if (now < nextLook && !showNow)
            continue;
        nextLook = now + LookEvery;
        if (showNow) {
            progress = std::make_unique<QProgressDialog>(QString(), tr("Cancel"), 0, 0, this);
            progress->setObjectName(QStringLiteral("NavigatorProgress"));
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
            progress->show();
        }
        if (progress)
            progress->setLabelText(tr("Reading rows: %1").arg(model->rowCount()));
        // Input is let through once the dialog shows: being modal, it is
        // then the only window that takes any.
        QApplication::processEvents(progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (progress && progress->wasCanceled())
            break;
    }
    moveTo(model->rowCount() - 1);
}

void GridNavigator::refresh()
{
    if (FRefresh)
        FRefresh();
    moveTo(0);
}

} // namespace qx::app
