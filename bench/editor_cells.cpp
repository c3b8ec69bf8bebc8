// A click of the level editor on a grid of 100 x 100 cells (about 5,000
// sprites in editArea): the cell's sprite is found by its tag through the
// animation box's tag index, and the index look-up alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "display/display_state.h"
#include "root/startup.h"
#include "display/sprites.h"
#include "editor/editor_entry.h"
#include "editor/editor_view.h"
#include "platform/anim_box.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "window_main.h"

namespace {

void bootIntoEditor() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    auto dir = std::filesystem::temp_directory_path() / "tovik-bench-editor";
    std::filesystem::create_directories(dir);
    files::setRunDirNative(dir.string());
    ui::setMessageBoxHook([](const ui::MessageBoxCall&) { return ui::Answer::Ok; });
    startProgram();
    ui::showWindow(G().mainWindow);
    ui::activateWindow(G().mainWindow);
    auto& a = G().app;
    a.board = core::Board(100, 100);
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 100; ++c) {
            const bool rim = r == 1 || c == 1 || r == 100 || c == 100;
            a.board.set(r, c, rim || (r * c) % 3 == 0 ? kWall : (r + c) % 4 == 0 ? kBox : kFloor);
        }
    a.board.set(2, 2, kPlayer);
    if (G().display.cellSize <= 0) G().display.cellSize = 24;
    enterLevelEditor();
}

void BM_EditorClickOnLargeGrid(benchmark::State& state) {
    bootIntoEditor();
    const int cs = G().display.cellSize;
    const int x = 49 * cs + 1, y = 50 * cs + 1;  // cell (51, 50)
    int tool = 0;
    for (auto _ : state) {
        // Wall and erase in turn: a sprite goes or comes every click.
        tool = tool == 6 ? 0 : 6;
        onEditToolbarClick(tool == 6 ? 6 : 12);
        onEditAreaLeftDown(x, y);
        onEditAreaLeftUp(x, y);
    }
    state.counters["sprites"] = anim::objectCount(editAreaBox());
}
BENCHMARK(BM_EditorClickOnLargeGrid)->Unit(benchmark::kMicrosecond);

void BM_FindSpriteByTag(benchmark::State& state) {
    bootIntoEditor();
    const std::string tag = cellTag(99, 99);
    for (auto _ : state) benchmark::DoNotOptimize(anim::findTagged(editAreaBox(), tag));
}
BENCHMARK(BM_FindSpriteByTag)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
