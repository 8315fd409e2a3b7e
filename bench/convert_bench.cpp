// Whole-process conversions through qx-convert (start, read, write, end):
// a 200-page mixed document from RTF, HTML and the native format to PDF.
// The output of each is checked: qpdf finds nothing to report and
// pdftotext gives back the document's text.
//
// bench-link: qx_pdf qx_richtext_formats qx_richtext_control Qt6::Widgets
#include "BenchDocument.h"

#include "platform/core/SafeFile.h"
#include "platform/text/Windows1252.h"
#include "richtext/control/RichEditor.h"
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/RichEditorIO.h"

#include "BenchMain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A temporary folder, or QX_BENCH_FOLDER when set, where the inputs stay
// for profiling qx-convert on its own.
QDir Folder()
{
    static QTemporaryDir temporary;
    const QString chosen = qEnvironmentVariable("QX_BENCH_FOLDER");
    return QDir(chosen.isEmpty() ? temporary.path() : chosen);
}

// The 200-page document in the format of AExtension, written once.
QString Input(const QString &AExtension)
{
    const QString path = Folder().filePath(QStringLiteral("doc200.") + AExtension);
    if (!QFileInfo::exists(path)) {
        qx::richtext::TQxRichEditor editor;
        qx::bench::BuildMixedDocument(editor, 200);
        if (AExtension == u"rte") {
            editor.SaveToFile(path);
        } else if (AExtension == u"html") {
            qx::formats::TQxRichEditorHTMLIO io;
            io.SetRichEditor(&editor);
            io.Save(path, QString());
        } else {
            qx::WriteFileAtomically(path, qx::text::toWindows1252(qx::formats::ContentAsRTF(editor) + "\r\n"));
        }
    }
    return path;
}

QString Tool(const QString &AName)
{
    return QCoreApplication::applicationDirPath() + u'/' + AName;
}

// Runs a program to its end; its standard output, or none when it failed.
std::optional<QByteArray> Run(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    // Generous: reading HTML of 200 pages takes minutes until its reader
    // stops copying the document for every format change.
    if (!process.waitForFinished(900000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

void Convert(benchmark::State &AState, const QString &AExtension)
{
    const QString input = Input(AExtension);
    const QString output = Folder().filePath(QStringLiteral("out-%1.pdf").arg(AExtension));
    bool converted = true;
    for (auto _ : AState)
        converted = converted && Run(Tool(QStringLiteral("qx-convert")), {input, output}).has_value();
    if (!converted) {
        AState.SkipWithError("qx-convert failed");
        return;
    }
    AState.counters["input_KB"] = double(QFileInfo(input).size()) / 1024;
    AState.counters["pdf_KB"] = double(QFileInfo(output).size()) / 1024;
    const std::optional<QByteArray> check = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), output});
    AState.counters["qpdf_clean"] = check && !check->contains("WARNING") ? 1 : 0;
    const std::optional<QByteArray> text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), output, QStringLiteral("-")});
    AState.counters["text_found"] = text && QString::fromUtf8(*text).contains(QStringLiteral("Section 200"))
                                            && QString::fromUtf8(*text).contains(QStringLiteral("caf\u00E9"))
                                        ? 1
                                        : 0;
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {output}).value_or(QByteArray()));
    const qsizetype pages = info.indexOf(QStringLiteral("Pages:"));
    AState.counters["pages"] = pages < 0 ? 0 : info.mid(pages + 6, info.indexOf(u'\n', pages) - pages - 6).trimmed().toDouble();
}

void BM_ConvertRTFToPDF(benchmark::State &AState)
{
    Convert(AState, QStringLiteral("rtf"));
}
BENCHMARK(BM_ConvertRTFToPDF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ConvertHTMLToPDF(benchmark::State &AState)
{
    Convert(AState, QStringLiteral("html"));
}
BENCHMARK(BM_ConvertHTMLToPDF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertRTEToPDF(benchmark::State &AState)
{
    Convert(AState, QStringLiteral("rte"));
}
BENCHMARK(BM_ConvertRTEToPDF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv);
}
