#pragma once
#include <string>

// Opens the first collection at start: the resumed game, else "qv.txz".
void openFirstCollection();
// The level memory file of the open collection: run directory, "\save\",
// the collection's file name and ".num".
std::string levelMemoryFilePath();
// Remembers level n (above 1) as the one last loaded from the collection.
void writeLevelMemory(int n);
// The resume file "ing.sav": the collection path, the level number and the
// moves made, one line each.
void writeResumeFile(const std::string& moves);
