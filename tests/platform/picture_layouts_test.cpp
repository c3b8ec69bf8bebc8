// Pictures in the layouts other programs write, read as those programs show
// them: every layout against its twin (a 24-bit bottom-up BMP of the same
// pixels, or the pixels themselves where the layout carries alpha), and
// every kind cut short refused.
#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/picture_data.h"
#include "support/picture_files.h"

using testing_support::BmpLayout;
using testing_support::GifLayout;
using testing_support::JpegLayout;
using testing_support::PngLayout;
using testing_support::throughMasks;
using testing_support::throughPng;

namespace {

// Distinct colours, the channels' extremes among the first.
QRgb paletteColour(int i) {
    static const QRgb first[] = {qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(255, 0, 0),   qRgb(0, 255, 0),
                                 qRgb(0, 0, 255),   qRgb(255, 255, 0),   qRgb(0, 255, 255), qRgb(128, 64, 200),
                                 qRgb(16, 240, 99), qRgb(200, 8, 132)};
    if (i < 10) return first[i];
    return qRgb((i * 97 + 13) & 0xFF, (i * 57 + 30) & 0xFF, (i * 31 + 200) & 0xFF);
}

// A picture of at most `colours` colours, 13 x 11 (rows of odd length, so
// every layout pads): runs on the left, single pixels on the right, every row
// unlike the others (a flipped picture shows). With `plainTop`, the top three
// rows are all the first colour (what a run-length file may leave to its
// end-of-bitmap mark).
QImage fewColours(int colours, bool plainTop = false) {
    QImage img(13, 11, QImage::Format_ARGB32);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) {
            const int i = x < 6 ? (x / 3 + y) % colours : (x * 7 + y * 3 + 1) % colours;
            img.setPixel(x, y, paletteColour(plainTop && y < 3 ? 0 : (x == 0 && y == 0 ? 0 : i)));
        }
    return img;
}

// Every channel through 0, 255 and the levels between, in every pixel a
// different mix.
QImage fullColour() {
    QImage img(13, 11, QImage::Format_ARGB32);
    const int levels[] = {0, 255, 1, 254, 8, 127, 128, 31, 200, 66, 99};
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) img.setPixel(x, y, qRgb(levels[x % 11], levels[(x + y) % 11], levels[(y * 3 + x * 2) % 11]));
    return img;
}

// The same with alpha 255, 0 and levels between.
QImage withAlpha(const QImage& source) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int alphas[] = {255, 0, 128, 64, 200, 255, 1};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            img.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alphas[(x + 2 * y) % 7]));
        }
    return img;
}

QImage withAlphaEverywhere(const QImage& source, int alpha) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            img.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
    return img;
}

QImage opaque(const QImage& source) { return withAlphaEverywhere(source, 255); }

// Every fifth pixel fully transparent, the others opaque.
QImage withClearPixels(const QImage& source) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < img.width() * img.height(); i += 5) img.setPixel(i % img.width(), i / img.width(), 0);
    return img;
}

// Grey through 0, 255 and the levels between, every row unlike the others.
QImage greyLevels() {
    QImage img(13, 11, QImage::Format_ARGB32);
    const int levels[] = {0, 255, 1, 254, 8, 127, 128, 31, 200, 66, 99};
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) {
            const int v = levels[(x + 3 * y) % 11];
            img.setPixel(x, y, qRgb(v, v, v));
        }
    return img;
}

// Blocks of 16 x 16 pixels of one colour each, on the 8 x 8 grid of a JPEG's
// blocks: a JPEG holds each within a little.
QImage flatBlocks(bool grey) {
    const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),    qRgb(255, 255, 255),
                            qRgb(0, 0, 0),     qRgb(128, 128, 128), qRgb(240, 140, 20), qRgb(20, 110, 160)};
    QImage img(64, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb c = colours[(y / 16) * 4 + x / 16];
            img.setPixel(x, y, grey ? qRgb(qGreen(c), qGreen(c), qGreen(c)) : c);
        }
    return img;
}

std::string twinOf(const QImage& expected) { return testing_support::bmpFile(opaque(expected), {}); }

// The first pixel (premultiplied) further than `tolerance` from what is
// expected in a channel; empty when every pixel is near enough.
std::string firstDifference(const pic::Picture& got, const QImage& expected, int tolerance) {
    const QImage* image = pic::imageOf(got);
    if (!image) return "no picture";
    if (image->size() != expected.size())
        return "size " + std::to_string(image->width()) + " x " + std::to_string(image->height());
    const QImage a = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > tolerance) {
                char text[120];
                std::snprintf(text, sizeof text, "at %d,%d: %08X where %08X", x, y, p, q);
                return text;
            }
        }
    return {};
}

struct LayoutCase {
    std::string name;
    std::string bytes;
    QImage expected;
    int tolerance = 0;
};

// The twin itself is the 24-bit bottom-up BMP every reader gets right.
void expectAsTwin(const LayoutCase& c) {
    SCOPED_TRACE(c.name);
    const pic::Picture p = pic::Picture::fromBytes(c.bytes);
    EXPECT_EQ(firstDifference(p, c.expected, c.tolerance), "");
    const bool hasAlpha = opaque(c.expected) != c.expected.convertToFormat(QImage::Format_ARGB32);
    if (!hasAlpha) {
        const pic::Picture twin = pic::Picture::fromBytes(twinOf(c.expected));
        ASSERT_EQ(firstDifference(twin, c.expected, 0), "") << "the twin";
        for (int y = 0; y < twin.height(); ++y)
            for (int x = 0; x < twin.width() && p.width() == twin.width(); ++x) {
                const int d = std::max({std::abs((p.pixel(x, y) >> 16) - (twin.pixel(x, y) >> 16)),
                                        std::abs((p.pixel(x, y) >> 8 & 0xFF) - (twin.pixel(x, y) >> 8 & 0xFF)),
                                        std::abs((p.pixel(x, y) & 0xFF) - (twin.pixel(x, y) & 0xFF))});
                if (d > c.tolerance) {
                    ADD_FAILURE() << "against the twin at " << x << "," << y;
                    return;
                }
            }
    }
    const pic::PictureSize declared = pic::declaredSize(c.bytes);
    EXPECT_EQ(declared.width, c.expected.width());
    EXPECT_EQ(declared.height, c.expected.height());
}

LayoutCase bmpCase(const std::string& name, const QImage& source, const BmpLayout& layout, const QImage& expected) {
    return {name, testing_support::bmpFile(source, layout), expected, 0};
}
LayoutCase bmpCase(const std::string& name, const QImage& source, const BmpLayout& layout) {
    return bmpCase(name, source, layout, opaque(source));
}

BmpLayout bmp(int headerSize, int bits, int compression = 0, bool topDown = false) {
    BmpLayout l;
    l.headerSize = headerSize;
    l.bits = bits;
    l.compression = compression;
    l.topDown = topDown;
    return l;
}
BmpLayout masked(int headerSize, int bits, std::array<std::uint32_t, 4> masks, int compression = 3) {
    BmpLayout l = bmp(headerSize, bits, compression);
    l.masks = masks;
    return l;
}

constexpr std::array<std::uint32_t, 4> k555{0x7C00, 0x03E0, 0x001F, 0}, k565{0xF800, 0x07E0, 0x001F, 0},
    k1555{0x7C00, 0x03E0, 0x001F, 0x8000}, k4444{0x0F00, 0x00F0, 0x000F, 0xF000},
    k888{0xFF0000, 0x00FF00, 0x0000FF, 0}, k8888{0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
    k101010{0x3FF00000, 0x000FFC00, 0x000003FF, 0}, k2101010{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
    kOddWidths{0x00001FC0, 0x00FFE000, 0x0000003F, 0},  // 7, 11 and 6 bits, green above red
    kWholeGreen{0, 0xFFFFFFFF, 0, 0};

std::vector<LayoutCase> bmpCases() {
    const QImage two = fewColours(2), sixteen = fewColours(16), many = fewColours(60), full = fullColour();
    std::vector<LayoutCase> cases = {
        bmpCase("1-bit", two, bmp(40, 1)),
        bmpCase("1-bit top-down", two, bmp(40, 1, 0, true)),
        bmpCase("4-bit", sixteen, bmp(40, 4)),
        bmpCase("4-bit top-down", sixteen, bmp(40, 4, 0, true)),
        bmpCase("8-bit", many, bmp(40, 8)),
        bmpCase("8-bit top-down", many, bmp(40, 8, 0, true)),
        bmpCase("RLE4", sixteen, bmp(40, 4, 2)),
        bmpCase("RLE8", many, bmp(40, 8, 1)),
        bmpCase("24-bit top-down", full, bmp(40, 24, 0, true)),
        bmpCase("32-bit", full, bmp(40, 32)),
        bmpCase("32-bit top-down", full, bmp(40, 32, 0, true)),
        bmpCase("16-bit 5-5-5", full, bmp(40, 16), throughMasks(full, k555)),
        bmpCase("16-bit 5-5-5 top-down", full, bmp(40, 16, 0, true), throughMasks(full, k555)),
        bmpCase("16-bit bit fields 5-6-5", full, masked(40, 16, k565), throughMasks(full, k565)),
        bmpCase("16-bit bit fields 5-5-5", full, masked(40, 16, k555), throughMasks(full, k555)),
        bmpCase("32-bit bit fields 8-8-8", full, masked(40, 32, k888), full),
        bmpCase("32-bit bit fields 10-10-10", full, masked(40, 32, k101010), throughMasks(full, k101010)),
        bmpCase("32-bit bit fields 7-11-6", full, masked(40, 32, kOddWidths), throughMasks(full, kOddWidths)),
        bmpCase("32-bit bit fields, green over all 32 bits", full, masked(40, 32, kWholeGreen), throughMasks(full, kWholeGreen)),
        bmpCase("OS/2 1.x core, 1-bit", two, bmp(12, 1)),
        bmpCase("OS/2 1.x core, 8-bit", many, bmp(12, 8)),
        bmpCase("OS/2 1.x core, 24-bit", full, bmp(12, 24)),
        bmpCase("OS/2 2.x of 16 bytes, 8-bit", many, bmp(16, 8)),
        bmpCase("OS/2 2.x of 16 bytes, 24-bit", full, bmp(16, 24)),
        bmpCase("OS/2 2.x of 64 bytes, 4-bit", sixteen, bmp(64, 4)),
        bmpCase("OS/2 2.x of 64 bytes, RLE8", many, bmp(64, 8, 1)),
        bmpCase("OS/2 2.x of 64 bytes, 24-bit top-down", full, bmp(64, 24, 0, true)),
        bmpCase("52-byte header, 24-bit", full, bmp(52, 24)),
        bmpCase("52-byte header, 16-bit bit fields 5-6-5", full, masked(52, 16, k565), throughMasks(full, k565)),
        bmpCase("56-byte header, 8-bit", many, bmp(56, 8)),
        bmpCase("V4, 8-bit", many, bmp(108, 8)),
        bmpCase("V4, 24-bit top-down", full, bmp(108, 24, 0, true)),
        bmpCase("V4, 16-bit bit fields 4-4-4 without alpha", full, masked(108, 16, {0x0F00, 0x00F0, 0x000F, 0}),
                throughMasks(full, {0x0F00, 0x00F0, 0x000F, 0})),
        bmpCase("V5, 8-bit top-down", many, bmp(124, 8, 0, true)),
        bmpCase("V5, RLE4", sixteen, bmp(124, 4, 2)),
        bmpCase("V5, 32-bit bit fields 8-8-8 without alpha", full, masked(124, 32, k888), full),
    };
    // The fourth byte of a 32-bit pixel without masks is no alpha.
    BmpLayout noise = bmp(40, 32);
    noise.unusedBitsNoise = true;
    cases.push_back(bmpCase("32-bit, fourth byte not 0", full, noise));
    noise.topDown = true;
    noise.headerSize = 124;
    noise.masks = k8888;  // a V5 header's mask fields, which no compression names
    cases.push_back(bmpCase("V5 32-bit without compression, fourth byte not 0", full, noise));
    BmpLayout unusedBits = masked(40, 32, k888);
    unusedBits.unusedBitsNoise = true;
    cases.push_back(bmpCase("32-bit bit fields 8-8-8, fourth byte not 0", full, unusedBits, full));
    unusedBits = masked(40, 16, k555);
    unusedBits.unusedBitsNoise = true;
    cases.push_back(bmpCase("16-bit bit fields 5-5-5, top bit set", full, unusedBits, throughMasks(full, k555)));
    // An alpha mask is alpha...
    const QImage clear = withAlpha(full);
    cases.push_back(bmpCase("V5, 32-bit with alpha", clear, masked(124, 32, k8888), clear));
    cases.push_back(bmpCase("V4, 32-bit 2-10-10-10 with alpha", clear, masked(108, 32, k2101010), throughMasks(clear, k2101010)));
    cases.push_back(bmpCase("V5, 16-bit 1-5-5-5 with alpha", clear, masked(124, 16, k1555), throughMasks(clear, k1555)));
    cases.push_back(bmpCase("V4, 16-bit 4-4-4-4 with alpha", clear, masked(108, 16, k4444), throughMasks(clear, k4444)));
    cases.push_back(bmpCase("56-byte header, 32-bit with alpha", clear, masked(56, 32, k8888), clear));
    cases.push_back(bmpCase("info header, alpha bit fields", clear, masked(40, 32, k8888, 6), clear));
    // ... unless every pixel has alpha 0: a writer that fills in the mask
    // and never the alpha, shown opaque.
    cases.push_back(bmpCase("V5, 32-bit with alpha all 0", withAlphaEverywhere(full, 0), masked(124, 32, k8888), full));
    cases.push_back(bmpCase("V5, 16-bit 1-5-5-5 with alpha all 0", withAlphaEverywhere(full, 0), masked(124, 16, k1555),
                            throughMasks(full, k555)));
    // A run-length picture that leaves its last rows to the end-of-bitmap
    // mark: those pixels are the palette's first colour.
    for (const int bits : {4, 8}) {
        BmpLayout early = bmp(40, bits, bits == 4 ? 2 : 1);
        early.rleEndsEarly = true;
        const QImage plainTop = fewColours(bits == 4 ? 16 : 60, true);
        cases.push_back(bmpCase(std::string(bits == 4 ? "RLE4" : "RLE8") + " ending early", plainTop, early));
    }
    // A writer that leaves the pixels' offset 0: they follow the palette or
    // the masks.
    for (LayoutCase c : {bmpCase("8-bit, pixel offset 0", many, bmp(40, 8)),
                         bmpCase("16-bit bit fields 5-6-5, pixel offset 0", full, masked(40, 16, k565), throughMasks(full, k565))}) {
        c.bytes.replace(10, 4, std::string(4, '\0'));
        cases.push_back(c);
    }
    // Some writers leave out the padding of the last row, the file's last
    // bytes: every pixel is there, and viewers show it.
    BmpLayout unpadded = bmp(40, 24);
    unpadded.lastPaddingMissing = true;
    cases.push_back(bmpCase("24-bit without its last padding", full, unpadded));
    unpadded.bits = 8;
    cases.push_back(bmpCase("8-bit without its last padding", many, unpadded));
    return cases;
}

}  // namespace

TEST(PictureLayouts, EveryBmpLayoutReadsAsItsTwin) {
    for (const LayoutCase& c : bmpCases()) {
        expectAsTwin(c);
        // The skin door reads the same pixels.
        const bmp::Bitmap b = bmp::loadBitmapBytes(c.bytes);
        EXPECT_EQ(firstDifference(b.picture, c.expected, c.tolerance), "") << c.name << " through the bitmap reader";
    }
}

namespace {

std::vector<LayoutCase> pngCases() {
    struct Type {
        int colourType;
        std::vector<int> depths;
    };
    const Type types[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    std::vector<LayoutCase> cases;
    const auto add = [&](const QImage& source, const PngLayout& l) {
        const std::string name = "PNG type " + std::to_string(l.colourType) + ", " + std::to_string(l.bitDepth) + " bits" +
                                 (l.interlaced ? ", interlaced" : "") + (l.transparency ? ", tRNS" : "");
        cases.push_back({name, testing_support::pngFile(source, l), throughPng(source, l), 0});
    };
    for (const Type& t : types)
        for (const int depth : t.depths)
            for (const bool interlaced : {false, true}) {
                const QImage source = t.colourType == 3   ? fewColours(std::min(1 << depth, 60))
                                      : t.colourType >= 4 ? withAlpha(t.colourType == 4 ? greyLevels() : fullColour())
                                      : t.colourType == 0 ? greyLevels()
                                                          : fullColour();
                add(source, {t.colourType, depth, interlaced, false});
            }
    for (const bool interlaced : {false, true}) {
        add(withClearPixels(greyLevels()), {0, 8, interlaced, true});
        add(withClearPixels(greyLevels()), {0, 16, interlaced, true});
        add(withClearPixels(fewColours(2)), {0, 2, interlaced, true});
        add(withClearPixels(fullColour()), {2, 8, interlaced, true});
        add(withClearPixels(fullColour()), {2, 16, interlaced, true});
        add(withAlpha(fewColours(16)), {3, 8, interlaced, true});
        add(withClearPixels(fewColours(2)), {3, 2, interlaced, true});
    }
    return cases;
}

std::vector<LayoutCase> jpegCases() {
    std::vector<LayoutCase> cases;
    const QImage colour = flatBlocks(false), grey = flatBlocks(true);
    const struct {
        const char* name;
        JpegLayout layout;
    } layouts[] = {
        {"JPEG baseline", {JpegLayout::Rgb, false, true, 95}},
        {"JPEG progressive", {JpegLayout::Rgb, true, true, 95}},
        {"JPEG grey", {JpegLayout::Grey, false, true, 95}},
        {"JPEG grey progressive", {JpegLayout::Grey, true, true, 95}},
        {"JPEG CMYK, Adobe's inverted inks", {JpegLayout::Cmyk, false, true, 95}},
        {"JPEG CMYK, plain inks", {JpegLayout::Cmyk, false, false, 95}},
        {"JPEG CMYK progressive", {JpegLayout::Cmyk, true, true, 95}},
        {"JPEG YCCK", {JpegLayout::Ycck, false, true, 95}},
    };
    for (const auto& l : layouts) {
        const QImage& source = l.layout.space == JpegLayout::Grey ? grey : colour;
        cases.push_back({l.name, testing_support::jpegFile(source, l.layout), source, 4});
    }
    return cases;
}

std::vector<LayoutCase> gifAndIconCases() {
    const QImage many = fewColours(60), clear = withClearPixels(fewColours(60)), alpha = withAlpha(fullColour());
    return {
        {"GIF", testing_support::gifFile(many, {false, false}), many, 0},
        {"GIF interlaced", testing_support::gifFile(many, {true, false}), many, 0},
        {"GIF with a transparent colour", testing_support::gifFile(clear, {false, true}), clear, 0},
        {"icon of a 32-bit bitmap", testing_support::icoFile({{alpha, false}, {many, true}}), alpha, 0},
        {"icon of a PNG", testing_support::icoFile({{alpha, true}}), alpha, 0},
    };
}

}  // namespace

TEST(PictureLayouts, EveryPngLayoutReadsAsItsTwin) {
    for (const LayoutCase& c : pngCases()) expectAsTwin(c);
}

// A PNG that declares its gamma (the PNG suite's pictures declare 1.0, light
// stored linear) is corrected for an sRGB screen, as browsers show it, and
// alike in every layout.
TEST(PictureLayouts, APngDeclaringItsGammaReadsAlikeInEveryLayout) {
    const QImage grey = greyLevels();
    const pic::Picture reference = pic::Picture::fromBytes(testing_support::pngFile(grey, {0, 8, false, false, 1.0}));
    ASSERT_FALSE(reference.empty());
    // Level 128 of linear light is brighter in sRGB (x = 6, y = 0).
    ASSERT_EQ(qRed(grey.pixel(6, 0)), 128);
    EXPECT_GT(reference.pixel(6, 0) & 0xFF, 180);
    const QImage expected = pic::imageOf(reference)->convertToFormat(QImage::Format_ARGB32);
    for (const PngLayout l : {PngLayout{0, 16, false, false, 1.0}, PngLayout{0, 16, true, false, 1.0},
                              PngLayout{2, 16, true, false, 1.0}, PngLayout{4, 16, true, false, 1.0},
                              PngLayout{6, 16, true, false, 1.0}, PngLayout{2, 8, true, false, 1.0},
                              PngLayout{3, 8, true, false, 1.0}}) {
        SCOPED_TRACE("type " + std::to_string(l.colourType) + ", " + std::to_string(l.bitDepth) + " bits" +
                     (l.interlaced ? ", interlaced" : ""));
        EXPECT_EQ(firstDifference(pic::Picture::fromBytes(testing_support::pngFile(grey, l)), expected, 1), "");
    }
}

TEST(PictureLayouts, EveryJpegLayoutReadsAsItsTwin) {
    for (const LayoutCase& c : jpegCases()) expectAsTwin(c);
}

namespace {

QImage turned(const QImage& image, int degreesClockwise) { return image.transformed(QTransform().rotate(degreesClockwise)); }

}  // namespace

// A camera stores a photo as its sensor saw it and names in an Exif block
// the turn that shows it upright (every portrait photo a phone takes), and
// every viewer shows it turned. Each orientation in both byte orders,
// against the stored picture turned as the orientation's name says, and its
// corners where they show. An orientation no camera writes, or one that
// cannot be read, leaves the picture as stored.
TEST(PictureLayouts, AJpegIsShownUprightByItsExifOrientation) {
    const QImage stored = flatBlocks(false);  // 64 x 32
    const QRgb tl = stored.pixel(0, 0), tr = stored.pixel(63, 0), bl = stored.pixel(0, 31), br = stored.pixel(63, 31);
    const QImage mirrored = stored.mirrored(true, false);
    const struct {
        int orientation;
        const char* name;
        QImage shown;
        QRgb topLeft, topRight, bottomLeft;
    } turns[] = {
        {1, "as stored", stored, tl, tr, bl},
        {2, "mirrored left to right", mirrored, tr, tl, br},
        {3, "turned half", turned(stored, 180), br, bl, tr},
        {4, "mirrored top to bottom", stored.mirrored(false, true), bl, br, tl},
        {5, "mirrored left to right, turned a quarter counter-clockwise", turned(mirrored, 270), tl, bl, tr},
        {6, "turned a quarter clockwise", turned(stored, 90), bl, tl, br},
        {7, "mirrored left to right, turned a quarter clockwise", turned(mirrored, 90), br, tr, bl},
        {8, "turned a quarter counter-clockwise", turned(stored, 270), tr, br, tl},
        {9, "no orientation Exif knows: as stored", stored, tl, tr, bl},
    };
    const auto near = [](int got, QRgb expected) {
        return std::abs((got >> 16) - qRed(expected)) <= 4 && std::abs((got >> 8 & 0xFF) - qGreen(expected)) <= 4 &&
               std::abs((got & 0xFF) - qBlue(expected)) <= 4;
    };
    for (const auto& t : turns)
        for (const bool bigEndian : {false, true})
            for (const bool progressive : {false, true}) {
                SCOPED_TRACE(std::to_string(t.orientation) + " " + t.name + (bigEndian ? ", MM" : ", II") +
                             (progressive ? ", progressive" : ""));
                JpegLayout layout{.progressive = progressive, .exifOrientation = t.orientation, .exifBigEndian = bigEndian};
                const std::string bytes = testing_support::jpegFile(stored, layout);
                const pic::Picture p = pic::Picture::fromBytes(bytes);
                EXPECT_EQ(firstDifference(p, t.shown, 4), "");
                const pic::PictureSize declared = pic::declaredSize(bytes);
                EXPECT_EQ(declared.width, t.shown.width());
                EXPECT_EQ(declared.height, t.shown.height());
                const int w = p.width(), h = p.height();
                EXPECT_TRUE(near(p.pixel(0, 0), t.topLeft)) << std::hex << p.pixel(0, 0);
                EXPECT_TRUE(near(p.pixel(w - 1, 0), t.topRight)) << std::hex << p.pixel(w - 1, 0);
                EXPECT_TRUE(near(p.pixel(0, h - 1), t.bottomLeft)) << std::hex << p.pixel(0, h - 1);
            }
    // A first directory the block does not hold, and one whose entries run
    // past it before the orientation: as stored.
    const std::string six = testing_support::jpegFile(stored, {.exifOrientation = 6});
    const std::size_t tiff = six.find(std::string("Exif\0\0", 6)) + 6;
    ASSERT_NE(tiff, std::string::npos + 6);
    std::string farDirectory = six, manyEntries = six;
    farDirectory.replace(tiff + 4, 4, std::string("\x00\xFF\xFF\x00", 4));
    manyEntries.replace(tiff + 8, 2, std::string("\xFF\xFF", 2));
    manyEntries.replace(tiff + 10 + 12, 2, std::string("\x99\x99", 2));  // the orientation entry renamed
    for (const std::string& bytes : {farDirectory, manyEntries}) {
        EXPECT_EQ(firstDifference(pic::Picture::fromBytes(bytes), stored, 4), "");
        EXPECT_EQ(pic::declaredSize(bytes).width, 64);
    }
}

// A photo beyond the limits (a phone's 48 megapixels: 8000 x 6000) is read
// at the largest of libjpeg's reduced scales that brings it within them, as
// its declared size says: 1/2, 1/4 for an edge of 20000, 1/8 for 65000.
// Blocks of one colour on a grid of 1024 pixels: each pixel read at a
// reduced scale is the colour of the pixels it stands for.
TEST(PictureLayouts, AJpegBeyondTheLimitsIsReadAtAReducedScale) {
    const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),     qRgb(0, 0, 255),    qRgb(255, 255, 255),
                            qRgb(0, 0, 0),     qRgb(128, 128, 128), qRgb(240, 140, 20), qRgb(20, 110, 160)};
    const auto colourAt = [&](int x, int y) { return colours[(x / 1024 + 3 * (y / 1024)) % 8]; };
    const struct {
        int width, height, scale;
    } photos[] = {{8000, 6000, 2}, {20000, 1000, 4}, {65000, 200, 8}};
    for (const auto& photo : photos) {
        SCOPED_TRACE(std::to_string(photo.width) + " x " + std::to_string(photo.height));
        const std::string bytes = testing_support::jpegFile(photo.width, photo.height, colourAt, {.quality = 50});
        const int width = photo.width / photo.scale, height = photo.height / photo.scale;
        const pic::PictureSize declared = pic::declaredSize(bytes);
        EXPECT_EQ(declared.width, width);
        EXPECT_EQ(declared.height, height);
        const pic::Picture p = pic::Picture::fromBytes(bytes);
        ASSERT_EQ(p.width(), width);
        ASSERT_EQ(p.height(), height);
        int differences = 0;
        for (int y = 0; y < height; y += 7)
            for (int x = 0; x < width && differences < 5; x += 7) {
                const QRgb expected = colourAt(x * photo.scale, y * photo.scale);
                const int got = p.pixel(x, y);
                if (std::abs((got >> 16) - qRed(expected)) > 4 || std::abs((got >> 8 & 0xFF) - qGreen(expected)) > 4 ||
                    std::abs((got & 0xFF) - qBlue(expected)) > 4) {
                    ++differences;
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " where " << expected;
                }
            }
    }
}

TEST(PictureLayouts, GifsAndIconsReadAsTheirTwins) {
    for (const LayoutCase& c : gifAndIconCases()) expectAsTwin(c);
}

namespace {

struct Cut {
    std::string name;
    std::string bytes;
    bool whole;  // every pixel still there: read as the whole file
    std::string wholeFile;
};

std::string cutBy(const std::string& bytes, std::size_t n) { return bytes.substr(0, bytes.size() - n); }
std::string half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

std::vector<Cut> cuts() {
    const QImage two = fewColours(2), sixteen = fewColours(16), many = fewColours(60), full = fullColour();
    std::vector<Cut> out;
    const auto add = [&](const std::string& name, const std::string& whole, std::string cut, bool stillWhole) {
        out.push_back({name, std::move(cut), stillWhole, whole});
    };
    // BMP rows of 13 pixels: 24-bit 39 bytes and 1 of padding, 8-bit 13 and
    // 3, 16-bit 26 and 2, 1-bit 2 and 2, 4-bit 7 and 1.
    const std::string bmp24 = testing_support::bmpFile(full, bmp(40, 24));
    add("24-bit BMP cut in half", bmp24, half(bmp24), false);
    add("24-bit BMP short of its last pixel's last byte", bmp24, cutBy(bmp24, 2), false);
    add("24-bit BMP short of its last padding", bmp24, cutBy(bmp24, 1), true);
    add("24-bit BMP cut in its header", bmp24, bmp24.substr(0, 30), false);
    const std::string top24 = testing_support::bmpFile(full, bmp(40, 24, 0, true));
    add("24-bit top-down BMP cut short", top24, cutBy(top24, 40), false);
    const std::string bmp8 = testing_support::bmpFile(many, bmp(40, 8));
    add("8-bit BMP short of its last pixel", bmp8, cutBy(bmp8, 4), false);
    add("8-bit BMP cut in its palette", bmp8, bmp8.substr(0, 54 + 100), false);
    const std::string bmp1 = testing_support::bmpFile(two, bmp(12, 1));
    add("1-bit core BMP cut short", bmp1, cutBy(bmp1, 3), false);
    const std::string bmp4 = testing_support::bmpFile(sixteen, bmp(64, 4, 0, true));
    add("4-bit OS/2 2.x top-down BMP cut short", bmp4, cutBy(bmp4, 2), false);
    const std::string bmp16 = testing_support::bmpFile(full, bmp(40, 16));
    add("16-bit BMP short of its last pixel", bmp16, cutBy(bmp16, 3), false);
    add("16-bit BMP short of its last padding", bmp16, cutBy(bmp16, 2), true);
    const std::string bmp32 = testing_support::bmpFile(withAlpha(full), masked(124, 32, k8888));
    add("32-bit V5 BMP short of one byte", bmp32, cutBy(bmp32, 1), false);
    add("32-bit V5 BMP cut in its masks", bmp32, bmp32.substr(0, 14 + 60), false);
    const std::string rle8 = testing_support::bmpFile(many, bmp(40, 8, 1));
    add("RLE8 cut in half", rle8, half(rle8), false);
    add("RLE8 short of its last pixel", rle8, cutBy(rle8, 6), false);
    add("RLE8 short of its last absolute run's padding", rle8, cutBy(rle8, 5), true);
    add("RLE8 without its end-of-bitmap mark", rle8, cutBy(rle8, 2), true);
    add("RLE8 without its last end-of-line and end-of-bitmap marks", rle8, cutBy(rle8, 4), true);
    const std::string rle4 = testing_support::bmpFile(sixteen, bmp(40, 4, 2));
    add("RLE4 cut in half", rle4, half(rle4), false);
    BmpLayout early = bmp(40, 4, 2);
    early.rleEndsEarly = true;
    const std::string rle4early = testing_support::bmpFile(fewColours(16, true), early);
    add("RLE4 ending early, without its end-of-bitmap mark", rle4early, cutBy(rle4early, 2), false);

    const std::string png = testing_support::pngFile(full, {2, 8, false, false});
    add("PNG cut in half", png, half(png), false);
    add("PNG cut in its image data's check sum", png, cutBy(png, 14), false);
    add("PNG without its end chunk", png, cutBy(png, 12), true);
    const std::string png16 = testing_support::pngFile(full, {2, 16, true, false});
    add("16-bit interlaced PNG cut short", png16, cutBy(png16, 40), false);

    const QImage blocks = flatBlocks(false);
    const std::string jpeg = testing_support::jpegFile(blocks, {JpegLayout::Rgb, false, true, 95});
    add("JPEG cut in half", jpeg, half(jpeg), false);
    add("JPEG short of its last data", jpeg, cutBy(jpeg, 6), false);
    add("JPEG without its end mark", jpeg, cutBy(jpeg, 2), true);
    const std::string progressive = testing_support::jpegFile(blocks, {JpegLayout::Rgb, true, true, 95});
    add("progressive JPEG cut after two thirds", progressive, progressive.substr(0, progressive.size() * 2 / 3), false);
    add("progressive JPEG short of its last data", progressive, cutBy(progressive, 6), false);
    const std::string cmyk = testing_support::jpegFile(blocks, {JpegLayout::Cmyk, false, true, 95});
    add("CMYK JPEG cut in half", cmyk, half(cmyk), false);

    const std::string gif = testing_support::gifFile(many, {false, false});
    add("GIF cut in half", gif, half(gif), false);
    add("GIF without its last block's end", gif, cutBy(gif, 2), false);
    add("GIF without its trailer", gif, cutBy(gif, 1), true);
    const std::string interlacedGif = testing_support::gifFile(many, {true, false});
    add("interlaced GIF cut short", interlacedGif, cutBy(interlacedGif, 20), false);

    const std::string icon = testing_support::icoFile({{withAlpha(full), false}});
    add("icon short of its mask", icon, cutBy(icon, 4), false);
    add("icon cut in its pixels", icon, cutBy(icon, 200), false);
    const std::string pngIcon = testing_support::icoFile({{withAlpha(full), true}, {many, false}});
    add("icon cut in its second picture", pngIcon, cutBy(pngIcon, 10), false);
    const std::string pngOnly = testing_support::icoFile({{withAlpha(full), true}});
    add("icon of a PNG cut in it", pngOnly, cutBy(pngOnly, 30), false);
    return out;
}

}  // namespace

// A file cut short (a download broken off, a copy on a full disk) is no
// picture: no reader fills in what is missing. What every viewer reads whole
// (a last row without its padding, run-length pixels that fill every row
// without their end mark, a PNG without its end chunk, a JPEG of one scan
// without its end mark, a GIF without its trailer) stays a picture, the same
// as the whole file's.
TEST(PictureLayouts, APictureCutShortIsRefused) {
    for (const Cut& c : cuts()) {
        SCOPED_TRACE(c.name);
        const pic::Picture whole = pic::Picture::fromBytes(c.wholeFile);
        if (whole.empty()) {
            ADD_FAILURE() << "the whole file is no picture";
            continue;
        }
        const pic::Picture p = pic::Picture::fromBytes(c.bytes);
        if (c.whole) {
            EXPECT_TRUE(p.samePixels(whole)) << (p.empty() ? "refused" : "other pixels");
        } else {
            EXPECT_TRUE(p.empty()) << p.width() << " x " << p.height();
        }
        if (c.wholeFile.compare(0, 2, "BM") == 0) {
            const bmp::Bitmap b = bmp::loadBitmapBytes(c.bytes);
            EXPECT_EQ(b.ok(), c.whole) << "through the bitmap reader";
        }
    }
}
