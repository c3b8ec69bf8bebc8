#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include "app/collection.h"
#include "app/globals.h"
#include "app/level_load.h"
#include "app/settings.h"
#include "display/display_state.h"
#include "display/layout.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "platform/codepage.h"
#include "platform/anim_box.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "display_test_helpers.h"
#include "support/game_fixture.h"
#include "support/large_board.h"
#include "support/memory_limit.h"

using testing_support::GameTest;

namespace {

const std::string kLevelFits = "关卡自动适应窗口-支持全方位皮肤";
const std::string kWindowFits = "窗口自动适应关卡-支持关卡模拟不支持全方位皮肤";

// The window's nominal outer size as width x height.
std::pair<int, int> windowSize() { return {ui::windowWidth(G().mainWindow), ui::windowHeight(G().mainWindow)}; }

ui::Rect rectOf(const char* control) { return ui::geometry(G().mainWindow, gbk(control)); }
bool shown(const char* name) { return ui::isVisible(G().mainWindow, gbk(name)); }

}  // namespace

class LayoutTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", "");  // no level at start: each case lays out its own board
        boot();
        dialogs.boxes.clear();  // the empty default collection is reported
    }
    // A board of the given size at the given cell size, as a level load leaves it.
    void board(int rows, int cols, int cell) {
        auto& g = G();
        g.app.board = core::Board(rows, cols);
        g.display.cellSize = cell;
    }
    void resize(int width, int height) {
        ui::setWindowHeight(G().mainWindow, height);
        ui::setWindowWidth(G().mainWindow, width);
    }
};

struct ModeCase {
    int rows, cols, mode;
    int width, height;
    bool menuBar, sideMenu;
};

TEST_F(LayoutTest, EachModeSizesTheWindowForTheBoard) {
    const ModeCase cases[] = {
        {10, 10, 1, 360, 385, false, false},
        {10, 10, 3, 360, 410, true, false},
        {10, 10, 4, 620, 385, false, true},
        {10, 10, 6, 620, 410, true, true},
        // A short board still leaves the side menu room: 175 and 200 are raised.
        {3, 4, 4, 440, 380, false, true},
        {3, 4, 6, 440, 405, true, true},
        {3, 4, 1, 180, 175, false, false},
        {3, 4, 3, 180, 200, true, false},  // narrower than the menu bar's captions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.rows) + " rows");
        board(c.rows, c.cols, 30);
        applyWindowMode(c.mode);
        EXPECT_EQ(windowSize(), std::make_pair(c.width, c.height));
        EXPECT_EQ(G().app.windowMode, c.mode);
        EXPECT_EQ(G().display.sideMenuShown, c.sideMenu ? 1 : 0);
        EXPECT_EQ(shown("菜单区"), c.sideMenu);
        for (const char* m : {"窗口", "游戏", "进度", "功能", "分享"}) EXPECT_EQ(shown(m), c.menuBar) << m;
        EXPECT_EQ(menuBarShown(), c.menuBar);
    }
}

TEST_F(LayoutTest, OtherModeValuesChangeNothing) {
    board(10, 10, 30);
    applyWindowMode(6);
    for (int mode : {0, 2, 5, 7, 10, -1}) {
        applyWindowMode(mode);
        EXPECT_EQ(windowSize(), std::make_pair(620, 410)) << mode;
        EXPECT_EQ(G().app.windowMode, 6) << mode;
        EXPECT_TRUE(shown("菜单区")) << mode;
    }
}

TEST_F(LayoutTest, WindowFitsLevelPlacesBoardAndSideMenu) {
    board(8, 12, 24);
    G().app.windowMode = 4;
    placeWindowFitsLevel(24);
    ui::Rect area = rectOf("游戏区");
    EXPECT_EQ(area.left, 31);
    EXPECT_EQ(area.top, 31);
    EXPECT_EQ(area.width, 288);
    EXPECT_EQ(area.height, 192);
    ui::Rect side = rectOf("菜单区");
    EXPECT_EQ(side.left, 288 + 61);
    EXPECT_EQ(side.top, 12);
    EXPECT_EQ(side.width, 250);
    EXPECT_EQ(windowSize(), std::make_pair(288 + 60 + 260, 380));
}

TEST(LayoutCell, ABoardLargerThanAPictureTakesTheLargestCellThatIsNone) {
    struct Case {
        int rows, cols, cell, fitting;
    };
    const Case cases[] = {
        {8, 12, 24, 24},      {1, 1, 256, 256},     {0, 0, 30, 30},      // no board: the cell as it is
        {101, 10, 256, 81},   {10, 101, 256, 81},   {50, 101, 256, 81},  // 8192 pixels a side
        {101, 101, 256, 57},  {101, 60, 200, 74},                        // 32 Mi pixels in all
        {101, 101, 57, 57},   {101, 101, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + " at " + std::to_string(c.cell));
        EXPECT_EQ(cellWithinPictureLimits(c.rows, c.cols, c.cell), c.fitting);
    }
}

// In window-fits-level mode the cell is the skin's tile: the largest level
// at the largest skin the game takes would be a board of 25856 pixels a side,
// and the window, its paint and a capture of it gigabytes. The board takes
// the largest cell that keeps it a picture the game may make, the cell
// pictures scaled to it; the next, smaller level is back at the skin's tile.
TEST_F(LayoutTest, WindowFitsLevelKeepsTheLargestBoardAtTheLargestSkinAPicture) {
    dir.write("large.bmp", testing_support::scaledSkinBmp(dir.read("qv.bmp"), 256));
    dir.write("largest.xsb", testing_support::largestLevel(' ') + "\r\n#####\r\n#@$.#\r\n#####\r\n");
    loadSkin(dir.gamePath("large.bmp"));
    ASSERT_EQ(G().display.skinLoadFailed, 0);
    ASSERT_EQ(G().display.cellSize, 256);
    const testing_support::MemoryLimit limit(1u << 30);
    openCollection(dir.gamePath("largest.xsb"));
    ASSERT_EQ(int(G().app.boardRows), 101);
    EXPECT_EQ(G().display.cellSize, 57);
    EXPECT_EQ(rectOf("游戏区").width, 101 * 57);
    EXPECT_EQ(rectOf("游戏区").height, 101 * 57);
    EXPECT_EQ(windowSize(), std::make_pair(101 * 57 + 60 + 260, 101 * 57 + 85 + 25));  // both menus shown
    EXPECT_EQ(anim::getTemplate(G().mainWindow, tmpl::box()).picture.width(), 57);
    rt::processEvents();  // painted
    const pic::Picture shot = anim::capture(gameAreaBox());
    EXPECT_EQ(shot.width(), 101 * 57);
    EXPECT_EQ(shot.height(), 101 * 57);

    loadLevel(2);
    EXPECT_EQ(G().display.cellSize, 256);
    EXPECT_EQ(rectOf("游戏区").width, 5 * 256);
}

namespace {

// A walled level of `cols` x `rows` cells, CR LF lines, the player pushing
// one box onto one goal in its top row.
std::string walledLevel(int cols, int rows) {
    const std::string wall(static_cast<std::size_t>(cols), '#');
    std::string inside(static_cast<std::size_t>(cols), ' ');
    inside.front() = inside.back() = '#';
    std::string level = wall + "\r\n" + "#@$." + inside.substr(4) + "\r\n";
    for (int r = 3; r < rows; ++r) level += inside + "\r\n";
    return level + wall + "\r\n";
}

}  // namespace

// The shrink belongs to the level that needs it: at a skin of 256-pixel tiles
// a 40 x 10 level would be 10240 pixels wide and takes 8192 / 40 = 204 pixels a
// cell, while the 10 x 8 level after it is drawn at the skin's 256 again, and
// the large level shrinks anew each time it comes back. A skin loaded while the
// large level is open shrinks it the same way, and the next level again starts
// from the skin's tile.
TEST_F(LayoutTest, WindowFitsLevelShrinksTheCellForTheTooLargeLevelOnly) {
    dir.write("large.bmp", testing_support::scaledSkinBmp(dir.read("qv.bmp"), 256));
    dir.write("two.xsb", walledLevel(40, 10) + "\r\n" + walledLevel(10, 8));
    auto expectLaidOutAt = [&](int cell, int cols, int rows) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows) + " at " + std::to_string(cell));
        ASSERT_EQ(std::make_pair(int(G().app.boardCols), int(G().app.boardRows)), std::make_pair(cols, rows));
        EXPECT_EQ(G().display.cellSize, cell);
        for (const auto& t : {tmpl::box(), tmpl::floor(), tmpl::wall(), tmpl::player()})
            EXPECT_EQ(anim::getTemplate(G().mainWindow, t).picture.width(), cell) << t;
        EXPECT_EQ(std::make_pair(rectOf("游戏区").width, rectOf("游戏区").height),
                  std::make_pair(cols * cell, rows * cell));
        // Both menus shown: the side menu beside the board, the window no lower than 405.
        EXPECT_EQ(windowSize(), std::make_pair(cols * cell + 60 + 260, std::max(rows * cell + 85 + 25, 405)));
    };
    openCollection(dir.gamePath("two.xsb"));
    expectLaidOutAt(24, 40, 10);  // the default skin's tile: within the limits
    loadSkin(dir.gamePath("large.bmp"));
    ASSERT_EQ(G().display.skinLoadFailed, 0);
    expectLaidOutAt(204, 40, 10);
    loadLevel(2);
    expectLaidOutAt(256, 10, 8);
    loadLevel(1);
    expectLaidOutAt(204, 40, 10);
    loadLevel(2);
    expectLaidOutAt(256, 10, 8);
}

// A cell the window fitted in level-fits-window mode stays for the level on
// the board when the mode changes back; the next level is at the skin's tile.
TEST_F(LayoutTest, BackInWindowFitsLevelTheNextLevelIsAtTheSkinsTile) {
    dir.write("two.xsb", walledLevel(10, 8) + "\r\n" + walledLevel(12, 6));
    openCollection(dir.gamePath("two.xsb"));
    ASSERT_EQ(G().display.cellSize, 24);
    cmdHideSideMenu();
    clickMenuItem(kLevelFits);
    resize(700, 600);  // (600 - 85 - 25) / 8 rows
    ASSERT_EQ(G().display.cellSize, 61);
    clickMenuItem(kWindowFits);
    EXPECT_EQ(G().display.cellSize, 61);
    loadLevel(2);
    EXPECT_EQ(G().display.cellSize, 24);
    EXPECT_EQ(anim::getTemplate(G().mainWindow, tmpl::box()).picture.width(), 24);
    EXPECT_EQ(rectOf("游戏区").width, 12 * 24);
}

TEST_F(LayoutTest, ModeOneInLevelFitsWindowKeepsTheSizeButHidesBothMenus) {
    board(10, 10, 30);
    applyWindowMode(6);
    G().display.windowFitsLevel = 0;
    G().display.levelFitsWindow = 1;
    resize(700, 500);
    applyWindowMode(1);
    EXPECT_EQ(windowSize(), std::make_pair(700, 500));
    EXPECT_FALSE(menuBarShown());
    EXPECT_FALSE(shown("菜单区"));
    EXPECT_EQ(G().display.sideMenuShown, 0);
}

struct FitCase {
    int width, height;
    bool menuBar, sideMenu;
    int rows, cols, cell;
};

TEST_F(LayoutTest, FitCellSizeTakesTheTighterOfRowsAndColumns) {
    const FitCase cases[] = {
        {800, 600, true, false, 10, 20, 37},   // columns bind: 740 / 20
        {800, 600, false, false, 10, 20, 37},
        {800, 600, true, false, 20, 10, 24},   // rows bind: 490 / 20
        {800, 600, false, false, 20, 10, 25},  // 515 / 20
        {920, 410, true, true, 10, 20, 30},    // 300 / 10 and 610 / 20
        {920, 410, false, true, 10, 20, 30},   // 325 / 10 = 32, 610 / 20 = 30
    };
    auto& d = G().display;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        board(c.rows, c.cols, 30);
        applyWindowMode(1 + 2 * c.menuBar);
        d.sideMenuShown = c.sideMenu ? 1 : 0;
        resize(c.width, c.height);
        EXPECT_EQ(fitCellSize(c.rows, c.cols), c.cell);
    }
}

TEST_F(LayoutTest, WithoutALevelNothingIsFittedOrLaidOut) {
    board(0, 0, 24);
    cmdLevelFitsWindow();
    EXPECT_EQ(fitCellSize(G().app.boardRows, G().app.boardCols), 0);
    resize(500, 400);
    cmdFullScreen();
    onMainWindowSizeChanged();
    EXPECT_EQ(G().display.cellSize, 24);
    // Nor does a mode change size the window for a board that is not there.
    applyWindowMode(6);
    EXPECT_EQ(windowSize(), std::make_pair(ui::screenWidth(), ui::screenHeight()));
}

TEST_F(LayoutTest, AWindowTooSmallForTheBoardKeepsTheLastLayout) {
    board(10, 20, 30);
    cmdLevelFitsWindow();
    resize(800, 600);
    ASSERT_EQ(G().display.cellSize, 37);
    resize(70, 90);  // 10 columns of room for 20 columns
    EXPECT_EQ(G().display.cellSize, 37);
    EXPECT_EQ(rectOf("游戏区").width, 740);
}

TEST_F(LayoutTest, LevelFitsWindowLaysTheBoardOutOnEveryResize) {
    board(10, 20, 30);
    applyWindowMode(3);
    clickMenuItem(kLevelFits);
    resize(800, 600);
    EXPECT_EQ(G().display.cellSize, 37);
    ui::Rect area = rectOf("游戏区");
    EXPECT_EQ(area.left, 31);
    EXPECT_EQ(area.top, 31);
    EXPECT_EQ(area.width, 740);
    EXPECT_EQ(area.height, 370);
    resize(500, 600);
    EXPECT_EQ(G().display.cellSize, 22);
    EXPECT_EQ(rectOf("游戏区").width, 440);
}

TEST_F(LayoutTest, WindowFitsLevelIgnoresResizes) {
    board(10, 20, 30);
    applyWindowMode(3);
    resize(800, 600);
    EXPECT_EQ(G().display.cellSize, 30);
}

TEST_F(LayoutTest, SideMenuHidesItselfWhenTheBoardOutgrowsTheScreen) {
    board(10, 10, 30);
    cmdLevelFitsWindow();
    resize(720, 485);  // cells of 40: a board 400 wide, 705 needed
    cmdShowSideMenu();
    ASSERT_EQ(G().display.sideMenuShown, 1);
    EXPECT_EQ(rectOf("菜单区").left, 720 - 250);
    // Cells of 61 make a board 610 wide: with the side menu, more than the screen.
    ASSERT_EQ(ui::screenWidth(), 800);
    resize(1000, 700);
    EXPECT_EQ(G().display.cellSize, 61);
    EXPECT_FALSE(shown("菜单区"));
    EXPECT_EQ(G().display.sideMenuShown, 0);
    EXPECT_EQ(G().app.windowMode, 4);
    resize(760, 485);  // room again, but it stays hidden
    EXPECT_FALSE(shown("菜单区"));
}

TEST_F(LayoutTest, SideMenuFollowsTheRightEdgeWhileThereIsRoom) {
    board(10, 10, 30);
    cmdLevelFitsWindow();
    resize(720, 485);
    cmdShowSideMenu();
    resize(760, 485);
    EXPECT_TRUE(shown("菜单区"));
    EXPECT_EQ(rectOf("菜单区").left, 760 - 250);
}

TEST_F(LayoutTest, ShowSideMenuRefusesForLackOfRoom) {
    board(10, 10, 30);
    cmdLevelFitsWindow();
    resize(700, 485);  // a board 400 wide: 705 is not less than 700
    applyWindowMode(1);
    const std::string before = dir.read("qvtxz.ski");
    cmdShowSideMenu();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "窗口显示拥挤");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
    EXPECT_EQ(G().display.sideMenuShown, 0);
    EXPECT_EQ(G().app.windowMode, 1);
    EXPECT_EQ(dir.read("qvtxz.ski"), before);

    // A board wider than the screen allows in either fit mode.
    clickMenuItem(kWindowFits);
    board(10, ui::screenWidth() / 30, 30);
    applyWindowMode(1);
    placeWindowFitsLevel(30);
    cmdShowSideMenu();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.titles()[1], "请换个方式查询");
    EXPECT_EQ(G().app.windowMode, 1);
}

TEST_F(LayoutTest, ShowAndHideCommandsWalkTheModesAndStoreThem) {
    board(10, 10, 30);
    G().app.windowMode = 1;
    placeWindowFitsLevel(30);
    struct Step {
        void (*cmd)();
        int mode;
        std::pair<int, int> size;
    };
    const Step steps[] = {
        {cmdShowMenuBar, 3, {360, 410}},  {cmdShowSideMenu, 6, {620, 410}}, {cmdHideMenuBar, 4, {620, 410}},
        {cmdHideSideMenu, 1, {360, 385}}, {cmdShowSideMenu, 4, {620, 385}}, {cmdShowMenuBar, 6, {620, 410}},
        {cmdHideSideMenu, 3, {360, 410}}, {cmdHideMenuBar, 1, {360, 385}},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++i));
        s.cmd();
        EXPECT_EQ(G().app.windowMode, s.mode);
        EXPECT_EQ(settingLine("mode"), "mode=" + std::to_string(s.mode));
        EXPECT_EQ(windowSize(), s.size);
        EXPECT_EQ(menuBarShown(), s.mode == 3 || s.mode == 6);
        EXPECT_EQ(shown("菜单区"), s.mode >= 4);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LayoutTest, HidingTheSideMenuInLevelFitsWindowNarrowsTheWindowToTheBoard) {
    board(10, 10, 30);
    cmdLevelFitsWindow();
    resize(720, 485);
    cmdShowSideMenu();
    cmdHideSideMenu();
    EXPECT_EQ(G().display.sideMenuShown, 0);
    EXPECT_FALSE(shown("菜单区"));
    EXPECT_EQ(ui::windowWidth(G().mainWindow), 400 + 60);
    EXPECT_EQ(G().app.windowMode, 1);
}

TEST_F(LayoutTest, FitModesSwitchFrameCheckMarksAndSetting) {
    const ui::WindowId w = G().mainWindow;
    board(10, 10, 30);
    applyWindowMode(1);
    clickMenuItem(kLevelFits);
    EXPECT_EQ(G().display.levelFitsWindow, 1);
    EXPECT_EQ(G().display.windowFitsLevel, 0);
    EXPECT_TRUE(ui::isChecked(w, gbk(kLevelFits)));
    EXPECT_FALSE(ui::isChecked(w, gbk(kWindowFits)));
    EXPECT_TRUE(ui::hasMaximizeButton(w));
    EXPECT_TRUE(ui::hasResizableFrame(w));
    EXPECT_EQ(settingLine("adaptwindows"), "adaptwindows=1");

    // Picking the checked item again does nothing and writes nothing.
    const std::string settings = dir.read("qvtxz.ski");
    files::removeFile(settingsFilePath());
    clickMenuItem(kLevelFits);
    EXPECT_TRUE(ui::isChecked(w, gbk(kLevelFits)));
    EXPECT_FALSE(dir.exists("qvtxz.ski"));
    dir.write("qvtxz.ski", settings);

    resize(700, 600);
    clickMenuItem(kWindowFits);
    EXPECT_EQ(G().display.levelFitsWindow, 0);
    EXPECT_EQ(G().display.windowFitsLevel, 1);
    EXPECT_FALSE(ui::isChecked(w, gbk(kLevelFits)));
    EXPECT_TRUE(ui::isChecked(w, gbk(kWindowFits)));
    EXPECT_FALSE(ui::hasMaximizeButton(w));
    EXPECT_FALSE(ui::hasResizableFrame(w));
    EXPECT_EQ(settingLine("adaptwindows"), "adaptwindows=0");
    // The window shrinks to the board at the cell size the window last gave.
    const int s = G().display.cellSize;
    EXPECT_EQ(s, 51);
    EXPECT_EQ(windowSize(), std::make_pair(10 * s + 60, 10 * s + 85));
}

TEST_F(LayoutTest, WindowFitsLevelRefusesWhileTheSideMenuIsShown) {
    board(10, 10, 30);
    cmdLevelFitsWindow();
    resize(720, 485);
    cmdShowSideMenu();
    cmdWindowFitsLevel();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "显示调整");
    EXPECT_EQ(G().display.levelFitsWindow, 1);
    EXPECT_EQ(settingLine("adaptwindows"), "adaptwindows=1");
    cmdHideSideMenu();
    cmdWindowFitsLevel();
    EXPECT_EQ(G().display.levelFitsWindow, 0);
    EXPECT_EQ(windowSize(), std::make_pair(460, 485));
}

TEST_F(LayoutTest, FullScreenFitsTheLevelToTheMaximisedWindow) {
    board(10, 10, 30);
    applyWindowMode(1);
    clickMenuItem("全屏游戏模式_F11键");
    EXPECT_EQ(G().display.levelFitsWindow, 1);
    EXPECT_EQ(windowSize(), std::make_pair(ui::screenWidth(), ui::screenHeight()));
    const int expected = std::min((ui::screenHeight() - 85) / 10, (ui::screenWidth() - 60) / 10);
    EXPECT_EQ(G().display.cellSize, expected);
    EXPECT_EQ(rectOf("游戏区").height, 10 * expected);
}

TEST_F(LayoutTest, ReverseModeRefusesTheSwitchToLevelFitsWindow) {
    board(10, 10, 30);
    applyWindowMode(1);
    G().app.reverseMode = 1;
    cmdLevelFitsWindow();
    cmdFullScreen();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"逆推状态下,功能限制", "逆推状态,功能限制"}));
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"操作提醒", "操作提醒"}));
    EXPECT_EQ(G().display.levelFitsWindow, 0);
    EXPECT_EQ(windowSize(), std::make_pair(360, 385));
    EXPECT_EQ(settingLine("adaptwindows"), "adaptwindows=0");
    // Showing and hiding the menus never refuses.
    cmdShowMenuBar();
    EXPECT_EQ(G().app.windowMode, 3);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(LayoutTest, ExplanationNamesBothModes) {
    clickMenuItem("窗口设置模式说明");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "窗口设置模式说明");
    const std::string text = dialogs.texts()[0];
    EXPECT_NE(text.find("窗口自动适应关卡模式：\r\n 1 "), std::string::npos);
    EXPECT_NE(text.find("关卡适应窗口模式"), std::string::npos);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
}

TEST_F(LayoutTest, WhileTheEditorIsOpenAResizeOnlyCentresItsGrid) {
    board(10, 10, 30);
    cmdLevelFitsWindow();
    resize(640, 485);
    const ui::WindowId w = G().mainWindow;
    ui::setVisible(w, gbk("游戏区"), false);
    ui::setGeometry(w, gbk("关卡编辑区"), {0, 0, 300, 200});
    ui::setVisible(w, gbk("关卡编辑区"), true);
    resize(640, 250);
    EXPECT_EQ(windowSize(), std::make_pair(640, 285));
    ui::Rect grid = rectOf("关卡编辑区");
    EXPECT_EQ(grid.top, 47);
    EXPECT_EQ(grid.left, 170);
    EXPECT_EQ(G().display.cellSize, 40);  // the board is not laid out
    resize(200, 285);  // never narrower than the grid
    EXPECT_EQ(ui::windowWidth(w), 320);
    EXPECT_EQ(rectOf("关卡编辑区").left, 10);
}

TEST_F(LayoutTest, ShowingTheMenuBarInLevelFitsWindowSizesTheWindowForBothMenus) {
    board(10, 20, 30);
    applyWindowMode(4);
    cmdLevelFitsWindow();
    cmdShowMenuBar();
    EXPECT_EQ(windowSize(), std::make_pair(920, 410));
    EXPECT_TRUE(menuBarShown());
    EXPECT_EQ(G().app.windowMode, 6);
    EXPECT_EQ(G().display.cellSize, 30);
    EXPECT_EQ(rectOf("游戏区").height, 300);
}

TEST(CentredWindowPosition, StandsALittleAboveTheMiddleOfTheFreeAreaAndNeverOffItsTopLeft) {
    struct Case {
        ui::Rect area;
        int winW, winH, left, top;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 800, 600, 560, 220},
        {{0, 0, 1920, 1080}, 801, 601, 559, 219},  // halves truncate
        {{0, 0, 800, 600}, 800, 600, 0, 0},        // -20 above the middle stops at the top
        {{0, 0, 800, 600}, 1000, 560, 0, 0},       // wider than the area: its left edge
        {{0, 0, 800, 600}, 100, 700, 350, 0},      // taller than the area: its top edge
        {{0, 30, 1920, 1050}, 800, 600, 560, 235},  // a panel along the top
        {{64, 0, 1856, 1080}, 2000, 1200, 64, 0},   // a dock along the left, a window larger than the area
    };
    for (const auto& c : cases) {
        const WindowPosition p = centredWindowPosition(c.area, c.winW, c.winH);
        EXPECT_EQ(p.left, c.left) << c.area.left << "," << c.area.top << " " << c.winW << "x" << c.winH;
        EXPECT_EQ(p.top, c.top) << c.area.left << "," << c.area.top << " " << c.winW << "x" << c.winH;
    }
}
