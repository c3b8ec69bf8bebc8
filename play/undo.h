#pragma once
// Undo and redo of single steps. An undo is the core's take-back of the
// step's history letter; the wheel, the keys, the undo slider and the pop-up
// items that ask for them are commands (root/undo_commands.h).

// One step back, and one step of the redo line forward.
void undoStep();
void redoStep();

// The step the undo slider names at a position 0..50 of a history of moveCount steps.
constexpr int undoTargetFor(int moveCount, int position) { return moveCount * position / 50; }
