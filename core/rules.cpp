/*
 * Plays and takes back steps by testing first and writing after, so a refused step leaves the
 * board as it was. classifyStep reads the player's cell and the one or two cells ahead; step turns
 * its answer into cell writes and a Change, and takeBack makes its own tests for the way back. The
 * cell writes go through Rules, which keeps codes, player position and box numbers in agreement.
 * applyMoveText runs step over a whole text and restores a copy when a letter fails.
 */
#include "core/rules.h"

#include <algorithm>

namespace core {

namespace {

bool isPush(StepCase c) {
    return c == StepCase::PushOntoFloor || c == StepCase::PushOntoGoal || c == StepCase::PushOffGoalOntoFloor ||
           c == StepCase::PushGoalToGoal;
}

int withoutPlayer(int code) { return code == kPlayerOnGoal ? kGoal : kFloor; }
int withPlayer(int code) { return hasGoal(code) ? kPlayerOnGoal : kPlayer; }
int withBox(int code) { return hasGoal(code) ? kBoxOnGoal : kBox; }

}  // namespace

// The rules write cells below the public set(): they keep the player and the
// box numbers themselves.
struct Rules {
    // No bounds check here: callers pass only cells already found to be on the board.
    static void write(Board& b, Cell c, int code) { b.setCode(c.row, c.col, code); }
    static void movePlayer(Board& b, Cell from, Cell to) {
        write(b, from, withoutPlayer(b(from.row, from.col)));
        write(b, to, withPlayer(b(to.row, to.col)));
        b.player_ = to;
    }
    // `to` must be open, since withBox keeps nothing of its old code but the goal.
    static int moveBox(Board& b, Cell from, Cell to) {
        const int n = b.boxNumberAt(from.row, from.col);
        write(b, to, withBox(b(to.row, to.col)));
        write(b, from, b(from.row, from.col) == kBoxOnGoal ? kGoal : kFloor);
        b.moveBoxNumber(from, to);
        return n;
    }
};

// A push right from (2,2) gives (2,2), (2,3) and the box's new cell (2,4). Taken back, boxTo is
// the cell the player left, so boxFrom (2,4) is the third.
std::vector<Cell> Change::cells() const {
    if (!made()) return {};
    std::vector<Cell> out{playerFrom, playerTo};
    if (movedBox) out.push_back(boxTo == playerFrom ? boxFrom : boxTo);
    return out;
}

StepCase classifyStep(const Board& board, int direction) {
    if (direction < 1 || direction > 4 || !board.playerOnBoard()) return StepCase::Blocked;
    const Move& m = moveOf(direction);
    const Cell p = board.player();
    const int tr = p.row + m.rowStep, tc = p.col + m.colStep;
    // Off the board counts as wall, so the rim blocks walks and pushes alike.
    const int t = board.at(tr, tc, kWall);
    if (hasBox(t)) {
        const int b = board.at(tr + m.rowStep, tc + m.colStep, kWall);
        if (b == kFloor) return t == kBox ? StepCase::PushOntoFloor : StepCase::PushOffGoalOntoFloor;
        if (b == kGoal) return t == kBox ? StepCase::PushOntoGoal : StepCase::PushGoalToGoal;
        return StepCase::Blocked;
    }
    if (t == kFloor) return StepCase::WalkOntoFloor;
    if (t == kGoal) return StepCase::WalkOntoGoal;
    return StepCase::Blocked;
}

Change step(Board& board, int direction) {
    Change ch;
    ch.kind = classifyStep(board, direction);
    if (!ch.made()) return ch;
    const Move& m = moveOf(direction);
    ch.direction = direction;
    ch.playerFrom = board.player();
    ch.playerTo = {ch.playerFrom.row + m.rowStep, ch.playerFrom.col + m.colStep};
    if (isPush(ch.kind)) {
        ch.movedBox = true;
        ch.boxFrom = ch.playerTo;
        ch.boxTo = {ch.playerTo.row + m.rowStep, ch.playerTo.col + m.colStep};
        // The box goes first: movePlayer would overwrite its code, and a goal under it would be
        // lost.
        ch.box = Rules::moveBox(board, ch.boxFrom, ch.boxTo);
    }
    Rules::movePlayer(board, ch.playerFrom, ch.playerTo);
    return ch;
}

Change takeBack(Board& board, int direction, bool withBox) {
    Change ch;
    if (direction < 1 || direction > 4 || !board.playerOnBoard()) return ch;
    const Move& m = moveOf(direction);
    const Cell here = board.player();
    const Cell back{here.row - m.rowStep, here.col - m.colStep};
    const Cell front{here.row + m.rowStep, here.col + m.colStep};
    if (!isOpen(board.at(back.row, back.col, kWall))) return ch;
    if (withBox && !hasBox(board.at(front.row, front.col, kWall))) return ch;
    // The case that step took, read from the cells it left.
    const bool hereGoal = board(here.row, here.col) == kPlayerOnGoal;
    // Both codes are read before anything moves. The player stands where the box was, so a goal
    // under him means the box was pushed off a goal.
    if (withBox) {
        const bool frontGoal = board(front.row, front.col) == kBoxOnGoal;
        ch.kind = hereGoal ? (frontGoal ? StepCase::PushGoalToGoal : StepCase::PushOffGoalOntoFloor)
                           : (frontGoal ? StepCase::PushOntoGoal : StepCase::PushOntoFloor);
    } else {
        ch.kind = hereGoal ? StepCase::WalkOntoGoal : StepCase::WalkOntoFloor;
    }
    ch.direction = direction;
    ch.playerFrom = here;
    ch.playerTo = back;
    // Here the player goes first, because the box needs the cell he leaves.
    Rules::movePlayer(board, here, back);
    if (withBox) {
        ch.movedBox = true;
        ch.boxFrom = front;
        ch.boxTo = here;
        ch.box = Rules::moveBox(board, front, here);
    }
    return ch;
}

Change takeBackLetter(Board& board, char letter) {
    const Letter l = readHistoryLetter(letter);
    if (l.direction == 0) return {};
    return takeBack(board, l.direction, l.withBox);
}

bool leavesBoard(const Board& board, int direction) {
    if (direction < 1 || direction > 4) return false;
    const Move& m = moveOf(direction);
    const Cell p = board.player();
    return !board.contains(p.row + m.rowStep, p.col + m.colStep);
}

TextRun applyMoveText(Board& board, std::string_view text, int length) {
    TextRun run;
    const int end = length < 0 ? static_cast<int>(text.size()) : std::min(length, static_cast<int>(text.size()));
    // Serves both the restore on failure and the comparison at the end.
    const Board before = board;
    for (int i = 1; i <= end;) {
        const MoveChar mc = moveCharAt(text, i);
        if (mc.direction != 0) {
            // Off the board's edge nothing happens.
            if (!leavesBoard(board, mc.direction)) {
                const Change ch = step(board, mc.direction);
                if (!ch.made()) {
                    board = before;
                    run.failingPosition = i;
                    run.letters.clear();
                    run.pushes = 0;
                    return run;
                }
                // The letter comes from the step made, not from the text: "4" is kept as "R" when
                // it pushes and "r" when it walks.
                run.letters += ch.letter();
                if (ch.movedBox) ++run.pushes;
            }
        }
        i += mc.length;
    }
    const auto& a = before.cells();
    const auto& b = board.cells();
    for (std::size_t k = 0; k < b.size(); ++k) {
        // With 5 columns, k = 7 is row 2, column 3.
        const Cell c{static_cast<int>(k) / board.cols() + 1, static_cast<int>(k) % board.cols() + 1};
        // Codes alone would miss two boxes that traded places.
        if (a[k] != b[k] || before.boxNumberAt(c.row, c.col) != board.boxNumberAt(c.row, c.col)) run.changed.push_back(c);
    }
    return run;
}

}  // namespace core
