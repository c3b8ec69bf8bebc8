// One recording frame: a game area picture encoded as a GIF file, the work
// of every recorded tick. Pictures of a skin's few colours take the exact
// palette; a photograph-like picture needs the quantizer. A frame of a
// large level (900 x 600) should stay far below a tick of the fast speed.
// BM_ConverterFrame is the other way of making a frame, for comparison: the
// picture saved as a BMP file and one converter process ("convert" on the
// search path) turning it into the GIF; it is skipped without one.
// Both write every frame to a new file, as a recording does (10000.gif,
// 10001.gif, ...): writing one file over and over would time the file
// system's wait for the last write of it to reach the disk (ext4 flushes a
// file truncated and written again when it is closed), which no recording
// meets. The frames are deleted, untimed, every few hundred.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/gif.h"
#include "platform/process.h"

namespace {

pic::Picture makePicture(int w, int h, bool manyColours) {
    pic::Canvas c(w, h);
    for (int y = 0; y < h; y += 30)
        for (int x = 0; x < w; x += 30) {
            const int rgb = manyColours ? ((x * 7 + y * 13) * 2654435761u) & 0xFFFFFF : ((x / 30 + y / 30) % 6) * 0x202020;
            c.fillRect(x, y, 30, 30, rgb);
            if (manyColours) c.fillRect(x + 5, y + 5, 20, 20, (rgb ^ 0x5A5A5A) & 0xFFFFFF);
        }
    return c.picture();
}

// A fresh folder of numbered frame files, emptied outside the timing.
class FrameFolder {
public:
    FrameFolder() : folder_(std::filesystem::temp_directory_path() / ("tovik_bench_gif_" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(folder_);
    }
    ~FrameFolder() { std::filesystem::remove_all(folder_); }
    // The game path of the next frame's file with this extension.
    std::string next(benchmark::State& state, const std::string& extension) {
        if (count_ == kKept) {
            state.PauseTiming();
            std::filesystem::remove_all(folder_);
            std::filesystem::create_directories(folder_);
            count_ = 0;
            state.ResumeTiming();
        }
        return files::fromNative((folder_ / (std::to_string(10000 + count_++) + extension)).string());
    }
    std::string gamePath() const { return files::fromNative(folder_.string()); }

private:
    static constexpr int kKept = 300;
    std::filesystem::path folder_;
    int count_ = 0;
};

void BM_WriteFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 2 / 3;
    const pic::Picture p = makePicture(w, h, state.range(1) != 0);
    FrameFolder frames;
    for (auto _ : state) benchmark::DoNotOptimize(gif::writeFrame(p, frames.next(state, ".gif")));
}
BENCHMARK(BM_WriteFrame)->Args({300, 0})->Args({900, 0})->Args({300, 1})->Args({900, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConverterFrame(benchmark::State& state) {
    const std::string converter = proc::findProgram("convert");
    if (converter.empty()) {
        state.SkipWithError("no converter on the search path");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = w * 2 / 3;
    const pic::Picture p = makePicture(w, h, state.range(1) != 0);
    FrameFolder frames;
    for (auto _ : state) {
        const std::string bmp = frames.next(state, ".bmp");
        const std::string gif = bmp.substr(0, bmp.size() - 4) + ".gif";
        files::writeBytesAtomic(bmp, p.toBmpBytes());
        benchmark::DoNotOptimize(proc::run(converter, {files::toNative(bmp), files::toNative(gif)}, frames.gamePath()).exitCode);
    }
}
BENCHMARK(BM_ConverterFrame)->Args({300, 0})->Args({900, 0})->Args({300, 1})->Args({900, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
