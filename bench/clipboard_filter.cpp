// The web filter of copied texts against the read of the same text as a
// collection: a level file of about 5 MB copied whole, and a page of as many
// levels one paragraph per row and apart by margins alone, which is one run
// of some 400,000 rows; the same for levels drawn with rows beyond the room
// of their player; a level file of 5 MB shaped like a published collection,
// against opening it with every board read; and 5 MB of levels of 98 rows,
// each with a line of 100,000 cells right on it (a rule over it, a lone "#"
// and blanks over it, its last row padded with "-"), which no board may be
// sized by: the filter, the plain open and the preview's pictures of it
// against those of the level file, each with its peak memory.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "app/clipboard_levels.h"
#include "app/level_text.h"
#include "bench_levels.h"
#include "core/board.h"
#include "display/preview_window.h"
#include "peak_memory.h"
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

// Levels of 98 rows, each with a line of 100,000 cells right on it, in
// turn a rule of walls over it, a lone "#" and blanks over it, and its last
// row padded with "-"; apart by an empty line.
const std::string& wideLineFile() {
    static const std::string text = [] {
        constexpr std::size_t kWide = 100'000;
        std::vector<std::string> level = {"#####", "#@$.#"};
        level.insert(level.end(), 95, "#   #");
        level.push_back("#####");
        std::string s;
        for (int n = 0; s.size() < kCopySize; ++n) {
            std::vector<std::string> rows = level;
            if (n % 3 == 0) rows.insert(rows.begin(), std::string(kWide, '#'));
            else if (n % 3 == 1) rows.insert(rows.begin(), "#" + std::string(kWide, ' '));
            else rows.back() += std::string(kWide, '-');
            s += linesOf(rows, 0) + "\r\n";
        }
        return s;
    }();
    return text;
}

// 0: a level file; 1: one paragraph per row; 2: a file of levels drawn beyond
// their rooms; 3: those one paragraph per row; 4: a level file shaped like a
// published collection; 5: levels with a line of 100,000 cells on each.
const std::string& copyOf(int64_t n) {
    switch (n) {
    case 0: return levelFile();
    case 1: return oneParagraphPerRow();
    case 2: return drawnLevelFile();
    case 3: return drawnLevelsOneParagraphPerRow();
    case 4: return publishedLevelFile();
    default: return wideLineFile();
    }
}

std::string trailer(int) { return "end"; }

// Runs the work once more in a child process for its peak memory.
void reportPeak(benchmark::State& state, const std::function<void()>& work) {
    state.counters["peak_MB"] = peakMegabytesOf(work);
}

void BM_OpenAsCollection(benchmark::State& state) {
    const std::string& text = levelFile();
    for (auto _ : state) benchmark::DoNotOptimize(parseCollection(text, true).levelCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_OpenAsCollection)->Unit(benchmark::kMillisecond);

// What opening a file costs when every board of it is read, as the game
// reads a level: the measure the filter of the same file is held to.
void openWithEveryBoard(const std::string& text) {
    const CollectionText opened = parseCollection(text, true);
    for (int n = 1; n <= opened.levelCount; ++n)
        benchmark::DoNotOptimize(core::boardFromLevelLines(opened.levelLines.lineViews(n)).problem);
}

void BM_OpenWithEveryBoard(benchmark::State& state) {
    const std::string& text = copyOf(state.range(0));
    for (auto _ : state) openWithEveryBoard(text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    reportPeak(state, [&] { openWithEveryBoard(text); });
}
BENCHMARK(BM_OpenWithEveryBoard)->Arg(0)->Arg(4)->Arg(5)->ArgName("copy")->Unit(benchmark::kMillisecond);

// The preview's picture of every level of the opened text.
void previewEveryLevel(const std::string& text) {
    const CollectionText opened = parseCollection(text, false);
    for (int n = 1; n <= opened.levelCount; ++n)
        benchmark::DoNotOptimize(composeBoardThumbnail(opened.levelLines.lines(n), UntiledCharacter::Floor).width());
}

void BM_PreviewEveryLevel(benchmark::State& state) {
    const std::string& text = copyOf(state.range(0));
    for (auto _ : state) previewEveryLevel(text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    reportPeak(state, [&] { previewEveryLevel(text); });
}
BENCHMARK(BM_PreviewEveryLevel)->Arg(0)->Arg(5)->ArgName("copy")->Unit(benchmark::kMillisecond);

void BM_FilterCopiedLevels(benchmark::State& state) {
    const std::string& text = copyOf(state.range(0));
    std::size_t levels = 0;
    for (auto _ : state) {
        const std::string out = filterClipboardLevelRuns(text, trailer);
        levels = static_cast<std::size_t>(countLevels(out));
        benchmark::DoNotOptimize(levels);
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    reportPeak(state, [&] { benchmark::DoNotOptimize(filterClipboardLevelRuns(text, trailer).size()); });
}
BENCHMARK(BM_FilterCopiedLevels)->DenseRange(0, 5)->ArgName("copy")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
