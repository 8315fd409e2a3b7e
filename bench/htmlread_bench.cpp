// Reading HTML into an editor (InsertAsHTML) in the shapes that once cost
// quadratic time or unbounded memory: one paragraph of many words, one of
// many character references, and the same large picture named by ten IMG
// tags. The goals: linear in the paragraph (40,000 words well under 1 s),
// and the picture decoded once, its memory that of one bitmap.
// bench-link: qx_richtext_formats Qt6::Gui
#include "BenchEditor.h"
#include "BenchMemory.h"

#include "richtext_formats/HTMLReader.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/GraphicElement.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qx::richtext;
using namespace qx::formats;

namespace {

using qx::bench::BenchEditor;

const char *const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};

void read(benchmark::State &AState, const QString &AHTML, const QString &ABaseFolder = QString())
{
    for (auto _ : AState) {
        BenchEditor editor;
        InsertAsHTML(editor, AHTML, nullptr, ABaseFolder);
        benchmark::DoNotOptimize(editor.ElementCount());
    }
    AState.counters["chars"] = double(AHTML.size());
}

// One paragraph of N words.
void BM_ParagraphOfWords(benchmark::State &AState)
{
    QString html = QStringLiteral("<P>");
    for (int i = 0; i < AState.range(0); ++i)
        html += QLatin1String(kWords[i % 8]) + QLatin1Char(' ');
    read(AState, html + QStringLiteral("</P>"));
}
BENCHMARK(BM_ParagraphOfWords)->Arg(40'000)->Arg(160'000)->Arg(500'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One paragraph of N "&amp;" references.
void BM_ParagraphOfReferences(benchmark::State &AState)
{
    read(AState, QStringLiteral("&amp;").repeated(AState.range(0)));
}
BENCHMARK(BM_ParagraphOfReferences)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten IMG tags naming one 8000 x 8000 PNG: decoded once; extra_MB is the
// growth of resident memory over the read (one bitmap is 244 MiB).
void BM_TenTagsOfOneLargePicture(benchmark::State &AState)
{
    QTemporaryDir dir;
    {
        QImage picture(8000, 8000, QImage::Format_RGB32);
        picture.fill(0xFF336699u);
        picture.save(dir.filePath(QStringLiteral("big.png")), "PNG");
    }
    const QString html = QStringLiteral("<IMG src=\"big.png\">").repeated(10);
    qint64 extra = 0;
    int bitmaps = 0;
    for (auto _ : AState) {
        const qint64 before = qx::bench::residentBytes();
        BenchEditor editor;
        InsertAsHTML(editor, html, nullptr, dir.path());
        extra = std::max(extra, qx::bench::residentBytes() - before);
        QSet<qint64> keys;
        for (int i = 0; i < editor.ElementCount(); ++i)
            if (auto *picture = dynamic_cast<TPictureElement *>(editor.GetElement(i)))
                keys << picture->Picture().cacheKey();
        bitmaps = int(keys.size());
    }
    AState.counters["extra_MB"] = double(extra) / (1 << 20);
    AState.counters["bitmaps"] = bitmaps;
}
BENCHMARK(BM_TenTagsOfOneLargePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
