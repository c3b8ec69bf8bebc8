#pragma once
#include <string>

// Opens the first collection at start: the resumed game, else "qv.txz".
void openFirstCollection();
// The level memory file of the open collection: run directory, "\save\",
// the collection's file name and ".num".
std::string levelMemoryFilePath();
// Remembers level n (above 1) as the one last loaded from the collection.
void writeLevelMemory(int n);
