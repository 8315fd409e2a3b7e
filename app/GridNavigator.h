#pragma once
// A navigator for a grid whose model is read lazily (a database table):
// first, prior, next and last move the grid's current row; last reads the
// rest of the table first, and once that takes longer than a moment shows
// how far it has come with a way to stop; refresh reads the table anew
// through a callback.
#include <QWidget>

#include <functional>

class QTableView;
class QToolButton;

namespace qx::app {

class GridNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Refresh };

    GridNavigator(QTableView &AGrid, QWidget *AParent = nullptr);

    // What refresh does; without one it goes to the first row.
    void setRefresh(std::function<void()> ARefresh) { FRefresh = std::move(ARefresh); }
    // How long last reads before its progress dialog shows.
    static constexpr int DefaultProgressDelay = 400;
    void setProgressDelay(int AMilliseconds) { FProgressDelay = AMilliseconds; }
    QToolButton *button(Button AButton) const;

    void first();
    void prior();
    void next();
    void last();
    void refresh();

private:
    void moveTo(int ARow);

    QTableView &FGrid;
    QList<QToolButton *> FButtons;
    std::function<void()> FRefresh;
    int FProgressDelay = DefaultProgressDelay;
};

} // namespace qx::app
