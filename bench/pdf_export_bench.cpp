// The PDF export: an editor already loaded to PDF bytes, at 1, 10, 50, 200,
// 1,000 and 5,000 sections of mixed text (about as many Letter pages), and the mini-HTML
// engine over the text shapes that once made it slow (accented lines after
// font changes, long lists, one long word, a word of lone surrogates); a
// document of four distinct 8000 x 8000 pictures (goal: under 5 s and
// 1.4 GB for the whole process, the document's own pictures included).
//
// bench-link: qx_pdf qx_richtext_control Qt6::Widgets
#include "BenchDocument.h"

#include "pdf/PDFCoreModules.h"
#include "pdf/QxPDFLib.h"
#include "pdf/QxRichEditorPDFIO.h"
#include "richtext/control/RichEditor.h"

#include "BenchMain.h"
#include "BenchMemory.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace qx::pdf;

namespace {

qx::richtext::TQxRichEditor &Document(int ASections)
{
    static std::map<int, std::unique_ptr<qx::richtext::TQxRichEditor>> documents;
    std::unique_ptr<qx::richtext::TQxRichEditor> &editor = documents[ASections];
    if (!editor) {
        editor = std::make_unique<qx::richtext::TQxRichEditor>();
        editor->resize(800, 600);
        qx::bench::BuildMixedDocument(*editor, ASections);
    }
    return *editor;
}

void BM_ExportPDF(benchmark::State &AState)
{
    auto &editor = Document(int(AState.range(0)));
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    io.Options().SetHeader(QStringLiteral("Benchmark"));
    io.Options().SetPageNumberFormat(QStringLiteral("%d"));
    QByteArray pdf;
    for (auto _ : AState) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        io.Save(buffer);
        pdf = buffer.data();
    }
    AState.counters["bytes"] = double(pdf.size());
    AState.counters["pages"] = double(pdf.count("/Type/Page/"));
    AState.counters["elements"] = editor.ElementCount();
}
BENCHMARK(BM_ExportPDF)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
// Long documents: the time per page stays what it is at 1,000 pages.
BENCHMARK(BM_ExportPDF)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A photo-like picture: smooth light with noise over it, which a JPEG does
// not make small; ASeed makes each one of its own.
QImage Photo(int ASide, quint32 ASeed)
{
    QImage picture(ASide, ASide, QImage::Format_RGB32);
    quint32 noise = ASeed * 2654435761u + 1;
    for (int y = 0; y < ASide; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < ASide; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28);
            row[x] = qRgb((x * 255 / ASide + grain) & 255, (y * 255 / ASide + grain) & 255,
                          (int(ASeed) * 60 + grain) & 255);
        }
    }
    return picture;
}

// Four distinct 8000 x 8000 pictures, each on a page of its own, saved to a
// file as the document tab saves: the time and the process's memory at its
// peak (peak_MB), which holds the document's pictures (977 MiB) too.
void BM_ExportLargePictures(benchmark::State &AState)
{
    const int count = int(AState.range(0));
    const int side = int(AState.range(1));
    qx::richtext::TQxRichEditor editor;
    editor.resize(800, 600);
    editor.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        editor.AddImage(Photo(side, quint32(i + 1)), 400, 400);
        editor.AddText(QStringLiteral("\n"));
    }
    editor.EndUpdate();
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("pictures.pdf"));
    qx::bench::resetPeakResident();
    const qint64 before = qx::bench::residentBytes();
    for (auto _ : AState)
        io.Save(file);
    QFile pdf(file);
    pdf.open(QIODevice::ReadOnly);
    AState.counters["PDF_MB"] = double(pdf.size()) / (1 << 20);
    AState.counters["images"] = double(pdf.readAll().count("/Subtype/Image"));
    AState.counters["before_MB"] = double(before) / (1 << 20);
    AState.counters["peak_MB"] = double(qx::bench::peakResidentBytes()) / (1 << 20);
}
BENCHMARK(BM_ExportLargePictures)
    ->Args({4, 2000})
    ->Args({4, 8000})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Markup through the engine with paging, in a document of its own; the
// number of pages it took.
int DrawMarkup(const QString &AHTML)
{
    TQxPDFLib lib;
    lib.SetPageSize(psLetter);
    lib.BeginDocument(QString());
    lib.NewPage();
    lib.Graphics()->DrawHTMLText(AHTML, TRectF{20, 50, 592, 742}, true, 1, false);
    const int pages = lib.GetPageCount();
    benchmark::DoNotOptimize(lib.EndDocument(false));
    return pages;
}

void BM_MiniHTMLAccentedLines(benchmark::State &AState)
{
    QString html;
    for (int i = 0; i < AState.range(0); ++i)
        html += QStringLiteral("<font face=\"%1\">\u00E9 item %2</font><br/>")
                    .arg(i % 2 ? QStringLiteral("Arial") : QStringLiteral("Tahoma"))
                    .arg(i);
    int pages = 0;
    for (auto _ : AState)
        pages = DrawMarkup(html);
    AState.counters["pages"] = pages;
}
BENCHMARK(BM_MiniHTMLAccentedLines)->Arg(2500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MiniHTMLListItems(benchmark::State &AState)
{
    QString html;
    for (int i = 0; i < AState.range(0); ++i)
        html += QStringLiteral("<font bullet=\"\" indent=\"20\">\u2022 </font><font indent=\"20\">item %1</font><br/>").arg(i);
    int pages = 0;
    for (auto _ : AState)
        pages = DrawMarkup(html);
    AState.counters["pages"] = pages;
}
BENCHMARK(BM_MiniHTMLListItems)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One word of N characters: cut into lines, each costing its own length.
void BM_MiniHTMLLongWord(benchmark::State &AState)
{
    const QString html = QString(AState.range(0), u'x');
    int pages = 0;
    for (auto _ : AState)
        pages = DrawMarkup(html);
    AState.counters["pages"] = pages;
}
BENCHMARK(BM_MiniHTMLLongWord)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One word of N lone surrogates (what RTF's \u-10240 gave before the reader
// made it U+FFFD, and what other text may still hold).
void BM_MiniHTMLLoneSurrogates(benchmark::State &AState)
{
    const QString html = QString(AState.range(0), QChar(0xD800));
    int pages = 0;
    for (auto _ : AState)
        pages = DrawMarkup(html);
    AState.counters["pages"] = pages;
}
BENCHMARK(BM_MiniHTMLLoneSurrogates)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawTextAccentedLines(benchmark::State &AState)
{
    for (auto _ : AState) {
        TQxPDFLib lib;
        lib.BeginDocument(QString());
        lib.NewPage();
        const auto graphics = lib.Graphics();
        for (int i = 0; i < AState.range(0); ++i) {
            if (i % 40 == 0 && i > 0)
                lib.NewPage();
            graphics->GetFont().SetName(i % 2 ? QStringLiteral("Arial") : QStringLiteral("Tahoma"));
            graphics->DrawText(QStringLiteral("\u00E9 item %1").arg(i), TPointF{50, 50 + float(i % 40) * 17}, false);
        }
        benchmark::DoNotOptimize(lib.EndDocument(false));
    }
}
BENCHMARK(BM_DrawTextAccentedLines)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv, [] { InitializePDFCoreModules(); },
                                     [] { FinalizePDFCoreModules(); });
}
