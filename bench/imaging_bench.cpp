// Picture filters on a 6000 x 4000 photo: one step of the settings window's
// track bar (the filter on the preview copy of about a million pixels) and
// the full apply on OK. Goals: a preview step within 30 ms for every filter,
// the full apply within 1.5 s.
// bench-link: qx_platform_imaging
#include "platform/imaging/FilterRegistry.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace qx::imaging;

// Smooth colour fields with fine grain, as a photograph has.
const QImage &photo()
{
    static const QImage image = [] {
        QImage img(6000, 4000, QImage::Format_RGB32);
        QRandomGenerator random(1);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int grain = int(random.bounded(16));
                line[x] = qRgb((x / 24 + grain) % 256, (y / 16 + grain) % 256,
                               int(128 + 100 * std::sin((x + y) / 300.0)) + grain / 2);
            }
        }
        return img;
    }();
    return image;
}

// The filter's first parameter three quarters along its track (the middle
// of some tracks is the neutral setting, which costs nothing).
void setTrackValue(Filter &AFilter)
{
    if (!AFilter.info().parameters.isEmpty()) {
        const FilterParameter &p = AFilter.info().parameters.first();
        AFilter.setValue(p.name, p.minimum + (p.maximum - p.minimum) * 0.75);
    }
}

void previewStep(benchmark::State &AState, const QString &AName)
{
    const QImage preview = previewCopy(photo());
    const double scale = double(preview.width()) / photo().width();
    const std::unique_ptr<Filter> filter = FilterRegistry::standard().create(AName);
    setTrackValue(*filter);
    for (auto _ : AState) {
        filter->setInput(preview, scale); // a fresh copy each step, as the window filters
        benchmark::DoNotOptimize(filter->output());
    }
    AState.counters["preview_pixels"] = double(preview.width()) * preview.height();
}

void fullApply(benchmark::State &AState, const QString &AName)
{
    const std::unique_ptr<Filter> filter = FilterRegistry::standard().create(AName);
    setTrackValue(*filter);
    for (auto _ : AState) {
        filter->setInput(photo());
        benchmark::DoNotOptimize(filter->output());
    }
}

void BM_PreviewCopy(benchmark::State &AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(previewCopy(photo()));
}
BENCHMARK(BM_PreviewCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    photo(); // made once, before anything is timed
    for (const QString &name : FilterRegistry::standard().names()) {
        benchmark::RegisterBenchmark(("BM_PreviewStep/" + name).toStdString().c_str(), previewStep, name)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_FullApply/" + name).toStdString().c_str(), fullApply, name)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
