// A long timed playback at the fastest speed (1 ms a move) on a small level
// and on a 101 x 101 level, through the real window: steps a second, with a
// check that the board and the history end as the moves say.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "play/play_state.h"
#include "root/startup.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "window_main.h"
#include "playback/playback.h"

namespace {

// A room of the given size with the player at (2,2) and a box at (2,4); the
// cycle pushes the box right, walks round it, pushes it back and returns:
// 12 steps, 2 pushes, the board as it was.
const std::string kCycle = "rRdrruLdlllu";
constexpr int kCycles = 250;

std::string roomLevel(int rows, int cols) {
    std::string text;
    for (int r = 1; r <= rows; ++r) {
        std::string line(static_cast<std::size_t>(cols), ' ');
        for (int c = 1; c <= cols; ++c) {
            const bool rim = r == 1 || c == 1 || r == rows || c == cols;
            char ch = rim ? '#' : ' ';
            if (r == 2 && c == 2) ch = '@';
            if (r == 2 && c == 4) ch = '$';
            if (r == 4 && c == 2) ch = '.';
            line[static_cast<std::size_t>(c - 1)] = ch;
        }
        text += line + "\r\n";
    }
    return text;
}

std::string g_levelOnBoard;

void bootWithLevel(int rows, int cols) {
    static bool booted = false;
    const std::string level = roomLevel(rows, cols);
    if (!booted) {
        booted = true;
        auto dir = std::filesystem::temp_directory_path() / "tovik-bench-timed";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        files::setRunDirNative(dir.string());
        files::writeBytesAtomic(files::runDir() + "\\qv.txz", level);
        ui::setMessageBoxHook([](const ui::MessageBoxCall&) { return ui::Answer::Ok; });
        startProgram();
        ui::showWindow(G().mainWindow);
        ui::activateWindow(G().mainWindow);
        rt::processEvents();
        g_levelOnBoard = level;
    }
    if (g_levelOnBoard != level) {
        files::writeBytesAtomic(files::runDir() + "\\room.txt", level);
        openCollection(files::runDir() + "\\room.txt");
        g_levelOnBoard = level;
    }
}

// The process's resident memory with this level on the board.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::string boardRows() {
    const auto& a = G().app;
    std::string s;
    for (int r = 1; r <= a.boardRows; ++r)
        for (int c = 1; c <= a.boardCols; ++c) s += static_cast<char>('0' + a.board(r, c));
    return s;
}

void BM_TimedPlaybackAtOneMillisecond(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    bootWithLevel(size, size);
    std::string moves;
    for (int i = 0; i < kCycles; ++i) moves += kCycle;
    long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadLevel(1);
        const std::string before = boardRows();
        rt::processEvents();
        state.ResumeTiming();
        startPlayback(moves, false, false, 1);
        while (G().app.playbackActive == 1) rt::processEvents();
        state.PauseTiming();
        const auto& p = G().play;
        const std::string history(p.moves());
        if (p.moveCount != static_cast<int>(moves.size()) || p.pushCount != 2 * kCycles || boardRows() != before ||
            history != moves)
            state.SkipWithError("the playback did not end on the board and history its moves give");
        steps += p.moveCount;
        state.ResumeTiming();
    }
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_TimedPlaybackAtOneMillisecond)->Arg(10)->Arg(101)->ArgNames({"size"})->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
