#pragma once
// The mouse's work on the board: the searches of a click (the walk to a cell,
// the push targets of a selected box), the reach and push-target markers and
// the box selection. The clicks themselves are commands (root/mouse_commands.h).
#include <string>

// The click walk from the player to a cell over the current board: digits
// "1".."4", "" when the cell cannot be reached.
std::string findWalkPath(int startRow, int startCol, int targetRow, int targetCol);
// Marks every cell the player at (row, col) can walk to (not its own).
void showReachMarkers(int row, int col);
// Selects the box at (row, col): searches where it can be pushed and marks
// those cells when the push-target markers are on.
void selectBox(int row, int col);
// True when the last box selected (markers shown or not) is the one at (row, col).
bool selectionIsAt(int row, int col);
// The move text that takes the selected box to (row, col): the push path of
// the first node of the selection whose box cell is there; "" when no node
// has it.
std::string pushPathTo(int row, int col);

void removeReachMarkers();
void removePushTargetMarkers();
// Forgets the markers, the box selection and its node table: the board they
// were made on is about to change (a level load, a playback start).
void dropClickSelection();

// The templates of the two markers in MainWindow.
void defineMarkerTemplates(int mainWindow);
