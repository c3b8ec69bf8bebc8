// Opening a large collection against reading its bytes, and loading the
// largest board a level may have.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "bench_levels.h"
#include "app/level_text.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "root/globals.h"

namespace {

std::string g_bigPath;   // 10,000 levels
std::string g_widePath;  // one level of 101 x 101
std::size_t g_bigSize = 0;
int g_messages = 0;  // a message box means a level was refused: no figure then

// A 9 x 10 level with its key lines, about 300 bytes.
std::string oneLevel(int n) {
    return benchLevelBoard() +
           "Title: level " +
           std::to_string(n) +
           "\r\n"
           "Author: someone\r\n"
           "Solution (123/45): uuLLddRRuuLLddRRuuLLddRRuuLLddRRuullddrruuLLddRRuuLLddRRuuLLddRRuuLLddRRuullddrr"
           "uuLLddRRuuLLddRRuuLLddRRuuLLddRRuullddrr\r\n"
           "\r\n";
}

std::string wideLevel() {
    std::string s(101, '#');
    s += "\r\n";
    for (int r = 2; r <= 100; ++r) {
        std::string row(101, ' ');
        row.front() = row.back() = '#';
        if (r % 3 == 0)
            for (int c = 3; c < 97; c += 4) row[static_cast<std::size_t>(c)] = '$', row[static_cast<std::size_t>(c + 1)] = '.';
        if (r == 50) row[50] = '@';
        s += row + "\r\n";
    }
    s += std::string(101, '#') + "\r\n";
    return s;
}

void setUp() {
    static std::string argv0 = "bench";
    static char* argv[] = {argv0.data(), nullptr};
    static int argc = 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rt::start(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "tovik-bench-collection";
    std::filesystem::create_directories(dir);
    files::setRunDirNative(dir.string());
    std::string big;
    for (int i = 1; i <= 10000; ++i) big += oneLevel(i);
    g_bigSize = big.size();
    g_bigPath = files::runDir() + "\\big.txt";
    g_widePath = files::runDir() + "\\wide.txt";
    files::writeBytesAtomic(g_bigPath, big);
    files::writeBytesAtomic(g_widePath, wideLevel());
    files::writeBytesAtomic(files::runDir() + "\\qv.txz", wideLevel());
    ui::setMessageBoxHook([](const ui::MessageBoxCall&) {
        ++g_messages;
        return ui::Answer::Ok;
    });
    initGlobals();
}

void BM_ReadFileBytes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(files::readBytes(g_bigPath));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bigSize));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

// The measure an opening is held to: one sized read, every line kept as a
// view of the bytes read.
void BM_ReadFileLinesAsViews(benchmark::State& state) {
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        const std::optional<std::string> bytes = files::readBytes(g_bigPath);
        lines.clear();
        std::string_view rest = *bytes;
        for (std::size_t nl; (nl = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(nl + 1))
            lines.push_back(rest.substr(0, nl > 0 && rest[nl - 1] == '\r' ? nl - 1 : nl));
        if (!rest.empty()) lines.push_back(rest);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bigSize));
}
BENCHMARK(BM_ReadFileLinesAsViews)->Unit(benchmark::kMillisecond);

// The same file read through a stream iterator, byte by byte: what
// files::readBytes must stay well ahead of.
void BM_ReadFileByStreamIterator(benchmark::State& state) {
    const std::string native = files::toNative(g_bigPath);
    for (auto _ : state) {
        std::ifstream in(native, std::ios::binary);
        benchmark::DoNotOptimize(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bigSize));
}
BENCHMARK(BM_ReadFileByStreamIterator)->Unit(benchmark::kMillisecond);

void BM_ParseCollection(benchmark::State& state) {
    const std::string bytes = *files::readBytes(g_bigPath);
    for (auto _ : state) {
        CollectionText c = parseCollection(bytes, true);
        benchmark::DoNotOptimize(c.levelCount);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bigSize));
}
BENCHMARK(BM_ParseCollection)->Unit(benchmark::kMillisecond);

// Finding the levels alone, in bytes already read.
void BM_CountLevels(benchmark::State& state) {
    const std::string bytes = *files::readBytes(g_bigPath);
    for (auto _ : state) benchmark::DoNotOptimize(countLevels(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bigSize));
}
BENCHMARK(BM_CountLevels)->Unit(benchmark::kMillisecond);

// The whole command: read, both passes, the level set replaced, level 1 loaded.
void BM_OpenCollection(benchmark::State& state) {
    for (auto _ : state) {
        openCollection(g_bigPath);
        if (G().app.levelCount != 10000 || g_messages) state.SkipWithError("collection not opened");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bigSize));
}
BENCHMARK(BM_OpenCollection)->Unit(benchmark::kMillisecond);

// The heap an open collection holds, against the file's size: the one-level
// file is opened first, so what the big one adds is its own.
void BM_OpenCollectionMemory(benchmark::State& state) {
    double ratio = 0;
    for (auto _ : state) {
        openCollection(g_widePath);
        const std::size_t before = mallinfo2().uordblks;
        openCollection(g_bigPath);
        if (G().app.levelCount != 10000 || g_messages) state.SkipWithError("collection not opened");
        ratio = static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(g_bigSize);
    }
    state.counters["heap_per_file_byte"] = ratio;
}
BENCHMARK(BM_OpenCollectionMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadLevel101x101(benchmark::State& state) {
    openCollection(g_widePath);
    if (G().app.boardRows != 101 || G().app.boardCols != 101 || g_messages) state.SkipWithError("level not loaded");
    for (auto _ : state) loadLevel(1);
    if (g_messages) state.SkipWithError("level refused");
}
BENCHMARK(BM_LoadLevel101x101)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    freeGlobals();
    return 0;
}
