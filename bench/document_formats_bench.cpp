// Reading and writing a 200-page mixed document in the formats the editor
// control keeps: the native format, RTF and HTML, read and written. HTML
// goes through the file component the document tab uses, with its pictures
// written beside the page and found there again.
//
// Saving the mixed document of 200 and 1,000 pages to a file in each format
// the document tab saves, through the component it uses for each (BM_Save).
// Goal: 1,000 pages within 6 times 200.
//
// bench-link: qx_pdf qx_richtext_formats qx_richtext_control Qt6::Widgets
#include "BenchDocument.h"

#include "pdf/PDFCoreModules.h"
#include "pdf/QxRichEditorPDFIO.h"

#include "platform/core/ProcessMemory.h"
#include "richtext/control/RichEditor.h"
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/FormatServices.h"
#include "richtext_formats/RTFReader.h"
#include "richtext_formats/RichEditorIO.h"

#include "BenchMain.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int Pages = 200;

// The 200-page document shared by the first six benchmarks. It is built on the first call and kept
// to the end of the process. Each benchmark calls it before its loop, so the build is never timed.
// Its 800 x 600 size matches each reading editor below.
qx::richtext::TQxRichEditor &Document()
{
    static qx::richtext::TQxRichEditor editor;
    static const bool built = [] {
        editor.resize(800, 600);
        qx::bench::BuildMixedDocument(editor, Pages);
        return true;
    }();
    (void)built;
    return editor;
}

void BM_WriteNative(benchmark::State &AState)
{
    auto &editor = Document();
    qint64 bytes = 0;
    // Writes into memory, so no disk time is counted; KB is the size of the last round's buffer.
    for (auto _ : AState) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        editor.SaveToStream(buffer);
        bytes = buffer.size();
    }
    AState.counters["KB"] = double(bytes) / 1024;
}
BENCHMARK(BM_WriteNative)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadNative(benchmark::State &AState)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("doc.rte"));
    // The file is written once from the shared document. A separate editor reads it in each round,
    // so the shared document stays as built.
    Document().SaveToFile(file);
    qx::richtext::TQxRichEditor editor;
    editor.resize(800, 600);
    for (auto _ : AState)
        editor.LoadFromFile(file);
    AState.counters["elements"] = editor.ElementCount();
}
BENCHMARK(BM_ReadNative)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteRTF(benchmark::State &AState)
{
    auto &editor = Document();
    qsizetype characters = 0;
    // KB here counts characters of the RTF string, not bytes of a file.
    for (auto _ : AState)
        characters = qx::formats::ContentAsRTF(editor).size();
    AState.counters["KB"] = double(characters) / 1024;
}
BENCHMARK(BM_WriteRTF)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRTF(benchmark::State &AState)
{
    const QString rtf = qx::formats::ContentAsRTF(Document());
    qx::richtext::TQxRichEditor editor;
    editor.resize(800, 600);
    for (auto _ : AState) {
        // Each round starts from an empty editor, so the element count after the loop is of one
        // read.
        editor.Clear();
        qx::formats::InsertAsRTF(editor, rtf);
    }
    AState.counters["elements"] = editor.ElementCount();
}
BENCHMARK(BM_ReadRTF)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteHTML(benchmark::State &AState)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("doc.html"));
    qx::formats::TQxRichEditorHTMLIO io;
    io.SetRichEditor(&Document());
    for (auto _ : AState)
        io.Save(file, QString());
    // This is only the page's own size; the pictures written beside it are not counted.
    AState.counters["KB"] = double(QFileInfo(file).size()) / 1024;
}
BENCHMARK(BM_WriteHTML)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadHTML(benchmark::State &AState)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("doc.html"));
    qx::formats::TQxRichEditorHTMLIO io;
    io.SetRichEditor(&Document());
    io.Save(file, QString());
    qx::richtext::TQxRichEditor editor;
    editor.resize(800, 600);
    // The same component first writes the shared document and is then pointed at the new editor.
    // The reads find the page and its pictures in the folder, and nothing is ever read into the
    // shared document.
    io.SetRichEditor(&editor);
    for (auto _ : AState)
        io.Load(file);
    AState.counters["elements"] = editor.ElementCount();
}
BENCHMARK(BM_ReadHTML)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- saving to a file in each format -----------------------------------------------------

enum TSaveFormat { kSaveNative, kSaveRTF, kSaveHTML, kSaveText, kSavePDF };

// Gives the run's label; the empty name is only for a number outside the five formats.
const char *saveFormatName(TSaveFormat AFormat)
{
    switch (AFormat) {
    case kSaveNative: return "native";
    case kSaveRTF: return "RTF";
    case kSaveHTML: return "HTML";
    case kSaveText: return "text";
    case kSavePDF: return "PDF";
    }
    return "";
}

// Keeps one editor per page count, apart from Document's, made and built on the first request and
// kept to the end of the process. BM_Save with 200 and 1,000 pages builds two of them, and all
// five formats reuse those two.
qx::richtext::TQxRichEditor &MixedDocument(int APages)
{
    static std::map<int, std::unique_ptr<qx::richtext::TQxRichEditor>> documents;
    std::unique_ptr<qx::richtext::TQxRichEditor> &editor = documents[APages];
    if (!editor) {
        editor = std::make_unique<qx::richtext::TQxRichEditor>();
        editor->resize(800, 600);
        qx::bench::BuildMixedDocument(*editor, APages);
    }
    return *editor;
}

void BM_Save(benchmark::State &AState)
{
    const auto format = TSaveFormat(AState.range(0));
    auto &editor = MixedDocument(int(AState.range(1)));
    AState.SetLabel(saveFormatName(format));
    QTemporaryDir folder;
    // The file has no extension, so the format is chosen by the switch below, not by the name;
    // each round overwrites it.
    const QString file = folder.filePath(QStringLiteral("saved"));
    qx::formats::TQxRichEditorRTFIO rtf;
    rtf.SetRichEditor(&editor);
    qx::formats::TQxRichEditorHTMLIO html;
    html.SetRichEditor(&editor);
    qx::pdf::TQxRichEditorPDFIO pdf;
    pdf.SetRichEditor(&editor);
    // As the document tab sets it up.
    pdf.Options().SetHeader(QStringLiteral("PDF Header"));
    pdf.Options().SetFooter(QStringLiteral("PDF Footer"));
    pdf.Options().SetPageNumberFormat(QStringLiteral("%d"));
    for (auto _ : AState) {
        switch (format) {
        case kSaveNative:
            editor.SaveToFile(file);
            break;
        case kSaveRTF:
            rtf.Save(file);
            break;
        case kSaveHTML:
            html.Save(file, QString());
            break;
        case kSaveText:
            editor.SaveToText(file);
            break;
        case kSavePDF:
            pdf.Save(file);
            break;
        }
    }
    // Both counters are read after the last round: the saved file's size and the document's
    // elements.
    AState.counters["KB"] = double(QFileInfo(file).size()) / 1024;
    AState.counters["elements"] = editor.ElementCount();
}
// Five formats by two page counts give ten runs; the 1,000-page goal compares the two runs of one
// format.
BENCHMARK(BM_Save)
    ->ArgNames({"format", "pages"})
    ->ArgsProduct({{kSaveNative, kSaveRTF, kSaveHTML, kSaveText, kSavePDF}, {200, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // As at the program's start: the heap set up, and every editor owns an
    // RTF engine.
    qx::PrepareHeapForDocuments();
    // Format services and PDF modules are set up once the application exists, before any benchmark
    // runs. The PDF modules are finished while the application still exists.
    return qx::bench::runWithWidgets(
        argc, argv,
        [] {
            qx::formats::RegisterFormatServices();
            qx::pdf::InitializePDFCoreModules();
        },
        [] { qx::pdf::FinalizePDFCoreModules(); });
}
