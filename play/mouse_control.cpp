#include "play/mouse_control.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "play/level_navigation.h"
#include "play/marker_options.h"
#include "playback/macros.h"
#include "playback/playback.h"
#include "playback/playback_commands.h"
#include "playback/playback_state.h"
#include "playback/sound_effects.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "records/reverse_mode.h"

namespace {

const std::string& reachMarkerTemplate() {
    static const std::string name = gbk("移动标示");
    return name;
}
const std::string& pushTargetMarkerTemplate() {
    static const std::string name = gbk("箱子标示");
    return name;
}

std::string selectionTag(int row, int col) { return std::to_string(row) + "*" + std::to_string(col); }

void destroyListed(const rt::Array1<int>& ids) {
    for (int id : ids) {
        if (id == 0) break;
        destroyGameAreaObject(id);
    }
}

// A marker of cell (row, col), above the board's sprites.
int placeMarker(const std::string& templateName, int row, int col) {
    const int size = G().display.cellSize;
    const int m = size / 2 - 9;
    return anim::copyTemplate(gameAreaBox(), templateName, (col - 1) * size + m, (row - 1) * size + m);
}

void clickSound(void (*play)()) {
    if (G().app.settingSound == 1) play();
}

// The obstacles of the board as it stands: walls and boxes.
const SearchGrid& boardGrid() {
    auto& a = G().app;
    auto& p = G().play;
    fillSearchGrid(p.pathSearchGrid, a.board);
    return p.pathSearchGrid;
}

void showReachMarkers(int row, int col) {
    auto& a = G().app;
    auto& p = G().play;
    std::vector<GridCell> cells;
    p.pathSearch.findReachableCells(boardGrid(), row, col, cells);
    const long size = static_cast<long>(a.boardRows) * a.boardCols;
    p.reachQueue.redim(size + 1, 2);  // an empty entry always follows the last
    for (std::size_t i = 0; i < cells.size(); ++i) {
        p.reachQueue(static_cast<long>(i) + 1, 1) = cells[i].row;
        p.reachQueue(static_cast<long>(i) + 1, 2) = cells[i].col;
    }
    p.reachMarkers.redim(size + 1);
    for (std::size_t k = 1; k < cells.size(); ++k)  // the player's own cell gets none
        p.reachMarkers(static_cast<long>(k)) = placeMarker(reachMarkerTemplate(), cells[k].row, cells[k].col);
    p.reachMarkersShown = 1;
}

void selectBox(int row, int col) {
    auto& a = G().app;
    auto& p = G().play;
    p.pathSearch.findPushTargets(boardGrid(), a.playerRow, a.playerCol, row, col, p.pushSearchNodes);
    p.pushTargetMarkers.redim(static_cast<long>(p.pushSearchNodes.size()) + 1);
    if (a.settingBoxIcon == 1) {
        // One marker per node: a cell reached from two sides gets two.
        for (std::size_t k = 1; k < p.pushSearchNodes.size(); ++k)
            p.pushTargetMarkers(static_cast<long>(k)) =
                placeMarker(pushTargetMarkerTemplate(), p.pushSearchNodes[k].boxRow, p.pushSearchNodes[k].boxCol);
    }
    p.boxSelected = 1;
    p.selectedBoxTag = selectionTag(row, col);
}

void clickOnFreeCell() {
    auto& a = G().app;
    auto& p = G().play;
    if (p.boxSelected == 1) {
        removePushTargetMarkers();
        clickSound(playClickCellSound);
        pushSelectedBoxTo(p.clickRow, p.clickCol);
        return;
    }
    if (p.reachMarkersShown == 1) removeReachMarkers();
    const std::string path = findWalkPath(a.playerRow, a.playerCol, p.clickRow, p.clickCol);
    if (!path.empty()) startPlayback(path, false, true, 1);
    clickSound(playClickCellSound);
}

void clickOnPlayer() {
    auto& a = G().app;
    auto& p = G().play;
    if (p.reachMarkersShown == 1) {
        clickSound(playClickPieceSound);
        removeReachMarkers();
    } else if (p.boxSelected == 1) {
        clickSound(playClickPieceSound);
        removePushTargetMarkers();
        clickSound(playStepSound);
        pushSelectedBoxTo(p.clickRow, p.clickCol);
    } else {
        clickSound(playClickPieceSound);
        if (a.settingLeadIcon == 1) showReachMarkers(p.clickRow, p.clickCol);
    }
}

void clickOnBox() {
    auto& p = G().play;
    clickSound(playClickPieceSound);
    if (p.boxSelected == 1) {
        removePushTargetMarkers();
        if (p.selectedBoxTag == selectionTag(p.clickRow, p.clickCol)) return;
    }
    if (p.reachMarkersShown == 1) removeReachMarkers();
    selectBox(p.clickRow, p.clickCol);
}

struct PopupItem {
    const char* caption;
    void (*command)();
};
// Pop-up items whose commands have no binding of their own elsewhere (the
// level navigation and box numbers bind theirs).
constexpr PopupItem kPopupItems[] = {
    {"按宏指令序列1行走", [] { cmdPlayMacro(1); }},
    {"按宏指令序列2行走", [] { cmdPlayMacro(2); }},
    {"按宏指令序列3行走", [] { cmdPlayMacro(3); }},
    {"按宏指令序列4行走", [] { cmdPlayMacro(4); }},
    {"按宏指令序列5行走", [] { cmdPlayMacro(5); }},
    {"按照剪辑板中复制的LURD文本播放_Ctrl+G键", cmdPopupPlayClipboardMoves},
    {"重播Pellow手原始答案记录_Alt+1键", cmdPopupPlayOriginalSolution},
};

}  // namespace

void onGameAreaLeftMouseDown(int x, int y, int) {
    auto& g = G();
    auto& a = g.app;
    auto& p = g.play;
    if (g.app.recordingActive == 1) return;
    if (g.app.playbackActive == 1) {
        g.playback.playbackSingleStep = 0;
        g.app.playbackPaused = 1 - g.app.playbackPaused;
        return;
    }
    if (G().app.levelSolved == 1) return;
    const int size = g.display.cellSize;
    // Only cells of the board: a click beside it (or with no board) means nothing.
    if (size <= 0 || x < 0 || y < 0) return;
    const int row = y / size + 1, col = x / size + 1;
    if (row > a.boardRows || col > a.boardCols) return;
    p.clickRow = row;
    p.clickCol = col;
    if (g.app.reverseMode == 1) {
        onReverseModeClick(row, col);  // the pull game's clicks are reverse mode's own
        return;
    }
    switch (a.board(row, col)) {
        case kFloor:
        case kGoal: clickOnFreeCell(); break;
        case kPlayer:
        case kPlayerOnGoal: clickOnPlayer(); break;
        case kBox:
        case kBoxOnGoal: clickOnBox(); break;
        default: break;  // a wall: markers and selection stay
    }
}

void onGameAreaRightMouseDown(int, int, int) {
    if (rightButtonStopsPlayback()) return;
    auto& g = G();
    ui::setEnabled(g.mainWindow, gbk("上一关_PageUp键"), g.app.currentLevel != 1);
    ui::setEnabled(g.mainWindow, gbk("下一关_PageDown键"), g.app.currentLevel != g.app.levelCount);
    ui::popupMenu(g.mainWindow, gbk("右键"));
}

std::string findWalkPath(int startRow, int startCol, int targetRow, int targetCol) {
    return G().play.pathSearch.findWalkPath(boardGrid(), startRow, startCol, targetRow, targetCol);
}

void pushSelectedBoxTo(int row, int col) {
    const auto& nodes = G().play.pushSearchNodes;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].boxRow == row && nodes[i].boxCol == col) {
            playPushPath(static_cast<int>(i) + 1);
            return;
        }
}

void playPushPath(int index) {
    auto& g = G();
    auto& p = g.play;
    // The search's board: the click that selected the box and this one lie on the same board.
    const std::string text = p.pathSearch.pushPathText(boardGrid(), p.pushSearchNodes, index);
    if (text.empty()) return;
    startPlayback(text, false, true, g.app.settingMoveSpeed);
}

void removeReachMarkers() {
    auto& p = G().play;
    destroyListed(p.reachMarkers);
    p.reachMarkersShown = 0;
}

void removePushTargetMarkers() {
    auto& p = G().play;
    destroyListed(p.pushTargetMarkers);
    p.boxSelected = 0;
}

void dropClickSelection() {
    auto& p = G().play;
    if (p.reachMarkersShown == 1) removeReachMarkers();
    if (p.boxSelected == 1) removePushTargetMarkers();
    p.selectedBoxTag.clear();
    p.pushSearchNodes.clear();
}

void bindMouseControl(int mainWindow) {
    for (const auto& [name, file] : {std::pair{reachMarkerTemplate(), "markers/reach.png"},
                                     std::pair{pushTargetMarkerTemplate(), "markers/push_target.png"}}) {
        anim::Template t;
        t.picture = pic::Picture::fromBytes(res::bytes(file).value_or(std::string()));
        anim::setTemplate(mainWindow, name, t);
    }
    ui::bind(mainWindow, gbk("游戏区"), ui::Event::MouseDown, [](const ui::EventArgs& e) {
        if (e.button == ui::kLeftButton) onGameAreaLeftMouseDown(e.x, e.y, e.modifiers);
        else if (e.button == ui::kRightButton) onGameAreaRightMouseDown(e.x, e.y, e.modifiers);
    });
    for (const auto& item : kPopupItems)
        ui::bind(mainWindow, gbk(item.caption), ui::Event::Click, [command = item.command](const ui::EventArgs&) {
            command();
        });
}
