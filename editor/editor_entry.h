#pragma once
// Switches MainWindow to the level editor on a copy of the current board.
void enterLevelEditor();
