#pragma once
// Progress memory: the resume file "ing.sav" that brings the last game back
// at start, and the level memory files "save\<collection file name>.num"
// that reopen a collection at the level last loaded from it.
#include <optional>
#include <string>

#include "platform/files.h"

// The resume file and the collection a start falls back on.
std::string resumeFilePath();
std::string defaultCollectionPath();

// The resume file read back as the file holds it now: the collection path,
// the level number and the moves made, one line each (missing lines empty).
struct ResumeRead {
    std::string collectionPath;
    int level = 0;  // as levelNumberOf reads it
    std::string moves;
    // The collection can be resumed: the file is there and is not the
    // clipboard collection (rewritten by every clipboard open).
    bool collectionUsable = false;
    // The resume file is there but cannot be read (another player's on a
    // shared folder): nothing is resumed, and the file stays as it is.
    files::FileError unreadable;
};
// Nothing when there is no resume file. The root's start (openFirstCollection)
// opens what it names.
std::optional<ResumeRead> readResumeFile();
// Removes the resume file: the game in progress is a new one. A file that
// is there but cannot be read is not the player's to remove: it stays.
void forgetResumeFile();

// The level memory file of the open collection: run directory, "\save\",
// the file name of the collection (never a folder part) and ".num".
std::string levelMemoryFilePath();
std::string levelMemoryFilePathOf(const std::string& collectionFileName);
// Remembers level n as the one last loaded from the collection. Without the
// folder "save" nothing is written. A memory that cannot be written (a full
// disk) is told once and kept, and written with the next memory that can be
// (app/kept_writes.h); one whose file's name is too long for the disk is
// told once as never stored, and not kept. True when the file holds it.
bool writeLevelMemory(int n);
// The memory of a level memory file: the one kept in memory, else the file's.
std::optional<std::string> readLevelMemory(const std::string& path);
// Removes the open collection's memory, file and kept one (a file that
// cannot be read stays).
void forgetLevelMemory();
// The level number a line of a progress file holds, fraction dropped; a text
// that is no number reads as 0.
int levelNumberOf(const std::string& text);
// The resume file "ing.sav": the collection path, the level number and the
// moves made, one line each. A write that fails is told once
// (app/kept_writes.h); true when the file holds them.
bool writeResumeFile(const std::string& moves);

// The options of the menu "进度".
void cmdToggleProgressAutosave();
void cmdToggleResumeAtStart();
void cmdToggleCollectionLevelMemory();
void cmdExplainMemoryOptions();
// Binds the options to their menu items.
void bindProgressCommands(int mainWindow);
