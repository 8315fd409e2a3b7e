// Opening a large SQLite table: the grid must show its first rows within
// 200 ms of the open, using less than 50 MB more memory, however many rows
// the table has (the model reads a batch, not the table). The fixture is a
// 1,000,000-row table made once in a temporary folder.
// bench-link: qx_platform_database Qt6::Sql
#include "platform/database/DatabaseOpener.h"

#include "BenchMemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qx::database;

namespace {

using qx::bench::residentBytes;

constexpr int Rows = 1'000'000;

const QString &bigDatabase()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("big.sdb"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_writer"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery query(db);
            query.exec(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), amount REAL, "
                                      "note TEXT)"));
            query.exec(QStringLiteral("INSERT INTO big WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                      "WHERE x < %1) SELECT x, 'name ' || x, x * 0.25, "
                                      "'a note of some length for row ' || x FROM c")
                           .arg(Rows));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_writer"));
        return file;
    }();
    return path;
}

void BM_OpenLargeSqliteTable(benchmark::State &state)
{
    const QString path = bigDatabase();
    double extraMegabytes = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        auto db = DatabaseOpener().open(path);
        const QStringList names = db->tableNames();
        auto model = db->openTable(names.first());
        benchmark::DoNotOptimize(model->data(model->index(0, 1)));
        state.PauseTiming();
        if (model->rowCount() != TableModel::FetchBatch)
            state.SkipWithError("the first batch is missing");
        extraMegabytes = std::max(extraMegabytes, double(residentBytes() - before) / (1 << 20));
        model.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["extra_MB"] = extraMegabytes;
    state.counters["rows"] = Rows;
}
BENCHMARK(BM_OpenLargeSqliteTable)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same open after the view has scrolled through 100,000 rows: memory
// grows with what was shown, not with the table.
void BM_ScrollHundredThousandRows(benchmark::State &state)
{
    const QString path = bigDatabase();
    double extraMegabytes = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        auto db = DatabaseOpener().open(path);
        auto model = db->openTable(QStringLiteral("big"));
        while (model->rowCount() < 100'000 && model->canFetchMore({}))
            model->fetchMore({});
        state.PauseTiming();
        extraMegabytes = std::max(extraMegabytes, double(residentBytes() - before) / (1 << 20));
        model.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["extra_MB"] = extraMegabytes;
}
BENCHMARK(BM_ScrollHundredThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bigDatabase();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
