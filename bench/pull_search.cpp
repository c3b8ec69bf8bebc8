// The pull-target search of reverse mode on an open 101 x 101 room, the
// puller beside one box in the middle, in both forms: the search of
// play/path_search (nodes and marker cells; walks only for a clicked marker)
// and the plain form of tests/records/literal_pull_search.h, which copies
// the map and walks for every node. The fast form should stay under 1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "play/path_search.h"
#include "records/literal_pull_search.h"

namespace {

constexpr int kSide = 101;
constexpr int kMid = 51;

struct Room {
    SearchGrid grid;
    literal_pull::Map map{kSide, kSide};
    Room() {
        grid.reset(kSide, kSide);
        for (int r = 1; r <= kSide; ++r)
            for (int c = 1; c <= kSide; ++c) {
                const bool wall = r == 1 || c == 1 || r == kSide || c == kSide;
                grid.setBlocked(r, c, wall);
                map.set(r, c, wall ? 1 : 0);
            }
        grid.setBlocked(kMid, kMid, true);  // the box
        map.set(kMid, kMid, 1);
    }
};

void fastPullTargets(benchmark::State& state) {
    const Room room;
    PathSearch search;
    std::vector<PullSearchNode> nodes;
    std::vector<GridCell> cells;
    for (auto _ : state) {
        search.findPullTargets(room.grid, kMid - 1, kMid, kMid, kMid, nodes);
        pullTargetCells(nodes, kSide, kSide, cells);
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["markers"] = static_cast<double>(cells.size());
}
BENCHMARK(fastPullTargets)->Unit(benchmark::kMicrosecond);

// A marker click far from the start: the chain text of the last node.
void fastChainText(benchmark::State& state) {
    const Room room;
    PathSearch search;
    std::vector<PullSearchNode> nodes;
    search.findPullTargets(room.grid, kMid - 1, kMid, kMid, kMid, nodes);
    for (auto _ : state) benchmark::DoNotOptimize(search.pullChainText(room.grid, nodes, static_cast<int>(nodes.size())));
}
BENCHMARK(fastChainText)->Unit(benchmark::kMicrosecond);

void literalPullTargets(benchmark::State& state) {
    const Room room;
    for (auto _ : state) {
        auto result = literal_pull::findPullTargets(room.map, kMid - 1, kMid, kMid, kMid);
        benchmark::DoNotOptimize(result.markers.data());
    }
}
BENCHMARK(literalPullTargets)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
