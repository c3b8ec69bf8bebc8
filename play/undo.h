#pragma once
// Undo and redo of single steps: the wheel of gameArea, Backspace, I and U,
// the undo slider and undo to the start.
#include "platform/arrays.h"

// distance < 0 undoes one step, distance >= 0 redoes one; only the sign counts.
void onGameAreaWheel(int distance, int modifiers);
// The two halves of the wheel in normal mode.
void undoStep();
void redoStep();

// The rule of an undo over the board alone: takes back the step of a history
// letter ("udlr" walks, "UDLR" pushes) from the player's cell (row, col),
// which moves back. False, and nothing written, when the letter is no step or
// the cells around the player cannot be the result of that step.
bool takeBackStepOnBoard(rt::Array2<int>& board, int rows, int cols, int& row, int& col, char letter);

// The step the undo slider names at a position 0..50 of a history of moveCount steps.
constexpr int undoTargetFor(int moveCount, int position) { return moveCount * position / 50; }

void cmdShowUndoSlider();
void onUndoSliderMoved(int position);
void onUndoSliderReleased();
void cmdUndoToStart();

// Binds the wheel, the undo slider and the two undo items of the pop-up menu.
void bindUndoControls(int mainWindow);
