#include "play/undo.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "display/side_menu.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "play/play_state.h"
#include "play/step_engine.h"
#include "platform/codepage.h"
#include "platform/ui.h"

void undoStep() {
    auto& g = G();
    auto& p = g.play;
    G().app.levelSolved = 0;
    if (p.committedMoveCount == 0) return;
    p.stepIsNew = 0;
    p.undoInProgress = 1;

    const core::Change change = p.undo(g.app.board);
    if (!change.made()) {
        // An entry that does not fit the board stops the undo there, without
        // locking the wheel.
        p.undoInProgress = 0;
        return;
    }
    showBoardChange(change);
    p.undoInProgress = 0;
    // Every undo turns the player to the step's direction, rotation on or off.
    turnObject(g.display.playerSprite, directionInfo(change.direction).angle);
    writeStatusText(p.committedMoveCount, p.committedPushCount);
}

void redoStep() {
    auto& p = G().play;
    // Only a redo line made by undos can be replayed, and never past the history.
    const char letter = p.redoLetter();
    if (letter == '\0') return;
    p.stepIsNew = 0;
    const int d = core::readHistoryLetter(letter).direction;
    // Arrow keys do nothing on a solved level; a redo is one of them.
    if (d == 0 || G().app.levelSolved == 1) return;
    ui::setFocus(G().mainWindow, gbk("游戏区"));
    arrowStep(d);
}
