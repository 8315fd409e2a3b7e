// Hostile data files and workbooks, refused: a client-dataset packet that
// declares 1,024 fields and 200,000 empty records, one record of 200,000
// attributes, 4 million records; an XLSX package whose sheet, or whose shared
// strings, inflate from under a megabyte to 250 MB. Goal: each refused in well
// under a second (they took 11 to 39 seconds and up to 6 GB before they were
// bounded).
// bench-link: qx_platform_dataset qx_platform_workbook z
#include "platform/core/Error.h"
#include "platform/dataset/DataPacket.h"
#include "platform/workbook/XlsxWorkbook.h"
#include "tests/platform/workbook/XlsxPackage.h"

#include <QByteArray>
#include <QList>

#include <benchmark/benchmark.h>

namespace {

QByteArray packet(int AFields, const QByteArray &ARow, qint64 ARows)
{
    QByteArray bytes = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (int i = 0; i < AFields; ++i)
        bytes += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
    bytes += "</FIELDS></METADATA><ROWDATA>\n" + ARow.repeated(ARows);
    return bytes + "</ROWDATA></DATAPACKET>\n";
}

QByteArray wideRecord()
{
    QByteArray row = "<ROW";
    for (int i = 0; i < 200000; ++i)
        row += " a" + QByteArray::number(i) + "=\"\"";
    return row + "/>";
}

void refusePacket(benchmark::State &AState, const QByteArray &ABytes)
{
    for (auto _ : AState) {
        try {
            qx::dataset::readDataPacket(ABytes, QStringLiteral("Groups.cds"));
            AState.SkipWithError("accepted");
        } catch (const qx::Error &) {
        }
    }
    AState.counters["file_MB"] = double(ABytes.size()) / (1 << 20);
}

void BM_RefuseFieldsTimesRecords(benchmark::State &AState)
{
    refusePacket(AState, packet(1024, "<ROW/>\n", 200000));
}
BENCHMARK(BM_RefuseFieldsTimesRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefuseWideRecord(benchmark::State &AState)
{
    refusePacket(AState, packet(1, wideRecord(), 1));
}
BENCHMARK(BM_RefuseWideRecord)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefuseFourMillionRecords(benchmark::State &AState)
{
    refusePacket(AState, packet(5, "<ROW F0=\"1\" F1=\"2\"/>\n", 4'000'000));
}
BENCHMARK(BM_RefuseFourMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- XLSX ----

// A workbook of one sheet whose sheet, or whose shared strings, is 250 MB of
// repeated markup, deflated as a workbook's program would.
QByteArray bombWorkbook(bool ASharedStrings)
{
    const qint64 target = 250ll << 20;
    const QByteArray cell = "<c r=\"A1\" t=\"s\"><v>0</v></c>";
    const QByteArray item = "<si><t>x</t></si>";
    wbtest::XlsxPackage book;
    book.sheets = {{"S", wbtest::worksheet("<row r=\"1\">" + (ASharedStrings ? cell : cell.repeated(target / cell.size()))
                                           + "</row>")}};
    book.sharedStrings = ASharedStrings ? item.repeated(target / item.size()) : item;
    return book.build();
}

void refuseWorkbook(benchmark::State &AState, const QByteArray &ABytes)
{
    for (auto _ : AState) {
        try {
            qx::workbook::XlsxWorkbook(ABytes, QStringLiteral("bomb.xlsx")).readSheet(0);
            AState.SkipWithError("accepted");
        } catch (const qx::Error &) {
        }
    }
    AState.counters["file_MB"] = double(ABytes.size()) / (1 << 20);
}

void BM_RefuseSheetBomb(benchmark::State &AState)
{
    refuseWorkbook(AState, bombWorkbook(false));
}
BENCHMARK(BM_RefuseSheetBomb)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefuseSharedStringsBomb(benchmark::State &AState)
{
    refuseWorkbook(AState, bombWorkbook(true));
}
BENCHMARK(BM_RefuseSharedStringsBomb)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
