#pragma once
// The files the game writes by itself, again and again: the settings file,
// the resume file and the level memory files. A write that cannot be made (a
// full disk, a folder that cannot be written) is told once, in a message box
// that names the file, and told again only after a write of the same kind has
// succeeded, so a full disk gives one box, not one a move or one a setting.
// What the write would have stored stays in memory with its writer (the
// settings' pending changes, the level memories below) and the next write of
// that kind that can be made stores it whole.
// A file of these that is there but that the player may not read (another
// player's, on a shared folder) is never written over, as what it holds was
// never read: the player is told once which file cannot be read and why, and
// the game plays on keeping its writes in memory, as on a full disk.
// A level memory whose file's name the disk cannot hold (the collection's
// file name with ".num", or the whole path, too long) can never be written:
// it is told once for its collection, as such, and not kept.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

enum class KeptFile { Settings, Resume, LevelMemory };

// A settings change the file does not hold yet.
struct PendingSetting {
    std::string key, value;
    bool addMissing = false;  // a line is added when the file has none for the key
};

struct KeptWrites {
    std::vector<PendingSetting> settings;              // in the order they were made
    std::map<std::string, std::string> levelMemories;  // level memory file -> its bytes
    bool told[3] = {};                                  // by KeptFile: a write failed
    bool toldUnreadable[3] = {};                        // by KeptFile: the file cannot be read
    std::set<std::string> toldUnstorable;               // level memory files told as never written
    int quiet = 0;  // the start's own reads and writes: a failure is kept, not told
};

// Writes the bytes through files::writeBytesAtomic unless the file holds them
// already (`onDisk`: its content as the caller has just read it; read here
// without it); false when they could not be written, and why in `error`. A
// file that is there but cannot be read is not written (error.reading).
bool writeFileIfChanged(const std::string& path, const std::string& bytes,
                        const std::optional<std::string>& onDisk = std::nullopt, files::FileError* error = nullptr);
// What a write of the kind came to: a failure is told (see above), naming
// the file and the cause where `error` has one; a success ends the telling,
// so the next failure is told again.
void reportKeptWrite(KeptFile kind, bool written, const std::string& path, const files::FileError& error = {});
// A file of the kind that is there but cannot be read (`error`: its read's)
// is told once, naming the file and the cause, until a write of the kind
// succeeds. Told at the start too: the settings or the game in progress that
// the start could not read are what the player misses first.
void reportUnreadableKeptFile(KeptFile kind, const std::string& path, const files::FileError& error);
// The write failed on a name too long for the disk (ENAMETOOLONG): no later
// write of the file can succeed, so nothing is to be kept for one.
bool neverWritable(const files::FileError& error);
// A level memory that can never be written (neverWritable), told once a
// memory file for the run of the game: it names the file and why, and
// promises no later write.
void reportUnstorableLevelMemory(const std::string& path, const files::FileError& error);
// Both: the write and its report. True when the file holds the bytes.
bool writeKeptFile(KeptFile kind, const std::string& path, const std::string& bytes,
                   const std::optional<std::string>& onDisk = std::nullopt);

// While one lives, a write that fails is kept but not told: the start reads
// the settings and opens the first collection under it, and a box there
// would stand before the window the player has not seen yet.
class QuietKeptWrites {
public:
    QuietKeptWrites();
    ~QuietKeptWrites();
    QuietKeptWrites(const QuietKeptWrites&) = delete;
    QuietKeptWrites& operator=(const QuietKeptWrites&) = delete;

private:
    int& quiet_;
};
