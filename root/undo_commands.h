#pragma once
// The commands of undo and redo: the wheel of gameArea (also Backspace, I and
// U), the undo slider and undo to the start. Each steps through play/undo.h.

// distance < 0 undoes one step, distance >= 0 redoes one; only the sign counts.
void onGameAreaWheel(int distance, int modifiers);

void cmdShowUndoSlider();
void onUndoSliderMoved(int position);
void onUndoSliderReleased();
void cmdUndoToStart();

// Binds the wheel, the undo slider and the two undo items of the pop-up menu.
void bindUndoControls(int mainWindow);
