/*
 * Turns a direction into a step on the board and carries the result on to the sprites, the
 * history, the counters and the status text. performStep changes the board and records the letter;
 * the finish functions then commit the counters and turn the sprites, so they must come after it.
 * arrowStep chains sound, step and tail.
 */
#include "play/step_engine.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "display/side_menu.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "play/completion.h"
#include "play/play_state.h"
#include "play/sound_effects.h"

void showBoardChange(const core::Change& change) {
    auto& g = G();
    applyChange(gameAreaBox(), g.app.board, change, g.display.playerSprite);
    // A moved box whose number is 0 leaves the earlier lastPushedBox standing.
    if (change.movedBox && change.box != 0) g.play.lastPushedBox = change.box;
}

bool levelWithBoxesOnBoard() {
    const auto& b = G().app.board;
    return b.playerOnBoard() && (b.count(kBox) > 0 || b.count(kBoxOnGoal) > 0);
}

StepResult performStep(int direction) {
    auto& g = G();
    auto& a = g.app;
    auto& p = g.play;
    // Set before the step is tried, so a blocked player still turns when the tail runs with
    // rotation on.
    p.playerFacing = direction;
    const core::Cell from = a.board.player();
    // Has to be read before core::step, which takes the player off this cell.
    const bool fromGoal = a.board.at(from.row, from.col, kFloor) == kPlayerOnGoal;
    const core::Change change = core::step(a.board, direction);
    if (!change.made()) return StepResult::None;

    // In an up walk from a goal onto floor the afterimage stays on the cell
    // left, under the goal sprite that follows.
    const bool afterimageLeftBehind = change.kind == StepCase::WalkOntoFloor && fromGoal && direction == core::kUp;
    if (afterimageLeftBehind) p.afterimageSprite = makeAfterimage(from.row, from.col);
    showBoardChange(change);

    if (!afterimageLeftBehind) p.afterimageSprite = makeAfterimage(change.playerTo.row, change.playerTo.col);
    fadeObject(p.afterimageSprite, g.display.afterimageTransparency, a.settingTrace);
    // The step starts from the committed position, whatever undos left: it
    // replays the redo line or ends the history with itself.
    p.record(change.letter(), change.movedBox);
    return change.movedBox ? StepResult::Push : StepResult::Walk;
}

// After a blocked step the counters stay, but both flags are still reset for the next step.
void commitMoveCounters(bool stepped) {
    auto& p = G().play;
    if (stepped) p.commit();
    p.undoInProgress = 0;
    p.stepIsNew = 1;
}

void finishStepWithoutCompletion(StepResult result) {
    auto& g = G();
    auto& p = g.play;
    commitMoveCounters(result != StepResult::None);
    writeStatusText(p.committedMoveCount, p.committedPushCount);
    // playerFacing starts at 0, which has no entry in kDirections; facing 4 reads index 3, a turn
    // to 90 degrees.
    if (g.app.settingRotation != 0 && p.playerFacing >= 1 && p.playerFacing <= 4) {
        const int angle = directionInfo(p.playerFacing).angle;
        turnObject(g.display.playerSprite, angle);
        turnObject(p.afterimageSprite, angle);
    }
}

void finishStep(StepResult result) {
    finishStepWithoutCompletion(result);
    checkCompletion();
}

void arrowStep(int direction) {
    if (G().app.settingSound == 1) playStepSound();
    finishStep(performStep(direction));
}
