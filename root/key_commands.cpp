#include "root/key_commands.h"

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "play/marker_options.h"
#include "play/step_engine.h"
#include "playback/playback_commands.h"
#include "playback/playback_state.h"
#include "platform/codepage.h"
#include "platform/key_codes.h"
#include "platform/ui.h"
#include "records/records_commands.h"
#include "root/key_table.h"
#include "root/undo_commands.h"

namespace {

// The keys of undo (Backspace, I) and redo (U) beside the arrows.
constexpr int kUndoKey = vk::kBackspace;
constexpr int kOtherUndoKey = vk::letter('I');
constexpr int kRedoKey = vk::letter('U');
// Single step of a running playback.
constexpr int kSingleStepKey = vk::letter('N');

bool isPlayKey(int key) {
    return key == kUndoKey || key == kOtherUndoKey || key == kRedoKey || directionOfKey(key) != 0;
}

}  // namespace

void onGameAreaKeyDown(int key, int modifiers) {
    auto& g = G();
    runKeyCommand(KeyGroup::A, key);
    if (g.app.playbackActive != 1) {
        runKeyCommand(KeyGroup::B, key);
        if (refusedInReverseMode(RefusedInReverse::GameKeys)) return;
        // Only Ctrl, Alt or Shift alone: Ctrl+Shift+1 runs nothing.
        if (modifiers == ui::kCtrl) runKeyCommand(KeyGroup::C, key);
        else if (modifiers == ui::kAlt) runKeyCommand(KeyGroup::D, key);
        else if (modifiers == ui::kShift) runKeyCommand(KeyGroup::E, key);
    }
    if (key == kSingleStepKey && g.app.playbackActive == 1) {
        g.playback.playbackSingleStep = 1;
        g.app.playbackPaused = 1 - g.app.playbackPaused;
    }
    if (g.app.levelSolved == 1 || !isPlayKey(key)) return;
    // Without a level with boxes on the board there is nothing to walk on.
    if (!levelWithBoxesOnBoard()) return;
    clearClickMarkers();
    if (g.app.playbackActive == 1) return;
    if (key == kUndoKey || key == kOtherUndoKey) {
        onGameAreaWheel(-1, 0);
        return;
    }
    if (key == kRedoKey) {
        onGameAreaWheel(+1, 0);
        return;
    }
    arrowStep(directionOfKey(key));
}

void openSolutionRecords() {
    auto& g = G();
    // Read now, by the level's key: a row deleted meanwhile is no record.
    const auto first = levelRecordField(7), moves = levelRecordField(5), pushes = levelRecordField(6);
    if (!first || !moves || !pushes) {
        ui::messageBox(gbk("未发现Pellow手记录"), gbk("这关还没人破过呢，您来试试 "), ui::Icon::Information);
        return;
    }
    g.app.firstSolutionText = *first;
    g.app.bestMovesLurd = *moves;
    g.app.bestPushesLurd = *pushes;
    openSolutionRecordWindow();
}

void playBestSolutionByKey(int field) {
    // Always step by step at 100 ms, whatever the instant-move and speed options say.
    playRecordSolution(field, false, 100);
}

void onBackgroundCanvasLeftMouseDown(int, int, int) { ui::setFocus(G().mainWindow, gbk("游戏区")); }

void bindGameAreaKeys(int mainWindow) {
    ui::bind(mainWindow, gbk("游戏区"), ui::Event::KeyDown,
             [](const ui::EventArgs& e) { onGameAreaKeyDown(e.key, e.modifiers); });
    ui::bind(mainWindow, "backgroundCanvas", ui::Event::MouseDown, [](const ui::EventArgs& e) {
        if (e.button == ui::kLeftButton) onBackgroundCanvasLeftMouseDown(e.x, e.y, e.modifiers);
    });
}
