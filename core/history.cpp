#include "core/history.h"

namespace core {

Change History::undo(Board& board) {
    const Change change = takeBackLetter(board, undoLetter());
    if (!change.made()) return change;
    committedMoveCount -= 1;
    if (change.movedBox) committedPushCount -= 1;
    return change;
}

// The letter the redo line holds next is written over itself; any other
// letter cuts the history here and becomes its new end, so nothing is left
// to redo.
void History::append(char letter, bool push) {
    const auto at = static_cast<std::size_t>(moveCount);
    if (letter != '\0' && lineLetter(moveCount) == letter) {
        moveHistory[at] = letter;
    } else {
        moveHistory.resize(at);
        moveHistory.push_back(letter);
        redoLimit = moveCount + 1;
    }
    moveCount += 1;
    if (push) pushCount += 1;
}

void History::record(char letter, bool push) {
    moveCount = committedMoveCount;
    pushCount = committedPushCount;
    append(letter, push);
}

void History::record(const TextRun& run) {
    if (run.letters.empty()) return;
    moveCount = committedMoveCount;
    pushCount = committedPushCount;
    for (char letter : run.letters) append(letter, readHistoryLetter(letter).withBox);
}

}  // namespace core
