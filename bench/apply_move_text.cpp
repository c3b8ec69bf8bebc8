// The instant executor on the largest board a level may have (101 x 101),
// with texts of 10,000 to 100,000 letters: a walk round the board's inside,
// over and over. The time must grow linearly with the text and stay well
// under a second at 100,000 letters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "play/play_state.h"
#include "playback/executors.h"
#include "platform/runtime.h"
#include "playback/playback_state.h"
#include "root/globals.h"

namespace {

constexpr int kSide = 101;

// Walls round the edge, floor inside, the player in the top left corner of
// the inside and one box on a goal in the middle, out of the walk's way.
void putLargeLevel() {
    auto& a = G().app;
    a.board = core::Board(kSide, kSide);
    for (int r = 1; r <= kSide; ++r)
        for (int c = 1; c <= kSide; ++c) a.board.set(r, c, (r == 1 || c == 1 || r == kSide || c == kSide) ? kWall : kFloor);
    a.board.set(51, 51, kBoxOnGoal);
    a.board.set(2, 2, kPlayer);
    a.board.numberBoxes();
    auto& p = G().play;
    p.history() = core::History();
    p.stepIsNew = 1;
}

std::string walkText(long letters) {
    const int inside = kSide - 3;  // steps from one inner corner to the next
    std::string loop = std::string(inside, 'r') + std::string(inside, 'd') + std::string(inside, 'l') +
                       std::string(inside, 'u');
    std::string text;
    while (static_cast<long>(text.size()) < letters) text += loop;
    text.resize(static_cast<std::size_t>(letters));
    return text;
}

void BM_ApplyMoveText(benchmark::State& state) {
    const std::string text = walkText(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        putLargeLevel();
        auto& pb = G().playback;
        G().app.playbackActive = 1;
        pb.playbackText = pb.playbackCopy = text;
        pb.playbackLength = static_cast<int>(text.size());
        pb.playbackPos = 1;
        state.ResumeTiming();
        applyMoveText(pb.playbackCopy);
    }
    if (G().play.moveCount != state.range(0)) state.SkipWithError("the walk did not run to its end");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ApplyMoveText)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    rt::start(qtArgc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    freeGlobals();
    return 0;
}
