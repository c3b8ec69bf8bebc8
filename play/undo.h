#pragma once
// Undo and redo of single steps: the wheel of gameArea, Backspace, I and U.
// distance < 0 undoes one step, distance >= 0 redoes one.
void onGameAreaWheel(int distance, int modifiers);
