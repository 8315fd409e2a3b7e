// Spelling in the document tab's editor. Goals: the spelling check of a
// 100,000-word document, from the proofing bar's Check to the misspelt
// words marked in the editor, within 0.5 s; the check of the mixed document
// (BenchDocument.h) of 1,000 pages within 6 times that of 200; the check of
// a correct word when a typed word ends within 0.1 ms.
//
// bench-link: qx_richtext_control Qt6::Widgets
#include "BenchDocument.h"

#include "platform/core/ProcessMemory.h"
#include "richtext/control/RichEditor.h"
#include "richtext/control/RichEditorSpellCheck.h"

#include "BenchCounted.h"
#include "BenchMain.h"

#include <QEventLoop>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using qx::richtext::TQxRichEditor;
using qx::richtext::TRichEditorSpellCheck;

// AWords words of ordinary English prose in paragraphs of about 120 words,
// with runs in bold and italic and about one misspelt word in fifty, so that
// marking splits runs all through the document.
void BuildProse(TQxRichEditor &AEditor, int AWords)
{
    static const QStringList words = QStringLiteral(
        "the report shows how owners in small towns and their readers measure weekly progress with simple tools "
        "every day while others wait for results that never arrive because nobody wrote down what happened "
        "during the long winter months when roads were closed and schools kept children at home learning from "
        "books letters newspapers and radio programmes about history science music gardening cooking travel "
        "business government weather animals mountains rivers oceans islands bridges railways harbours markets "
        "Monday Tuesday London Paris doesn't couldn't it's they're recommendation environmental responsibility "
        "understanding independent particularly unfortunately nevertheless approximately NASA UNESCO")
                                         .split(u' ');
    static const QStringList misspelt = {QStringLiteral("recieve"), QStringLiteral("teh"),
                                         QStringLiteral("wierd"), QStringLiteral("seperate"),
                                         QStringLiteral("Quillexx")};
    AEditor.BeginUpdate();
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    QString run;
    for (int i = 0; i < AWords; ++i) {
        run += next() % 50 == 0 ? misspelt[next() % misspelt.size()] : words[next() % words.size()];
        run += (i % 17 == 16) ? QStringLiteral(". ") : QStringLiteral(" ");
        if (i % 40 == 39) {
            AEditor.AddText(run, 12, QStringLiteral("Arial"), i % 80 == 79 ? qx::richtext::fsBold
                                                                               : qx::richtext::TFontStyles{});
            run.clear();
        }
        if (i % 120 == 119)
            AEditor.AddLineBreak();
    }
    AEditor.AddText(run, 12, QStringLiteral("Arial"), {});
    AEditor.EndUpdate();
}

void BM_SpellingCheckOfDocument(benchmark::State &AState)
{
    TQxRichEditor editor;
    editor.resize(800, 600);
    TRichEditorSpellCheck spelling;
    spelling.SetRichEditor(&editor);
    // The word list loads once per run of the program, at the first word
    // judged; that is not part of a check.
    spelling.Validate(QStringLiteral("hello"), {});
    QEventLoop loop;
    spelling.OnRequestsProcessed = [&loop](QObject *) { loop.quit(); };
    qint64 errors = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        editor.Clear();
        BuildProse(editor, int(AState.range(0)));
        AState.ResumeTiming();
        spelling.CheckDocument();
        loop.exec();
        AState.PauseTiming();
        errors = editor.ErrorCount();
        AState.ResumeTiming();
    }
    AState.counters["misspelt"] = double(errors);
}
BENCHMARK(BM_SpellingCheckOfDocument)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same check of the mixed document of some pages, shown in the control:
// from the request to the marks made and the view painted again, as the
// document tab then shows the first error. The processor time is the UI
// thread's (the worker judges the words beside it).
void BM_SpellingCheckOfMixedDocument(benchmark::State &AState)
{
    TQxRichEditor editor;
    editor.resize(800, 600);
    editor.show();
    TRichEditorSpellCheck spelling;
    spelling.SetRichEditor(&editor);
    spelling.Validate(QStringLiteral("hello"), {});
    QEventLoop loop;
    spelling.OnRequestsProcessed = [&loop](QObject *) { loop.quit(); };
    QImage canvas(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qint64 errors = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        editor.Clear();
        qx::bench::BuildMixedDocument(editor, int(AState.range(0)));
        editor.viewport()->render(&canvas);
        AState.ResumeTiming();
        {
            qx::bench::TCounted counted;
            spelling.CheckDocument();
            loop.exec();
            editor.SelectError(qx::richtext::esFirst);
            editor.viewport()->render(&canvas);
        }
        AState.PauseTiming();
        errors = editor.ErrorCount();
        AState.ResumeTiming();
    }
    AState.counters["misspelt"] = double(errors);
    AState.counters["elements"] = editor.ElementCount();
}
BENCHMARK(BM_SpellingCheckOfMixedDocument)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The judgement the word-end correction asks for a typed word, with the
// options the document tab uses.
void BM_WordEndCheckOfCorrectWord(benchmark::State &AState)
{
    TRichEditorSpellCheck spelling;
    const auto options = qx::spell::wlcCaseInsensitive | qx::spell::wlcAllCapitalWords;
    spelling.Validate(QStringLiteral("hello"), options);
    const QStringList words = {QStringLiteral("hello"), QStringLiteral("Understanding"),
                               QStringLiteral("environmental"), QStringLiteral("couldn't")};
    qsizetype i = 0;
    for (auto _ : AState) {
        const auto result = spelling.Validate(words[i++ % words.size()], options);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_WordEndCheckOfCorrectWord)->Unit(benchmark::kMicrosecond);

// A typed word ending in the editor, as the tab sets it up: the space after a
// correct word, its judgement through the correction handler, and the space
// taken out again.
void BM_WordEndInEditor(benchmark::State &AState)
{
    TQxRichEditor editor;
    editor.resize(800, 600);
    TRichEditorSpellCheck spelling;
    spelling.SetRichEditor(&editor);
    const auto options = qx::spell::wlcCaseInsensitive | qx::spell::wlcAllCapitalWords;
    editor.OnCorrectWord = [&spelling, options](qx::richtext::TQxRichEditorBase *, QString &AWord, bool &AError) {
        AError = spelling.Validate(AWord, options) == qx::spell::wvrNotValidated;
    };
    spelling.Validate(QStringLiteral("hello"), options);
    editor.AddText(QStringLiteral("A short line of text that ends in hello"));
    editor.SetCaret(qx::richtext::cpEndDoc);
    for (auto _ : AState) {
        editor.InsertChar(QChar(u' '));
        AState.PauseTiming();
        editor.DeleteBackward();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_WordEndInEditor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it up: long edits meet what its memory
    // settings make of them.
    qx::PrepareHeapForDocuments();
    return qx::bench::runWithWidgets(argc, argv);
}
