#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/gif.h"
#include "support/game_fixture.h"
#include "support/picture_files.h"

namespace {

std::string qtEncoded(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, format, 95)) return {};
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

// A 3 x 2 picture: red, green, blue over white, black, grey.
QImage sample() {
    QImage img(3, 2, QImage::Format_RGB32);
    const QRgb px[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255), 0xFF000000, qRgb(128, 128, 128)};
    for (int i = 0; i < 6; ++i) img.setPixel(i % 3, i / 3, px[i]);
    return img;
}

// A BMP header that declares the given size and carries no pixels.
std::string bmpHeaderOnly(int width, int height) {
    std::string h(54, '\0');
    auto put32 = [&](int at, long v) {
        for (int i = 0; i < 4; ++i) h[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h[0] = 'B';
    h[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    h[26] = 1;
    h[28] = 24;
    return h;
}

}  // namespace

TEST(BitmapReader, ReadsSizeAndPixelsAndOutsideReadsZero) {
    bmp::Bitmap b = bmp::loadBitmapBytes(qtEncoded(sample(), "BMP"));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.pixel(0, 0), 0xFF0000);
    EXPECT_EQ(b.pixel(2, 0), 0x0000FF);
    EXPECT_EQ(b.pixel(0, 1), 0xFFFFFF);
    EXPECT_EQ(b.pixel(2, 1), 0x808080);
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {1000, 1000}}) EXPECT_EQ(b.pixel(x, y), 0) << x << "," << y;
}

TEST(BitmapReader, WhatIsNoReadableBitmapHasWidthMinusOne) {
    std::string bmpBytes = qtEncoded(sample(), "BMP");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not a picture at all, not even close"},
        {"png bytes", qtEncoded(sample(), "PNG")},
        {"truncated bmp", bmpBytes.substr(0, 40)},
        // Declares 100000 x 100000 pixels: refused from the header, nothing allocated.
        {"huge declared size", bmpHeaderOnly(100000, 100000)},
        {"huge declared size, top-down", bmpHeaderOnly(100000, -100000)},
        {"tall beyond the edge limit, top-down", bmpHeaderOnly(4, -(pic::kMaxPictureEdge + 1))},
        // Sizes whose row arithmetic would overflow, and the most negative height.
        {"overflowing size", bmpHeaderOnly(0x7FFFFFFF, 0x7F000000)},
        {"most negative height", bmpHeaderOnly(64, static_cast<int>(0x80000000u))},
    };
    for (const auto& c : cases) {
        bmp::Bitmap b = bmp::loadBitmapBytes(c.bytes);
        EXPECT_EQ(b.width, -1) << c.what;
        EXPECT_EQ(b.pixel(0, 0), 0) << c.what;
    }
}

class BitmapFileTest : public testing_support::GameTest {};

TEST_F(BitmapFileTest, FilesMissingOrBeyondTheLimitsAreUnreadable) {
    EXPECT_EQ(bmp::loadBitmapFile(dir.gamePath("none.bmp")).width, -1);
    dir.write("small.bmp", qtEncoded(sample(), "BMP"));
    EXPECT_EQ(bmp::loadBitmapFile(dir.gamePath("small.bmp")).width, 3);
    EXPECT_EQ(bmp::loadBitmapFile(dir.gamePath("small.bmp"), 10).width, -1) << "file size limit";
    EXPECT_EQ(bmp::loadBitmapFile(dir.gamePath("small.bmp"), 1 << 20, 2, 2).width, -1) << "width limit";
    EXPECT_EQ(bmp::loadBitmapFile(dir.gamePath("small.bmp"), 1 << 20, 3, 1).width, -1) << "height limit";
}

// A GIF frame keeps every pixel of a picture of up to 256 colours, whatever
// order the colours come in and however long their runs; with more colours
// the quantizer still writes a frame of the picture's size.
TEST_F(BitmapFileTest, GifFramesKeepEveryPixelOfAFewColours) {
    struct Case {
        const char* what;
        int colours, run;
    };
    const Case cases[] = {{"one colour", 1, 1000}, {"two colours, single pixels", 2, 1}, {"256 colours", 256, 3},
                          {"black and white only", 2, 7}};
    for (const Case& c : cases) {
        pic::Canvas canvas(97, 41);
        for (int i = 0; i < 97 * 41; ++i) {
            const int k = (i / c.run) % c.colours;
            const int rgb = c.colours == 2 && c.run == 7 ? (k == 0 ? 0 : 0xFFFFFF) : (k * 0x010305 + k * 7919) & 0xFFFFFF;
            canvas.fillRect(i % 97, i / 97, 1, 1, rgb);
        }
        const pic::Picture p = canvas.picture();
        ASSERT_TRUE(gif::writeFrame(p, dir.gamePath("f.gif"))) << c.what;
        const pic::Picture back = pic::Picture::fromBytes(dir.read("f.gif"));
        ASSERT_EQ(back.width(), 97) << c.what;
        ASSERT_EQ(back.height(), 41) << c.what;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 97; ++x) ASSERT_EQ(back.pixel(x, y), p.pixel(x, y)) << c.what << " " << x << "," << y;
    }
    pic::Canvas many(40, 40);
    for (int i = 0; i < 1600; ++i) many.fillRect(i % 40, i / 40, 1, 1, i * 997 & 0xFFFFFF);
    ASSERT_TRUE(gif::writeFrame(many.picture(), dir.gamePath("many.gif")));
    EXPECT_EQ(pic::Picture::fromBytes(dir.read("many.gif")).width(), 40);
}

TEST(Picture, DecodesPngAndJpegThroughTheirLibraries) {
    pic::Picture png = pic::Picture::fromBytes(qtEncoded(sample(), "PNG"));
    ASSERT_EQ(png.width(), 3);
    EXPECT_EQ(png.pixel(1, 0), 0x00FF00);
    EXPECT_EQ(png.pixel(2, 1), 0x808080);

    QImage big(16, 16, QImage::Format_RGB32);
    big.fill(qRgb(200, 40, 40));
    std::string jpeg = qtEncoded(big, "JPG");
    if (jpeg.empty()) GTEST_SKIP() << "no JPEG writer to make a sample";
    pic::Picture j = pic::Picture::fromBytes(jpeg);
    ASSERT_EQ(j.width(), 16);
    EXPECT_EQ(pic::declaredSize(jpeg).height, 16);
    int c = j.pixel(8, 8);
    EXPECT_NEAR((c >> 16) & 0xFF, 200, 6);
    EXPECT_NEAR((c >> 8) & 0xFF, 40, 6);
    EXPECT_TRUE(pic::Picture::fromBytes(jpeg.substr(0, jpeg.size() / 3)).empty() ||
                pic::Picture::fromBytes(jpeg.substr(0, jpeg.size() / 3)).width() == 16)
        << "a cut JPEG decodes partly or not at all, never crashes";
    EXPECT_TRUE(pic::Picture::fromBytes("\xFF\xD8\xFF garbage").empty());
}

// A GIF whose screen is wider than any picture the game takes, holding one
// 1 x 1 frame: the reader reports the frame's size, the decoder paints the
// screen's.
std::string wideScreenGif(int screenWidth) {
    std::string g = "GIF87a";
    g += static_cast<char>(screenWidth & 0xFF);
    g += static_cast<char>(screenWidth >> 8);
    g += std::string("\x01\x00\x80\x00\x00", 5);                  // height 1, two colours
    g += std::string("\x00\x00\x00\xff\xff\xff", 6);              // black, white
    g += std::string(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // one 1 x 1 frame
    g += std::string("\x02\x02\x44\x01\x00;", 6);                   // clear, 0, end
    return g;
}

TEST(Picture, APictureBeyondTheEdgeLimitIsRefusedWhateverItsHeaderSays) {
    const pic::Picture small = pic::Picture::fromBytes(wideScreenGif(40));
    ASSERT_FALSE(small.empty());
    EXPECT_EQ(pic::declaredSize(wideScreenGif(pic::kMaxPictureEdge + 100)).width, pic::kMaxPictureEdge + 100);
    const pic::Picture wide = pic::Picture::fromBytes(wideScreenGif(pic::kMaxPictureEdge + 100));
    EXPECT_TRUE(wide.empty()) << wide.width() << " x " << wide.height();
}

// A PNG whose header declares an edge beyond the limit is refused from its
// header, as a GIF is; so is a JPEG beyond the limits even at the smallest
// scale libjpeg reads it at (1/8). A JPEG within them at a reduced scale is
// read at that scale, as its header's size at that scale says.
TEST(Picture, PngAndJpegBeyondTheEdgeLimitAreRefused) {
    QImage wide(pic::kMaxPictureEdge + 100, 1, QImage::Format_RGB32);
    wide.fill(qRgb(10, 20, 30));
    const std::string png = qtEncoded(wide, "PNG");
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(pic::declaredSize(png).width, pic::kMaxPictureEdge + 100);
    EXPECT_TRUE(pic::Picture::fromBytes(png).empty());

    const std::string jpeg = testing_support::jpegFile(wide, {});
    const pic::Picture half = pic::Picture::fromBytes(jpeg);
    EXPECT_EQ(pic::declaredSize(jpeg).width, (pic::kMaxPictureEdge + 100) / 2);
    EXPECT_EQ(half.width(), (pic::kMaxPictureEdge + 100) / 2);
    EXPECT_EQ(half.height(), 1);
    EXPECT_EQ(half.pixel(100, 0), 0x0A141E);
    // 8188 x 8188 at 1/8 (libjpeg takes no edge beyond 65500): twice the
    // pixels the limits allow.
    const std::string huge = testing_support::jpegDeclaring(jpeg, 65500, 65500);
    EXPECT_EQ(pic::declaredSize(huge).width, 65500);
    EXPECT_EQ(pic::declaredSize(huge).height, 65500);
    EXPECT_TRUE(pic::Picture::fromBytes(huge).empty());
}

// A picture file cut short (a download broken off, a copy on a full disk),
// in each format a skin, a background or a shot may come in, cut in its
// header, in the middle and by its last byte: each reader gives no picture
// or one of the whole declared size, and never reads past the bytes.
TEST_F(BitmapFileTest, APictureCutShortIsNoPictureOrItsWholeSize) {
    pic::Canvas c(40, 30);
    for (int i = 0; i < 40 * 30; ++i) c.fillRect(i % 40, i / 40, 1, 1, (i * 2654435761u) & 0xFFFFFF);
    ASSERT_TRUE(gif::writeFrame(c.picture(), dir.gamePath("whole.gif")));
    QImage img(40, 30, QImage::Format_RGB32);
    for (int i = 0; i < 40 * 30; ++i) img.setPixel(i % 40, i / 40, 0xFF000000 | c.picture().pixel(i % 40, i / 40));
    const struct {
        const char* format;
        std::string bytes;
    } cases[] = {
        {"PNG", qtEncoded(img, "PNG")},
        {"JPEG", qtEncoded(img, "JPG")},
        {"GIF", dir.read("whole.gif")},
        {"BMP", c.toBmpBytes()},
    };
    for (const auto& f : cases) {
        if (f.bytes.empty()) continue;  // no writer for the sample
        for (const std::size_t cut : {std::size_t{20}, f.bytes.size() / 2, f.bytes.size() - 1}) {
            SCOPED_TRACE(std::string(f.format) + " cut at " + std::to_string(cut) + " of " + std::to_string(f.bytes.size()));
            const std::string bytes = f.bytes.substr(0, cut);
            const pic::Picture p = pic::Picture::fromBytes(bytes);
            EXPECT_TRUE(p.empty() || (p.width() == 40 && p.height() == 30)) << p.width() << " x " << p.height();
            const pic::PictureSize declared = pic::declaredSize(bytes);
            EXPECT_TRUE((declared.width <= 0 && declared.height <= 0) || (declared.width == 40 && declared.height == 30))
                << declared.width << " x " << declared.height;
            if (std::string(f.format) == "BMP") {
                const bmp::Bitmap b = bmp::loadBitmapBytes(bytes);
                EXPECT_TRUE(b.width == -1 || (b.width == 40 && b.height == 30)) << b.width;
            }
        }
    }
}

TEST(Canvas, CopiesScalesWritesAndHandsOutIndependentPictures) {
    pic::Picture src = pic::Picture::fromBytes(qtEncoded(sample(), "PNG"));
    pic::Canvas c(4, 4);
    c.setBackColour(0x123456);
    c.clear();
    c.copyRect(src, 1, 0, 2, 1, 2, 3);  // green, blue to (2,3), (3,3)
    EXPECT_EQ(c.picture().pixel(2, 3), 0x00FF00);
    EXPECT_EQ(c.picture().pixel(3, 3), 0x0000FF);
    EXPECT_EQ(c.picture().pixel(0, 0), 0x123456);

    pic::Picture before = c.picture();
    pic::Canvas big(6, 4);
    big.drawScaled(src, 0, 0, 6, 4);  // each source pixel becomes 2 x 2
    EXPECT_EQ(big.picture().pixel(0, 0), 0xFF0000);
    EXPECT_EQ(big.picture().pixel(5, 3), 0x808080);

    c.clear();
    EXPECT_EQ(before.pixel(2, 3), 0x00FF00) << "a picture taken earlier keeps its pixels";

    pic::Canvas t(24, 24);
    t.setFont("SimSun", 12);
    t.setTextColour(0xFFFFFF);
    t.drawText(0, 0, "7");
    int lit = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) lit += t.picture().pixel(x, y) != 0;
    EXPECT_GT(lit, 3) << "the text left pixels";

    std::string bmpBytes = c.toBmpBytes();
    EXPECT_EQ(bmp::loadBitmapBytes(bmpBytes).width, 4);
}

TEST(PictureBmp, EveryBmpIsTheOne24BitLayout) {
    // 5 x 2: rows of 15 bytes padded to 16, stored bottom-up as blue, green, red.
    pic::Canvas c(5, 2);
    c.fillRect(0, 0, 5, 1, 0x102030);
    c.fillRect(0, 1, 5, 1, 0xA0B0C0);
    c.fillRect(4, 0, 1, 1, 0x010203);
    const std::string b = c.toBmpBytes();
    ASSERT_EQ(b.size(), 54u + 32u);
    auto u32 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 2])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    auto u16 = [&](std::size_t at) { return u32(at) & 0xFFFF; };
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 86u);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 5u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 24u);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), 32u);
    for (std::size_t at = 38; at < 54; ++at) EXPECT_EQ(b[at], 0) << "resolution and colour counts at " << at;
    // Bottom row first.
    EXPECT_EQ(b.substr(54, 3), "\xC0\xB0\xA0");
    EXPECT_EQ(b.substr(69, 1), std::string(1, '\0'));
    EXPECT_EQ(b.substr(70, 3), "\x30\x20\x10");
    EXPECT_EQ(b.substr(82, 3), "\x03\x02\x01");
    EXPECT_EQ(b[85], 0);
    // The clipboard hands pictures back in the same layout.
    ASSERT_TRUE(clip::setPicture(b));
    EXPECT_EQ(clip::pictureBmp(), b);
}
