#pragma once
// The main of a benchmark that needs the toolkit: offscreen, silent, started
// before the benchmarks run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/runtime.h"

inline int runWindowBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::start(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
