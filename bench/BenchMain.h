#pragma once
// The main of a benchmark program that needs the toolkit's widgets: an
// application on the offscreen platform (unless the environment names
// another), ASetup once it exists, the benchmarks, then ATearDown while it
// still exists.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace qx::bench {

inline int runWithWidgets(int argc, char **argv, const std::function<void()> &ASetup = {},
                          const std::function<void()> &ATearDown = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (ASetup)
        ASetup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ATearDown)
        ATearDown();
    return 0;
}

} // namespace qx::bench
