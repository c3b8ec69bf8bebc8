// Reading a JPEG at the picture limits (8192 x 4096): the progressive files
// libjpeg's progression writes (4:2:0 at its default quality, a sky of few
// AC coefficients and a picture of fine detail; CMYK, the most blocks a
// picture within the limits has), sequential twins for comparison, and the
// sky and the CMYK picture with their last refinement repeated to 900
// scans, which the reader refuses once the scans ask for more work than the
// picture's blocks allow: what refusing them costs; and pictures of noise.
#include <benchmark/benchmark.h>

#include <QRgb>

#include <string>

#include "platform/canvas.h"
#include "support/picture_files.h"

namespace {

using testing_support::JpegLayout;

constexpr int kWidth = pic::kMaxPictureEdge;
constexpr int kHeight = static_cast<int>(pic::kMaxPicturePixels / pic::kMaxPictureEdge);

const JpegLayout kProgressive{.progressive = true, .quality = 75, .subsampled = true};
const JpegLayout kSequential{.quality = 75, .subsampled = true};
const JpegLayout kCmyk{.space = JpegLayout::Cmyk, .progressive = true, .quality = 75};

// With `repeated`, libjpeg's last scan (the last bit of the luma, or of the
// black) spliced in again until the file has 900 scans.
void BM_ReadJpegAtTheLimits(benchmark::State& state, const JpegLayout& layout, QRgb (*colourAt)(int, int), bool repeated) {
    std::string bytes = testing_support::jpegFile(kWidth, kHeight, colourAt, layout);
    if (repeated) {
        const int written = layout.space == JpegLayout::Cmyk ? 18 : 10;
        bytes = testing_support::jpegRepeatingScan(bytes, written - 1, 900 - written);
    }
    for (auto _ : state)
        if (pic::Picture::fromBytes(bytes).empty() != repeated) state.SkipWithError("read otherwise than expected");
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KB");
}
#define READ_JPEG(name, ...)                                                  \
    BENCHMARK_CAPTURE(BM_ReadJpegAtTheLimits, name, __VA_ARGS__)              \
        ->Unit(benchmark::kMillisecond)                                       \
        ->MeasureProcessCPUTime()                                             \
        ->Iterations(3)
READ_JPEG(sky_progressive, kProgressive, testing_support::skyColour, false);
READ_JPEG(sky_sequential, kSequential, testing_support::skyColour, false);
READ_JPEG(detail_progressive, kProgressive, testing_support::detailColour, false);
READ_JPEG(detail_sequential, kSequential, testing_support::detailColour, false);
READ_JPEG(cmyk_progressive, kCmyk, testing_support::skyColour, false);
READ_JPEG(sky_last_refinement_to_900_scans, kProgressive, testing_support::skyColour, true);
READ_JPEG(cmyk_last_refinement_to_900_scans, kCmyk, testing_support::skyColour, true);

// Decoding the coded data by its bytes: noise at quality 100 (some 100 MB at
// the limits), Huffman-coded, which reads, and arithmetic-coded, which the
// reader refuses after the coded bytes about three seconds decode.
void BM_ReadNoiseAtTheLimits(benchmark::State& state, const JpegLayout& layout, bool refused) {
    const std::string bytes = testing_support::jpegFile(kWidth, kHeight, testing_support::noiseColour, layout);
    for (auto _ : state)
        if (pic::Picture::fromBytes(bytes).empty() != refused) state.SkipWithError("read otherwise than expected");
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KB");
}
const JpegLayout kNoiseHuffman{.progressive = true, .quality = 100};
const JpegLayout kNoiseArithmetic{.quality = 100, .arithmetic = true};
BENCHMARK_CAPTURE(BM_ReadNoiseAtTheLimits, huffman_progressive, kNoiseHuffman, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadNoiseAtTheLimits, arithmetic_refused, kNoiseArithmetic, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
