#pragma once
// Progress memory: the resume file "ing.sav" that brings the last game back
// at start, and the level memory files "save\<collection file name>.num"
// that reopen a collection at the level last loaded from it.
#include <string>

// Opens the first collection at start: the resumed game (its collection, its
// level, its moves replayed on the playback timer) when resuming is on and a
// resume file exists, else "qv.txz".
void openFirstCollection();
// The level memory file of the open collection: run directory, "\save\",
// the file name of the collection (never a folder part) and ".num".
std::string levelMemoryFilePath();
// Remembers level n as the one last loaded from the collection. Without the
// folder "save" nothing is written.
void writeLevelMemory(int n);
// The level number a line of a progress file holds, fraction dropped; a text
// that is no number reads as 0.
int levelNumberOf(const std::string& text);
// The resume file "ing.sav": the collection path, the level number and the
// moves made, one line each.
void writeResumeFile(const std::string& moves);

// The options of the menu "进度".
void cmdToggleProgressAutosave();
void cmdToggleResumeAtStart();
void cmdToggleCollectionLevelMemory();
void cmdExplainMemoryOptions();
// Binds the options and the save slot commands to their menu items.
void bindProgressCommands(int mainWindow);
