#pragma once
// The rules of the warehouse keeper as pure functions on a Board: a step (a
// walk or a push), its take-back (which is also the pull of reverse mode),
// and a whole move text. Each returns what changed, for the view to follow;
// the history of a game's steps is core/history.h.
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/moves.h"

namespace core {

// The ways a step can go, and its refusal.
enum class StepCase { Blocked, WalkOntoFloor, WalkOntoGoal, PushOntoFloor, PushOntoGoal, PushOffGoalOntoFloor, PushGoalToGoal };

// What one step or take-back changed. Nothing changed when !made().
struct Change {
    StepCase kind = StepCase::Blocked;  // for a take-back: the case taken back
    int direction = 0;                  // the step's direction (taken back: the step's, not the walk back's)
    Cell playerFrom, playerTo;
    bool movedBox = false;
    int box = 0;  // the moved box's number, 0 when unnumbered
    Cell boxFrom, boxTo;

    bool made() const { return kind != StepCase::Blocked; }
    // The history letter of the step ("udlr", "UDLR").
    char letter() const { return historyLetter(direction, movedBox); }
    // The cells whose code changed: the player's two, and the box's far cell.
    std::vector<Cell> cells() const;
};

// Which case a step of the player in `direction` takes. Reads no cell off
// the board; a board without a player on it blocks every step.
StepCase classifyStep(const Board& board, int direction);
// The step: the player walks, or pushes the box in front (which keeps its
// number). A Blocked step changes nothing.
Change step(Board& board, int direction);

// Takes back a step made in `direction`: the player goes back one cell and,
// withBox, the box in front of him comes along. Refused (nothing changed)
// when the cells cannot be the result of such a step. In reverse mode this is
// the pull: a pull in direction d is takeBack(opposite(d), true).
Change takeBack(Board& board, int direction, bool withBox);
// takeBack of a history letter ("udlr", "UDLR"); any other letter is refused.
Change takeBackLetter(Board& board, char letter);
// Reverse mode's step: a walk, or with a box pulled along, in the player's
// direction. Its Change names the forward step it undoes (direction and
// letter()); reverse mode writes reverseLetter(d, withBox) for it.
inline Change pull(Board& board, int direction, bool withBox) { return takeBack(board, opposite(direction), withBox); }

// The step would take the player off the board's edge: a move text skips
// such a letter, in a timed run as in an instant one.
bool leavesBoard(const Board& board, int direction);

// A move text applied at once, GBK character by character; the first
// `length` bytes (all when negative). A step off the board's edge is skipped.
struct TextRun {
    int failingPosition = 0;  // byte position of the first letter that could not be made; 0 none
    std::string letters;      // history letters of the steps made, in order
    int pushes = 0;
    std::vector<Cell> changed;  // cells whose code or box number differs from before, in reading order
};
// On a failure the board is left as it was.
TextRun applyMoveText(Board& board, std::string_view text, int length = -1);

}  // namespace core
