// A keystroke at the start of a 200-page document in the editor control,
// offscreen at 800 x 600: the character typed, then the visible area laid
// out and painted. Goal: under 16 ms.
//
// bench-link: qx_richtext_control Qt6::Widgets
#include "BenchDocument.h"

#include "richtext/control/RichEditor.h"

#include "BenchMain.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

void BM_KeystrokeAtStart(benchmark::State &AState)
{
    qx::richtext::TQxRichEditor editor;
    editor.resize(800, 600);
    qx::bench::BuildMixedDocument(editor, int(AState.range(0)));
    editor.show();
    QApplication::processEvents();
    editor.SetCaret(qx::richtext::cpBeginDoc);
    QImage canvas(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
        editor.InsertChar(QChar(u'x'));
        editor.viewport()->render(&canvas);
    }
}
BENCHMARK(BM_KeystrokeAtStart)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv);
}
