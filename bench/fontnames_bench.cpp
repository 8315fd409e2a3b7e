// A hostile RTF: a file whose font table names thousands of distinct fonts
// the system does not have, each used by one paragraph, opened in the
// document tab of the program's main window (read, handed to the editor,
// shown and painted). Goal: linear in the number of names, 32,000 names
// within 5 times the time of 8,000 (before: 5.6 s and 256 s).
//
// bench-link: qx_app Qt6::Widgets
#include "app/tabs/DocumentsTab.h"
#include "platform/core/ProcessMemory.h"
#include "richtext/control/RichEditor.h"

#include "BenchMain.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A font table of ANames fonts ("Font 0000001 Regular" and so on), then a
// paragraph in each.
QByteArray manyFontNames(int ANames)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int f = 0; f < ANames; ++f)
        rtf += "{\\f" + QByteArray::number(f) + "\\fnil\\fcharset0 Font " + QByteArray::number(f).rightJustified(7, '0')
            + " Regular;}";
    rtf += "}\r\n";
    for (int f = 0; f < ANames; ++f)
        rtf += "{\\f" + QByteArray::number(f) + "\\fs20 word " + QByteArray::number(f) + "\\par}\r\n";
    return rtf + "}";
}

void BM_OpenManyFontNames(benchmark::State &AState)
{
    const int names = int(AState.range(0));
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("fonts.rtf"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(manyFontNames(names));
        AState.counters["KiB"] = double(out.size()) / 1024;
    }
    qx::bench::TBenchWindow window(QSize(1351, 755));
    qx::app::TDocumentsTab &tab =
        window.ShowTab<qx::app::TDocumentsTab>(window.Window().Controls().TabDocuments);
    for (auto _ : AState) {
        if (!tab.LoadDocument(file))
            AState.SkipWithError("the file was not opened");
        QApplication::processEvents();
    }
    AState.counters["elements"] = tab.RichEditor1->ElementCount();
}
BENCHMARK(BM_OpenManyFontNames)
    ->ArgName("names")
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(32000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program's own start prepares it.
    qx::PrepareHeapForDocuments();
    return qx::bench::runWithWidgets(argc, argv);
}
