#pragma once
// The commands that show and copy the current level with the game played on
// it: the texts are the model's (app/level_info.h), the moves the game's.

void cmdShowLevelInfo();
void cmdCopyLevelText();
void cmdCopyLevelWithSolution();

// Binds these and the export with fresh headers to their menu items.
void bindLevelInfoCommands(int mainWindow);
