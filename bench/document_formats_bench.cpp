// Reading and writing a 200-page mixed document in the formats the editor
// control keeps: the native format, RTF and HTML, read and written. HTML
// goes through the file component the document tab uses, with its pictures
// written beside the page and found there again.
//
// bench-link: qx_richtext_formats qx_richtext_control Qt6::Widgets
#include "BenchDocument.h"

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

namespace {

constexpr int Pages = 200;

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
    io.SetRichEditor(&editor);
    for (auto _ : AState)
        io.Load(file);
    AState.counters["elements"] = editor.ElementCount();
}
BENCHMARK(BM_ReadHTML)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // As at the program's start: every editor owns an RTF engine.
    return qx::bench::runWithWidgets(argc, argv, [] { qx::formats::RegisterFormatServices(); });
}
