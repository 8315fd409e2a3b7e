// The spreadsheet tab's open of a large SQLite table, the whole way a user
// sees it: the main window opens the file, lists its tables, binds the first
// to its grid and paints the grid's first rows. Goal: at most 200 ms from
// the open to the painted rows, using less than 50 MB more memory, for a
// 1,000,000-row table. Runs on the offscreen platform.
// bench-link: qx_app Qt6::Sql
#include "app/Forms.h"
#include "app/Quillex1.h"
#include "app/tabs/SpreadsheetsTab.h"
#include "platform/database/TableModel.h"
#include "platform/desktop/DesktopServices.h"

#include "BenchMain.h"
#include "BenchMemory.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using qx::bench::residentBytes;

constexpr int Rows = 1'000'000;

QString makeBigDatabase(const QTemporaryDir &ADir)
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
                       .arg(Rows));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_writer"));
    return file;
}

void BM_TabShowsLargeSqliteTable(benchmark::State &state)
{
    QTemporaryDir data;
    QTemporaryDir root;
    const QString path = makeBigDatabase(data);
    qx::desktop::QtDesktopServices services;
    qx::app::Forms forms(services, root.path());
    forms.CreateForms();
    qx::app::TQuillex1 &w = *forms.Quillex1;
    w.resize(1350, 755);
    w.show();
    w.Controls().TabControl1->setCurrentWidget(w.Controls().TabSprdShts);
    QApplication::processEvents();
    qx::app::TSpreadsheetsTab &tab = *w.findChild<qx::app::TSpreadsheetsTab *>();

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

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv);
}
