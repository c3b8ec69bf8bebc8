#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>
#include <utility>

#include "platform/codepage.h"
#include "platform/path_walk.h"

namespace fs = std::filesystem;
using walk::Fd;
using walk::namesOf;
using walk::readLinkAt;

namespace files {
namespace {
std::string g_runDir;
bool g_runDirNamed = true;
std::string g_runDirNative;  // as the disk names it, for messages

// Every byte to the descriptor, a write cut short or interrupted resumed.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr const char* kTemporaryEnd = ".tmp~";

// A file the game makes: 0666 less the player's umask, as other programs'.
constexpr mode_t kNewFileMode = 0666;

// The user the kernel checks this thread's file accesses as (the file system
// user: the effective one, unless a test acts as another player).
uid_t fileUser() { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))); }

// A link in the run directory is followed only when the player made it, or
// the owner of the folder that holds it, as the kernel's protected_symlinks
// does in a sticky folder: a folder that players share (which is no sticky
// one) is no way for one of them into another's files.
bool mayFollow(int folder, const struct stat& link) {
    if (link.st_uid == fileUser()) return true;
    struct stat owner {};
    return ::fstat(folder, &owner) == 0 && owner.st_uid == link.st_uid;
}

// The part of a native path below the run directory; nothing for a path
// outside it (or the run directory itself).
std::optional<std::string> belowRunDir(const std::string& native) {
    const std::string& run = g_runDirNative;
    if (run.empty() || native.size() <= run.size() || native.compare(0, run.size(), run) != 0) return std::nullopt;
    if (run == "/") return native.substr(1);
    if (native[run.size()] != '/') return std::nullopt;
    return native.substr(run.size() + 1);
}

// Where a name of a native path lies: the folder that holds it, held open
// (O_PATH), and the last name in it.
struct Place {
    Fd folder;
    std::string name;
    // The last name is a link the player may not follow: it is never
    // followed; a write replaces it, or is refused.
    bool foreignLink = false;
    // The last name was reached through a link (one the player may follow).
    bool throughLink = false;
};

constexpr int kMostLinks = 40;  // as the kernel's ELOOP

// Walks the native path name by name from the folder that opens it: below
// the run directory each link is followed only as mayFollow allows (a link
// another user made on the way refuses the walk with kForeignLink; as the
// last name it is handed back unfollowed, foreignLink set); outside it, the
// player's own choice, links are followed as the system follows them.
// followLast false leaves a link at the last name as it is (a removal takes
// the link, never what it names). makeFolders makes the folders on the way
// that are missing. 0, or the errno of the step that failed.
int findPlace(const std::string& native, Place& place, bool followLast = true, bool makeFolders = false) {
    place = {};
    if (native.empty()) return ENOENT;
    // Walked a name at a time, a path may be longer than the system takes
    // one: it is refused as the system refuses it, as every other use of the
    // path would be.
    if (native.size() >= PATH_MAX) return ENAMETOOLONG;
    std::deque<std::string> names;
    Fd at;
    const std::optional<std::string> below = belowRunDir(native);
    if (below) {
        at.reset(::open(g_runDirNative.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        names = namesOf(*below);
    } else {
        const fs::path path(native);
        at.reset(::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        names = namesOf(path.filename().string());
    }
    if (!at) return errno;
    if (names.empty()) return EISDIR;
    int links = 0;
    bool linked = false;
    // The walk ends at the last name, in the folder it has come to.
    auto land = [&](const std::string& name, bool foreign) {
        if (name == "..") return EISDIR;
        place.folder = std::move(at);
        place.name = name;
        place.foreignLink = foreign;
        place.throughLink = linked;
        return 0;
    };
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        struct stat st {};
        if (::fstatat(at.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return errno;
            if (last) return land(name, false);
            if (!makeFolders) return ENOENT;
            if (::mkdirat(at.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return errno;
            names.push_front(name);  // looked at again: made here, or meanwhile by another
            continue;
        }
        const bool link = S_ISLNK(st.st_mode);
        if (link && (!last || followLast)) {
            if (below && !mayFollow(at.get(), st)) {
                return last ? land(name, true) : FileError::kForeignLink;
            }
            if (++links > kMostLinks) return ELOOP;
            int error = 0;
            const std::string target = readLinkAt(at.get(), name, error);
            if (error) return error;
            std::deque<std::string> more = namesOf(target);
            names.insert(names.begin(), more.begin(), more.end());
            if (target.starts_with('/')) at.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!at) return errno;
            if (names.empty()) return EISDIR;
            linked = linked || last;
            continue;
        }
        if (last) return land(name, false);
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        // A link put there meanwhile is not followed: ELOOP, or ENOTDIR.
        Fd next(::openat(at.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return errno;
        at = std::move(next);
    }
    return EISDIR;
}

// The folder's path as the disk names it now.
std::string pathOfFolder(int folder) {
    std::error_code ec;
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
    return ec ? std::string() : path.string();
}

// Flushes the folder held open, so that a name made or renamed in it
// outlasts a power cut. A folder that cannot be opened for reading, or a file
// system that keeps no folder flush (EINVAL), passes as before; a flush the
// disk refuses (EIO, ENOSPC) fails. 0, or the error of the flush.
int syncFolder(int folder) {
    const Fd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable) return 0;
    return ::fsync(readable.get()) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
}

// Whether the player may read the regular file of the name in the folder:
// 0, or the error that refuses it (EACCES). A name that is no regular file,
// or none, is not asked.
int readRefusalAt(int folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return 0;
    return ::faccessat(folder, name.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The target's name as the start of a temporary name: at most 200 bytes,
// cut before a character, so that the whole name stays a legal one.
std::string temporaryStem(const std::string& name) {
    std::size_t n = std::min<std::size_t>(name.size(), 200);
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

// The writer's process id in a name "<name>.<pid>.<8 hex digits>.tmp~";
// 0 for any other name.
pid_t writerOfTemporary(const std::string& name) {
    if (!name.ends_with(kTemporaryEnd)) return 0;
    const std::string rest = name.substr(0, name.size() - std::strlen(kTemporaryEnd));
    const std::size_t dot2 = rest.rfind('.');
    if (dot2 == std::string::npos || rest.size() - dot2 - 1 != 8 || dot2 < 2) return 0;
    for (char c : rest.substr(dot2 + 1))
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return 0;
    const std::size_t dot1 = rest.rfind('.', dot2 - 1);
    if (dot1 == std::string::npos || dot1 == 0) return 0;
    const std::string digits = rest.substr(dot1 + 1, dot2 - dot1 - 1);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    return static_cast<pid_t>(std::stol(digits));
}
}  // namespace

const std::string& runDir() { return g_runDir; }

bool runDirNamed() { return g_runDirNamed; }

void setRunDirNative(const std::string& nativePath) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(nativePath), ec);
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    g_runDir = fromNative(s);
    g_runDirNamed = isNameable(s);
    g_runDirNative = s;
}

void initRunDir(const char* argv0) {
    if (const char* home = std::getenv("TOVIK_HOME"); home && *home) {
        setRunDirNative(home);
        return;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    setRunDirNative(exe.parent_path().string());
}

std::string toNative(const std::string& gamePath) {
    std::string s = cp::gbkToUtf8(gamePath);
    for (char& c : s)
        if (c == '\\') c = '/';
    // A drive path ("C:/...") never exists here: keep it absolute so that it
    // cannot resolve against the current folder by accident.
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        return "/" + s;
    // A relative path is taken from the run directory.
    if (!s.empty() && s[0] != '/' && !g_runDir.empty()) return toNative(g_runDir) + "/" + s;
    return s;
}

std::string displayPath(const std::string& gamePath) { return cp::utf8ToGb18030(toNative(gamePath)); }

std::string runDirDisplayPath() { return cp::utf8ToGb18030(g_runDirNative); }

std::string fromNative(const std::string& nativePath) {
    std::string s = cp::utf8ToGb18030(nativePath);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

bool isNameable(const std::string& nativePath) {
    return cp::isUtf8(nativePath) && nativePath.find('\\') == std::string::npos;
}

bool fileExists(const std::string& gamePath) {
    std::error_code ec;
    return !gamePath.empty() && fs::is_regular_file(toNative(gamePath), ec);
}

bool dirExists(const std::string& gamePath) {
    std::error_code ec;
    return !gamePath.empty() && fs::is_directory(toNative(gamePath), ec);
}

bool FileError::missing() const { return code == ENOENT || code == ENOTDIR; }

std::string FileError::cause() const {
    switch (code) {
    case 0: return {};
    case kNotRegular: return gbk("不是普通文件（是文件夹、管道或设备）");
    case kForeignLink: return gbk("路径中有其他用户建立的符号链接，不会跟随");
    case EACCES:
    case EPERM: return reading ? gbk("没有读取权限") : gbk("没有写入权限");
    case ENOENT:
    case ENOTDIR: return reading ? gbk("文件不存在") : gbk("文件夹不存在");
    case ENOSPC: return gbk("磁盘已满");
    case EDQUOT: return gbk("超出磁盘配额");
    case EROFS: return gbk("磁盘只读");
    case EIO: return gbk("磁盘读写出错");
    case EISDIR: return gbk("是文件夹");
    case EFBIG: return gbk("文件过大");
    case ENAMETOOLONG: return gbk("路径过长");
    case ELOOP: return gbk("符号链接层数过多");
    case EBUSY:
    case ETXTBSY: return gbk("文件被占用");
    case EMFILE:
    case ENFILE: return gbk("打开的文件过多");
    case ENOMEM: return gbk("内存不足");
    default: return gbk("错误 ") + std::to_string(code) + " (" + std::strerror(code) + ")";
    }
}

namespace {

// The native path's place, a link another user made at its end refused as
// one on its way is: for a read, or a write in place.
int findPlaceToUse(const std::string& native, Place& place) {
    if (const int error = findPlace(native, place)) return error;
    return place.foreignLink ? FileError::kForeignLink : 0;
}

// openRegularNative on a name in a folder held open: the name is never
// followed, links on the way having been (findPlace).
int openRegularAt(const Place& place, int flags, FileError& error) {
    error = {0, (flags & O_ACCMODE) != O_WRONLY};
    const int folder = place.folder.get();
    const char* name = place.name.c_str();
    struct stat st {};
    // A name that tells of anything but a regular file is never opened; a
    // missing one is, when the open may create it.
    const bool named = ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (named ? !S_ISREG(st.st_mode) : (errno != ENOENT || (flags & O_CREAT) == 0)) {
        error.code = named ? FileError::kNotRegular : errno;
        return -1;
    }
    flags |= O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::openat(folder, name, flags | O_NONBLOCK, kNewFileMode);
    if (fd < 0 && errno == EWOULDBLOCK) fd = ::openat(folder, name, flags, kNewFileMode);
    if (fd < 0) {
        // A link put at the name meanwhile.
        error.code = errno == ELOOP ? FileError::kNotRegular : errno;
        // Reading and writing asked for: the one the player may not do.
        if ((flags & O_ACCMODE) == O_RDWR && (errno == EACCES || errno == EPERM))
            error.reading = readRefusalAt(folder, place.name) != 0;
        return -1;
    }
    // The name may have been given to another file meanwhile.
    const int status = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fcntl(fd, F_GETFL) : -1;
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        error.code = FileError::kNotRegular;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FileError readRefusal(const std::string& gamePath) {
    if (gamePath.empty()) return {};
    Place place;
    const int error = findPlace(toNative(gamePath), place);
    if (error) return {error == FileError::kForeignLink ? error : 0, true};
    if (place.foreignLink) return {FileError::kForeignLink, true};
    return {readRefusalAt(place.folder.get(), place.name), true};
}

std::string realPath(const std::string& gamePath, FileError* error) {
    Place place;
    const int failed = gamePath.empty() ? ENOENT : findPlaceToUse(toNative(gamePath), place);
    std::string folder = failed ? std::string() : pathOfFolder(place.folder.get());
    if (error) *error = {failed ? failed : folder.empty() ? ENOENT : 0, true};
    if (folder.empty()) return {};
    if (folder != "/") folder += "/";
    return folder + place.name;
}

int openRegularNative(const std::string& nativePath, int flags, FileError& error) {
    Place place;
    if (const int failed = findPlaceToUse(nativePath, place)) {
        error = {failed, (flags & O_ACCMODE) != O_WRONLY};
        return -1;
    }
    return openRegularAt(place, flags, error);
}

int openRegularNative(const std::string& nativePath, int flags) {
    FileError error;
    return openRegularNative(nativePath, flags, error);
}

namespace {

// The game path opened as openRegularNative opens it, and its status.
int openRegularFile(const std::string& gamePath, int flags, struct stat& st, FileError& error) {
    if (gamePath.empty()) {
        error = {ENOENT};
        return -1;
    }
    const int fd = openRegularNative(toNative(gamePath), flags, error);
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        error.code = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The whole file in one read of the size it has; a file that grew meanwhile
// is read on to its end (at most maxBytes), one that shrank ends where it
// ends. room(n) gives space for n bytes, keeping those already read. The
// number of bytes read, or nothing for a file that is missing, no regular
// file, larger than refuseAbove before a byte is read (EFBIG), or failed to
// read; `error` says which.
template <typename Room>
std::optional<std::size_t> readWhole(const std::string& gamePath, FileError& error, Room&& room,
                                     std::size_t maxBytes = kNoLimit, std::size_t refuseAbove = kNoLimit) {
    struct stat st {};
    const int fd = openRegularFile(gamePath, O_RDONLY, st, error);
    if (fd < 0) return std::nullopt;
    if (static_cast<std::uintmax_t>(st.st_size) > refuseAbove) {
        error.code = EFBIG;
        ::close(fd);
        return std::nullopt;
    }
    std::size_t size = std::min(static_cast<std::size_t>(st.st_size), maxBytes), got = 0;
    char* data = room(size);
    char more[4096];
    for (;;) {
        const bool sized = got < size;
        if (!sized && got >= maxBytes) break;
        const ssize_t n = sized ? ::read(fd, data + got, size - got)
                                : ::read(fd, more, std::min(sizeof more, maxBytes - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error.code = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (!sized) {
            size += static_cast<std::size_t>(n);
            data = room(size);
            std::memcpy(data + got, more, static_cast<std::size_t>(n));
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got;
}

}  // namespace

namespace {

std::optional<std::string> readString(const std::string& gamePath, std::size_t maxBytes, std::size_t refuseAbove,
                                      FileError& error) {
    std::string data;
    const auto got = readWhole(
        gamePath, error,
        [&](std::size_t n) {
            data.resize(n);
            return data.data();
        },
        maxBytes, refuseAbove);
    if (!got) return std::nullopt;
    data.resize(*got);
    return data;
}

}  // namespace

std::optional<std::string> readBytes(const std::string& gamePath) {
    FileError error;
    return readString(gamePath, kNoLimit, kNoLimit, error);
}

std::optional<std::string> readBytes(const std::string& gamePath, FileError& error) {
    return readString(gamePath, kNoLimit, kNoLimit, error);
}

std::optional<std::string> readBytes(const std::string& gamePath, std::size_t maxBytes) {
    FileError error;
    return readString(gamePath, maxBytes, kNoLimit, error);
}

std::optional<std::string> readBytesWithin(const std::string& gamePath, std::size_t maxBytes) {
    const std::size_t readLimit = maxBytes == kNoLimit ? kNoLimit : maxBytes + 1;
    FileError error;
    std::optional<std::string> bytes = readString(gamePath, readLimit, maxBytes, error);
    if (bytes && bytes->size() > maxBytes) return std::nullopt;
    return bytes;
}

std::optional<FileBytes> readFileBytes(const std::string& gamePath) {
    FileError error;
    return readFileBytes(gamePath, error);
}

std::optional<FileBytes> readFileBytes(const std::string& gamePath, FileError& error) {
    FileBytes f;
    std::size_t capacity = 0;
    const auto got = readWhole(gamePath, error, [&](std::size_t n) {
        if (n > capacity) {
            // Growth beyond the size first seen is rare: double, keep what was read.
            const std::size_t grown = capacity == 0 ? n : std::max(n, capacity * 2);
            std::unique_ptr<char[]> bigger(new char[grown]);
            if (f.size_ > 0) std::memcpy(bigger.get(), f.data_.get(), f.size_);
            f.data_ = std::move(bigger);
            capacity = grown;
        }
        f.size_ = n;
        return f.data_.get();
    });
    if (!got) return std::nullopt;
    f.size_ = *got;
    if (!f.data_) f.data_.reset(new char[1]);
    return f;
}

bool makeFolder(const std::string& gamePath) {
    if (gamePath.empty()) return false;
    const std::string native = toNative(gamePath);
    if (!belowRunDir(native)) {
        std::error_code ec;
        fs::create_directories(native, ec);
        return dirExists(gamePath);
    }
    // In the run directory the folders are made name by name, never through
    // a link another user made.
    Place place;
    if (findPlace(native, place, true, true) != 0 || place.foreignLink) return false;
    if (::mkdirat(place.folder.get(), place.name.c_str(), 0777) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

AtomicWrite::AtomicWrite(const std::string& gamePath, Durability durability)
    : target_(toNative(gamePath)), durable_(durability == Durability::Lasting) {}

AtomicWrite::~AtomicWrite() {
    abandon();
    if (folder_ >= 0) ::close(folder_);
}

void AtomicWrite::abandon() {
    if (fd_ < 0) return;
    // Removed while still locked: no clean-up takes it for a leftover.
    ::unlinkat(folder_, tempName_.c_str(), 0);
    ::close(fd_);
    fd_ = -1;
}

bool AtomicWrite::fail(int code, bool reading) {
    error_ = {code, reading};
    return false;
}

bool AtomicWrite::begin() {
    abandon();
    error_ = {};
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
    // The file a link the player may follow names is written, and the link
    // stays; a link another user made is replaced, never followed.
    Place place;
    if (const int error = findPlace(target_, place)) return fail(error);
    // What the file holds was never read: it is not written over.
    if (!place.foreignLink)
        if (const int refused = readRefusalAt(place.folder.get(), place.name)) return fail(refused, true);
    const std::string stem = temporaryStem(place.name) + "." + std::to_string(::getpid()) + ".";
    thread_local std::mt19937 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 8; ++attempt) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(rng()));
        const std::string name = stem + part + kTemporaryEnd;
        fd_ = ::openat(place.folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       kNewFileMode);
        if (fd_ >= 0) {
            // Held until the write has ended; a folder without locks still
            // has the process id of the name.
            ::flock(fd_, LOCK_EX | LOCK_NB);
            tempName_ = name;
            name_ = place.name;
            const std::string folder = pathOfFolder(place.folder.get());
            temp_ = (folder.empty() ? fs::path(target_).parent_path().string() : folder) + "/" + name;
            folder_ = place.folder.release();
            return true;
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    temp_.clear();
    return fail(error);
}

bool AtomicWrite::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    if (writeAll(fd_, bytes)) return true;
    const int error = errno;
    abandon();
    return fail(error);
}

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The file's access ACL, as the system stores it; nothing where it cannot be
// read, and then `none` tells a file without one (ENODATA).
std::optional<std::string> aclOf(const std::string& path, bool& none) {
    none = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::lgetxattr(path.c_str(), kAccessAcl, nullptr, 0);
        std::string value(size < 0 ? 0 : static_cast<std::size_t>(size), '\0');
        const ssize_t got = size < 0 ? size : ::lgetxattr(path.c_str(), kAccessAcl, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) {  // ERANGE: grown meanwhile, asked again
            none = errno == ENODATA;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The file a write replaces keeps its permission bits and ACL entries, and
// its owner and group where the player may set them (the owner only as
// root; the group as one of its members): on a folder players share, a save
// by one leaves the file as open to the others as it was. What the system
// refuses leaves the new file as the umask and the folder made it.
void takeModeOf(int folder, const std::string& name, int fd) {
    struct stat was {}, now {};
    if (::fstatat(folder, name.c_str(), &was, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(was.st_mode) ||
        ::fstat(fd, &now) != 0)
        return;
    bool kept = was.st_uid == now.st_uid && was.st_gid == now.st_gid;
    if (!kept) kept = ::fchown(fd, was.st_uid, was.st_gid) == 0;
    // Not a member of the file's group either: the file takes the player's.
    if (!kept && was.st_gid != now.st_gid) kept = ::fchown(fd, static_cast<uid_t>(-1), was.st_gid) == 0;
    // The entries as they were: those of the old file, or none where it had
    // none (the new one may have taken the folder's default entries).
    bool none = false;
    if (const auto acl = aclOf("/proc/self/fd/" + std::to_string(folder) + "/" + name, none))
        ::fsetxattr(fd, kAccessAcl, acl->data(), acl->size(), 0);
    else if (none)
        ::fremovexattr(fd, kAccessAcl);
    // After the owner: a change of owner clears the set-id bits. With
    // entries, the group's bits are their mask, which the old mode holds.
    if (::fstat(fd, &now) == 0 && (was.st_mode & 0777) != (now.st_mode & 07777)) ::fchmod(fd, was.st_mode & 0777);
}

}  // namespace

bool AtomicWrite::commit() {
    if (fd_ < 0) return false;
    takeModeOf(folder_, name_, fd_);
    if ((durable_ && ::fsync(fd_) != 0) || ::renameat(folder_, tempName_.c_str(), folder_, name_.c_str()) != 0) {
        const int error = errno;
        abandon();
        return fail(error);
    }
    // Closed (and so unlocked) only once the name is gone; the data has
    // landed, whatever the close says.
    ::close(fd_);
    fd_ = -1;
    if (!durable_) return true;
    // The rename itself made durable: a folder that will not flush leaves
    // the new content in place, but the write is not told as done.
    const int error = syncFolder(folder_);
    return error == 0 || fail(error);
}

int removeLeftoverTemporaries() {
    if (g_runDir.empty()) return 0;
    const fs::path run(toNative(g_runDir));
    std::vector<fs::path> folders{run};
    std::error_code ec;
    const Fd runFolder(::open(run.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const auto& e : fs::directory_iterator(run, ec)) {
        if (!e.is_directory(ec)) continue;
        // A folder that is a link is looked into only where it may be followed.
        struct stat link {};
        if (::lstat(e.path().c_str(), &link) != 0 || (S_ISLNK(link.st_mode) && !mayFollow(runFolder.get(), link)))
            continue;
        folders.push_back(e.path());
    }
    int removed = 0;
    for (const fs::path& folder : folders) {
        std::vector<fs::path> leftovers;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            const pid_t writer = writerOfTemporary(e.path().filename().string());
            if (writer == 0 || writer == ::getpid() || !e.is_regular_file(ec) || e.is_symlink(ec)) continue;
            if (::kill(writer, 0) == 0 || errno == EPERM) continue;  // the writer still runs
            leftovers.push_back(e.path());
        }
        for (const fs::path& p : leftovers) {
            const int fd = ::open(p.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            // A lock held by someone is a write going on (not seen by its
            // process id); a folder without locks answers otherwise.
            if ((::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) && ::unlink(p.c_str()) == 0) {
                ++removed;
                ::unlink((p.string() + "-journal").c_str());  // the record store's, beside its file
            }
            ::close(fd);
        }
    }
    return removed;
}

bool writeBytesAtomic(const std::string& gamePath, const std::string& bytes, FileError* error) {
    AtomicWrite w(gamePath);
    if (w.begin() && w.write(bytes) && w.commit()) return true;
    if (error) *error = w.error();
    return false;
}

bool removeFile(const std::string& gamePath) {
    // The name goes, a link as a link: nothing is removed through one, and
    // nothing through a link another user made on the way.
    Place place;
    if (gamePath.empty() || findPlace(toNative(gamePath), place, false) != 0) return false;
    const int folder = place.folder.get();
    const char* name = place.name.c_str();
    if (::unlinkat(folder, name, 0) == 0) return true;
    return errno == EISDIR && ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

namespace {

// The lock of a folder held open, held while alive: two processes (two
// games on one run directory) that read a file and write it anew take
// turns, so neither writes over what the other has just added.
class FolderLock {
public:
    explicit FolderLock(int folder) {
        fd_ = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        // Waits at most ten seconds; a folder without locks goes without.
        for (int waitedMs = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; waitedMs += 5) {
            if (errno != EWOULDBLOCK) return;
            if (waitedMs >= 10000) {
                timedOut_ = true;
                return;
            }
            ::usleep(5000);
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool timedOut() const { return timedOut_; }

private:
    int fd_ = -1;
    bool timedOut_ = false;
};

}  // namespace

bool appendBytesWhole(const std::string& gamePath, const std::string& bytes, FileError* error) {
    FileError failure{ENOENT};
    auto fail = [&](FileError why) {
        if (error) *error = why;
        return false;
    };
    if (gamePath.empty()) return fail(failure);
    Place place;
    if (const int found = findPlaceToUse(toNative(gamePath), place)) return fail({found, false});
    const FolderLock lock(place.folder.get());
    if (lock.timedOut()) return fail({EBUSY, false});
    std::optional<std::string> old = readBytes(gamePath, failure);
    if (!old) {
        // A file that is there but cannot be read, or a link to nowhere,
        // is not made anew.
        if (!failure.missing() || place.throughLink) return fail(failure);
        old.emplace();
    }
    return writeBytesAtomic(gamePath, *old + bytes, error);
}

bool AppendLog::create(const std::string& gamePath, FileError* error) {
    close();
    auto fail = [&](FileError why) {
        if (error) *error = why;
        return false;
    };
    Place place;
    if (const int found = gamePath.empty() ? ENOENT : findPlace(toNative(gamePath), place)) return fail({found, false});
    const int folder = place.folder.get();
    const char* name = place.name.c_str();
    int flags = O_RDWR | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    // A link another user made is not emptied through: it goes, and the log
    // is a file of the player's own.
    if (place.foreignLink) {
        if (::unlinkat(folder, name, 0) != 0) return fail({errno, false});
        flags |= O_EXCL;
    }
    // Opened to be read too: a file the player may not read is not emptied.
    const int fd = ::openat(folder, name, flags, kNewFileMode);
    if (fd < 0 || ::close(fd) != 0) {
        FileError failure{errno == ELOOP || errno == EEXIST ? FileError::kForeignLink : errno, false};
        if (fd < 0 && (errno == EACCES || errno == EPERM)) failure.reading = readRefusalAt(folder, place.name) != 0;
        return fail(failure);
    }
    path_ = gamePath;
    return true;
}

bool AppendLog::append(const std::string& bytes, FileError* error) {
    return isOpen() && appendBytesWhole(path_, bytes, error);
}

bool appendBytes(const std::string& gamePath, const std::string& bytes, FileError* error) {
    FileError failure{ENOENT};
    Place place;
    if (const int found = gamePath.empty() ? ENOENT : findPlaceToUse(toNative(gamePath), place)) {
        if (error) *error = {found, false};
        return false;
    }
    int fd = openRegularAt(place, O_WRONLY | O_APPEND, failure);
    // A missing file is made here, exclusively: only a file this call made
    // is removed again. A link to nowhere is not made anew.
    struct stat st {};
    const bool created =
        fd < 0 && !place.throughLink &&
        ::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
        (fd = openRegularAt(place, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, failure)) >= 0;
    if (fd < 0) {
        if (error) *error = failure;
        return false;
    }
    failure = {0, false};
    const off_t before = ::lseek(fd, 0, SEEK_END);
    bool ok = before >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) failure.code = errno;
    if (ok && created && (failure.code = syncFolder(place.folder.get())) != 0) ok = false;
    // A write cut short takes its part back: a file that was there keeps
    // what it had, and one made here goes again.
    if (!ok && !created && before >= 0) ::ftruncate(fd, before);
    if (::close(fd) != 0 && ok) {
        failure.code = errno;
        ok = false;
    }
    if (!ok && created) ::unlinkat(place.folder.get(), place.name.c_str(), 0);
    if (!ok && error) *error = failure;
    return ok;
}

int lastByteOf(const std::string& gamePath) {
    struct stat st {};
    FileError error;
    const int fd = openRegularFile(gamePath, O_RDONLY, st, error);
    if (fd < 0) return -1;
    unsigned char c = 0;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const int result = size > 0 && ::pread(fd, &c, 1, size - 1) == 1 ? c : -1;
    ::close(fd);
    return result;
}

bool copyFile(const std::string& from, const std::string& to, FileError* error) {
    struct stat st {};
    FileError failure;
    const int in = openRegularFile(from, O_RDONLY, st, failure);
    if (in < 0) {
        if (error) *error = failure;
        return false;
    }
    AtomicWrite out(to);
    bool ok = out.begin();
    failure = out.error();
    std::string piece(std::size_t{1} << 16, '\0');
    while (ok) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            if (!ok) failure = {errno, true};
            break;
        }
        ok = out.write(std::string_view(piece.data(), static_cast<std::size_t>(n)));
        if (!ok) failure = out.error();
    }
    ::close(in);
    if (ok && !out.commit()) {
        ok = false;
        failure = out.error();
    }
    if (!ok && error) *error = failure;
    return ok;
}

std::vector<std::string> listDirectory(const std::string& gamePath) {
    std::vector<std::string> names;
    // The folder as a write would find it: none through a link another
    // user made in the run directory.
    Place place;
    if (gamePath.empty() || findPlaceToUse(toNative(gamePath), place) != 0) return names;
    const int fd = ::openat(place.folder.get(), place.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(folder)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(cp::utf8ToGb18030(name));
    }
    ::closedir(folder);
    return names;
}

namespace {

// Where the last separator stands, character by character: the second byte
// of a two-byte character may be the byte of "\" (0x5C, as in "衆").
std::size_t lastSeparator(const std::string& gamePath) {
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < gamePath.size(); i += cp::gb18030CharLength(gamePath, i))
        if (gamePath[i] == '\\' || gamePath[i] == '/') last = i;
    return last;
}

}  // namespace

std::string fileNameOf(const std::string& gamePath) {
    const std::size_t p = lastSeparator(gamePath);
    return p == std::string::npos ? gamePath : gamePath.substr(p + 1);
}

std::string folderOf(const std::string& gamePath) {
    const std::size_t p = lastSeparator(gamePath);
    return p == std::string::npos ? std::string() : gamePath.substr(0, p);
}

std::vector<std::string_view> splitLineViews(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        lines.push_back(bytes.substr(start, end - start));
        start = next;
    }
    return lines;
}

std::vector<std::string> splitLines(const std::string& bytes) {
    const std::vector<std::string_view> views = splitLineViews(bytes);
    return {views.begin(), views.end()};
}

std::string joinLinesCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace files
