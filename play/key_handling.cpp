/*
 * Turns a key press in the game area into a command or a step of the game. A press goes first to
 * the key table, whose groups run depending on playback, reverse mode and the modifier held.
 * Whatever the table did, the press then goes on to the play keys, which undo, redo or walk. The
 * record functions below serve rows of that same table, so control passes back here from it.
 */
#include "play/key_handling.h"

#include "app/globals.h"
#include "playback/playback_state.h"
#include "app/reverse_refusals.h"
#include "play/key_table.h"
#include "play/marker_options.h"
#include "play/step_engine.h"
#include "play/undo.h"
#include "playback/playback.h"
#include "playback/playback_commands.h"
#include "playback/sound_effects.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/records_commands.h"
#include "records/records_state.h"

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyI = 73;
constexpr int kKeyN = 78;
constexpr int kKeyU = 85;

bool isPlayKey(int key) { return key == kKeyBackspace || key == kKeyI || key == kKeyU || directionOfKey(key) != 0; }

}  // namespace

void onGameAreaKeyDown(int key, int modifiers) {
    auto& g = G();
    runKeyCommand(KeyGroup::A, key);
    // Group A has already run, so its keys work during playback too; the other groups wait until
    // no playback is active.
    if (g.app.playbackActive != 1) {
        runKeyCommand(KeyGroup::B, key);
        // Placed after group B, so Esc, Page Up and the other group B keys still work in reverse
        // mode.
        if (refusedInReverseMode(RefusedInReverse::GameKeys)) return;
        // Only Ctrl, Alt or Shift alone: Ctrl+Shift+1 runs nothing.
        if (modifiers == ui::kCtrl) runKeyCommand(KeyGroup::C, key);
        else if (modifiers == ui::kAlt) runKeyCommand(KeyGroup::D, key);
        else if (modifiers == ui::kShift) runKeyCommand(KeyGroup::E, key);
    }
    if (key == kKeyN && g.app.playbackActive == 1) {
        g.playback.playbackSingleStep = 1;
        // Flips between 0 and 1.
        g.app.playbackPaused = 1 - g.app.playbackPaused;
    }
    if (g.app.levelSolved == 1 || !isPlayKey(key)) return;
    // Without a level with boxes on the board there is nothing to walk on.
    if (!levelWithBoxesOnBoard()) return;
    // Done before the playback test, so a play key pressed during playback still removes the
    // markers.
    clearClickMarkers();
    if (g.app.playbackActive == 1) return;
    if (key == kKeyBackspace || key == kKeyI) {
        onGameAreaWheel(-1, 0);
        return;
    }
    if (key == kKeyU) {
        onGameAreaWheel(+1, 0);
        return;
    }
    arrowStep(directionOfKey(key));
}

// The sound starts before the step is tried, whatever performStep returns.
void arrowStep(int direction) {
    if (G().app.settingSound == 1) playStepSound();
    finishStep(performStep(direction));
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
    g.records.bestMovesLurd = *moves;
    g.records.bestPushesLurd = *pushes;
    openSolutionRecordWindow();
}

// The field number is that of levelRecordField: 5 for moves, 6 for pushes.
void playBestSolutionByKey(int field) {
    // Always step by step at 100 ms, whatever the instant-move and speed options say.
    playRecordSolution(field, false, 100);
}

// Key presses are bound to the game area, so a click beside it must hand the focus back.
void onBackgroundCanvasLeftMouseDown(int, int, int) { ui::setFocus(G().mainWindow, gbk("游戏区")); }

void bindGameAreaKeys(int mainWindow) {
    ui::bind(mainWindow, gbk("游戏区"), ui::Event::KeyDown,
             [](const ui::EventArgs& e) { onGameAreaKeyDown(e.key, e.modifiers); });
    ui::bind(mainWindow, "backgroundCanvas", ui::Event::MouseDown, [](const ui::EventArgs& e) {
        if (e.button == ui::kLeftButton) onBackgroundCanvasLeftMouseDown(e.x, e.y, e.modifiers);
    });
}
