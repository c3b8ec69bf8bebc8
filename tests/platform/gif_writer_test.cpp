#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "literal_gif_writer.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/gif.h"
#include "platform/picture_data.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "support/game_fixture.h"

namespace {

struct Frame {
    const char* what;
    int w, h;
    std::function<QRgb(int x, int y)> colour;
};

std::uint32_t scrambled(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    return v ^ (v >> 16);
}

QImage imageOf(const Frame& f) {
    QImage img(f.w, f.h, QImage::Format_RGB32);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) img.setPixel(x, y, 0xFF000000u | (f.colour(x, y) & 0xFFFFFF));
    return img;
}

// The game area of a skin: 30-pixel cells of six greys; and the same grid
// with two colours of their own in every cell.
QRgb skinCells(int x, int y) { return ((x / 30 + y / 30) % 6) * 0x202020; }
QRgb colouredCells(int x, int y) {
    const std::uint32_t rgb = ((x / 30 * 30 * 7 + y / 30 * 30 * 13) * 2654435761u) & 0xFFFFFF;
    const bool inner = x % 30 >= 5 && x % 30 < 25 && y % 30 >= 5 && y % 30 < 25;
    return inner ? (rgb ^ 0x5A5A5A) : rgb;
}

// Both writers on one picture; the files must be the same bytes.
void expectSameFile(const testing_support::TempRunDir& dir, const pic::Picture& p, const std::string& what) {
    ASSERT_TRUE(gif::writeFrame(p, dir.gamePath("ours.gif"))) << what;
    const QImage img = pic::imageOf(p)->convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(literal::writeGifFrame(img, files::toNative(dir.gamePath("plain.gif")))) << what;
    const std::string ours = dir.read("ours.gif"), plain = dir.read("plain.gif");
    ASSERT_EQ(ours.size(), plain.size()) << what;
    std::size_t at = 0;
    while (at < ours.size() && ours[at] == plain[at]) ++at;
    EXPECT_EQ(at, ours.size()) << what << ": first differing byte";
}

}  // namespace

// Every frame the recorder writes is the file giflib alone wrote for it: the
// same palette (exact, or the quantizer's for more than 256 colours) and the
// same compressed pixels, at every code width and across table resets.
TEST(GifWriter, FramesAreTheBytesGiflibAloneWrites) {
    const Frame frames[] = {
        {"one pixel", 1, 1, [](int, int) { return 0x123456u; }},
        {"two colours, single pixels", 33, 7, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }},
        {"three colours", 50, 20, [](int x, int y) { return std::uint32_t((x * 3 + y) % 3) * 0x405060u; }},
        {"sixteen colours, odd size", 97, 41, [](int x, int y) { return (scrambled(x / 3 + y * 7) % 16) * 0x0F0E0Du; }},
        {"a skin's few colours", 900, 600, skinCells},
        {"one colour with a few lines", 900, 600, [](int x, int y) { return x % 97 == 0 || y == 300 ? 0xFF0000u : 0x336699u; }},
        {"256 colours in random order", 128, 96, [](int x, int y) { return scrambled(x + y * 128) % 256 * 0x010101u; }},
        {"257 colours", 128, 96, [](int x, int y) { return (x + y * 128) % 257 * 0x010103u; }},
        {"cells of two colours each", 900, 600, colouredCells},
        {"noise", 256, 192, [](int x, int y) { return scrambled(x * 7919 + y); }},
        {"four colours at random", 300, 200, [](int x, int y) { return scrambled(x + y * 300) % 4 * 0x3F3F3Fu; }},
        {"a pattern running across the rows", 301, 200, [](int x, int y) { return (x + y * 301) % 7 % 3 * 0x00FF00u; }},
        {"gradient", 320, 240, [](int x, int y) { return std::uint32_t(x * 255 / 319) << 16 | std::uint32_t(y * 255 / 239) << 8 | std::uint32_t((x + y) % 256); }},
        // 400 colours that differ only below the quantizer's 5 bits: a
        // palette of few entries, the rest left black.
        {"many colours, few after the cut", 200, 100, [](int x, int y) {
             const std::uint32_t k = (x + y * 200) % 400;
             return (k < 200 ? 0x404040u : 0x60A0C0u) + ((k & 7) << 16 | (k >> 3 & 7) << 8 | (k >> 6 & 7));
         }},
        {"one colour nearly everywhere", 300, 200, [](int x, int y) { return x > 250 && y > 150 ? scrambled(x * 31 + y) : 0x808080u; }},
    };
    testing_support::TempRunDir dir;
    for (const Frame& f : frames) expectSameFile(dir, pic::wrap(imageOf(f)), f.what);

    // A photograph drawn at a frame's size, and a picture with transparency.
    const auto photo = res::bytes("editor/backdrop.jpg");
    ASSERT_TRUE(photo.has_value());
    pic::Canvas scaled(450, 300);
    scaled.drawScaled(pic::Picture::fromBytes(*photo), 0, 0, 450, 300);
    expectSameFile(dir, scaled.picture(), "photograph");
    QImage clear(120, 80, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) clear.setPixel(x, y, qPremultiply(qRgba(x * 2, y * 3, 200, (x + y) % 256)));
    expectSameFile(dir, pic::wrap(clear), "half transparent");
}

// A joined animation counts as whole only when giflib reads every image and
// the trailer after them: no cut of the file passes, though many cuts end in
// a ';' (the trailer's byte, common inside image data too).
TEST(GifReadBack, OnlyTheWholeFileCountsItsImages) {
    testing_support::TempRunDir dir;
    const std::string gifsicle = proc::findProgram("gifsicle");
    ASSERT_FALSE(gifsicle.empty());
    std::vector<std::string> args{"--loop", "-O1"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const Frame noise{"noise", 40, 30, [i](int x, int y) { return scrambled(x * 7919 + y + i * 100003u); }};
        const std::string name = std::to_string(i) + ".gif";
        ASSERT_TRUE(gif::writeFrame(pic::wrap(imageOf(noise)), dir.gamePath(name)));
        args.push_back(name);
    }
    args.insert(args.end(), {"-o", "joined.gif"});
    ASSERT_EQ(proc::run(gifsicle, args, dir.gamePath("")).exitCode, 0);
    const std::string whole = dir.read("joined.gif");
    EXPECT_EQ(gif::countWholeImages(dir.gamePath("joined.gif")), 3);

    int cutsEndingInTrailerByte = 0;
    for (std::size_t n = 0; n < whole.size(); ++n) {
        dir.write("cut.gif", whole.substr(0, n));
        ASSERT_EQ(gif::countWholeImages(dir.gamePath("cut.gif")), std::nullopt) << "cut to " << n << " bytes";
        if (n > 0 && whole[n - 1] == ';') ++cutsEndingInTrailerByte;
    }
    EXPECT_GT(cutsEndingInTrailerByte, 0);
    dir.write("words.gif", "GIF89a but nothing after it makes sense");
    EXPECT_EQ(gif::countWholeImages(dir.gamePath("words.gif")), std::nullopt);
    EXPECT_EQ(gif::countWholeImages(dir.gamePath("missing.gif")), std::nullopt);
}
