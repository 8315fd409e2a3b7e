// Loading and saving a favorites file of 10,000 records through a client
// dataset: open (read, parse, check the fields, index by "RecordType;Name")
// and save (write the packet, sync and rename). Goal: each at most 50 ms
// median.
// bench-link: qx_platform_dataset
#include "platform/dataset/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qx::dataset;

namespace {

// Twelve fields: an auto-incremented ID, ten strings with a size each, and a memo for Comments.
// The same list is set before the file is made and before each open below.
const FieldDefs kFavorites = {
    {"ID", FieldType::AutoInc},           {"RecordType", FieldType::String, 1}, {"Name", FieldType::String, 50},
    {"Description", FieldType::String, 150}, {"Path", FieldType::String, 200},  {"IconPath", FieldType::String, 200},
    {"Priority", FieldType::String, 25},  {"Group", FieldType::String, 25},     {"Type", FieldType::String, 20},
    {"SearchWord", FieldType::String, 25}, {"Comments", FieldType::Memo},       {"LastUpdated", FieldType::String, 25},
};

constexpr int kRecords = 10000;

// Writes 10,000 records into ADir and answers the file's path, which lasts as long as ADir does.
// Record i takes its RecordType from i % 3 (D, P, S), gets an IconPath only when i % 3 is 1, and
// has Group Work when i is odd. Record 9999 is named "document 9999.rte", 17 characters, so
// SearchWord's left(25) keeps every name whole.
QString makeFavorites(const QTemporaryDir &ADir)
{
    const QString file = QDir(ADir.path()).filePath("Favorites.cds");
    ClientDataSet ds;
    ds.setFieldDefs(kFavorites);
    ds.setFileName(file);
    ds.createDataSet();
    const char *kinds[] = {"D", "P", "S"};
    for (int i = 0; i < kRecords; ++i) {
        const QString name = QStringLiteral("document %1.rte").arg(i);
        ds.append();
        ds.setValue("RecordType", kinds[i % 3]);
        ds.setValue("Name", name);
        ds.setValue("Description", name + " Description");
        ds.setValue("Path", "/home/ann/Documents/projects/" + name);
        ds.setValue("IconPath", i % 3 == 1 ? "/home/ann/Pictures/" + name : QString());
        ds.setValue("Priority", "06-  Better than Average");
        ds.setValue("Group", i % 2 ? "Work" : "Family");
        ds.setValue("Type", "Documents");
        ds.setValue("SearchWord", name.left(25));
        ds.setValue("Comments", name + " Comments Here");
        ds.setValue("LastUpdated", "3/5/24 9:04 AM");
        ds.post();
    }
    ds.close();
    return file;
}

void BM_LoadFavorites(benchmark::State &AState)
{
    QTemporaryDir dir;
    const QString file = makeFavorites(dir);
    // Only this loop is measured, since the file is made once above. Each round opens a new
    // dataset, so nothing read in one round carries into the next.
    for (auto _ : AState) {
        ClientDataSet ds;
        ds.setFieldDefs(kFavorites);
        ds.setFileName(file);
        ds.open();
        ds.setIndexFieldNames("RecordType;Name");
        ds.first();
        benchmark::DoNotOptimize(ds.recordCount());
        ds.close();
    }
}
// The loop runs five times and is reported only as its mean, median and spread; the goal is on the
// median.
BENCHMARK(BM_LoadFavorites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveFavorites(benchmark::State &AState)
{
    QTemporaryDir dir;
    const QString file = makeFavorites(dir);
    ClientDataSet ds;
    ds.setFieldDefs(kFavorites);
    ds.setFileName(file);
    ds.open();
    // In every round, the same open dataset writes its records over the file it was read from.
    for (auto _ : AState)
        ds.saveToFile(file);
}
BENCHMARK(BM_SaveFavorites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
