#pragma once
// The mouse on the board: the left button walks, selects and pushes a box,
// shows the reach markers and pauses a playback; the right button stops a
// playback or opens the pop-up menu "右键".
#include <string>

void onGameAreaLeftMouseDown(int x, int y, int keyState);
void onGameAreaRightMouseDown(int x, int y, int keyState);

// The click walk from the player to a cell over the current board: digits
// "1".."4", "" when the cell cannot be reached.
std::string findWalkPath(int startRow, int startCol, int targetRow, int targetCol);
// Plays the push path of the first node of the selection whose box cell is
// (row, col); nothing when no node has it.
void pushSelectedBoxTo(int row, int col);
// Starts the move text that takes the selected box to the box cell of node
// `index` (1-based) at the move speed.
void playPushPath(int index);

void removeReachMarkers();
void removePushTargetMarkers();
// Forgets the markers, the box selection and its node table: the board they
// were made on is about to change (a level load, a playback start).
void dropClickSelection();

// The marker templates and the handlers of gameArea and its pop-up menu.
void bindMouseControl(int mainWindow);
