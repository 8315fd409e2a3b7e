// Reading RTF into an editor: InsertAsRTF on documents of 10 to 200 pages,
// one written by the program's own writer from a generated document and one
// in the style of a common word processor (a group for every run, many
// control words). The goal is under 0.1 s for 200 pages, growing linearly.
// bench-link: qx_richtext_formats Qt6::Gui
#include "BenchEditor.h"

#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/RTFDocument.h"
#include "richtext_formats/RTFReader.h"
#include "richtext_formats/RichEditorIO.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace qx::richtext;
using namespace qx::formats;

namespace {

using qx::bench::BenchEditor;

constexpr int kParagraphsPerPage = 40;

const char *const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                              "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et"};

QString words(int ASeed, int ACount)
{
    QString s;
    for (int i = 0; i < ACount; ++i)
        s += QLatin1String(kWords[(ASeed * 7 + i * 3) % 16]) + QLatin1Char(' ');
    return s;
}

template <class T>
T *append(TQxRichEditorBase &AEditor, std::unique_ptr<T> AElement)
{
    return static_cast<T *>(AEditor.AddElement(std::move(AElement)));
}

std::unique_ptr<TTextElement> run(const QString &AText, TFontStyles AStyle = {}, TAlphaColor AColor = claBlack)
{
    auto r = std::make_unique<TTextElement>();
    r->Text = AText;
    r->Font.Style = AStyle;
    r->TextColor = AColor;
    return r;
}

// A page: paragraphs of plain, bold, italic and coloured runs, a link, a tab,
// a three-item list and a small picture.
QByteArray writerDocument(int APages)
{
    BenchEditor editor;
    editor.SetColor(claWhite);
    editor.BeginUpdate();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    for (int page = 0; page < APages; ++page) {
        for (int p = 0; p < kParagraphsPerPage; ++p) {
            const int seed = page * kParagraphsPerPage + p;
            append(editor, run(words(seed, 4)));
            append(editor, run(words(seed + 1, 2), fsBold));
            append(editor, run(words(seed + 2, 3)));
            append(editor, run(words(seed + 3, 2), fsItalic, 0xFFC00000u));
            if (p == 5) {
                auto link = run(QStringLiteral("a link"));
                link->URL = QStringLiteral("http://example.com/page");
                append(editor, std::move(link));
            }
            if (p == 9) {
                append(editor, std::make_unique<TTabElement>());
                append(editor, run(QStringLiteral("after a tab")));
            }
            if (p == 20)
                editor.AddImage(picture);
            append(editor, run(words(seed + 4, 3)));
            append(editor, std::make_unique<TLineBreakElement>());
        }
        auto start = std::make_unique<TBulletStart>();
        start->Indent = 24;
        append(editor, std::move(start));
        for (int item = 0; item < 3; ++item) {
            auto marker = std::make_unique<TBulletElement>();
            marker->Type = btNumber;
            marker->Index = item;
            marker->Indent = 24;
            append(editor, std::move(marker));
            auto text = run(words(page + item, 5));
            text->Indent = 24;
            append(editor, std::move(text));
            auto lineBreak = std::make_unique<TLineBreakElement>();
            lineBreak->Indent = 24;
            append(editor, std::move(lineBreak));
        }
        append(editor, std::make_unique<TBulletEnd>());
    }
    editor.EndUpdate();
    return ContentAsRTF(editor).toLatin1();
}

// The same amount of text as a word processor writes it: a \pard\plain
// paragraph with its full set of words, and a group for every run.
QByteArray wordProcessorDocument(int APages)
{
    QByteArray rtf =
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\deflang1033\r\n"
        "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
        "{\\flominor\\f31506\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}}\r\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}\r\n"
        "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\widctlpar\\f31506\\fs22\\lang1033 \\snext0 Normal;}}\r\n"
        "{\\*\\rsidtbl \\rsid123\\rsid456}{\\*\\generator Microsoft Word 16.0;}{\\info{\\author A}}\r\n";
    for (int page = 0; page < APages; ++page) {
        for (int p = 0; p < kParagraphsPerPage; ++p) {
            const int seed = page * kParagraphsPerPage + p;
            rtf += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha"
                   "\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af31507\\afs22\\alang1025 "
                   "\\ltrch\\fcs0 \\f31506\\fs22\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \r\n";
            rtf += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 " + words(seed, 4).toLatin1() + "}";
            rtf += "{\\rtlch\\fcs1 \\ab\\af31507 \\ltrch\\fcs0 \\b\\insrsid123 " + words(seed + 1, 2).toLatin1() + "}";
            rtf += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 " + words(seed + 2, 3).toLatin1() + "}\r\n";
            rtf += "{\\rtlch\\fcs1 \\ai\\af31507 \\ltrch\\fcs0 \\i\\cf2\\insrsid456 " + words(seed + 3, 2).toLatin1()
                + "}";
            rtf += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 " + words(seed + 4, 3).toLatin1()
                + "\\par }\r\n";
        }
    }
    return rtf + "}";
}

using TMaker = QByteArray (*)(int);

void insert(benchmark::State &AState, TMaker AMake)
{
    const QByteArray rtf = AMake(int(AState.range(0)));
    qint64 elements = 0;
    for (auto _ : AState) {
        auto editor = std::make_unique<BenchEditor>();
        InsertAsRTF(*editor, rtf);
        AState.PauseTiming();
        elements = editor->ElementCount();
        editor.reset();
        AState.ResumeTiming();
    }
    AState.SetBytesProcessed(AState.iterations() * rtf.size());
    AState.counters["elements"] = double(elements);
    AState.counters["KiB"] = double(rtf.size()) / 1024;
}

// The reader alone, without the editor: the one pass that cuts, reads the
// tables and scans, as InsertAsRTF runs it.
void parse(benchmark::State &AState, TMaker AMake)
{
    const QByteArray rtf = AMake(int(AState.range(0)));
    for (auto _ : AState) {
        TQxRTFDocument document;
        document.Read(rtf);
        benchmark::DoNotOptimize(document.Elements().size());
    }
    AState.SetBytesProcessed(AState.iterations() * rtf.size());
}

// Files a word processor saved, named in QX_BENCH_RTF_FILES (separated by
// colons; generated by the peers' own conversion, not kept in the tree),
// loaded through the file component the document tab uses.
void loadFile(benchmark::State &AState, const QString &APath)
{
    qint64 elements = 0;
    for (auto _ : AState) {
        auto editor = std::make_unique<BenchEditor>();
        TQxRichEditorRTFIO io;
        io.SetRichEditor(editor.get());
        io.Load(APath);
        AState.PauseTiming();
        elements = editor->ElementCount();
        editor.reset();
        AState.ResumeTiming();
    }
    AState.counters["elements"] = double(elements);
    AState.counters["KiB"] = double(QFileInfo(APath).size()) / 1024;
}

const bool fileBenchmarks = [] {
    for (const QString &path : qEnvironmentVariable("QX_BENCH_RTF_FILES").split(u':', Qt::SkipEmptyParts))
        benchmark::RegisterBenchmark(("load/" + QFileInfo(path).fileName()).toStdString().c_str(), loadFile, path)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_CAPTURE(insert, writer, &writerDocument)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(insert, wordprocessor, &wordProcessorDocument)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, writer, &writerDocument)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, wordprocessor, &wordProcessorDocument)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
