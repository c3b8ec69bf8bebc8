// The full sprite rebuild of a large level (plain and joined walls), the
// paint pass of gameArea that shows it (rendered into a capture), and one box move.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "display/display_state.h"
#include "root/startup.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "window_main.h"

namespace {

// Starts the program once per process. Later calls return at once, so only the first call's size
// counts, and the benchmarks share one board and one set of sprites.
void bootWithBoard(int rows, int cols) {
    static bool booted = false;
    if (booted) return;
    booted = true;
    auto dir = std::filesystem::temp_directory_path() / "tovik-bench-sprites";
    std::filesystem::create_directories(dir);
    files::setRunDirNative(dir.string());
    pic::Canvas skinPicture(96, 96);
    // Sixteen tiles of 24 pixels fill the 96 x 96 picture row by row; i = 5 lands at x 24, y 24.
    for (int i = 0; i < 16; ++i) skinPicture.fillRect((i % 4) * 24, (i / 4) * 24, 24, 24, 0x101010 * (i + 1));
    files::writeBytesAtomic(files::runDir() + "\\bench.bmp", skinPicture.toBmpBytes());
    // Answers every message box at once, so startup cannot wait for a click.
    ui::setMessageBoxHook([](const ui::MessageBoxCall&) { return ui::Answer::Ok; });
    startProgram();
    ui::showWindow(G().mainWindow);
    ui::activateWindow(G().mainWindow);
    auto& a = G().app;
    a.board = core::Board(rows, cols);
    // Walls on the rim and on every third cell inside, boxes and goals between.
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            bool rim = r == 1 || c == 1 || r == rows || c == cols;
            // A wall stands wherever r or c is a multiple of 3. Elsewhere the sum decides: (4, 5)
            // has 9 % 4 = 1 and becomes a goal.
            a.board.set(r, c, rim || (r * c) % 3 == 0 ? kWall : (r + c) % 4 == 0 ? kBox : (r + c) % 4 == 1 ? kGoal : kFloor);
            a.board.setInside(r, c, a.board(r, c) != kWall);
        }
    }
    // The rule above puts a box on (2, 2), so the player is set after the loop.
    a.board.set(2, 2, kPlayer);
    loadSkin(files::runDir() + "\\bench.bmp");
}

void BM_RebuildBoard(benchmark::State& state) {
    bootWithBoard(101, 101);
    G().display.levelFitsWindow = static_cast<int>(state.range(0));
    for (auto _ : state) drawCurrentBoard();
    state.counters["sprites"] = anim::objectCount(gameAreaBox());
}
BENCHMARK(BM_RebuildBoard)->Arg(0)->Arg(1)->ArgNames({"joined"})->Unit(benchmark::kMillisecond);

void BM_PaintBoard(benchmark::State& state) {
    bootWithBoard(101, 101);
    // The flag is shared, and the rebuild benchmark may have left it at 1.
    G().display.levelFitsWindow = 0;
    drawCurrentBoard();
    for (auto _ : state) benchmark::DoNotOptimize(anim::capture(gameAreaBox()));
}
BENCHMARK(BM_PaintBoard)->Unit(benchmark::kMillisecond);

void BM_PaintEmptyBox(benchmark::State& state) {
    bootWithBoard(101, 101);
    // The cost of a capture without sprites, to be compared with BM_PaintBoard.
    anim::destroyAll(gameAreaBox());
    for (auto _ : state) benchmark::DoNotOptimize(anim::capture(gameAreaBox()));
}
BENCHMARK(BM_PaintEmptyBox)->Unit(benchmark::kMillisecond);

void BM_MoveOneBox(benchmark::State& state) {
    bootWithBoard(101, 101);
    // Draws the board again, since the empty-box benchmark may have destroyed its sprites.
    drawCurrentBoard();
    for (auto _ : state) {
        // Clearing the cell first keeps box sprites from piling up over the iterations.
        destroyTaggedSprites(3, 3);
        placeBoxSprite(3, 3, false, 0);
    }
}
BENCHMARK(BM_MoveOneBox)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
