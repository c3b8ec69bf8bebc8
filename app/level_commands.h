#pragma once
#include "app/save_slots.h"  // the slot commands that keys reach

// Commands of the open collection that keys reach.
void cmdOpenCollectionFile();
void cmdOpenClipboardLevel();
