#pragma once
// Whole move sequences of the current level: the moves made copied to the
// clipboard, and a solution replayed at once with the boxes it never moved
// marked.

#include <string>

// The moves made on the current level up to the position on the board, one
// letter each (cmdCopyMovesToClipboard puts them on the clipboard); steps
// taken back are not among them.
std::string movesMadeText();
// The level's first solution, or the clipboard's moves, applied at once by
// the instant executor, which marks the boxes the solution never pushed.
void cmdAnalyseOriginalSolution();
void cmdAnalyseClipboardMoves();

// Binds the menu items of the copy and analysis commands and of the move
// record window.
void bindMoveRecordCommands(int mainWindow);
