#pragma once
// Commands of the open collection and the current level that keys reach.
void cmdOpenCollectionFile();
void cmdShowLevelInfo();
void cmdOpenClipboardLevel();
void cmdCopyLevelText();
void cmdCopyLevelWithSolution();
// Save slots 1..3 of the current progress.
void cmdSaveProgressSlot(int slot);
void cmdLoadProgressSlot(int slot);
