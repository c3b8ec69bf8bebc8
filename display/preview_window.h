#pragma once
// PreviewWindow: the levels of the open collection as small pictures, a page
// at a time; a click hands the level back to MainWindow's poll timer.
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"

// The four page-size items of the preview menu (20, 30, 40 or 50 a page).
void cmdOpenPreview(int pageSize);
// F7 and the side-menu icon: opens with the page size as it is.
void openPreviewWindow();

void onPreviewWindowCreated();
// Draws one page into the empty icon area: forward from previewPageStart,
// or back to the levels before the page on screen.
void drawPreviewPage(bool forward);
void onPreviewKeyDown(int key);
void onPreviewRightClick();
void onPreviewWheel(int distance);
void onPreviewIconEnter(int icon);
void onPreviewIconLeave(int icon);
void onPreviewIconClicked(int icon);
void onPreviewPollTimer();

// The thumbnail of level L of the open collection: one 5 x 5 tile a cell,
// its number in red on yellow at the top-left corner; a level with more
// board lines than a board has is drawn as one that cannot be read.
pic::Picture composeThumbnail(int level);

// How a character without a tile of its own is drawn: as floor (the
// preview), or with the tile of the character before it (the level database
// window, which also leaves the cells past a short line empty).
enum class UntiledCharacter { Floor, RepeatPrevious };
// Board lines with one 5 x 5 ThumbnailTile a character: a picture five times
// the longest line wide and five times the lines high (where
// nothing is drawn, black). Lines of a level larger than a board (more lines
// than a board has, or one longer than a board line) are drawn as none.
pic::Picture composeBoardThumbnail(std::span<const std::string> lines, UntiledCharacter untiled);

// Where the icons of a page go: rows from the top-left corner, 5 pixels
// apart, wrapping when an icon and its gap pass the area's width.
struct IconSize {
    int width = 0, height = 0;
};
struct IconPlace {
    int x = 0, y = 0;
};
struct PageLayout {
    std::vector<IconPlace> places;
    int areaHeight = 0;  // the height the area must have (never less than it had)
};
PageLayout layoutPreviewPage(const std::vector<IconSize>& icons, int areaWidth, int areaHeight);
