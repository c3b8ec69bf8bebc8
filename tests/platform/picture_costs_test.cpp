// What reading a picture from outside costs: processor time and memory that
// follow the file's bytes and its pixels, never the lengths its runs, chunks
// or markers declare. Time is measured as this thread's processor time and
// memory as the process's peak resident size, never the clock.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QImage>

#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "support/memory_limit.h"
#include "support/picture_files.h"
#include "support/sanitizers.h"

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

namespace {

// The bytes of a PNG chunk, its check sum not computed (a chunk that claims
// more than the file holds never reaches it).
std::string chunkHeader(std::uint32_t length, const char* type) {
    std::string out;
    for (int i = 3; i >= 0; --i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
    return out + type;
}

QImage smallPicture() {
    QImage img(13, 11, QImage::Format_ARGB32);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) img.setPixel(x, y, qRgb(x * 19, y * 23, 255 - x * 9));
    return img;
}

}  // namespace

// A text chunk that declares 2^31 - 1 bytes in a file of a hundred: libpng
// would take a buffer of that length and clear it. The chunk is skipped
// through the bytes there are, whose end it declares beyond: before the
// pixels it swallows them, and the file is one cut short (refused, as libpng
// itself finds it when it reads the chunk); after the pixels nothing is read
// of it, and the picture is shown. Either way in little memory: under a
// limit far below two gigabytes the answer is the same, and no more than a
// few megabytes become resident.
TEST(PictureCosts, APngChunkDeclaringGigabytesCostsOnlyItsBytes) {
    const QImage source = smallPicture();
    const std::string png = testing_support::pngFile(source, {2, 8, false, false});
    const std::string whole = pic::Picture::fromBytes(png).toBmpBytes();
    ASSERT_FALSE(whole.empty());
    const std::size_t afterHeader = 8 + 25;         // the signature and IHDR
    const std::size_t beforeEnd = png.size() - 12;  // IEND
    const std::string text = chunkHeader(0x7FFFFFFF, "tEXt") + std::string("Comment\0made by a camera", 24);
    const struct {
        const char* name;
        std::string bytes;
        bool shown;
    } cases[] = {
        {"before the pixels", png.substr(0, afterHeader) + text + png.substr(afterHeader), false},
        {"after the pixels", png.substr(0, beforeEnd) + text + png.substr(beforeEnd), true},
        {"zTXt before the pixels", png.substr(0, afterHeader) + chunkHeader(0x7FFFFFFF, "zTXt") + "Comment" +
                                       png.substr(afterHeader), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 400u);
        pic::Picture p;
        pic::PictureSize declared;
        {
            const testing_support::MemoryLimit limit((std::size_t{64} << 20) * testing_support::kSanitizerMemoryFactor);
            p = pic::Picture::fromBytes(c.bytes);
            declared = pic::declaredSize(c.bytes);
        }
        if (c.shown) {
            EXPECT_EQ(p.toBmpBytes(), whole);
            EXPECT_EQ(declared.width, 13);
            EXPECT_EQ(declared.height, 11);
        } else {
            EXPECT_TRUE(p.empty()) << p.width() << " x " << p.height();
            EXPECT_EQ(declared.width, -1);
        }
        // With room for the gigabytes (held to a few, should a reader take them).
        const testing_support::MemoryLimit roomy((std::size_t{3} << 30) * testing_support::kSanitizerMemoryFactor);
        const std::size_t growth = testing_support::peakResidentGrowth([&] {
            EXPECT_EQ(pic::Picture::fromBytes(c.bytes).empty(), !c.shown);
            pic::declaredSize(c.bytes);
        });
        EXPECT_LT(growth, std::size_t{16} << 20) << growth / 1024 << " KB";
    }
}

// A JPEG larger than the limits is read at a reduced scale, but libjpeg
// keeps a progressive file's coefficients at full size: a small file that
// declares 40000 x 4000 pixels (5000 x 500 at 1/8) would take a gigabyte.
// It is refused within the memory of a picture inside the limits; a
// baseline one is read row by row and refused where its pixels end.
TEST(PictureCosts, AJpegReadAtAReducedScaleKeepsToTheMemoryOfThePictureLimits) {
    QImage small(64, 32, QImage::Format_ARGB32);
    small.fill(qRgb(200, 120, 40));
    for (const bool progressive : {true, false}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const std::string bytes = testing_support::jpegDeclaring(
            testing_support::jpegFile(small, {.progressive = progressive, .quality = 50}), 40000, 4000);
        const pic::PictureSize declared = pic::declaredSize(bytes);
        EXPECT_EQ(declared.width, 5000);
        EXPECT_EQ(declared.height, 500);
        const testing_support::MemoryLimit limit((std::size_t{3} << 29) * testing_support::kSanitizerMemoryFactor);
        const std::size_t growth =
            testing_support::peakResidentGrowth([&] { EXPECT_TRUE(pic::Picture::fromBytes(bytes).empty()); });
        EXPECT_LT(growth, std::size_t{300} << 20) << growth / 1024 << " KB";
    }
}

namespace {

using testing_support::detailColour;
using testing_support::JpegLayout;
using testing_support::skyColour;

// Each block of 8 x 8 pixels one grey: its AC coefficients are all 0, and a
// scan of an AC band is a few bytes.
QRgb blockGrey(int x, int y) {
    const int v = (x / 8 * 7 + y / 8 * 13) % 256;
    return qRgb(v, v, v);
}

}  // namespace

// A progressive JPEG may hold any number of scans, and libjpeg reads each one
// over every block of the components it names: a scan repeated that refines
// nothing, or one of a band the blocks leave empty, is a few bytes and a pass
// over the picture. A sky at the limits whose last refinement (the luma's
// last bit, libjpeg's tenth scan) is repeated to 900 scans, some 260 KB,
// took 15 to 20 s of a processor to read, within the thousand scans the
// reader allowed. The reader counts the work each scan asks for, its blocks
// and its band, as the scan begins, and refuses the file once that passes
// what the picture's blocks allow (several times what an encoder's
// progression asks for): within some 1.2 s at the limits, what reading the
// file as written takes. A scan repeated a few times is still read as the
// file was written; fifty thousand scans of an empty band over 2048 x 1024,
// and two hundred thousand of a picture of 16 x 16, each a few bytes, are
// refused as soon.
TEST(PictureCosts, AProgressiveJpegAskingMoreWorkThanItsBlocksAllowIsRefused) {
    const struct {
        const char* name;
        int width, height;
        QRgb (*colourAt)(int, int);
        JpegLayout layout;
        int scan, scans;  // the scan repeated (from 0) until the file has this many
        bool shown;
    } cases[] = {
        {"the last refinement of a picture at the limits, 900 scans", pic::kMaxPictureEdge,
         static_cast<int>(pic::kMaxPicturePixels / pic::kMaxPictureEdge), skyColour,
         {.progressive = true, .quality = 75, .subsampled = true}, 9, 900, false},
        {"an empty AC band of a grey picture, fifty thousand scans", 2048, 1024, blockGrey,
         {.space = JpegLayout::Grey, .progressive = true, .quality = 90}, 1, 50'000, false},
        {"an empty AC band of a grey picture, twenty scans", 2048, 1024, blockGrey,
         {.space = JpegLayout::Grey, .progressive = true, .quality = 90}, 1, 20, true},
        {"a picture of 16 x 16, two hundred thousand scans", 16, 16, blockGrey,
         {.space = JpegLayout::Grey, .progressive = true, .quality = 90}, 1, 200'000, false},
    };
    // libjpeg refuses the sky's copy after some thirty scans, in some 1.2 s
    // (and is no slower under the sanitizers); read whole, it took 15 to 20 s.
    constexpr double kBoundSeconds = 4.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = testing_support::jpegFile(c.width, c.height, c.colourAt, c.layout);
        const pic::Picture original = pic::Picture::fromBytes(jpeg);
        ASSERT_EQ(original.width(), c.width);
        ASSERT_EQ(original.height(), c.height);
        // libjpeg writes a colour picture in ten scans, a grey one in six.
        const int written = c.layout.space == JpegLayout::Grey ? 6 : 10;
        const std::string bytes = testing_support::jpegRepeatingScan(jpeg, c.scan, c.scans - written);
        ASSERT_LT(bytes.size(), std::size_t{4} << 20);
        const double start = threadProcessorSeconds();
        const pic::Picture p = pic::Picture::fromBytes(bytes);
        const double used = threadProcessorSeconds() - start;
        EXPECT_LT(used, kBoundSeconds);
        if (c.shown)
            EXPECT_TRUE(p.samePixels(original));
        else
            EXPECT_TRUE(p.empty()) << p.width() << " x " << p.height();
    }
}

// Arithmetic coding decodes some five times slower a byte than Huffman's
// codes: a picture of noise at the limits, 100 MB at quality 100, took
// eleven seconds to read. Such a file is refused once its coded bytes pass
// what about three seconds decode; one of fewer bytes reads as its
// Huffman-coded twin.
TEST(PictureCosts, AnArithmeticCodedJpegIsReadOnlyAsFarAsAFewSecondsDecode) {
    // Half the limits: 48 MB, which took five and a half seconds.
    const std::string noise =
        testing_support::jpegFile(4096, 4096, testing_support::noiseColour, {.quality = 100, .arithmetic = true});
    ASSERT_GT(noise.size(), std::size_t{40} << 20);
    const double start = threadProcessorSeconds();
    const pic::Picture refused = pic::Picture::fromBytes(noise);
    EXPECT_LT(threadProcessorSeconds() - start, 4.0);
    EXPECT_TRUE(refused.empty()) << refused.width() << " x " << refused.height();

    const JpegLayout arithmetic{.progressive = true, .quality = 100, .arithmetic = true};
    JpegLayout huffman = arithmetic;
    huffman.arithmetic = false;
    const pic::Picture read = pic::Picture::fromBytes(testing_support::jpegFile(1024, 1024, testing_support::noiseColour, arithmetic));
    EXPECT_EQ(read.width(), 1024);
    EXPECT_TRUE(read.samePixels(pic::Picture::fromBytes(testing_support::jpegFile(1024, 1024, testing_support::noiseColour, huffman))));
}

namespace {

using Scan = JpegLayout::Scan;

// The script of an optimising encoder: the DC of every component at once
// and exact, the luma's low band apart from the rest and both sent at half
// before their last bit, each chroma in two bands.
const std::vector<Scan> kOptimisersScript = {
    {{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 2, 0, 1}, {{0}, 3, 8, 0, 1}, {{0}, 9, 63, 0, 1}, {{1}, 1, 8, 0, 0},
    {{1}, 9, 63, 0, 0},      {{2}, 1, 8, 0, 0}, {{2}, 9, 63, 0, 0}, {{0}, 1, 63, 1, 0},
};

// Every component sent in three bands (the DC of all at once), each at an
// eighth and refined bit by bit: 28 scans, more than an encoder writes.
std::vector<Scan> fourBitPlanes() {
    std::vector<Scan> script;
    for (int shift = 3; shift >= 0; --shift) {
        const int before = shift == 3 ? 0 : shift + 1;
        script.push_back({{0, 1, 2}, 0, 0, before, shift});
        for (int c = 0; c < 3; ++c) {
            script.push_back({{c}, 1, 5, before, shift});
            script.push_back({{c}, 6, 63, before, shift});
        }
    }
    return script;
}

}  // namespace

// The work the reader allows covers the progressive files that encoders
// write, whatever their size or scale: libjpeg's
// progression (cjpeg -progressive, ImageMagick's -interlace, Qt's progressive
// writing) over 4:2:0, 4:4:4, grey, CMYK and YCCK, arithmetic-coded too, an
// optimising encoder's script and one of four bit planes, from one pixel to
// a row at the edge limit, and photos beyond the limits read at a reduced
// scale. Each reads as its sequential twin, the same coefficients in one
// scan.
TEST(PictureCosts, EveryProgressiveJpegAnEncoderWritesIsReadAsItsSequentialTwin) {
    const struct {
        const char* name;
        int width, height;
        JpegLayout layout;
        int scale;  // the reduced scale it is read at
    } cases[] = {
        {"4:2:0", 1027, 771, {.progressive = true, .subsampled = true}, 1},
        {"4:4:4", 1027, 771, {.progressive = true}, 1},
        {"grey", 1027, 771, {.space = JpegLayout::Grey, .progressive = true}, 1},
        {"CMYK", 1027, 771, {.space = JpegLayout::Cmyk, .progressive = true}, 1},
        {"YCCK, 4:2:0", 1027, 771, {.space = JpegLayout::Ycck, .progressive = true, .subsampled = true}, 1},
        {"arithmetic-coded, 4:2:0", 1027, 771, {.progressive = true, .subsampled = true, .arithmetic = true}, 1},
        {"arithmetic-coded CMYK", 1027, 771, {.space = JpegLayout::Cmyk, .progressive = true, .arithmetic = true}, 1},
        {"an optimising encoder's script, 4:2:0", 1027, 771,
         {.progressive = true, .subsampled = true, .scans = kOptimisersScript}, 1},
        {"four bit planes of three bands", 1027, 771, {.progressive = true, .scans = fourBitPlanes()}, 1},
        {"one pixel, CMYK", 1, 1, {.space = JpegLayout::Cmyk, .progressive = true}, 1},
        {"9 x 17, 4:2:0", 9, 17, {.progressive = true, .subsampled = true}, 1},
        {"a row at the edge limit, 4:2:0", pic::kMaxPictureEdge, 1, {.progressive = true, .subsampled = true}, 1},
        {"a column at the edge limit, grey", 1, pic::kMaxPictureEdge, {.space = JpegLayout::Grey, .progressive = true}, 1},
        {"beyond the limits, read at a half", 8200, 48, {.progressive = true, .subsampled = true}, 2},
        {"beyond the limits, read at an eighth", 65000, 16, {.progressive = true, .subsampled = true}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = testing_support::jpegFile(c.width, c.height, detailColour, c.layout);
        JpegLayout sequential = c.layout;
        sequential.progressive = sequential.arithmetic = false;
        sequential.scans.clear();
        const pic::Picture twin =
            pic::Picture::fromBytes(testing_support::jpegFile(c.width, c.height, detailColour, sequential));
        ASSERT_EQ(twin.width(), (c.width + c.scale - 1) / c.scale);
        ASSERT_EQ(twin.height(), (c.height + c.scale - 1) / c.scale);
        const pic::Picture p = pic::Picture::fromBytes(bytes);
        ASSERT_FALSE(p.empty());
        EXPECT_TRUE(p.samePixels(twin));
    }
}
