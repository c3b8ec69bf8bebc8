#include "play/step_engine.h"

#include "app/globals.h"
#include "display/side_menu.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "play/completion.h"

StepCase classifyStep(const rt::Array2<int>& board, int rows, int cols, int row, int col, int direction) {
    const Direction& d = directionInfo(direction);
    // The player stands on the board, so these two tests say that the target
    // and the cell beyond lie on it.
    const int tr = row + d.rowStep, tc = col + d.colStep;
    if (tr < 1 || tr > rows || tc < 1 || tc > cols) return StepCase::Blocked;
    const int t = board(tr, tc);
    if (t == kBox || t == kBoxOnGoal) {
        const int br = tr + d.rowStep, bc = tc + d.colStep;
        if (br < 1 || br > rows || bc < 1 || bc > cols) return StepCase::Blocked;
        const int b = board(br, bc);
        if (b == kFloor) return t == kBox ? StepCase::PushOntoFloor : StepCase::PushOffGoalOntoFloor;
        if (b == kGoal) return t == kBox ? StepCase::PushOntoGoal : StepCase::PushGoalToGoal;
        return StepCase::Blocked;
    }
    if (t == kFloor) return StepCase::WalkOntoFloor;
    if (t == kGoal) return StepCase::WalkOntoGoal;
    return StepCase::Blocked;
}

namespace {

bool isPush(StepCase c) { return c != StepCase::Blocked && c != StepCase::WalkOntoFloor && c != StepCase::WalkOntoGoal; }
bool targetIsGoal(StepCase c) {
    return c == StepCase::WalkOntoGoal || c == StepCase::PushOffGoalOntoFloor || c == StepCase::PushGoalToGoal;
}
bool beyondIsGoal(StepCase c) { return c == StepCase::PushOntoGoal || c == StepCase::PushGoalToGoal; }

}  // namespace

int followPushedBox(int tr, int tc, int br, int bc) {
    auto& g = G();
    auto& tags = g.display.boxTags;
    const std::string from = cellTag(tr, tc);
    const int last = std::min<long>(g.app.boxCount, tags.rows());
    if (tags.cols() < 2) return 0;
    for (int n = 1; n <= last; ++n) {
        if (tags(n, 2) == from) {
            tags(n, 2) = cellTag(br, bc);
            g.play.lastPushedBox = n;
            return n;
        }
    }
    return 0;
}

void applyStepToBoard(rt::Array2<int>& board, int& row, int& col, int direction, StepCase c) {
    const Direction& d = directionInfo(direction);
    const int tr = row + d.rowStep, tc = col + d.colStep;
    board(row, col) = board(row, col) == kPlayerOnGoal ? kGoal : kFloor;
    board(tr, tc) = targetIsGoal(c) ? kPlayerOnGoal : kPlayer;
    if (isPush(c)) board(tr + d.rowStep, tc + d.colStep) = beyondIsGoal(c) ? kBoxOnGoal : kBox;
    row = tr;
    col = tc;
}

bool isReplayOfRedoLine(const std::string& letter) {
    const auto& p = G().play;
    const int next = p.committedMoveCount + 1;
    return p.committedMoveCount < p.redoLimit && next <= p.moveHistory.size() && p.moveHistory(next) == letter;
}

bool levelWithBoxesOnBoard() {
    const auto& a = G().app;
    if (a.boardRows < 1 || a.boardCols < 1 || a.board.rows() < a.boardRows || a.board.cols() < a.boardCols) return false;
    if (a.playerRow < 1 || a.playerRow > a.boardRows || a.playerCol < 1 || a.playerCol > a.boardCols) return false;
    const int cur = a.board(a.playerRow, a.playerCol);
    if (cur != kPlayer && cur != kPlayerOnGoal) return false;
    for (int r = 1; r <= a.boardRows; ++r)
        for (int c = 1; c <= a.boardCols; ++c)
            if (a.board(r, c) == kBox || a.board(r, c) == kBoxOnGoal) return true;
    return false;
}

StepResult performStep(int direction) {
    auto& g = G();
    auto& a = g.app;
    auto& p = g.play;
    p.playerFacing = direction;
    const StepCase c = classifyStep(a.board, a.boardRows, a.boardCols, a.playerRow, a.playerCol, direction);
    if (c == StepCase::Blocked) return StepResult::None;

    const Direction& d = directionInfo(direction);
    const int cr = a.playerRow, cc = a.playerCol;
    const int tr = cr + d.rowStep, tc = cc + d.colStep;
    const int br = tr + d.rowStep, bc = tc + d.colStep;
    const bool fromGoal = a.board(cr, cc) == kPlayerOnGoal;
    const bool push = isPush(c);
    // In an up walk from a goal onto floor the afterimage stays on the cell
    // left, under the goal sprite that follows.
    const bool afterimageLeftBehind = c == StepCase::WalkOntoFloor && fromGoal && direction == 1;

    if (c != StepCase::WalkOntoFloor) destroyTaggedSprites(tr, tc);
    if (beyondIsGoal(c)) destroyTaggedSprites(br, bc);
    const int n = push ? followPushedBox(tr, tc, br, bc) : 0;
    placePlayerSprite(tr, tc, targetIsGoal(c));
    if (afterimageLeftBehind) p.afterimageSprite = makeAfterimage(cr, cc);
    if (fromGoal) placeGoalSprite(cr, cc);
    if (push) placeBoxSprite(br, bc, beyondIsGoal(c), n);

    applyStepToBoard(a.board, a.playerRow, a.playerCol, direction, c);

    // The step starts from the committed position, whatever undos left.
    const std::string letter(1, push ? d.pushLetter : d.walkLetter);
    const bool replay = isReplayOfRedoLine(letter);
    p.moveCount = p.committedMoveCount + 1;
    p.pushCount = p.committedPushCount + (push ? 1 : 0);
    if (!afterimageLeftBehind) p.afterimageSprite = makeAfterimage(tr, tc);
    fadeObject(p.afterimageSprite, g.display.afterimageTransparency, a.settingTrace);
    // A replay writes over its own entry and keeps the redo line; any other
    // step ends the history and the redo line with itself.
    if (!replay) {
        p.moveHistory.resizeKeep(p.moveCount);
        p.redoLimit = p.moveCount;
    }
    p.moveHistory(p.moveCount) = letter;
    return push ? StepResult::Push : StepResult::Walk;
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
