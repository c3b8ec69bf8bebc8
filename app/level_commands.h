#pragma once
#include "app/save_slots.h"  // the slot commands that keys reach

// Commands of the open collection and the current level that keys reach.
void cmdOpenCollectionFile();
void cmdShowLevelInfo();
void cmdOpenClipboardLevel();
void cmdCopyLevelText();
void cmdCopyLevelWithSolution();
