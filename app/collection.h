#pragma once
#include <string>

// Opens a level collection file and loads one of its levels. True when a
// level of that file is on the board (not a refusal, nor its fallback). A
// file without a level changes nothing; the player is told so unless `quiet`
// (the automatic resume at start, which has its own fallback).
bool openCollection(const std::string& path, bool quiet = false);
// Files dropped on the main window reach the game from now on.
void registerDropTarget();
// Makes level n of the open collection the current board.
void loadLevel(int n);
// The menu command that opens a collection file chosen in the file dialog.
void cmdOpenCollectionFile();
// A level is on the board. With none (an empty collection, a rejected level
// without fallback) play, export and layout handlers do nothing.
bool levelOnBoard();
