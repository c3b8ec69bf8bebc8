#pragma once
// The pull game of reverse mode as plain functions over core values: the
// pull board made from a forward position, the puller's end cell, the step
// (a walk, or a pull, which is the core's take-back of a push), the solved
// test and the conversion of a pull answer into a push answer. No window,
// no globals.
#include <string>
#include <string_view>

#include "core/board.h"
#include "core/rules.h"

namespace reverse {

// The pull board of a forward position: boxes and goals change places (a
// box on a goal stays one), walls and floor stay. The forward player's cell
// keeps the player code (the ghost's cell, where the puller must finish);
// when the forward player stands on a goal, that goal holds a box in the pull
// game like every other forward goal, and the puller is placed elsewhere.
core::Board pullBoardOf(const core::Board& forward);

// A cell the puller may finish on: inside the forward level's walls (reached
// from the forward player's cell over cells that are not walls) and holding no
// box of the pull game.
bool validPullerEnd(const core::Board& pullBoard, const core::Board& forward, core::Cell cell);

// The confirmation of the puller's end cell: the forward player's cell loses
// the player code and the end cell gets it (on a pull-game goal: player on
// goal). An end cell equal to the ghost's cell changes nothing.
void placePullerOnBoard(core::Board& pullBoard, core::Cell ghost, core::Cell end);

// Step types of the pull game: 1..4 walk up, down, left, right; 5..8 pull
// up, down, left, right (the puller steps that way, the box behind it follows).
constexpr int kWalkUp = 1, kPullUp = 5;
// The PullText letter of a step type ("udlr", "sxzy"); 0 outside 1..8.
char pullTextLetter(int type);
// The step type of a PullText letter; 0 for any other character.
int pullStepType(char letter);
// The type of undoReverseStep that takes back the step of a PullText letter
// (the same kind of step the other way); 0 for any other character.
int takeBackType(char letter);

// One step of the puller. A walk enters floor or a goal; a pull needs a free
// cell ahead and a box behind the puller. A step the rules forbid changes
// nothing (Change::made() is false).
core::Change reverseStep(core::Board& pullBoard, int type);

// Takes back a step: the puller moves back in the direction of `type` (1..4
// up, down, left, right: the walk "d" "u" "r" "l" taken back; 5..8 the same
// moves pushing the box in front back: the pull "x" "s" "y" "z" taken back).
core::Change undoReverseStep(core::Board& pullBoard, int type);

// Every goal of the pull game holds a box and the puller stands on the
// forward player's cell.
bool isReverseSolved(const core::Board& pullBoard, core::Cell puller, core::Cell forwardPlayer);

// A pull answer read backwards as a push answer: "u" "d" "l" "r" become
// "d" "u" "r" "l", "s" "x" "z" "y" become "D" "U" "R" "L"; every other
// character (a Chinese one read whole) is dropped.
std::string convertPullTextToMoveText(std::string_view pullText);

}  // namespace reverse
