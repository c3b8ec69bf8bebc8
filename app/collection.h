#pragma once
// Opening a collection in two halves, as a level load: readCollectionFile
// reads the file into a value and changes nothing; openCollection puts it in
// place of the open collection through the root's presenter.
#include <string>

#include "app/level_load.h"
#include "app/level_text.h"
#include "app/player_message.h"

// A collection file read into a value.
struct CollectionRead {
    enum class Outcome {
        Read,         // it has levels: it replaces the open collection
        FileMissing,  // no such file, or it cannot be read
        NoLevel,      // a file without a level: the open collection stays
    };
    Outcome outcome = Outcome::FileMissing;
    PlayerMessage failure;  // what the player is told when it is not Read
    std::string path, fileName;
    CollectionText text;
    // The clipboard collection is never remembered at a level.
    bool levelMemoryAllowed = false;
    // The level its level memory file remembers when `useLevelMemory` asked
    // for it and the number fits the collection (a stale one means level 1);
    // 0 when none. The title the remembered level gets.
    int rememberedLevel = 0;
    std::string rememberedTitle;
};
CollectionRead readCollectionFile(const std::string& path, bool keepExtraLines, bool useLevelMemory);

// Opens a level collection file and loads one of its levels. True when a
// level of that file is on the board (not a refusal, nor its fallback). A
// file without a level changes nothing; the player is told so unless `quiet`
// (the automatic resume at start, which has its own fallback).
bool openCollection(const std::string& path, bool quiet = false);
// openCollection for a file the player chose or dropped: a path that cannot
// be a line of the resume file (a line break in a name) is refused with its
// message. An "=" is harmless there.
void openChosenCollection(const std::string& path);
// The menu command that opens a collection file chosen in the file dialog.
void cmdOpenCollectionFile();
// A level is on the board. With none (an empty collection, a rejected level
// without fallback) play, export and layout handlers do nothing.
bool levelOnBoard();
