#include "display/layout.h"

#include <algorithm>

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "app/settings.h"
#include "display/background.h"
#include "display/display_state.h"
#include "platform/menu_commands.h"
#include "display/ruler.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace {

const std::string& gameAreaName() { return gbk("游戏区"); }
const std::string& sideMenuName() { return gbk("菜单区"); }
const std::string& editAreaName() { return gbk("关卡编辑区"); }
const std::string& levelFitsItem() { return gbk("关卡自动适应窗口-支持全方位皮肤"); }
const std::string& windowFitsItem() { return gbk("窗口自动适应关卡-支持关卡模拟不支持全方位皮肤"); }

// Room the window leaves around the board: above and below (the title bar
// included), and left and right.
constexpr int kRowsMargin = 85;
constexpr int kMenuBarHeight = 25;
constexpr int kColsMargin = 60;
// Below these heights the side menu would not fit beside a short board.
constexpr int kMinHeightWithSideMenu = 380;
constexpr int kMinHeightWithBoth = 405;
// The side menu needs the board's width plus this much.
constexpr int kRoomForSideMenu = 305;

ui::WindowId mainWin() { return G().mainWindow; }

bool levelLoaded() { return G().app.boardRows >= 1 && G().app.boardCols >= 1; }

void setMenuBarShown(bool shown) {
    for (const char* m : {"窗口", "游戏", "进度", "功能", "分享"}) ui::setVisible(mainWin(), gbk(m), shown);
}

void setSideMenuShown(bool shown) {
    G().display.sideMenuShown = shown ? 1 : 0;
    ui::setVisible(mainWin(), sideMenuName(), shown);
}

// In level-fits-window mode the side menu stands at the window's right edge.
void showSideMenuAtRightEdge() {
    setSideMenuShown(true);
    ui::Rect m = ui::geometry(mainWin(), sideMenuName());
    m.left = ui::windowWidth(mainWin()) - kSideMenuWidth;
    ui::setGeometry(mainWin(), sideMenuName(), m);
}

// The show and hide commands keep the mode in the settings file.
void storeWindowMode(int mode) {
    G().app.windowMode = mode;
    updateSettingsKey("mode", std::to_string(mode));
}

int gameAreaWidth() { return ui::geometry(mainWin(), gameAreaName()).width; }

void sizeGameArea() {
    const auto& a = G().app;
    const int s = G().display.cellSize;
    ui::setGeometry(mainWin(), gameAreaName(), {31, 31, a.boardCols * s, a.boardRows * s});
}

void setWindowSize(int height, int width) {
    ui::setWindowHeight(mainWin(), height);
    ui::setWindowWidth(mainWin(), width);
}

// While the level editor is open its grid stays centred, and the window never
// gets smaller than the grid.
void centreEditArea() {
    const ui::WindowId w = mainWin();
    if (!ui::controlExists(w, editAreaName()) || !ui::isVisible(w, editAreaName())) return;
    ui::Rect e = ui::geometry(w, editAreaName());
    if (ui::windowHeight(w) <= e.height + kRowsMargin) ui::setWindowHeight(w, e.height + kRowsMargin);
    e.top = static_cast<int>((ui::windowHeight(w) - e.height - 40) / 2.0 + 25);
    if (ui::windowWidth(w) <= e.width + 10) ui::setWindowWidth(w, e.width + 20);
    e.left = static_cast<int>((ui::windowWidth(w) - e.width) / 2.0);
    ui::setGeometry(w, editAreaName(), e);
}

// Level fits window: the board at cell size s, built again from the skin.
void relayoutAtCellSize(int s) {
    auto& g = G();
    const ui::WindowId w = mainWin();
    scaleCellTemplates(s);
    g.display.cellSize = s;
    sizeGameArea();
    buildBoxPictures();
    rebuildBoardSprites();
    placeRulerLabels();

    if (g.display.sideMenuShown == 1) {
        const int need = gameAreaWidth() + kRoomForSideMenu;
        if (need > ui::screenWidth() || need >= ui::windowWidth(w)) {
            setSideMenuShown(false);
        } else {
            showSideMenuAtRightEdge();
        }
    }

    g.app.backgroundFromSkin =
        ui::isChecked(w, gbk("使用皮肤地板当背景_Ctrl+4键")) || ui::isChecked(w, gbk("使用皮肤背景当背景_Ctrl+5键")) ? 1 : 0;
    applyBackgroundSource();
    refreshBackdrops();
}

int currentMode() { return 1 + 2 * (menuBarShown() ? 1 : 0) + 3 * G().display.sideMenuShown; }

}  // namespace

bool menuBarShown() { return ui::isVisible(mainWin(), gbk("窗口")); }

void applyWindowMode(int mode) {
    auto& g = G();
    if (mode == 10) {
        refreshSideMenuBackdrop();
        return;
    }
    if (mode != 1 && mode != 3 && mode != 4 && mode != 6) return;
    const int s = g.display.cellSize;
    const int h = g.app.boardRows * s + kRowsMargin;
    const int w = g.app.boardCols * s + kColsMargin;
    const int sideWidth = ui::geometry(mainWin(), sideMenuName()).width;
    // Without a level or a skin there is no board to size the window for.
    const bool sizeKnown = levelLoaded() && s >= 1;
    if (sizeKnown) {
        switch (mode) {
            case 1:
                if (g.display.windowFitsLevel == 1) setWindowSize(h, w);
                break;
            case 3: setWindowSize(h + kMenuBarHeight, w); break;
            case 4: setWindowSize(std::max(h, kMinHeightWithSideMenu), w + sideWidth + 10); break;
            case 6: setWindowSize(std::max(h + kMenuBarHeight, kMinHeightWithBoth), w + sideWidth + 10); break;
        }
    }
    g.app.windowMode = mode;
    setMenuBarShown(mode == 3 || mode == 6);
    setSideMenuShown(mode == 4 || mode == 6);
}

int fitCellSize(int rows, int cols) {
    if (rows < 1 || cols < 1) return 0;
    const int rowsRoom = ui::windowHeight(mainWin()) - (menuBarShown() ? kRowsMargin + kMenuBarHeight : kRowsMargin);
    const int colsRoom =
        ui::windowWidth(mainWin()) - kColsMargin - (G().display.sideMenuShown == 1 ? kSideMenuWidth : 0);
    return std::min(rowsRoom / rows, colsRoom / cols);
}

void onMainWindowSizeChanged() {
    if (!globalsReady() || mainWin() == 0) return;
    centreEditArea();
    if (!ui::isVisible(mainWin(), gameAreaName()) || G().display.levelFitsWindow == 0) return;
    // No level yet, or a window too small for one pixel a cell: keep the
    // last layout rather than make pictures of no size.
    const int s = fitCellSize(G().app.boardRows, G().app.boardCols);
    if (s < 1) return;
    relayoutAtCellSize(s);
}

int cellWithinPictureLimits(int rows, int cols, int cell) {
    if (rows < 1 || cols < 1) return cell;
    int c = std::min({cell, pic::kMaxPictureEdge / rows, pic::kMaxPictureEdge / cols});
    while (c > 1 && static_cast<long long>(rows) * cols * c * c > pic::kMaxPicturePixels) --c;
    return c;
}

void placeWindowFitsLevel(int cell) {
    auto& g = G();
    if (const int s = cellWithinPictureLimits(g.app.boardRows, g.app.boardCols, cell);
        s >= 1 && s != g.display.cellSize) {
        scaleCellTemplates(s);
        g.display.cellSize = s;
    }
    sizeGameArea();
    ui::Rect m = ui::geometry(mainWin(), sideMenuName());
    ui::setGeometry(mainWin(), sideMenuName(),
                    {g.app.boardCols * g.display.cellSize + 61, 12, kSideMenuWidth, m.height});
    const int mode = g.app.windowMode;
    if (mode == 1 || mode == 3 || mode == 4 || mode == 6) applyWindowMode(mode);
}

void cmdLevelFitsWindow() {
    auto& g = G();
    const ui::WindowId w = mainWin();
    if (refusedInReverseMode(RefusedInReverse::LevelFitsWindow)) return;
    if (ui::isChecked(w, levelFitsItem())) return;
    updateSettingsKey("adaptwindows", "1");
    g.display.levelFitsWindow = 1;
    g.display.windowFitsLevel = 0;
    ui::setVisible(w, sideMenuName(), g.display.sideMenuShown == 1);
    ui::setChecked(w, levelFitsItem(), true);
    ui::setChecked(w, windowFitsItem(), false);
    ui::setMaximizeButton(w, true);
    ui::setResizableFrame(w, true);
}

void cmdWindowFitsLevel() {
    auto& g = G();
    const ui::WindowId w = mainWin();
    if (g.display.sideMenuShown == 1 && ui::isChecked(w, levelFitsItem())) {
        ui::messageBox(gbk("在关卡自动适应窗口显示模式下,关闭右边菜单显示后开启本功能"), gbk("显示调整"));
        return;
    }
    if (ui::isChecked(w, windowFitsItem())) return;
    updateSettingsKey("adaptwindows", "0");
    g.display.levelFitsWindow = 0;
    g.display.windowFitsLevel = 1;
    ui::setChecked(w, levelFitsItem(), false);
    ui::setChecked(w, windowFitsItem(), true);
    ui::setMaximizeButton(w, false);
    ui::setResizableFrame(w, false);
    // The plain wall replaces the last joined wall composed.
    if (g.display.cellSize >= 1) scaleCellTemplates(g.display.cellSize);
    applyWindowMode(currentMode());
}

void cmdFullScreen() {
    if (refusedInReverseMode(RefusedInReverse::FullScreen)) return;
    cmdLevelFitsWindow();
    ui::maximizeWindow(mainWin());
}

void cmdShowSideMenu() {
    auto& g = G();
    const ui::WindowId w = mainWin();
    const int need = gameAreaWidth() + kRoomForSideMenu;
    if (need > ui::screenWidth()) {
        ui::messageBox(gbk("打开图形菜单将遮盖游戏区域，请按F2键显示资料"), gbk("请换个方式查询"), ui::Icon::Warning);
        return;
    }
    if (g.display.levelFitsWindow == 1) {
        if (need >= ui::windowWidth(w)) {
            ui::messageBox(gbk("请先在窗口适应关卡中打开菜单或留出足够空间显示图形菜单"), gbk("窗口显示拥挤"),
                           ui::Icon::Warning);
            return;
        }
        showSideMenuAtRightEdge();
    } else {
        applyWindowMode(menuBarShown() ? 6 : 4);
        applyWindowMode(10);
        setSideMenuShown(true);
    }
    storeWindowMode(menuBarShown() ? 6 : 4);
}

void cmdHideSideMenu() {
    auto& g = G();
    if (g.display.levelFitsWindow == 1) {
        setSideMenuShown(false);
        ui::setWindowWidth(mainWin(), gameAreaWidth() + kColsMargin);
    } else {
        applyWindowMode(menuBarShown() ? 3 : 1);
    }
    storeWindowMode(menuBarShown() ? 3 : 1);
}

void cmdHideMenuBar() {
    auto& g = G();
    if (g.display.sideMenuShown == 1) {
        setMenuBarShown(false);
    } else if (g.app.windowMode == 3) {
        applyWindowMode(1);
    } else if (g.app.windowMode == 6) {
        applyWindowMode(4);
    }
    storeWindowMode(g.display.sideMenuShown == 1 ? 4 : 1);
}

void cmdShowMenuBar() {
    auto& g = G();
    if (g.app.windowMode == 1) applyWindowMode(3);
    else if (g.app.windowMode == 4) applyWindowMode(6);
    storeWindowMode(g.display.sideMenuShown == 1 ? 6 : 3);
}

void cmdExplainWindowModes() {
    ui::messageBox(gbk("窗口自动适应关卡模式：\r\n"
                       " 1 按皮肤文件的原始尺寸显示关卡\r\n"
                       " 2 能以关卡设计时所用的皮肤原样再现关卡\r\n"
                       " 3 一般适合模拟关卡和小关卡\r\n"
                       " 4 皮肤或关卡较大时窗口会超出屏幕，这时请改用另一种模式\r\n"
                       "关卡适应窗口模式\r\n"
                       " 1 能显示全方位连接的墙壁\r\n"
                       " 2 窗口可以随意放大缩小，包括全屏\r\n"
                       " 3 非模拟关卡请选择这种模式\r\n"
                       " 4 任何大小的关卡都能在屏幕内完整显示\r\n"
                       "两种模式可以随意选择，各有优势"),
                   gbk("窗口设置模式说明"));
}

void bindLayoutCommands(ui::WindowId w) {
    ui::bind(w, "", ui::Event::SizeChanged, [](const ui::EventArgs&) { onMainWindowSizeChanged(); });
    bindMenuCommands(w, {
        {"关卡自动适应窗口-支持全方位皮肤", cmdLevelFitsWindow},
        {"窗口自动适应关卡-支持关卡模拟不支持全方位皮肤", cmdWindowFitsLevel},
        {"全屏游戏模式_F11键", cmdFullScreen},
        {"开启图形菜单_Ctrl+T", cmdShowSideMenu},
        {"关闭右侧资料菜单_CTRL+T键", cmdHideSideMenu},
        {"开启下拉菜单_Ctrl+M", cmdShowMenuBar},
        {"关闭下拉式菜单_CTRL+M键", cmdHideMenuBar},
        {"窗口设置模式说明", cmdExplainWindowModes},
    });
}

WindowPosition centredWindowPosition(const ui::Rect& area, int windowWidth, int windowHeight) {
    return {area.left + std::max(0, (area.width - windowWidth) / 2),
            area.top + std::max(0, (area.height - windowHeight) / 2 - 20)};
}

void centreMainWindow() {
    const ui::WindowId w = mainWin();
    const WindowPosition p = centredWindowPosition(ui::screenFreeArea(), ui::windowWidth(w), ui::windowHeight(w));
    ui::moveWindow(w, p.left, p.top);
}
