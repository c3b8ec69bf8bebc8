#pragma once
// The mouse on the board: the left button walks, selects and pushes a box,
// shows the reach markers and pauses a playback; the right button stops a
// playback or opens the pop-up menu "右键", whose playing items live here.

void onGameAreaLeftMouseDown(int x, int y, int keyState);
void onGameAreaRightMouseDown(int x, int y, int keyState);

// Plays the push path of the selected box to (row, col) at the move speed;
// nothing when no node of the selection has that box cell.
void pushSelectedBoxTo(int row, int col);

// The marker templates and the handlers of gameArea and its pop-up menu.
void bindMouseControl(int mainWindow);
