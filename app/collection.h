#pragma once
#include <string>

// Opens a level collection file and loads one of its levels.
void openCollection(const std::string& path);
// Files dropped on the main window reach the game from now on.
void registerDropTarget();
// Makes level n of the open collection the current board.
void loadLevel(int n);
