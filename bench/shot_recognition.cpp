// The smart recognition of the screenshot tool on a 30 x 20 grid of 32-pixel
// cells: one confirming click for each of six sample cells, each compared
// with every cell still unconfirmed, as the window runs it.
#include <benchmark/benchmark.h>

#include "editor/shot_recognition.h"
#include "platform/canvas.h"

namespace {

constexpr int kCols = 30, kRows = 20, kCell = 32;

// Six kinds of cell, each with a pattern of its own and a little noise.
std::string cellPicture(int kind, int variant) {
    pic::Canvas c(kCell, kCell);
    c.setBackColour(0x303030 + kind * 0x181008);
    c.clear();
    c.fillRect(4 + kind, 4, 10 + 2 * kind, 12, 0xE0C020 - kind * 0x201000);
    c.fillRect(variant % kCell, (variant * 7) % kCell, 1, 1, 0xFFFFFF);
    return c.toBmpBytes();
}

void BM_RecogniseGrid(benchmark::State& state) {
    rt::Array2<std::string> pictures(kRows, kCols);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) pictures(r, c) = cellPicture((r * 7 + c * 3) % 6, r * kCols + c);
    const char* symbols[] = {"#", "$", "*", ".", "@", "+"};
    for (auto _ : state) {
        rt::Array2<std::string> confirmed(kRows, kCols);
        int taken = 0;
        for (int kind = 0; kind < 6; ++kind) {
            const std::string sample = cellPicture(kind, 0);
            taken += static_cast<int>(recogniseSimilarCells(confirmed, pictures, kRows, kCols, sample, symbols[kind],
                                                            kCell, kCell, 10, 90)
                                          .size());
        }
        benchmark::DoNotOptimize(taken);
        if (taken != kRows * kCols) state.SkipWithError("not every cell was recognised");
    }
}
BENCHMARK(BM_RecogniseGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
