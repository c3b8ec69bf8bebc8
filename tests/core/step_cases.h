/*
 * Pairs a board and a direction with the outcome one step must give: the case, the board
 * afterwards and the history letter. The rows are plain constant data with no state between them,
 * so each stands alone and their order carries no meaning. Walks come first, then pushes, then
 * refusals.
 */
#pragma once
// Every case of the step rule and every refusal, on boards written as in
// core_test_boards.h and sized exactly to their text: a read off the board
// would throw. The core's rule and the game's step engine over it take the
// same rows.
#include "core/moves.h"
#include "core/rules.h"

namespace core_test {

struct StepRow {
    const char* name;
    // A slash starts a new board row, so "@/$/ " is one column of three rows, and a push down
    // moves the box from row 2 to row 3.
    const char* before;
    int direction;
    // A push is classed by the box's old and new cells, not by the player's: "+$ " is
    // PushOntoFloor just like "@$ ", though the player leaves a goal.
    core::StepCase kind;
    // Equals the board before in every Blocked row, since a refused step must change nothing.
    const char* after;
    // Lower case for a walk, upper case for a push.
    const char* letter;  // the history letter, "" when blocked
};

// In "@*." pushed right, the box goes from the goal in column 2 to the one in column 3, and the
// player lands on the uncovered goal: " +*".
inline constexpr StepRow kSteps[] = {
    {"walk onto floor", "@ ", core::kRight, core::StepCase::WalkOntoFloor, " @", "r"},
    {"walk onto goal", "@.", core::kRight, core::StepCase::WalkOntoGoal, " +", "r"},
    {"walk off a goal onto floor", "+ ", core::kRight, core::StepCase::WalkOntoFloor, ".@", "r"},
    {"walk from goal to goal", ".+", core::kLeft, core::StepCase::WalkOntoGoal, "+.", "l"},
    {"walk down", "@/ ", core::kDown, core::StepCase::WalkOntoFloor, " /@", "d"},
    {"push box onto floor", "@$ ", core::kRight, core::StepCase::PushOntoFloor, " @$", "R"},
    {"push box onto goal", "@$.", core::kRight, core::StepCase::PushOntoGoal, " @*", "R"},
    {"push box off a goal", "@* ", core::kRight, core::StepCase::PushOffGoalOntoFloor, " +$", "R"},
    {"push from goal to goal", "@*.", core::kRight, core::StepCase::PushGoalToGoal, " +*", "R"},
    {"push from a goal cell", "+$ ", core::kRight, core::StepCase::PushOntoFloor, ".@$", "R"},
    {"push down", "@/$/ ", core::kDown, core::StepCase::PushOntoFloor, " /@/$", "D"},
    {"push down onto goal", "@/$/.", core::kDown, core::StepCase::PushOntoGoal, " /@/*", "D"},
    {"push up", " /$/@", core::kUp, core::StepCase::PushOntoFloor, "$/@/ ", "U"},
    {"up into a wall", "#/@", core::kUp, core::StepCase::Blocked, "#/@", ""},
    {"box before a wall", "@$#", core::kRight, core::StepCase::Blocked, "@$#", ""},
    {"box before a box", "@$$ ", core::kRight, core::StepCase::Blocked, "@$$ ", ""},
    {"box before a box on goal", "@$* ", core::kRight, core::StepCase::Blocked, "@$* ", ""},
    {"up from row 1", "@", core::kUp, core::StepCase::Blocked, "@", ""},
    {"down from the last row", " /@", core::kDown, core::StepCase::Blocked, " /@", ""},
    {"left from column 1", "@ ", core::kLeft, core::StepCase::Blocked, "@ ", ""},
    {"right from the last column", " @", core::kRight, core::StepCase::Blocked, " @", ""},
    {"box in row 1 above the player", "$/@", core::kUp, core::StepCase::Blocked, "$/@", ""},
    {"box in the last row", "@/$", core::kDown, core::StepCase::Blocked, "@/$", ""},
    {"box in column 1", "$@", core::kLeft, core::StepCase::Blocked, "$@", ""},
    {"box in the last column", "@$", core::kRight, core::StepCase::Blocked, "@$", ""},
    {"no player on the board", " $ ", core::kRight, core::StepCase::Blocked, " $ ", ""},
};

}  // namespace core_test
