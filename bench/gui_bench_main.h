#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark of windows: Qt without a display, then the
// benchmarks registered in the file.
inline int runWindowBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
