#pragma once
// The move state of a game as one value: the history letters and the
// counters that the completion test, the resume file, the save slots and the
// copy commands read. Every change of them is a member here: a step or a run
// recorded (which ends the redo line when it leaves it), its commit, an undo
// that takes the last step back on the board, and what opening a collection
// does to the position. The fields keep the game's names and stay public for
// those readers; the game writes them only through these members.
#include <algorithm>
#include <string>
#include <string_view>

#include "core/board.h"
#include "core/rules.h"

namespace core {

// After undos the letters past committedMoveCount up to redoLimit are the
// redo line. A level load starts from a fresh History().
struct History {
    std::string moveHistory;  // one letter per step; past moveCount: undone steps
    int moveCount = 0, pushCount = 0;
    int committedMoveCount = 0, committedPushCount = 0;
    int redoLimit = 0;

    // The letter of the last step on the board, the one an undo takes back;
    // '\0' at the start, or when the history holds no letter there.
    char undoLetter() const {
        return committedMoveCount >= 1 && committedMoveCount <= static_cast<int>(moveHistory.size())
                   ? moveHistory[static_cast<std::size_t>(committedMoveCount - 1)]
                   : '\0';
    }
    // Takes the last step back on `board` and lowers the committed counters.
    // The letters, moveCount, pushCount and redoLimit stay, so that the step
    // can be redone. A letter that cannot have led to the board is refused:
    // nothing changes, and the Change is not made().
    Change undo(Board& board);

    // The letter the next redo replays: the step after the committed position
    // while the redo line lasts; '\0' when there is nothing to redo.
    char redoLetter() const { return lineLetter(committedMoveCount); }
    // The redo-line test: a step with this letter from the committed position
    // replays the next step of the redo line.
    bool replays(char letter) const { return letter != '\0' && redoLetter() == letter; }

    // A step made from the committed position: a replay writes over its own
    // letter and keeps the redo line; any other step ends the history with itself.
    void record(char letter, bool push);
    // A text run from the committed position: its letters replay the redo
    // line as far as they match it; the first other letter ends the history there.
    void record(const TextRun& run);
    // moveCount and pushCount become the committed position.
    void commit() {
        committedMoveCount = moveCount;
        committedPushCount = pushCount;
    }
    // The board was emptied (a collection opened): no step of the history
    // stands on it. The letters and the other counters wait for the level load.
    void forgetPosition() { committedMoveCount = 0; }

    // The letters of the game so far (1 to moveCount), undone steps included.
    std::string_view moves() const { return prefix(moveCount); }
    // The moves up to the position on the board (1 to committedMoveCount):
    // what is copied or saved. The undone steps stay in the history for redo.
    std::string_view movesToPosition() const { return prefix(committedMoveCount); }

private:
    // The letter of the redo line after `count` steps; '\0' past its end.
    char lineLetter(int count) const {
        return count >= 0 && count < redoLimit && count < static_cast<int>(moveHistory.size())
                   ? moveHistory[static_cast<std::size_t>(count)]
                   : '\0';
    }
    // One step after moveCount steps.
    void append(char letter, bool push);
    std::string_view prefix(int count) const {
        return std::string_view(moveHistory).substr(0, static_cast<std::size_t>(std::max(0, count)));
    }
};

}  // namespace core
