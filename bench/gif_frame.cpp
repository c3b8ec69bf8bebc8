// One recording frame: a game area picture encoded as a GIF file, the work
// of every recorded tick. Pictures of a skin's few colours take the exact
// palette; a photograph-like picture needs the quantizer. A frame of a
// large level (900 x 600) should stay far below a tick of the fast speed.
// BM_ConverterFrame is the other way of making a frame, for comparison: the
// picture saved as a BMP file and one converter process ("convert" on the
// search path) turning it into the GIF; it is skipped without one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

void BM_WriteFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 2 / 3;
    const pic::Picture p = makePicture(w, h, state.range(1) != 0);
    const std::string path = files::fromNative((std::filesystem::temp_directory_path() / "bench_frame.gif").string());
    for (auto _ : state) benchmark::DoNotOptimize(gif::writeFrame(p, path));
    files::removeFile(path);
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
    const auto folder = std::filesystem::temp_directory_path();
    const std::string bmp = (folder / "bench_frame.bmp").string(), out = (folder / "bench_frame_c.gif").string();
    for (auto _ : state) {
        files::writeBytes(files::fromNative(bmp), p.toBmpBytes());
        benchmark::DoNotOptimize(proc::run(converter, {bmp, out}, files::fromNative(folder.string())).exitCode);
    }
    files::removeFile(files::fromNative(bmp));
    files::removeFile(files::fromNative(out));
}
BENCHMARK(BM_ConverterFrame)->Args({300, 0})->Args({900, 0})->Args({300, 1})->Args({900, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
