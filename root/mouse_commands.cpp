/*
 * Turns mouse clicks on the board into walks, pushes, markers and pop-up commands. A left click
 * must first pass the recording, playback and solved checks; it then becomes a cell kept in the
 * play state, and the content of that cell picks the handler. The handlers share the flags
 * boxSelected and reachMarkersShown, so the effect of a click depends on earlier ones. Walks and
 * pushes are not made here but handed to startPlayback as path texts.
 */
#include "root/mouse_commands.h"

#include <string>

#include "app/globals.h"
#include "display/display_state.h"
#include "play/mouse_control.h"
#include "play/play_state.h"
#include "play/sound_effects.h"
#include "playback/macros.h"
#include "playback/playback.h"
#include "playback/playback_commands.h"
#include "playback/playback_state.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/reverse_mode.h"

namespace {

void clickSound(void (*play)()) {
    if (G().app.settingSound == 1) play();
}

void clickOnFreeCell() {
    auto& a = G().app;
    auto& p = G().play;
    // With a box selected the click names its target, so the player does not walk there even if no
    // push path is found.
    if (p.boxSelected == 1) {
        removePushTargetMarkers();
        clickSound(playClickCellSound);
        pushSelectedBoxTo(p.clickRow, p.clickCol);
        return;
    }
    if (p.reachMarkersShown == 1) removeReachMarkers();
    const std::string path = findWalkPath(a.playerRow, a.playerCol, p.clickRow, p.clickCol);
    // An empty path starts nothing, though the click is still heard. The last argument is fixed at
    // 1 here, while pushes pass settingMoveSpeed.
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
        // The cell under the player can be a target, since the player leaves it to get behind the
        // box.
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
        // A second click on the selected box only deselects it; another box goes on to be
        // selected. The selection's cell must still be known after the markers are removed.
        if (selectionIsAt(p.clickRow, p.clickCol)) return;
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
    // Cells count from 1: with size 40, x 85 and y 39 give column 3 and row 1. Negative values are
    // refused earlier because division rounds towards zero, which would put -5 in cell 1.
    const int row = y / size + 1, col = x / size + 1;
    if (row > a.boardRows || col > a.boardCols) return;
    // The handlers take no arguments and read the cell from here, so it must be stored before the
    // switch.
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
    // In a collection of one level both items are disabled.
    ui::setEnabled(g.mainWindow, gbk("上一关_PageUp键"), g.app.currentLevel != 1);
    ui::setEnabled(g.mainWindow, gbk("下一关_PageDown键"), g.app.currentLevel != g.app.levelCount);
    ui::popupMenu(g.mainWindow, gbk("右键"));
}

void pushSelectedBoxTo(int row, int col) {
    const std::string text = pushPathTo(row, col);
    if (!text.empty()) startPlayback(text, false, true, G().app.settingMoveSpeed);
}

void bindMouseControl(int mainWindow) {
    defineMarkerTemplates(mainWindow);
    ui::bind(mainWindow, gbk("游戏区"), ui::Event::MouseDown, [](const ui::EventArgs& e) {
        if (e.button == ui::kLeftButton) onGameAreaLeftMouseDown(e.x, e.y, e.modifiers);
        else if (e.button == ui::kRightButton) onGameAreaRightMouseDown(e.x, e.y, e.modifiers);
    });
    // The command pointer is copied into each handler, which runs long after the loop has ended.
    for (const auto& item : kPopupItems)
        ui::bind(mainWindow, gbk(item.caption), ui::Event::Click, [command = item.command](const ui::EventArgs&) {
            command();
        });
}
