// Pictures made by other programs through the game's two doors: a skin
// (the bitmap reader under the skin limits) and the background file chosen
// with Ctrl+B. Each is shown as the program that made it shows it, or
// refused with the door's message, the old picture and setting kept.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdlib>

#include "app/globals.h"
#include "display/background.h"
#include "display/display_state.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "display_fixture.h"
#include "display_test_helpers.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "support/input.h"
#include "support/picture_files.h"

using testing_support::BmpLayout;
using testing_support::JpegLayout;

namespace {

// A 96 x 96 skin whose tiles are one colour each, white and the full
// primaries among them: a channel read short of its full range shows.
constexpr int kSkinColours[16] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080,
                                  0x204060, 0xF0A010, 0x10F0A0, 0xA010F0, 0x7F7F7F, 0x010101, 0xFEFEFE, 0x336699};
int skinColour(int col, int row) { return kSkinColours[row * 4 + col]; }

QImage skinPicture() {
    QImage img(96, 96, QImage::Format_ARGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) img.setPixel(x, y, 0xFF000000u | static_cast<QRgb>(skinColour(x / 24, y / 24)));
    return img;
}

// A colour as a layout of these masks holds it, widened again.
int throughMasks(int rgb, const std::array<std::uint32_t, 4>& masks) {
    QImage one(1, 1, QImage::Format_ARGB32);
    one.setPixel(0, 0, 0xFF000000u | static_cast<QRgb>(rgb));
    return static_cast<int>(testing_support::throughMasks(one, masks).pixel(0, 0) & 0xFFFFFF);
}

int gameAreaBackdropAt(int x, int y) { return anim::backgroundPicture(gameAreaBox()).pixel(x, y); }

bool near(int a, int b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs((a >> shift & 0xFF) - (b >> shift & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace

class PictureDoorsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        test_boards::setBoard({"#####", "#@$.#", "#####"});
        drawCurrentBoard();
        clickMenuItem("使用背景文件当背景_Ctrl+6键");
        applyBackgroundSource();
        refreshBackdrops();
    }
    // Ctrl+B on the game area, the file dialog answering with `name`.
    void chooseBackground(const std::string& name) {
        QWidget* area = testing_support::mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
        dialogs.fileChoices.push_back(dir.gamePath(name));
        testing_support::pressKey(area, Qt::Key_B, Qt::ControlModifier, 56);
    }
};

// A paint program writes its BMPs top-down, or in 16 bits: each loads as a
// skin and draws its tiles in their full colours.
TEST_F(PictureDoorsTest, SkinsInTheLayoutsPaintProgramsWriteLoadAndDrawRight) {
    constexpr std::array<std::uint32_t, 4> k888{0xFF0000, 0x00FF00, 0x0000FF, 0}, k565{0xF800, 0x07E0, 0x001F, 0},
        k555{0x7C00, 0x03E0, 0x001F, 0};
    const struct {
        const char* name;
        BmpLayout layout;
        std::array<std::uint32_t, 4> masks;
    } cases[] = {
        {"top-down 24-bit", {.headerSize = 40, .bits = 24, .topDown = true}, k888},
        {"top-down 32-bit, V5 header", {.headerSize = 124, .bits = 32, .topDown = true}, k888},
        {"16-bit 5-6-5", {.headerSize = 40, .bits = 16, .compression = 3, .masks = k565}, k565},
        {"16-bit 5-5-5, top-down", {.headerSize = 40, .bits = 16, .topDown = true}, k555},
    };
    const std::string settingsBefore = dir.read("qvtxz.ski");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadSkin(writeSkin("small.bmp", {64, 64}));
        ASSERT_EQ(G().display.cellSize, 16);
        dialogs.boxes.clear();
        G().display.skinLoadFailed = 0;
        dir.write("painted.bmp", testing_support::bmpFile(skinPicture(), c.layout));
        loadSkin(dir.gamePath("painted.bmp"));
        EXPECT_TRUE(dialogs.boxes.empty());
        if (G().display.skinLoadFailed != 0) {
            ADD_FAILURE() << "refused";
            continue;
        }
        EXPECT_EQ(G().display.cellSize, 24);
        EXPECT_EQ(anim::getTemplate(G().mainWindow, tmpl::floor()).picture.pixel(3, 20), throughMasks(skinColour(0, 0), c.masks));
        EXPECT_EQ(anim::getTemplate(G().mainWindow, tmpl::goal()).picture.pixel(12, 12), throughMasks(skinColour(0, 1), c.masks));
        EXPECT_EQ(anim::getTemplate(G().mainWindow, tmpl::wall()).picture.pixel(0, 23), throughMasks(skinColour(1, 3), c.masks));
        // The board drawn with it: player, box and goal where they stand.
        drawCurrentBoard();
        const auto shows = [&](int row, int col, int tileCol, int tileRow) {
            const std::vector<Shown> objects = cellObjects(row, col);
            return !objects.empty() && objects.back().colour == throughMasks(skinColour(tileCol, tileRow), c.masks);
        };
        EXPECT_TRUE(shows(2, 2, 1, 0)) << "the player";
        EXPECT_TRUE(shows(2, 3, 2, 0)) << "the box";
        EXPECT_TRUE(shows(2, 4, 0, 1)) << "the goal";
    }
    EXPECT_EQ(dir.read("qvtxz.ski"), settingsBefore) << "loadSkin writes no setting";
}

// Photoshop and ImageMagick write CMYK JPEGs with their inks inverted.
TEST_F(PictureDoorsTest, ACmykJpegChosenWithCtrlBIsShown) {
    QImage photo(40, 32, QImage::Format_ARGB32);
    photo.fill(qRgb(240, 140, 20));
    const std::string bytes = testing_support::jpegFile(photo, {.space = JpegLayout::Cmyk, .adobe = true});
    dir.write("back/photo.jpg", bytes);
    chooseBackground("back/photo.jpg");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(settingLine("back"), "back=back/photo.jpg");
    EXPECT_EQ(G().app.backgroundPicture, bytes);
    EXPECT_TRUE(near(gameAreaBackdropAt(0, 0), 0xF08C14, 4)) << std::hex << gameAreaBackdropAt(0, 0);
    EXPECT_TRUE(near(gameAreaBackdropAt(50, 40), 0xF08C14, 4)) << std::hex << gameAreaBackdropAt(50, 40);
}

// A phone held upright takes a photo of 48 megapixels, stored 8000 x 6000 on
// its side with the Exif orientation that turns it a quarter clockwise:
// chosen with Ctrl+B, it is the background as every viewer shows it, upright
// (3000 x 4000) and at half its size, within the picture limits.
TEST_F(PictureDoorsTest, APhonesPortraitPhotoChosenWithCtrlBIsShownUprightAtHalfSize) {
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255),
                            qRgb(0, 0, 0),   qRgb(240, 140, 20), qRgb(20, 110, 160), qRgb(128, 128, 128)};
    // Blocks of 64 pixels: the few shown at the game area's corner differ.
    const auto stored = [&](int x, int y) { return colours[(x / 64 + 3 * (y / 64)) % 8]; };
    const std::string bytes = testing_support::jpegFile(8000, 6000, stored, {.quality = 50, .exifOrientation = 6});
    dir.write("back/portrait.jpg", bytes);
    chooseBackground("back/portrait.jpg");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(settingLine("back"), "back=back/portrait.jpg");
    EXPECT_EQ(G().app.backgroundPicture, bytes);
    EXPECT_EQ(G().display.backgroundFileShown.width(), 3000);
    EXPECT_EQ(G().display.backgroundFileShown.height(), 4000);
    // Shown at (x, y) is the half-size stored pixel (y, 2999 - x): the
    // stored picture's bottom-left corner is the shown top-left.
    for (const auto& [x, y] : {std::pair{0, 0}, {40, 5}, {5, 40}, {45, 45}}) {
        const int sx = 31 + x, sy = 31 + y;
        const QRgb expected = stored(2 * sy, 2 * (2999 - sx));
        EXPECT_TRUE(near(gameAreaBackdropAt(x, y), static_cast<int>(expected & 0xFFFFFF), 4))
            << x << "," << y << ": " << std::hex << gameAreaBackdropAt(x, y);
    }
}

// A BMP whose copy stopped short would show its missing rows filled in: it
// is refused as a file that is no picture, and the old background stays.
TEST_F(PictureDoorsTest, ABmpCutShortChosenWithCtrlBIsRefusedAndTheOldBackgroundStays) {
    QImage sky(40, 30, QImage::Format_ARGB32);
    sky.fill(qRgb(51, 102, 204));
    const std::string skyBytes = testing_support::bmpFile(sky, {});
    dir.write("back/sky.bmp", skyBytes);
    chooseBackground("back/sky.bmp");
    ASSERT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(gameAreaBackdropAt(0, 0), 0x3366CC);
    const std::string stored = settingLine("back");

    QImage grass(40, 30, QImage::Format_ARGB32);
    grass.fill(qRgb(20, 160, 40));
    // Rows of 120 bytes; the run-length rows are 4 bytes each.
    const std::pair<BmpLayout, std::size_t> cuts[] = {
        {BmpLayout{}, 130}, {BmpLayout{.topDown = true}, 130}, {BmpLayout{.bits = 8, .compression = 1}, 10}};
    for (const auto& [layout, cut] : cuts) {
        const std::string whole = testing_support::bmpFile(grass, layout);
        dir.write("back/grass.bmp", whole.substr(0, whole.size() - cut));
        dialogs.boxes.clear();
        chooseBackground("back/grass.bmp");
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"请使用BMP或JPG格式文件作为背景"});
        EXPECT_EQ(settingLine("back"), stored);
        EXPECT_EQ(G().app.backgroundPicture, skyBytes);
        EXPECT_EQ(gameAreaBackdropAt(0, 0), 0x3366CC);
        EXPECT_EQ(gameAreaBackdropAt(39, 29), 0x3366CC);
    }
}
