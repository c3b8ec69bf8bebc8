#pragma once
// The root's presenters: what follows a level load, a collection open, the
// resume at start and a slot load, each one readable sequence of effects
// (sound, window, drawing, playback, record lookup, files) over the value
// the model read (app/level_load.h, app/collection.h, app/progress.h,
// app/save_slots.h). Everything that loads goes through them: the model's
// loadLevel, openCollection and loadProgressSlot call them through the hooks
// of app/presenters.h, which installHooks (root/hooks.h) fills.
#include <string>

#include "app/level_load.h"

// Level n of the open collection becomes the board (loadLevel).
LoadResult presentLevelLoad(int n);
// The collection at `path` replaces the open one and one of its levels is
// loaded (openCollection).
bool presentCollectionOpen(const std::string& path, bool quiet);
// Opens the first collection at start: the resumed game (its collection, its
// level, its moves replayed on the playback timer) when resuming is on and a
// resume file exists, else "qv.txz".
void openFirstCollection();
// Opens the slot's level as a one-level collection and replays its moves
// (loadProgressSlot).
bool presentProgressSlot(int slot);

// The slots' menu items: save (with the game's moves), load and delete.
void bindSaveSlotCommands(int mainWindow);
