// The spreadsheet tab on large SQLite tables, the whole way a user sees it,
// on the offscreen platform:
//
// - the open: the main window opens the file, lists its tables, binds the
//   first to its grid and paints the grid's first rows. Goal: at most
//   200 ms from the open to the painted rows, using less than 50 MB more
//   memory, for a 1,000,000-row table;
// - the navigator's Last (">|") on tables of 100,000 and 400,000 rows: the
//   rest of the table read (left to finish). Goal: a read that takes
//   longer than half a second shows its progress dialog, with Cancel,
//   within 0.5 s of the click (`dialog_ms`: the latest time from the click
//   to the dialog shown; -1 when a read ended without it).
// bench-link: qx_app Qt6::Sql
#include "app/GridNavigator.h"
#include "app/Quillex1.h"
#include "app/tabs/SpreadsheetsTab.h"
#include "platform/database/TableModel.h"

#include "BenchMain.h"
#include "BenchMemory.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

using qx::bench::residentBytes;

constexpr int Rows = 1'000'000;

QString makeBigDatabase(const QTemporaryDir &ADir, int ARows = Rows)
{
    const QString file = ADir.filePath(QStringLiteral("big.sdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_writer"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), amount REAL, note TEXT)"));
        query.exec(QStringLiteral("INSERT INTO big WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                  "WHERE x < %1) SELECT x, 'name ' || x, x * 0.25, "
                                  "'a note of some length for row ' || x FROM c")
                       .arg(ARows));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_writer"));
    return file;
}

void BM_TabShowsLargeSqliteTable(benchmark::State &state)
{
    QTemporaryDir data;
    const QString path = makeBigDatabase(data);
    qx::bench::TBenchWindow window;
    qx::app::TQuillex1 &w = window.Window();
    qx::app::TSpreadsheetsTab &tab = window.ShowTab<qx::app::TSpreadsheetsTab>(w.Controls().TabSprdShts);

    double extraMegabytes = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        tab.OpenDatabaseFile(path);
        // Painting the grid asks the model for the rows on screen.
        const QPixmap painted = tab.Grid2->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        if (!tab.FDTable1 || tab.FDTable1->rowCount() == 0 || !tab.Grid2->isVisible())
            state.SkipWithError("the table is not shown");
        extraMegabytes = std::max(extraMegabytes, double(residentBytes() - before) / (1 << 20));
        state.ResumeTiming();
    }
    state.counters["extra_MB"] = extraMegabytes;
    state.counters["rows"] = Rows;
    w.close();
}
BENCHMARK(BM_TabShowsLargeSqliteTable)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LastOfLargeTable(benchmark::State &state)
{
    const int LastRows = int(state.range(0));
    QTemporaryDir data;
    const QString path = makeBigDatabase(data, LastRows);
    qx::bench::TBenchWindow window;
    qx::app::TQuillex1 &w = window.Window();
    qx::app::TSpreadsheetsTab &tab = window.ShowTab<qx::app::TSpreadsheetsTab>(w.Controls().TabSprdShts);

    // The time from the click to the navigator's dialog shown.
    struct Watch : QObject {
        QElapsedTimer clock;
        qint64 shown = -1;
        bool eventFilter(QObject *AObject, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Show && shown < 0 && qobject_cast<QProgressDialog *>(AObject))
                shown = clock.elapsed();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    // The latest the dialog showed; -1 when a read ended without it.
    double dialog = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.OpenDatabaseFile(path);
        watch.shown = -1;
        watch.clock.start();
        state.ResumeTiming();
        tab.BindNavigator2->button(qx::app::GridNavigator::Last)->click();
        state.PauseTiming();
        if (tab.FDTable1->rowCount() != LastRows)
            state.SkipWithError("not every row was read");
        if (dialog >= 0)
            dialog = watch.shown < 0 ? -1 : std::max(dialog, double(watch.shown));
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
    state.counters["dialog_ms"] = dialog;
    state.counters["rows"] = LastRows;
}
BENCHMARK(BM_LastOfLargeTable)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv);
}
