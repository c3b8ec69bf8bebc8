#include "play/step_engine.h"

#include "app/globals.h"
#include "display/side_menu.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "play/completion.h"

void showBoardChange(const core::Change& change) {
    auto& g = G();
    applyChange(gameAreaBox(), g.app.board, change, g.display.playerSprite);
    if (change.movedBox && change.box != 0) g.play.lastPushedBox = change.box;
}

bool isReplayOfRedoLine(const std::string& letter) {
    const auto& p = G().play;
    const int next = p.committedMoveCount + 1;
    return p.committedMoveCount < p.redoLimit && next <= p.moveHistory.size() && p.moveHistory(next) == letter;
}

bool levelWithBoxesOnBoard() {
    const auto& b = G().app.board;
    return b.playerOnBoard() && (b.count(kBox) > 0 || b.count(kBoxOnGoal) > 0);
}

StepResult performStep(int direction) {
    auto& g = G();
    auto& a = g.app;
    auto& p = g.play;
    p.playerFacing = direction;
    const core::Cell from = a.board.player();
    const bool fromGoal = a.board.at(from.row, from.col, kFloor) == kPlayerOnGoal;
    const core::Change change = core::step(a.board, direction);
    if (!change.made()) return StepResult::None;

    // In an up walk from a goal onto floor the afterimage stays on the cell
    // left, under the goal sprite that follows.
    const bool afterimageLeftBehind = change.kind == StepCase::WalkOntoFloor && fromGoal && direction == core::kUp;
    if (afterimageLeftBehind) p.afterimageSprite = makeAfterimage(from.row, from.col);
    showBoardChange(change);

    // The step starts from the committed position, whatever undos left.
    const std::string letter(1, change.letter());
    const bool replay = isReplayOfRedoLine(letter);
    p.moveCount = p.committedMoveCount + 1;
    p.pushCount = p.committedPushCount + (change.movedBox ? 1 : 0);
    if (!afterimageLeftBehind) p.afterimageSprite = makeAfterimage(change.playerTo.row, change.playerTo.col);
    fadeObject(p.afterimageSprite, g.display.afterimageTransparency, a.settingTrace);
    // A replay writes over its own entry and keeps the redo line; any other
    // step ends the history and the redo line with itself.
    if (!replay) {
        p.moveHistory.resizeKeep(p.moveCount);
        p.redoLimit = p.moveCount;
    }
    p.moveHistory(p.moveCount) = letter;
    return change.movedBox ? StepResult::Push : StepResult::Walk;
}

void commitMoveCounters(bool stepped) {
    auto& p = G().play;
    if (stepped) {
        p.committedMoveCount = p.moveCount;
        p.committedPushCount = p.pushCount;
    }
    p.undoInProgress = 0;
    p.stepIsNew = 1;
}

void finishStepWithoutCompletion(StepResult result) {
    auto& g = G();
    auto& p = g.play;
    commitMoveCounters(result != StepResult::None);
    writeStatusText(p.committedMoveCount, p.committedPushCount);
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
