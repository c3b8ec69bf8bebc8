#pragma once
// File services over game paths. A game path is GBK text with "\" as the
// separator, the way the game composes it (run directory + "\qvtxz.ski");
// the names of the disk in it are GB18030, which writes what GBK has as GBK
// does and holds every other character, so a path goes to the disk and back
// unchanged. Only this layer knows that the disk wants UTF-8 names and "/".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The run directory as a game path (GBK, "\" separators, no trailing "\").
// Default: the folder of the executable; TOVIK_HOME overrides it.
const std::string& runDir();
void initRunDir(const char* argv0);
// Tests and tools point the game at another folder (a native UTF-8 path).
void setRunDirNative(const std::string& nativePath);
// False when the run directory's native path cannot be a game path
// (isNameable): the game must not start there, as its files would go
// to another folder.
bool runDirNamed();

std::string toNative(const std::string& gamePath);
// The file's real path as a message shows it to the player: the native path
// ("/home/...", "/" separators), as GBK (GB18030) text.
std::string displayPath(const std::string& gamePath);
// The run directory's path as the disk names it, for a message: a "\" in a
// name stays "\" (the game path has made it a separator), and only bytes
// that are no UTF-8 show as "?".
std::string runDirDisplayPath();
// A native path as a game path. Exact for a nameable path; otherwise bytes
// that are no UTF-8 become "?" and a "\" in a name turns into a separator.
std::string fromNative(const std::string& nativePath);
// True when fromNative names the file exactly: the path is UTF-8 and no
// name in it holds "\".
bool isNameable(const std::string& nativePath);

bool fileExists(const std::string& gamePath);
bool dirExists(const std::string& gamePath);

// Why a file could not be read or written: the system's error number of the
// step that failed (errno), or kNotRegular for a name that is no regular
// file (a folder, a FIFO, a device); 0 when nothing failed. `reading` tells
// whether it was the file's reading that failed: a write refused because the
// file it would replace cannot be read (see AtomicWrite) failed reading.
struct FileError {
    static constexpr int kNotRegular = -1;
    // A link on the way (or at the end) that another user made in the run
    // directory, which the game does not follow (see "Links" below).
    static constexpr int kForeignLink = -2;
    int code = 0;
    bool reading = true;
    explicit operator bool() const { return code != 0; }
    // No file of that name: the name (ENOENT) or a folder on its way
    // (ENOTDIR) is not there. Every other failure of a read is a file that is
    // there and cannot be read, which is never taken for an empty one.
    bool missing() const;
    // The cause as a message tells the player, GBK: "没有读取权限",
    // "没有写入权限", "磁盘已满", "不是普通文件" ...
    std::string cause() const;
};

// Links. A folder players share is no way into one player's files for
// another: in the run directory a symbolic link, on the way to a file or at
// its end, is followed only when the player made it, or the owner of the
// folder that holds it (as the kernel's protected_symlinks does in sticky
// folders). Through such a link the file it names is read and written, and
// the link stays (a save writes its temporary file beside that file and
// renames it over that file). Any other link is never followed: a read or an
// append is refused (kForeignLink), a whole-file write (AtomicWrite) and a
// new log (AppendLog::create) replace the link itself, a removal takes the
// link and nothing through it, a folder that is such a link is never listed
// or written in. Paths outside the run directory, which the player chose,
// are followed as the system follows them.

// Whether the player may read the file: nothing (code 0) for a regular file
// that can be read, for a name that is no regular file and for a missing
// one; else why not (EACCES, kForeignLink). A writer asks it before it
// replaces or removes a file it has not read.
FileError readRefusal(const std::string& gamePath);
// The native path where the file of the game path lies, the links the player
// may follow followed (its folder as the disk names it now, and its name):
// for a library that opens the file itself. Empty when the way cannot be
// walked, `error` saying why (kForeignLink for a link another user made).
std::string realPath(const std::string& gamePath, FileError* error = nullptr);

// Opens a native path (flags as for open(2); a file created gets the mode
// the player's umask gives, 0666 less the umask, as other programs' files)
// when it is a regular file, in blocking mode, and returns the descriptor;
// -1 for anything else. A FIFO, a device or a folder is refused at once: the
// open itself never waits (a FIFO without a writer would hold it for ever,
// and a device may act when opened). A file under a lease (a file server
// holding it for a client of its own) refuses an open that cannot wait: it
// is opened again, waiting for the holder, as a stalled share is read.
int openRegularNative(const std::string& nativePath, int flags);
// The same, with the reason of a refusal in `error` (kNotRegular for a name
// that is no regular file).
int openRegularNative(const std::string& nativePath, int flags, FileError& error);
// The readers below read regular files only: a FIFO, a device or a folder
// gives nothing at once, without a byte read or a wait. Where they give
// nothing, the overloads with a FileError say why: a missing file
// (error.missing()) or one that is there and cannot be read, which a caller
// that rewrites the file must not take for an empty one.
// The whole file in one sized read; nothing for a missing file or a folder.
std::optional<std::string> readBytes(const std::string& gamePath);
std::optional<std::string> readBytes(const std::string& gamePath, FileError& error);
// The file's first maxBytes bytes (all of a shorter file), in one sized read.
std::optional<std::string> readBytes(const std::string& gamePath, std::size_t maxBytes);
// The whole file when it holds at most maxBytes bytes, which its size tells
// before any of it is read (and one byte read beyond, for a file that grew
// meanwhile); nothing for a missing, unreadable or larger file.
std::optional<std::string> readBytesWithin(const std::string& gamePath, std::size_t maxBytes);
// A whole file's bytes in memory of their own, read without clearing that
// memory first (a string is filled with zeros before the read): for files
// of many megabytes that are read once and kept, like level collections.
class FileBytes {
public:
    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }

private:
    friend std::optional<FileBytes> readFileBytes(const std::string& gamePath, FileError& error);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};
// The same as readBytes: nothing for a missing or unreadable file.
std::optional<FileBytes> readFileBytes(const std::string& gamePath);
std::optional<FileBytes> readFileBytes(const std::string& gamePath, FileError& error);
// Writes a temporary file beside the target, flushes it, renames it over
// the target and flushes the folder: the file holds either its old or its
// new content, never half. Every file the game writes whole is written so;
// no writer opens a file that is there to write it over in place. The
// failure's cause in `error`, where one is given.
bool writeBytesAtomic(const std::string& gamePath, const std::string& bytes, FileError* error = nullptr);

// One write that ends in a rename over its target, in its steps
// (writeBytesAtomic runs them in a row): begin makes a temporary file of this
// write's own beside the target, write adds bytes to it, commit flushes it,
// renames it over the target and flushes the folder, so that the rename
// outlasts a power cut. commit is false when the folder's flush failed too
// (the disk refused it): the target may then hold the new content, but the
// write is not told as done. The temporary name is the target's name,
// the writer's process id, a random part and ".tmp~"; the file is created
// exclusively and locked (flock) until the write ends, so that two games
// writing one file never share a temporary file. A write that ends
// uncommitted removes its temporary file.
// Folders are shared: a new file gets the mode the player's umask gives,
// and a file replaced keeps its mode (the temporary file takes the target's
// permission bits before the rename), and its owner and group where the
// player may set them (a member of the file's group keeps the group; the
// system refuses the rest, which is no failure). A regular file that is
// there but that the player may not read is never replaced: begin refuses
// it (error() says so), as what it holds cannot have been read first. The
// file keeps its ACL entries too. A scratch write (a recording's frames,
// removed again within the minute) skips the flushes: it is whole or not
// there, but a power cut may take it.
enum class Durability { Lasting, Scratch };
class AtomicWrite {
public:
    explicit AtomicWrite(const std::string& gamePath, Durability durability = Durability::Lasting);
    ~AtomicWrite();
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;
    bool begin();
    bool write(std::string_view bytes);
    bool commit();
    // The temporary file's native path after begin (in the folder where the
    // file really lies), for a writer that fills the file by its own means
    // (the record store, gifsicle) before commit.
    const std::string& temporaryPath() const { return temp_; }
    // Why begin, write or commit failed.
    const FileError& error() const { return error_; }

private:
    void abandon();
    bool fail(int code, bool reading = false);
    std::string target_;
    bool durable_;
    int folder_ = -1;       // the folder the file lies in, held open from begin
    std::string name_;      // the file's name in it
    std::string tempName_;  // the temporary file's
    std::string temp_;      // its native path
    int fd_ = -1;
    FileError error_;
};

// Removes the temporary files that writes killed on their way left in the
// run directory and its folders (one level down): only names of the pattern
// above, and only when the writer is gone: its process id names no running
// process and no one holds the file's lock (a writer of another machine or
// process namespace sharing the folder). Returns how many were removed.
int removeLeftoverTemporaries();
bool removeFile(const std::string& gamePath);
// Adds the bytes at the end of the file, flushed to the disk; false when
// they could not all be written, and then the file keeps what it had. A
// missing file is made (exclusively) and its folder flushed too; when the
// bytes cannot all land, the file made is removed again. Only a regular file
// is written: anything else (a FIFO, a link to nowhere) fails at once.
bool appendBytes(const std::string& gamePath, const std::string& bytes, FileError* error = nullptr);
// The file's last byte, -1 for an empty or unreadable file.
int lastByteOf(const std::string& gamePath);

// Adds the bytes at the end of the file by writing the whole file anew
// beside it and renaming it over the old one (writeBytesAtomic): a crash at
// any moment leaves the file with all of the bytes added or none of them.
// A missing file is created; a file that exists but cannot be read is left
// alone and the call fails. Appends to one file from two processes at once
// take turns (under a lock of the folder): each lands.
bool appendBytesWhole(const std::string& gamePath, const std::string& bytes, FileError* error = nullptr);

// A log file that grows by whole records: created empty by create, each
// append landing whole or not at all (appendBytesWhole), ended by close.
// Appends to a log that is not open fail. A file that is there but cannot
// be read is not emptied: create fails.
class AppendLog {
public:
    bool create(const std::string& gamePath, FileError* error = nullptr);
    bool append(const std::string& bytes, FileError* error = nullptr);
    void close() { path_.clear(); }
    bool isOpen() const { return !path_.empty(); }

private:
    std::string path_;
};
// Creates the folder and any missing parents; true when it exists afterwards.
bool makeFolder(const std::string& gamePath);
// Copies the file's bytes to `to` as writeBytesAtomic writes (a temporary
// file beside it, flushed and renamed over it, the folder flushed), so a
// copy that fails half-way leaves a file that was at `to` as it was, and a
// file replaced keeps its mode.
bool copyFile(const std::string& from, const std::string& to, FileError* error = nullptr);
std::vector<std::string> listDirectory(const std::string& gamePath);

// The text after the last "\" (or "/"): a file name never carries a folder.
std::string fileNameOf(const std::string& gamePath);
// The text up to the last "\" (or "/"), without it.
std::string folderOf(const std::string& gamePath);

// Lines of a text, the break not part of the line. CR LF and LF both end a
// line; a last line without a break counts; an empty text gives no line.
std::vector<std::string> splitLines(const std::string& bytes);
// The same lines as views of `bytes`, which must outlive them.
std::vector<std::string_view> splitLineViews(std::string_view bytes);
// Lines joined with CR LF after each.
std::string joinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace files
