// A hostile RTF: a file whose font table names thousands of distinct fonts
// the system does not have, each used by one paragraph, opened in the
// document tab of the program's main window (read, handed to the editor,
// shown and painted). Goal: linear in the number of names, 32,000 names
// within 5 times the time of 8,000 (before: 5.6 s and 256 s); 70,000 names,
// more than the look-ups kept, as linear.
//
// The same with names of other shapes: holding a comma, quotes or a foundry
// in brackets, or spelling an installed family ("DejaVu Sans") or one that
// fontconfig's rules name ("Times New Roman") with other letter cases and
// blanks. Goal: each within 2 times the plain names of the same number.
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

enum TNameShape { kPlain, kComma, kQuoted, kFoundry, kInstalledSpelling, kRuledSpelling };

// The I-th spelling of AFamily: its letters in the cases the low bits of I
// give, with a blank between two letters where the higher bits say.
QByteArray spelling(const QByteArray &AFamily, int AIndex)
{
    QByteArray letters = AFamily;
    letters.replace(' ', "");
    QByteArray name;
    int bits = AIndex;
    for (int i = 0; i < letters.size(); ++i, bits >>= 1)
        name += char((bits & 1) ? toupper(letters[i]) : tolower(letters[i]));
    QByteArray spaced;
    for (int i = 0; i < name.size(); ++i, bits >>= 1) {
        spaced += name[i];
        if (i + 1 < name.size() && (bits & 1))
            spaced += ' ';
    }
    return spaced;
}

QByteArray fontName(TNameShape AShape, int AIndex)
{
    const QByteArray number = QByteArray::number(AIndex).rightJustified(7, '0');
    switch (AShape) {
    case kPlain: return "Font " + number + " Regular";
    case kComma: return "Font " + number + ", Regular";
    case kQuoted: return "\"Font " + number + "\"";
    case kFoundry: return "Font " + number + " [Foundry]";
    case kInstalledSpelling: return spelling("DejaVu Sans", AIndex);
    case kRuledSpelling: return spelling("Times New Roman", AIndex);
    }
    return {};
}

// A font table of ANames fonts ("Font 0000001 Regular" and so on, or names
// of another shape), then a paragraph in each.
QByteArray manyFontNames(int ANames, TNameShape AShape = kPlain)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int f = 0; f < ANames; ++f)
        rtf += "{\\f" + QByteArray::number(f) + "\\fnil\\fcharset0 " + fontName(AShape, f) + ";}";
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
        out.write(manyFontNames(names, TNameShape(AState.range(1))));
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
    ->ArgNames({"names", "shape"})
    ->ArgsProduct({{8000, 32000}, {kPlain, kComma, kQuoted, kFoundry, kInstalledSpelling, kRuledSpelling}})
    ->Args({2000, kPlain})
    ->Args({70000, kPlain})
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
