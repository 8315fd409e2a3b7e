// The image tab's rectangle tool on a 6000 x 4000 picture: one pointer move
// during a drag, from the handler to the repainted view, with the picture
// shown at its own size and stretched over the view. Goal: within 5 ms.
// bench-link: qx_app
#include "app/Forms.h"
#include "app/PictureView.h"
#include "app/Quillex1.h"
#include "app/tabs/DrawingsTab.h"
#include "platform/desktop/DesktopServices.h"

#include "BenchMain.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace qx::app;

struct Program {
    QTemporaryDir root;
    qx::desktop::QtDesktopServices services;
    std::unique_ptr<Forms> forms;

    Program()
    {
        forms = std::make_unique<Forms>(services, root.path());
        forms->CreateForms();
        TQuillex1 &w = *forms->Quillex1;
        w.show();
        w.Controls().TabControl1->setCurrentWidget(w.Controls().TabDrawings);
        QImage picture(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb(x / 24 % 256, y / 16 % 256, (x + y) / 40 % 256);
        }
        w.findChild<TDrawingsTab *>()->Image1->setBitmap(picture);
        QApplication::processEvents();
    }
    ~Program()
    {
        forms->Quillex1->close();
    }
};

// Made on first use and ended before the application object goes.
std::unique_ptr<Program> theProgram;

Program &program()
{
    if (!theProgram)
        theProgram = std::make_unique<Program>();
    return *theProgram;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void pointerMove(benchmark::State &AState, PictureView::WrapMode AMode)
{
    TDrawingsTab &w = *program().forms->Quillex1->findChild<TDrawingsTab *>();
    PaintCounter counter;
    w.Image1->installEventFilter(&counter);
    w.Image1->setWrapMode(AMode);
    w.TDRectClick();
    // A drag across a good part of the picture, as a hand moves it.
    w.Image1MouseDown(Qt::LeftButton, 100, 100);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : AState) {
        const float x = 1500 + float(step % 600) * 5, y = 1000 + float(step % 400) * 5;
        ++step;
        w.Image1MouseMove(x, y);
        QApplication::processEvents(); // the view repaints what the band covered
    }
    w.Image1MouseUp(Qt::LeftButton, 100, 100);
    QApplication::processEvents();
    w.Image1->removeEventFilter(&counter);
    AState.counters["view_px"] = double(w.Image1->width()) * w.Image1->height();
    AState.counters["paints_per_move"] = double(counter.paints) / double(std::max<qint64>(1, step));
}

} // namespace

BENCHMARK_CAPTURE(pointerMove, original, PictureView::WrapMode::Original)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pointerMove, stretch, PictureView::WrapMode::Stretch)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv, {}, [] { theProgram.reset(); });
}
