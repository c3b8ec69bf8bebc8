/*
 * Checks which picture lies behind the board and the side menu: a file the player picks, or one of
 * two tiles of the skin. The tests act through menu items, keys and dialog answers queued
 * beforehand, then read back single backdrop pixels, check marks, the settings file and the global
 * state. Pictures of one flat colour tell the sources apart, while pictures that encode position
 * prove which piece of a picture is shown. BackgroundTest cases start from a booted game with a
 * small board; DefaultBackgroundTest cases boot by themselves, after preparing what the start has
 * to find.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "app/globals.h"
#include "app/settings.h"
#include "display/background.h"
#include "display/display_state.h"
#include "display/layout.h"
#include "display/notice.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "display_fixture.h"
#include "display_test_helpers.h"
#include "platform/anim_box.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/labels.h"
#include "support/input.h"
#include "support/memory_limit.h"
#include "support/sanitizers.h"

namespace {

// Seeing this colour counts as proof that the file source is shown, so it must differ from the
// skin tile colours it is compared with.
constexpr int kFileColour = 0x3366CC;

std::string solidBmp(int rgb, int w = 40, int h = 30) {
    pic::Canvas c(w, h);
    c.setBackColour(rgb);
    c.clear();
    return c.toBmpBytes();
}

// A picture whose every pixel tells where it lies: red and green carry x,
// blue carries y (up to 1023 x 255).
int positionColour(int x, int y) { return ((x & 0x3FF) << 14) | (y & 0xFF); }
std::string positionBmp(int w, int h) {
    pic::Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.fillRect(x, y, 1, 1, positionColour(x, y));
    return c.toBmpBytes();
}

// A bitmap of `bytes` bytes whose header declares a picture of that size,
// sparse: it costs the disk only its first block.
void writeSparseBitmap(const testing_support::TempRunDir& dir, const std::string& name, std::uintmax_t bytes) {
    // 54 bytes are a bitmap's 14-byte file header and 40-byte info header. The pixels are cut off
    // here, and resize_file then extends the file with zeros.
    std::string header = solidBmp(0x00FF00, 4, 4).substr(0, 54);
    dir.write(name, header);
    std::filesystem::resize_file(std::filesystem::path(dir.native()) / name, bytes);
}
constexpr std::uintmax_t kLargeFileBytes = std::uintmax_t{300} << 20;
// Room for what the game maps at start and for a background within
// kMaxBackgroundFileBytes, less than the large file would take.
constexpr std::size_t kMemoryHeadroom = std::size_t{200} << 20;

// Coordinates are relative to the board's top left corner, not the window's. In these layouts the
// board stands at (31, 31), so (5, 3) here is window pixel (36, 34).
int gameAreaBackdropAt(int x, int y) { return anim::backgroundPicture(gameAreaBox()).pixel(x, y); }

// The order is a contract: the index of an item is the number stored under "floor", and
// sourceChecks() returns its flags in the same order. Reordering the captions breaks every
// expected flag list.
const char* const kSourceItems[] = {"使用背景文件当背景_Ctrl+6键", "使用皮肤地板当背景_Ctrl+4键",
                                    "使用皮肤背景当背景_Ctrl+5键"};

}  // namespace

class BackgroundTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The content is a bitmap in spite of the name. The name only has to pass the suffix
        // check, and a lossless bitmap keeps the colour exact for the pixel comparisons.
        dir.write("back/sky.jpg", solidBmp(kFileColour));
        test_boards::setBoard({"#####", "#@  #", "#####"});
        relayout();
    }
    // The layout steps of a load, at the current cell size.
    void relayout() {
        // The source is applied before the backdrops are refreshed, because the backdrops are
        // pieces of the window's background and would otherwise show the previous one.
        drawCurrentBoard();
        applyBackgroundSource();
        refreshBackdrops();
    }
    std::vector<bool> sourceChecks() {
        std::vector<bool> v;
        for (const char* item : kSourceItems) v.push_back(ui::isChecked(G().mainWindow, gbk(item)));
        return v;
    }
    // The answer is queued before the click, since the dialog asks for it while the menu action
    // runs. An empty name stands for a cancelled dialog and must stay empty rather than become a
    // path in the run directory.
    void chooseFile(const std::string& nameUtf8) {
        dialogs.fileChoices.push_back(nameUtf8.empty() ? "" : dir.gamePath(nameUtf8));
        clickMenuItem("更换推箱子背景文件_Ctrl+B");
    }
};

TEST_F(BackgroundTest, EachSourceShowsAtOnceAndThroughEveryLayout) {
    chooseFile("back/sky.jpg");
    struct Case {
        int source;
        const char* item;
        int colour;
        std::vector<bool> checks;
    };
    // The file source comes last on purpose: the tile choice left by the case before it, 2, is
    // what the check after the loop expects to survive.
    const Case cases[] = {
        {1, kSourceItems[1], test_boards::tileColour(0, 0), {false, true, false}},
        {2, kSourceItems[2], test_boards::tileColour(3, 2), {false, false, true}},
        {0, kSourceItems[0], kFileColour, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        clickMenuItem(c.item);
        EXPECT_EQ(sourceChecks(), c.checks);
        EXPECT_EQ(settingLine("floor"), "floor=" + std::to_string(c.source));
        EXPECT_EQ(G().app.backgroundFromSkin, c.source == 0 ? 0 : 1);
        EXPECT_EQ(gameAreaBackdropAt(0, 0), c.colour) << "shown at once";
        // Board pixel (40, 20) is window pixel (71, 51), beyond the 40 x 30 file picture, so this
        // also shows that a small picture is repeated.
        EXPECT_EQ(gameAreaBackdropAt(40, 20), c.colour);
        loadSkin(dir.gamePath("qv.bmp"));
        EXPECT_EQ(gameAreaBackdropAt(5, 5), c.colour) << "and again after a skin load";
        EXPECT_EQ(anim::backgroundPicture(anim::findBox(G().mainWindow, gbk("菜单区"))).pixel(3, 3), c.colour);
    }
    EXPECT_EQ(G().app.backgroundTileChoice, 2) << "the file source keeps the tile choice";
    // Choosing the checked source again repaints and writes the key again.
    dir.write("qvtxz.ski", "floor=7\r\n");
    clickMenuItem(kSourceItems[0]);
    // The whole file is compared, so the click must replace the value in place and add no other
    // key.
    EXPECT_EQ(dir.read("qvtxz.ski"), "floor=0\r\n");
}

TEST_F(BackgroundTest, TheFloorTileFollowsTheCellSize) {
    clickMenuItem(kSourceItems[1]);
    G().display.cellSize = 24;
    relayout();
    // With a tile source the canvas background is a single tile, so its width tells the size the
    // tile was scaled to.
    const pic::Picture atSkinSize = ui::canvasBackground(G().mainWindow, "backgroundCanvas");
    EXPECT_EQ(atSkinSize.width(), 24);
    clickMenuItem("关卡自动适应窗口-支持全方位皮肤");
    ui::setWindowHeight(G().mainWindow, 400);
    ui::setWindowWidth(G().mainWindow, 500);
    const int cell = G().display.cellSize;
    // Guards the last check: if the resize left the cell at 24, a tile that was never rescaled
    // would pass too.
    ASSERT_NE(cell, 24);
    EXPECT_EQ(ui::canvasBackground(G().mainWindow, "backgroundCanvas").width(), cell);
}

TEST_F(BackgroundTest, BackdropsAreThePiecesUnderGameAreaAndSideMenu) {
    // 700 is wider than the 620-pixel window, so nothing repeats sideways. 255 is lower than the
    // window's 385, which forces a repeat downwards, and keeps each y within the blue byte.
    dir.write("back/grid.bmp", positionBmp(700, 255));
    chooseFile("back/grid.bmp");
    test_boards::setBoard({"##########", "#@       #", "#        #", "#        #", "#        #", "#        #",
                           "#        #", "#        #", "#        #", "##########"});
    G().display.cellSize = 30;
    drawCurrentBoard();
    placeWindowFitsLevel(30);
    applyWindowMode(4);
    // Ten cells of 30 make a board of 300 pixels: 300 + 60 + 260 for the side menu gives 620, and
    // 300 + 85 gives 385.
    ASSERT_EQ(ui::windowWidth(G().mainWindow), 620);
    ASSERT_EQ(ui::windowHeight(G().mainWindow), 385);
    applyBackgroundSource();
    // Choosing a file does not change the source, so the file source has to be picked before the
    // backdrops can be expected to keep the picture.
    clickMenuItem(kSourceItems[0]);

    const ui::Rect canvas = ui::geometry(G().mainWindow, "backgroundCanvas");
    EXPECT_EQ(std::tie(canvas.left, canvas.top, canvas.width, canvas.height), std::make_tuple(0, 0, 620, 385));
    const pic::Picture board = anim::backgroundPicture(gameAreaBox());
    EXPECT_EQ(std::make_pair(board.width(), board.height()), std::make_pair(300, 300));
    EXPECT_EQ(board.pixel(0, 0), positionColour(31, 31));
    EXPECT_EQ(board.pixel(299, 200), positionColour(330, 231));
    // Board row 250 is window row 281, which is row 26 of the second copy of the 255-pixel-high
    // picture.
    EXPECT_EQ(board.pixel(10, 250), positionColour(41, 281 - 255)) << "the picture repeats below its end";

    const ui::Rect side = ui::geometry(G().mainWindow, gbk("菜单区"));
    EXPECT_EQ(std::make_pair(side.left, side.top), std::make_pair(361, 12));
    const pic::Picture panel = anim::backgroundPicture(anim::findBox(G().mainWindow, gbk("菜单区")));
    EXPECT_EQ(std::make_pair(panel.width(), panel.height()), std::make_pair(side.width, side.height));
    // The panel's backdrop is cut at the panel's own place in the window: its pixel (200, 100) is
    // picture pixel (361 + 200, 12 + 100).
    EXPECT_EQ(panel.pixel(0, 0), positionColour(361, 12));
    EXPECT_EQ(panel.pixel(200, 100), positionColour(561, 112));

    // What a player sees: the board over its backdrop, the panel beside it.
    if (const char* out = std::getenv("TOVIK_SHOT_DIR")) {
        // Runs only when TOVIK_SHOT_DIR is set. It saves an image to look at and checks nothing.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == "MainWindow")
                top->grab().save(QString::fromStdString(std::string(out) + "/background-grid.png"));
    }
}

// The bare name "jpg" is in the list because ending in the right letters is not enough without the
// dot.
TEST_F(BackgroundTest, OnlyLowerCaseBmpAndJpgNamesAreTaken) {
    const std::string before = settingLine("back");
    const std::string picture = G().app.backgroundPicture;
    for (const char* name : {"back/sky.JPG", "back/sky.Jpg", "back/sky.BMP", "back/sky.png", "back/sky.jpeg", "jpg"}) {
        SCOPED_TRACE(name);
        // The content is a good picture each time, so a refusal can only come from the name.
        dir.write(name, solidBmp(0x00FF00));
        dialogs.boxes.clear();
        chooseFile(name);
        // An ASSERT, because the next checks index the first box and would read past the end if
        // none had been shown.
        ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"请使用BMP或JPG格式文件作为背景"});
        EXPECT_EQ(dialogs.titles()[0], "背景文件设置错误");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(settingLine("back"), before);
        EXPECT_EQ(G().app.backgroundPicture, picture);
    }
    dialogs.boxes.clear();
    chooseFile("");  // cancelled
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(settingLine("back"), before);
}

TEST_F(BackgroundTest, AChosenFileShowsAtOnceWithoutChangingTheSource) {
    ASSERT_EQ(sourceChecks(), (std::vector<bool>{false, false, true})) << "the default source is the skin tile";
    chooseFile("back/sky.jpg");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(settingLine("back"), "back=back/sky.jpg");  // inside the run directory: relative
    // The state keeps the file's bytes as read, not the decoded picture.
    EXPECT_EQ(G().app.backgroundPicture, solidBmp(kFileColour));
    EXPECT_EQ(gameAreaBackdropAt(0, 0), kFileColour) << "shown at once";
    EXPECT_EQ(sourceChecks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(settingLine("floor"), "floor=2");

    relayout();
    EXPECT_EQ(gameAreaBackdropAt(0, 0), test_boards::tileColour(3, 2)) << "the next layout shows the skin tile";
    clickMenuItem(kSourceItems[0]);
    relayout();
    EXPECT_EQ(gameAreaBackdropAt(0, 0), kFileColour) << "the file source keeps it for good";
}

// Two failures behind accepted names, content that does not decode and a file that does not exist,
// give the same message. Neither may touch the setting, the kept bytes or the backdrop.
TEST_F(BackgroundTest, AFileThatIsNoPictureIsRefusedAndTheOldOneKept) {
    chooseFile("back/sky.jpg");
    const std::string stored = settingLine("back");
    dir.write("back/broken.jpg", "not a picture at all");
    chooseFile("back/broken.jpg");
    chooseFile("back/missing.bmp");
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{"请使用BMP或JPG格式文件作为背景", "请使用BMP或JPG格式文件作为背景"}));
    EXPECT_EQ(settingLine("back"), stored);
    EXPECT_EQ(G().app.backgroundPicture, solidBmp(kFileColour));
    EXPECT_EQ(gameAreaBackdropAt(0, 0), kFileColour);
}

TEST_F(BackgroundTest, AFileLargerThanThePictureLimitIsRefusedUnread) {
    chooseFile("back/sky.jpg");
    const std::string stored = settingLine("back");
    writeSparseBitmap(dir, "back/huge.bmp", kLargeFileBytes);
    {
        // Reading 300 MiB cannot succeed with 200 MiB of headroom, so a size check made only after
        // reading would show up here. The block ends the limit before the results are compared.
        const testing_support::MemoryLimit limit(kMemoryHeadroom * testing_support::kSanitizerMemoryFactor);
        chooseFile("back/huge.bmp");
    }
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"请使用BMP或JPG格式文件作为背景"});
    EXPECT_EQ(settingLine("back"), stored);
    EXPECT_EQ(G().app.backgroundPicture, solidBmp(kFileColour));
    EXPECT_EQ(gameAreaBackdropAt(0, 0), kFileColour);
}

// An 8K screenshot saved as a 24-bit bitmap (7680 x 4320, 99.5 MB) is a
// picture within the picture limits, so within the background file limit:
// it is read and shown. Written sparse, its top rows (the file's last: a
// bitmap is stored bottom-up) telling where each pixel lies, the rest black.
TEST_F(BackgroundTest, An8KScreenshotBitmapIsShown) {
    constexpr int kWidth = 7680, kHeight = 4320, kTopRows = 64;
    // Bitmap rows are padded to a multiple of 4 bytes. 7680 * 3 = 23040 already is one, so no
    // padding is needed and the file is 54 + 23040 * 4320 = 99532854 bytes.
    constexpr std::size_t kStride = kWidth * 3, kFileBytes = 54 + kStride * kHeight;
    ASSERT_LE(kFileBytes, kMaxBackgroundFileBytes);
    std::string header = "BM";
    // Bitmap header fields are little-endian, so the lowest byte goes first: put(54, 4) appends 36
    // 00 00 00 in hexadecimal.
    const auto put = [&header](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) header += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // In order: file size, reserved, offset of the pixels, info header size, width, height, planes
    // and bits per pixel. The positive height is what declares the rows bottom-up.
    put(kFileBytes, 4), put(0, 4), put(54, 4), put(40, 4), put(kWidth, 4), put(kHeight, 4), put(1, 2), put(24, 2);
    put(0, 4), put(static_cast<std::uint32_t>(kStride * kHeight), 4);
    header.resize(54, '\0');  // resolution and colour counts 0
    dir.write("back/8k.bmp", header);
    const std::filesystem::path file = std::filesystem::path(dir.native()) / "back" / "8k.bmp";
    std::filesystem::resize_file(file, kFileBytes);
    {
        std::string rows;
        // Row 63 is written first and row 0 last, so that the picture's top row ends the file.
        for (int y = kTopRows - 1; y >= 0; --y)
            for (int x = 0; x < kWidth; ++x) {
                const int c = positionColour(x, y);
                // A 24-bit bitmap stores each pixel as blue, green, red.
                rows += static_cast<char>(c & 0xFF), rows += static_cast<char>(c >> 8 & 0xFF), rows += static_cast<char>(c >> 16);
            }
        // Opening for both reading and writing keeps the existing content; std::ios::out alone
        // would truncate the file and lose the header and the size.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(kFileBytes - rows.size()));
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    }
    chooseFile("back/8k.bmp");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(settingLine("back"), "back=back/8k.bmp");
    EXPECT_EQ(G().app.backgroundPicture.size(), kFileBytes);
    EXPECT_EQ(G().display.backgroundFileShown.width(), kWidth);
    EXPECT_EQ(G().display.backgroundFileShown.height(), kHeight);
    // The lowest point is window row 31 + 30 = 61, still inside the 64 rows that were written.
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 3}, {40, 20}, {47, 30}})
        EXPECT_EQ(gameAreaBackdropAt(x, y), positionColour(31 + x, 31 + y)) << x << "," << y;
    EXPECT_EQ(G().display.backgroundFileShown.pixel(kWidth - 1, kHeight - 1), 0);
}

TEST_F(BackgroundTest, PopupEntryIsRefusedInReverseMode) {
    G().app.reverseMode = 1;
    dialogs.fileChoices.push_back(dir.gamePath("back/sky.jpg"));
    clickMenuItem("更换背景图_Ctrl+B");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"逆推状态下,此功能被限制"});
    EXPECT_EQ(dialogs.titles()[0], "操作提示");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    // The queued answer is still there, so the refusal came before the dialog. The second click
    // below uses that same answer.
    EXPECT_EQ(dialogs.fileChoices.size(), 1u) << "no dialog was opened";

    G().app.reverseMode = 0;
    dialogs.boxes.clear();
    clickMenuItem("更换背景图_Ctrl+B");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(gameAreaBackdropAt(0, 0), kFileColour);
}

// The tile is switched in memory and in the check marks only; the settings file keeps 2, so the
// next start would read the player's own choice.
TEST_F(BackgroundTest, FloorTileForTheRunLeavesTheStoredSourceAlone) {
    ASSERT_EQ(settingLine("floor"), "floor=2");
    useFloorTileBackground();
    EXPECT_EQ(sourceChecks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(G().app.backgroundFromSkin, 1);
    EXPECT_EQ(G().app.backgroundTileChoice, 1);
    EXPECT_EQ(gameAreaBackdropAt(0, 0), test_boards::tileColour(0, 0));
    EXPECT_EQ(settingLine("floor"), "floor=2");
}

TEST_F(BackgroundTest, CtrlKeysChooseTheSourceAndTheFile) {
    QWidget* area = testing_support::mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    dialogs.fileChoices.push_back(dir.gamePath("back/sky.jpg"));
    testing_support::pressKey(area, Qt::Key_B, Qt::ControlModifier, 56);
    EXPECT_EQ(settingLine("back"), "back=back/sky.jpg");  // inside the run directory: relative
    const std::pair<int, std::vector<bool>> keys[] = {
        {Qt::Key_4, {false, true, false}}, {Qt::Key_5, {false, false, true}}, {Qt::Key_6, {true, false, false}}};
    // Paired by index with the keys above. The last pair selects the file source, which is why the
    // final check expects the file's colour.
    const unsigned scans[] = {13, 14, 15};
    for (int i = 0; i < 3; ++i) {
        testing_support::pressKey(area, keys[i].first, Qt::ControlModifier, scans[i]);
        EXPECT_EQ(sourceChecks(), keys[i].second) << i;
    }
    EXPECT_EQ(gameAreaBackdropAt(0, 0), kFileColour);
}

// Derives from GameTest directly, as DisplayTest would boot in SetUp, before a test could place
// its own settings or leave the directory empty.
class DefaultBackgroundTest : public testing_support::GameTest {};

TEST_F(DefaultBackgroundTest, AStoredFileLargerThanThePictureLimitIsLeftUnreadAtStart) {
    writeSparseBitmap(dir, "huge.bmp", kLargeFileBytes);
    std::string settings = defaultSettingsText();
    const std::size_t back = settings.find("back=");
    ASSERT_NE(back, std::string::npos);
    // Replaces just the text from "back=" up to its line end, leaving the other default settings
    // as they are.
    settings.replace(back, settings.find("\r\n", back) - back, "back=" + dir.gamePath("huge.bmp"));
    dir.write("qvtxz.ski", settings);
    {
        const testing_support::MemoryLimit limit(kMemoryHeadroom * testing_support::kSanitizerMemoryFactor);
        boot();
    }
    EXPECT_TRUE(ui::isVisible(G().mainWindow, ""));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(G().app.backgroundPicture.empty()) << "refused as a file that cannot be read";
    EXPECT_EQ(dir.read("qvtxz.ski"), settings) << "the setting is kept";
}

TEST_F(DefaultBackgroundTest, DefaultPictureShowsAroundTheBoardWithTheRuler) {
    boot();  // an empty run directory: "bj.jpg" and "qv.bmp" are written and read
    const pic::Picture file = pic::Picture::fromBytes(dir.read("bj.jpg"));
    // Also keeps the remainders below from dividing by a width or height of zero.
    ASSERT_FALSE(file.empty());
    test_boards::setBoard({"    #####", "    #   #", "    #$  #", "  ###  $##", "  #  $ $ #", "### # ## #   ######",
                           "#   # ## #####  ..#", "# $  $          ..#", "##### ### #@##  ..#", "    #     #########",
                           "    #######"});
    G().display.cellSize = 24;
    drawCurrentBoard();
    placeWindowFitsLevel(24);
    applyWindowMode(4);
    clickMenuItem(kSourceItems[0]);
    clickMenuItem("开启地图标尺显示_Ctrl+R");

    // The board's corner is window pixel (31, 31); the remainder allows for a picture smaller than
    // that, which repeats.
    EXPECT_EQ(gameAreaBackdropAt(0, 0), file.pixel(31 % file.width(), 31 % file.height()));
    // The board has 19 columns and 11 rows, so these are the labels at the far ends of the ruler.
    EXPECT_TRUE(ui::labelVisible(G().display.rulerColumnLabels(19, 2)));
    EXPECT_TRUE(ui::labelVisible(G().display.rulerRowLabels(11, 2)));
    QWidget* area = testing_support::mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    // Three pixels inside the cell with zero-based column 5 and row 2, which the label names F3:
    // the sixth letter and the third row.
    QMouseEvent move(QEvent::MouseMove, QPointF(5 * 24 + 3, 2 * 24 + 3), area->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    EXPECT_EQ(ui::text(G().mainWindow, "coordinateLabel"), "F3");
    showNotice(gbk("主角行走旋转已设置成功"), 4);

    if (const char* out = std::getenv("TOVIK_SHOT_DIR")) {
        QTest::qWait(400);  // the notice halfway across
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == "MainWindow")
                top->grab().save(QString::fromStdString(std::string(out) + "/background-ruler.png"));
    }
}
