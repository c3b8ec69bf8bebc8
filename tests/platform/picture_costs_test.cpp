// What reading a picture from outside costs: processor time that follows
// the file's bytes and its pixels, never the lengths its runs declare. Time
// is measured as this thread's processor time, never the clock.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QImage>

#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace {

// The processor time this thread has used, in seconds.
double threadProcessorSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_THREAD, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

constexpr QRgb kRleColours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)};

// A run-length BMP of `width` x `height` (width at most 255) whose every
// row is one run of colour 1 or 2 (row by row) and then `extraRuns` runs of
// 255 pixels of colour 3 past the row's end, which no pixel shows.
std::string rleWithRunsPastTheRow(int bits, int width, int height, int extraRuns) {
    const auto pair = [bits](int index) { return static_cast<char>(bits == 4 ? index << 4 | index : index); };
    std::string pixels;
    for (int row = 0; row < height; ++row) {
        pixels += static_cast<char>(width);
        pixels += pair(1 + row % 2);
        for (int i = 0; i < extraRuns; ++i) {
            pixels += '\xFF';
            pixels += pair(3);
        }
        if (row + 1 < height) pixels += std::string("\0\0", 2);
    }
    pixels += std::string("\0\1", 2);
    std::string file = "BM";
    const std::uint32_t offset = 14 + 40 + 4 * 4;
    put(file, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    put(file, 0, 4);
    put(file, offset, 4);
    put(file, 40, 4);
    put(file, static_cast<std::uint32_t>(width), 4);
    put(file, static_cast<std::uint32_t>(height), 4);
    put(file, 1, 2);
    put(file, static_cast<std::uint32_t>(bits), 2);
    put(file, bits == 4 ? 2 : 1, 4);
    put(file, static_cast<std::uint32_t>(pixels.size()), 4);
    put(file, 0, 4);  // resolution
    put(file, 0, 4);
    put(file, 4, 4);
    put(file, 0, 4);
    for (const QRgb c : kRleColours) put(file, c & 0xFFFFFF, 4);
    return file + pixels;
}

}  // namespace

// Run-length pixels name a run's length in one byte, whatever room the row
// has left: a run past the row's end paints nothing, and costs nothing. A
// file of a few megabytes of such runs is read in far less than the second
// it took to walk them pixel by pixel, and reads as the pixels it shows.
TEST(PictureCosts, RunsPastTheRowsEndCostNothing) {
    const struct {
        const char* name;
        int bits, width, height, extraRuns;
    } cases[] = {
        {"RLE8, one pixel", 8, 1, 1, 1'900'000},
        {"RLE4, one pixel", 4, 1, 1, 1'900'000},
        {"RLE8, 40 x 30", 8, 40, 30, 60'000},
        {"RLE4, 40 x 30", 4, 40, 30, 60'000},
    };
    // A walk over every pixel the runs name takes more than a second for
    // each; a read that follows the bytes takes a few thousandths (a few
    // hundredths under the sanitizers).
    constexpr double kBoundSeconds = 0.25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = rleWithRunsPastTheRow(c.bits, c.width, c.height, c.extraRuns);
        ASSERT_LT(bytes.size(), std::size_t{4000000});
        const double start = threadProcessorSeconds();
        const pic::Picture p = pic::Picture::fromBytes(bytes);
        const bmp::Bitmap b = bmp::loadBitmapBytes(bytes);
        const double used = threadProcessorSeconds() - start;
        EXPECT_LT(used, kBoundSeconds);
        ASSERT_EQ(p.width(), c.width);
        ASSERT_EQ(p.height(), c.height);
        EXPECT_TRUE(b.picture.samePixels(p)) << "the bitmap reader reads the same";
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int row = c.height - 1 - y;  // rows are stored bottom-up
                ASSERT_EQ(p.pixel(x, y), static_cast<int>(kRleColours[1 + row % 2] & 0xFFFFFF)) << x << "," << y;
            }
    }
}
