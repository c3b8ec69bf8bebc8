#pragma once
// Undo and redo of single steps: the wheel of gameArea, Backspace, I and U,
// the undo slider and undo to the start. An undo is the core's take-back of
// the step's history letter.

// distance < 0 undoes one step, distance >= 0 redoes one; only the sign counts.
void onGameAreaWheel(int distance, int modifiers);
// The two halves of the wheel in normal mode.
void undoStep();
void redoStep();

// The step the undo slider names at a position 0..50 of a history of moveCount steps.
constexpr int undoTargetFor(int moveCount, int position) { return moveCount * position / 50; }

void cmdShowUndoSlider();
void onUndoSliderMoved(int position);
void onUndoSliderReleased();
void cmdUndoToStart();

// Binds the wheel, the undo slider and the two undo items of the pop-up menu.
void bindUndoControls(int mainWindow);
