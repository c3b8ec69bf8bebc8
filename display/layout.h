#pragma once
// Window display modes and the fit of level and window.
//
// Window fits level: the cell is one skin tile and the window is sized to the
// board by windowMode. Level fits window: the window is sized freely and the
// cell size comes from it; every size change lays the board out again.
#include "platform/ui.h"

// Fixed margins of the layout, in pixels of the window's outer size.
constexpr int kSideMenuWidth = 250;

// 1 + 2 x (menu bar shown) + 3 x (side menu shown): sizes the window for the
// board (1 only in window-fits-level mode) and shows or hides the menu bar and
// the side menu. 10 refreshes the side menu's backdrop; other values do nothing.
void applyWindowMode(int mode);
// The cell size that fits a board of this size into the window as it is
// now (menu bar and side menu included); 0 for a board of no size.
int fitCellSize(int rows, int cols);
// The size-changed event: centres the editor; in level-fits-window mode lays
// the whole board out again at the fitted cell size.
void onMainWindowSizeChanged();
// The cell at which a board of rows x cols cells is a picture the game may
// make (pic::kMaxPictureEdge a side, pic::kMaxPicturePixels in all): `cell`
// itself, or the largest below it that is.
int cellWithinPictureLimits(int rows, int cols, int cell);
// Window fits level: the board area at `cell` (a level or skin load gives the
// skin's tile, skinTileEdge), the side menu beside it, then the window by
// windowMode; the cell pictures are scaled to the cell when it is not the
// current one. A board larger than a picture at that size (101 cells at a skin
// of 256-pixel tiles: 25856 pixels a side, a window, screenshots and recording
// frames of gigabytes) takes the cell of cellWithinPictureLimits instead, for
// this board only: the next call starts from the cell it is given again.
void placeWindowFitsLevel(int cell);

// The menu bar is shown (its menu "窗口" is visible).
bool menuBarShown();

void cmdLevelFitsWindow();
// Where a window of this outer size stands centred on a screen's free area
// (ui::screenFreeArea): a little above the middle, never left of the area
// or above it.
struct WindowPosition {
    int left = 0, top = 0;
};
WindowPosition centredWindowPosition(const ui::Rect& area, int windowWidth, int windowHeight);
// Centres MainWindow on the free area of the monitor it stands on
// (window-fits-level mode after a load).
void centreMainWindow();
void cmdWindowFitsLevel();
void cmdFullScreen();
void cmdShowSideMenu();
void cmdHideSideMenu();
void cmdShowMenuBar();
void cmdHideMenuBar();
void cmdExplainWindowModes();

// The window's size-changed event and the layout's menu items.
void bindLayoutCommands(ui::WindowId w);
