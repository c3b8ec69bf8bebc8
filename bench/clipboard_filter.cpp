// The web filter of copied texts against the read of the same text as a
// collection: a level file of about 5 MB copied whole, and a page of as many
// levels one paragraph per row and apart by margins alone, which is one run
// of some 400,000 rows; the same for levels drawn with rows beyond the room
// of their player; and a level file of 5 MB shaped like a published
// collection, against opening it with every board read.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/clipboard_levels.h"
#include "app/level_text.h"
#include "bench_levels.h"
#include "core/board.h"
#include "support/drawn_levels.h"
#include "support/published_levels.h"

namespace {

constexpr std::size_t kCopySize = 5 * 1000 * 1000;

// Levels with their titles and an empty line after each, as a level file has
// them.
const std::string& levelFile() {
    static const std::string text = [] {
        std::string s;
        for (int n = 1; s.size() < kCopySize; ++n) s += benchLevelBoard() + "Title: level " + std::to_string(n) + "\r\n\r\n";
        return s;
    }();
    return text;
}

// The same boards, each row followed by an empty line and nothing between
// the levels.
const std::string& oneParagraphPerRow() {
    static const std::string text = [] {
        const std::string board = benchLevelBoard();
        std::string spaced;
        for (std::size_t at = 0; at < board.size();) {
            const std::size_t end = board.find("\r\n", at) + 2;
            spaced += board.substr(at, end - at) + "\r\n";
            at = end;
        }
        std::string s;
        while (s.size() < kCopySize) s += spaced;
        return s;
    }();
    return text;
}

// The rows as CR LF lines, each followed by `gap` more line breaks.
std::string linesOf(const std::vector<std::string>& rows, int gap) {
    std::string s;
    for (const auto& r : rows) {
        s += r + "\r\n";
        for (int i = 0; i < gap; ++i) s += "\r\n";
    }
    return s;
}

std::string repeatedToCopySize(const std::string& piece) {
    std::string s;
    while (s.size() < kCopySize) s += piece;
    return s;
}

// A level file whose levels are drawn beyond their rooms (stubs, tips, rooms
// the player cannot reach), and the same levels one paragraph per row with
// nothing between them, one run of some 300,000 rows.
const std::string& drawnLevelFile() {
    static const std::string text = repeatedToCopySize(linesOf(testing_support::drawnLevelFile(), 0));
    return text;
}
const std::string& drawnLevelsOneParagraphPerRow() {
    static const std::string text = [] {
        std::vector<std::string> rows;
        for (const auto& level : testing_support::drawnLevels()) rows.insert(rows.end(), level.rows.begin(), level.rows.end());
        return repeatedToCopySize(linesOf(rows, 1));
    }();
    return text;
}

// Levels drawn as published collections draw them (thick walls, frames of
// boxes on goals, tips, stubs, letters over them), each under a "; N" line
// and over its "Solution:" line, apart by empty lines.
const std::string& publishedLevelFile() {
    static const std::string text = [] {
        using testing_support::PublishedLevelMaker;
        PublishedLevelMaker maker(3);
        std::vector<std::vector<std::string>> levels;
        for (std::size_t size = 0; size < kCopySize;) {
            levels.push_back(maker.level());
            for (const auto& row : levels.back()) size += row.size() + 2;
            size += 30;
        }
        return linesOf(PublishedLevelMaker::file(levels, PublishedLevelMaker::Apart::Both), 0);
    }();
    return text;
}

std::string trailer(int) { return "end"; }

void BM_OpenAsCollection(benchmark::State& state) {
    const std::string& text = levelFile();
    for (auto _ : state) benchmark::DoNotOptimize(parseCollection(text, true).levelCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_OpenAsCollection)->Unit(benchmark::kMillisecond);

// What opening a file costs when every board of it is read, as the game
// reads a level: the measure the filter of the same file is held to.
void BM_OpenWithEveryBoard(benchmark::State& state) {
    const std::string& text = state.range(0) == 0 ? levelFile() : publishedLevelFile();
    for (auto _ : state) {
        const CollectionText opened = parseCollection(text, true);
        for (int n = 1; n <= opened.levelCount; ++n)
            benchmark::DoNotOptimize(core::boardFromLevelLines(opened.levelLines.lineViews(n)).problem);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// 0: a level file; 4: a level file shaped like a published collection.
BENCHMARK(BM_OpenWithEveryBoard)->Arg(0)->Arg(4)->ArgName("copy")->Unit(benchmark::kMillisecond);

void BM_FilterCopiedLevels(benchmark::State& state) {
    const std::string& text = state.range(0) == 0   ? levelFile()
                              : state.range(0) == 1 ? oneParagraphPerRow()
                              : state.range(0) == 2 ? drawnLevelFile()
                              : state.range(0) == 3 ? drawnLevelsOneParagraphPerRow()
                                                    : publishedLevelFile();
    std::size_t levels = 0;
    for (auto _ : state) {
        const std::string out = filterClipboardLevelRuns(text, trailer);
        levels = static_cast<std::size_t>(countLevels(out));
        benchmark::DoNotOptimize(levels);
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// 0: a level file; 1: one paragraph per row; 2: a file of levels drawn beyond
// their rooms; 3: those one paragraph per row; 4: a level file shaped like a
// published collection.
BENCHMARK(BM_FilterCopiedLevels)->DenseRange(0, 4)->ArgName("copy")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
