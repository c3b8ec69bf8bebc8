#pragma once
// The keyboard of gameArea: shortcuts, single-step of a playback, undo and
// redo keys, and the arrow keys that walk and push.

// modifiers: the bits ui::kShift, ui::kCtrl, ui::kAlt.
void onGameAreaKeyDown(int key, int modifiers);
// F6: the solution records of the current level.
void openSolutionRecords();
// Alt+2 (field 5, best moves) and Alt+3 (field 6, best pushes): plays the
// record's answer on the timer at 100 ms.
void playBestSolutionByKey(int field);
// A click on the picture around the board gives the keys back to the board.
void onBackgroundCanvasLeftMouseDown(int x, int y, int modifiers);
// Binds the key handler and the background click in MainWindow.
void bindGameAreaKeys(int mainWindow);
