/*
 * Shows the levels of the open collection as a modal window of thumbnails, a page at a time, and
 * loads the one that is clicked. showPreviewWindow starts the poll timer and loads the window, and
 * bindPreviewWindow draws the first page before the window is shown. Paging rests on two fields:
 * once a page is drawn, previewPageStart is the last level on it and previewLevelsOnScreen the
 * number of levels drawn. A click only stores its level in previewChosenLevel; onPreviewPollTimer
 * finds it there, closes the window and calls loadLevel.
 */
#include "display/preview_window.h"

#include <algorithm>
#include <cstdlib>

#include "app/collection.h"
#include "app/globals.h"
#include "core/board.h"
#include "display/display_state.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/key_codes.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "platform/ui.h"

namespace {

// Stands in previewChosenLevel until an icon is clicked. The poll timer takes every other value as
// a choice, so this must not be a level number in use.
constexpr int kNothingChosen = 999999;
constexpr int kPollPeriodMs = 100;
constexpr int kTileEdge = 5;
constexpr int kIconGap = 5;
constexpr int kAreaWidth = 500;
constexpr int kAreaHeight = 480;       // the icon area's height in the window definition
constexpr int kWindowHeight = 504;     // the window's height in the window definition

const std::string& iconArea() { return gbk("图标区"); }
const std::string& iconTemplate() { return gbk("关卡图标"); }

// ThumbnailTiles: the six 5 x 5 pictures the program carries.
struct Tiles {
    pic::Picture wall, player, floor, box, boxOnGoal, goal;
};

// Loaded on the first call and kept until the program ends, so tileOf can hand out pointers into
// it. A tile whose resource is missing becomes an empty Picture.
const Tiles& thumbnailTiles() {
    static const Tiles t = [] {
        auto load = [](const char* file) {
            auto bytes = res::bytes(std::string("panel/") + file);
            return bytes ? pic::Picture::fromBytes(*bytes) : pic::Picture();
        };
        return Tiles{load("tile_wall.png"), load("tile_player.png"), load("tile_floor.png"),
                     load("tile_box.png"),  load("tile_box_on_goal.png"), load("tile_goal.png")};
    }();
    return t;
}

// The tile of a level character; nullptr for one the tiles do not name.
const pic::Picture* tileOf(char c) {
    const Tiles& t = thumbnailTiles();
    switch (c) {
        case '#': return &t.wall;
        case '@':
        // A player standing on a goal gets the plain player tile, so the goal does not show.
        case '+': return &t.player;
        case '-':
        case ' ': return &t.floor;
        case '$': return &t.box;
        case '*': return &t.boxOnGoal;
        case '.': return &t.goal;
        default: return nullptr;
    }
}

// Scrolling moves the whole icon area: top is 0 at the start of a page and negative once scrolled
// down. The rest of the rectangle is read back first, because drawLevels may have changed its
// height.
void setAreaTop(int top) {
    auto& d = G().display;
    ui::Rect r = ui::geometry(d.previewWindow, iconArea());
    r.top = top;
    ui::setGeometry(d.previewWindow, iconArea(), r);
}

// No more lines than a board has, none longer than a board line.
bool fitsBoard(std::span<const std::string> lines) {
    return lines.size() <= static_cast<std::size_t>(core::kMaxBoardRows) &&
           std::all_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.size() <= static_cast<std::size_t>(core::kMaxBoardCols); });
}

int areaTop() { return ui::geometry(G().display.previewWindow, iconArea()).top; }

// Leaves previewLevelsOnScreen alone, since going back a page still needs the size of the page
// just removed.
void clearPage() { anim::destroyAll(G().display.previewIconArea); }

// Draws and places the thumbnails of levels first..last.
void drawLevels(int first, int last) {
    auto& d = G().display;
    const int box = d.previewIconArea;
    std::vector<IconSize> sizes;
    std::vector<pic::Picture> thumbs;
    // Every thumbnail is made before the first is placed, because the layout needs all the sizes.
    // An empty range (last = first - 1) draws nothing and records 0 levels on screen.
    for (int level = first; level <= last; ++level) {
        thumbs.push_back(composeThumbnail(level));
        sizes.push_back({thumbs.back().width(), thumbs.back().height()});
    }
    const PageLayout layout = layoutPreviewPage(sizes, kAreaWidth, anim::boxHeight(box));
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        // One template serves all icons and gets each picture just before it is copied. The tag
        // carries the level number, which onPreviewIconClicked reads back.
        anim::setTemplatePicture(d.previewWindow, iconTemplate(), thumbs[i]);
        anim::setTemplateSize(d.previewWindow, iconTemplate(), 0, 0);
        anim::copyTemplate(box, iconTemplate(), layout.places[i].x, layout.places[i].y,
                           std::to_string(first + static_cast<int>(i)));
    }
    if (layout.areaHeight != anim::boxHeight(box)) {
        ui::Rect r = ui::geometry(d.previewWindow, iconArea());
        r.height = layout.areaHeight;
        ui::setGeometry(d.previewWindow, iconArea(), r);
    }
    d.previewLevelsOnScreen = last - first + 1;
}

// The window, the box and the template must be in place before onPreviewWindowCreated at the end,
// which draws the first page with them.
void bindPreviewWindow(ui::WindowId w) {
    auto& d = G().display;
    d.previewWindow = w;
    d.previewIconArea = anim::findBox(w, iconArea());
    anim::setBackgroundColour(d.previewIconArea, 0x101820);
    anim::Template icon;
    icon.width = 52;
    icon.height = 62;
    anim::setTemplate(w, iconTemplate(), icon);
    const std::string area = iconArea();
    ui::bind(w, area, ui::Event::KeyDown, [](const ui::EventArgs& e) { onPreviewKeyDown(e.key); });
    ui::bind(w, area, ui::Event::MouseDown, [](const ui::EventArgs& e) {
        if (e.button == ui::kRightButton) onPreviewRightClick();
    });
    ui::bind(w, area, ui::Event::Wheel, [](const ui::EventArgs& e) { onPreviewWheel(e.delta); });
    ui::bind(w, area, ui::Event::ObjectEnter, [](const ui::EventArgs& e) { onPreviewIconEnter(e.objectId); });
    ui::bind(w, area, ui::Event::ObjectLeave, [](const ui::EventArgs& e) { onPreviewIconLeave(e.objectId); });
    ui::bind(w, area, ui::Event::ObjectClick, [](const ui::EventArgs& e) {
        if (e.button == ui::kLeftButton) onPreviewIconClicked(e.objectId);
    });
    onPreviewWindowCreated();
}

void showPreviewWindow() {
    auto& d = G().display;
    // Reset before the timer runs, or the choice of the last opening would be loaded at the first
    // tick.
    d.previewChosenLevel = kNothingChosen;
    if (!d.previewPollTimer) {
        const timer::TimerId id = timer::create([] { onPreviewPollTimer(); });
        d.previewPollTimer = id;
        rt::registerExitRoutine([id] { timer::destroy(id); });  // it belongs to MainWindow
    }
    timer::setPeriod(d.previewPollTimer, kPollPeriodMs);
    const ui::WindowId w = ui::loadWindow("PreviewWindow", bindPreviewWindow);
    if (!w) return;
    ui::moveWindow(w, 50, 50);
    ui::showModal(w);
    // Closed with its close box: the window still exists and nothing was chosen.
    if (ui::windowExists(w)) ui::closeWindow(w);
    // After a choice the poll timer has already zeroed both fields. The comparison keeps a preview
    // window opened since then from losing its handles.
    if (G().display.previewWindow == w) {
        G().display.previewWindow = 0;
        G().display.previewIconArea = 0;
    }
}

}  // namespace

// Places icons from left to right, with x as the start of the next one. The gap behind an icon
// counts towards the width: in an area of 500, five icons 95 wide bring x to exactly 500 and share
// a row, while the fifth of 96 brings it to 505 and wraps.
PageLayout layoutPreviewPage(const std::vector<IconSize>& icons, int areaWidth, int areaHeight) {
    PageLayout out;
    out.areaHeight = areaHeight;
    int x = 0, y = 0, rowH = 0;
    for (const IconSize& icon : icons) {
        // An icon counts in the height of the current row even if it then wraps, so the step down
        // is at least its own height.
        rowH = std::max(rowH, icon.height);
        const int xThis = x;
        x += icon.width + kIconGap;
        // A row reaching below 480 asks for 400 pixels more than its bottom edge: y = 450 with
        // rowH = 60 gives at least 910.
        if (y + rowH > kAreaHeight) out.areaHeight = std::max(out.areaHeight, y + rowH + 400);
        if (x > areaWidth) {
            y += rowH + kIconGap;
            out.places.push_back({0, y});
            rowH = icon.height;
            x = icon.width + kIconGap;
        } else {
            out.places.push_back({xThis, y});
        }
    }
    return out;
}

pic::Picture composeBoardThumbnail(std::span<const std::string> lines, UntiledCharacter untiled) {
    // A level larger than a board is drawn as one that cannot be read: its
    // picture would cost its longest line times its lines.
    if (!fitsBoard(lines)) lines = {};
    std::size_t cols = 0;
    for (const std::string& line : lines) cols = std::max(cols, line.size());
    pic::Canvas c;
    // Both sides are at least 1, so a level without lines still gives a 1 x 1 picture.
    c.resize(std::max<int>(1, static_cast<int>(cols) * kTileEdge), std::max<int>(1, static_cast<int>(lines.size()) * kTileEdge));
    const bool floorForOthers = untiled == UntiledCharacter::Floor;
    const pic::Picture* previous = nullptr;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        // Floor fills short lines up to the longest one, reading the missing cells as spaces;
        // RepeatPrevious stops at the line's own end.
        const std::size_t width = floorForOthers ? cols : lines[j].size();
        for (std::size_t k = 0; k < width; ++k) {
            const char cell = k < lines[j].size() ? lines[j][k] : ' ';
            const pic::Picture* tile = tileOf(cell);
            // previous carries over from line to line, so an unknown character at the start of a
            // line repeats the last tile of the line above. Before the first known character it is
            // null and nothing is drawn.
            if (!tile) tile = floorForOthers ? &thumbnailTiles().floor : previous;
            previous = tile;
            if (tile) c.drawPicture(*tile, static_cast<int>(k) * kTileEdge, static_cast<int>(j) * kTileEdge);
        }
    }
    return c.picture();
}

pic::Picture composeThumbnail(int level) {
    const auto& a = G().app;
    std::span<const std::string> lines;
    // A level that is out of range or overflowed keeps lines empty and ends as a 1 x 1 picture.
    if (level >= 1 && level <= a.levelLines.rows() && !a.levelLines.overflowed(level)) {
        lines = a.levelLines.lines(level);
        // The board ends at the first empty line; lines stored after it are not drawn.
        const auto end = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); });
        lines = lines.first(static_cast<std::size_t>(end - lines.begin()));
    }
    const pic::Picture board = composeBoardThumbnail(lines, UntiledCharacter::Floor);
    // All thumbnails share this canvas, so it takes the size of this board and is painted with it
    // before the number goes on top.
    pic::Canvas& c = G().display.previewSampleCanvas;
    c.resize(board.width(), board.height());
    c.drawPicture(board, 0, 0);
    c.setFont(gbk("宋体"), 12, false);
    c.setTextColour(0xFF0000);
    c.setTextBackColour(0xFFFF00);
    c.drawText(0, 0, std::to_string(level));
    return c.picture();
}

// The size stays in previewPageSize, so openPreviewWindow uses it again. The captions built here
// must equal the menu items bound in bindSideMenu.
void cmdOpenPreview(int pageSize) {
    auto& g = G();
    g.display.previewPageSize = pageSize;
    for (int n : {20, 30, 40, 50})
        ui::setChecked(g.mainWindow, gbk("关卡每页预览数") + std::to_string(n) + gbk("关_F7键"), n == pageSize);
    showPreviewWindow();
}

void openPreviewWindow() { showPreviewWindow(); }

// The first page begins after currentLevel: at level 30 with 20 a page it shows 31 to 50.
void onPreviewWindowCreated() {
    G().display.previewPageStart = G().app.currentLevel;
    drawPreviewPage(true);
}

void drawPreviewPage(bool forward) {
    auto& d = G().display;
    const int levelCount = G().app.levelCount;
    if (forward) {
        const int n = std::max(0, std::min(d.previewPageSize, levelCount - d.previewPageStart));
        drawLevels(d.previewPageStart + 1, d.previewPageStart + n);
        d.previewPageStart += n;
    } else {
        // The last level of the page before. With 20 a page and 31 to 50 on screen, before is 30
        // and levels 11 to 30 are drawn; one more step back gives before = 10 and levels 1 to 10.
        const int before = d.previewPageStart - d.previewLevelsOnScreen;
        const int n = std::max(0, std::min(d.previewPageSize, before));
        drawLevels(before - n + 1, before);
        d.previewPageStart = before;
    }
}

void onPreviewKeyDown(int key) {
    auto& d = G().display;
    if (key != vk::kPageUp && key != vk::kPageDown) return;
    // Either key scrolls back to the top, even when there is no further page to show.
    setAreaTop(0);
    if (key == vk::kPageUp) {
        if (d.previewPageStart - d.previewLevelsOnScreen < 1) return;
        clearPage();
        drawPreviewPage(false);
    } else if (d.previewPageStart < G().app.levelCount) {
        clearPage();
        drawPreviewPage(true);
    }
}

void onPreviewRightClick() {
    auto& d = G().display;
    setAreaTop(0);
    // After the last level the right button goes round to level 1, whereas Page Down stops there.
    if (d.previewPageStart >= G().app.levelCount) d.previewPageStart = 0;
    clearPage();
    drawPreviewPage(true);
}

void onPreviewWheel(int distance) {
    const int top = areaTop();
    const int step = 10 * std::abs(distance);
    if (distance > 0) {
        // Scrolling back never lets the area come loose from the top edge.
        if (top < 0) setAreaTop(std::min(0, top + step));
    } else {
        const int areaHeight = anim::boxHeight(G().display.previewIconArea);
        // Moves down only while the distance scrolled is below areaHeight - 484: at a height of
        // 900 a step can still start from 415 but not from 416. A distance of 0 also comes here
        // and, with a step of 0, changes nothing.
        if ((areaHeight - kWindowHeight) - (std::abs(top) - 20) > 0) setAreaTop(top - step);
    }
}

void onPreviewIconEnter(int icon) { anim::startRotation(G().display.previewIconArea, icon, 5, 5); }

// The rotation can stop at any angle, so the icon is set upright again.
void onPreviewIconLeave(int icon) {
    const int box = G().display.previewIconArea;
    anim::stopRotation(box, icon);
    anim::setObjectAngle(box, icon, 0);
}

// Leaves closing the window to the next timer tick, outside this window's own event. An object
// without a tag is ignored.
void onPreviewIconClicked(int icon) {
    const std::string tag = anim::objectTag(G().display.previewIconArea, icon);
    if (!tag.empty()) G().display.previewChosenLevel = std::atoi(tag.c_str());
}

void onPreviewPollTimer() {
    auto& g = G();
    auto& d = g.display;
    if (d.previewChosenLevel == kNothingChosen) return;
    const int chosen = d.previewChosenLevel;
    if (d.previewWindow) ui::closeWindow(d.previewWindow);
    d.previewWindow = 0;
    d.previewIconArea = 0;
    // previewChosenLevel keeps its value until the next opening, so the timer is stopped before
    // loadLevel; further ticks would load the level again.
    timer::setPeriod(d.previewPollTimer, 0);
    g.app.currentLevel = chosen;
    loadLevel(chosen);
}
