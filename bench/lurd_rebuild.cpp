// The level rebuild from a LURD solution, for solutions of 10,000 to 100,000
// letters: a box pushed right and left in a small room over and over (many
// letters, a small level) and a box pushed along a straight corridor (the
// level grows with the solution past the board and is refused as too large).
// Both must grow linearly with the letters and take milliseconds at 100,000.
#include <benchmark/benchmark.h>

#include <string>

#include "convert/lurd_rebuild.h"

namespace {

std::string backAndForth(long letters) {
    std::string s;
    while (static_cast<long>(s.size()) + 10 < letters) s += "RurrdLulld";
    return s + "R";
}

void BM_RebuildSmallRoom(benchmark::State& state) {
    const std::string text = backAndForth(state.range(0));
    for (auto _ : state) {
        LurdRebuild r = rebuildLevelRows(text);
        if (!r.ok()) state.SkipWithError("refused");
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RebuildSmallRoom)->RangeMultiplier(10)->Range(10'000, 100'000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_RebuildLongCorridor(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'R');
    for (auto _ : state) {
        LurdRebuild r = rebuildLevelRows(text);
        if (r.ok()) state.SkipWithError("a level wider than the board was rebuilt");
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RebuildLongCorridor)->RangeMultiplier(10)->Range(10'000, 100'000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
