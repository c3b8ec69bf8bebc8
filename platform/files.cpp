#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "platform/codepage.h"

namespace fs = std::filesystem;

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

// Flushes the folder that holds the file, so that a name made or renamed in
// it outlasts a power cut. A folder that cannot be opened for reading, or a
// file system that keeps no folder flush (EINVAL), passes as before; a flush
// the disk refuses (EIO, ENOSPC) fails. 0, or the error of the flush.
int syncFolderOf(const std::string& nativeFile) {
    const fs::path file(nativeFile);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int error = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    ::close(fd);
    return error;
}

// A file the game makes: 0666 less the player's umask, as other programs'.
constexpr mode_t kNewFileMode = 0666;

// Whether the player may read the regular file at the native path: 0, or
// the error that refuses it (EACCES). A name that is no regular file, or
// none, is not asked.
int nativeReadRefusal(const std::string& native) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return ::faccessat(AT_FDCWD, native.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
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

FileError readRefusal(const std::string& gamePath) {
    return {gamePath.empty() ? 0 : nativeReadRefusal(toNative(gamePath)), true};
}

int openRegularNative(const std::string& nativePath, int flags, FileError& error) {
    error = {0, (flags & O_ACCMODE) != O_WRONLY};
    struct stat st {};
    // A name that tells of anything but a regular file is never opened; a
    // missing one is, when the open may create it.
    const bool named = ::stat(nativePath.c_str(), &st) == 0;
    if (named ? !S_ISREG(st.st_mode) : (errno != ENOENT || (flags & O_CREAT) == 0)) {
        error.code = named ? FileError::kNotRegular : errno;
        return -1;
    }
    flags |= O_NOCTTY | O_CLOEXEC;
    int fd = ::open(nativePath.c_str(), flags | O_NONBLOCK, kNewFileMode);
    if (fd < 0 && errno == EWOULDBLOCK) fd = ::open(nativePath.c_str(), flags, kNewFileMode);
    if (fd < 0) {
        error.code = errno;
        // Reading and writing asked for: the one the player may not do.
        if ((flags & O_ACCMODE) == O_RDWR && (errno == EACCES || errno == EPERM))
            error.reading = nativeReadRefusal(nativePath) != 0;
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
    std::error_code ec;
    if (gamePath.empty()) return false;
    fs::create_directories(toNative(gamePath), ec);
    return dirExists(gamePath);
}

AtomicWrite::AtomicWrite(const std::string& gamePath) : target_(toNative(gamePath)) {}

AtomicWrite::~AtomicWrite() { abandon(); }

void AtomicWrite::abandon() {
    if (fd_ < 0) return;
    // Removed while still locked: no clean-up takes it for a leftover.
    ::unlink(temp_.c_str());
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
    // What the file holds was never read: it is not written over.
    if (const int refused = nativeReadRefusal(target_)) return fail(refused, true);
    const fs::path target(target_);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() + "/" : std::string();
    const std::string stem = temporaryStem(target.filename().string()) + "." + std::to_string(::getpid()) + ".";
    thread_local std::mt19937 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 8; ++attempt) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(rng()));
        temp_ = folder + stem + part + kTemporaryEnd;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd_ >= 0) {
            // Held until the write has ended; a folder without locks still
            // has the process id of the name.
            ::flock(fd_, LOCK_EX | LOCK_NB);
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

// The file a write replaces keeps its permission bits, and its owner and
// group where the player may set them (the owner only as root; the group as
// one of its members): on a folder players share, a save by one leaves the
// file as writable to the others as it was. What the system refuses leaves
// the new file as the umask made it.
void takeModeOf(const std::string& target, int fd) {
    struct stat was {}, now {};
    if (::stat(target.c_str(), &was) != 0 || !S_ISREG(was.st_mode) || ::fstat(fd, &now) != 0) return;
    bool kept = was.st_uid == now.st_uid && was.st_gid == now.st_gid;
    if (!kept) kept = ::fchown(fd, was.st_uid, was.st_gid) == 0;
    // Not a member of the file's group either: the file takes the player's.
    if (!kept && was.st_gid != now.st_gid) kept = ::fchown(fd, static_cast<uid_t>(-1), was.st_gid) == 0;
    // After the owner: a change of owner clears the set-id bits.
    if ((was.st_mode & 0777) != (now.st_mode & 07777)) ::fchmod(fd, was.st_mode & 0777);
}

}  // namespace

bool AtomicWrite::commit() {
    if (fd_ < 0) return false;
    takeModeOf(target_, fd_);
    if (::fsync(fd_) != 0 || std::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        abandon();
        return fail(error);
    }
    // Closed (and so unlocked) only once the name is gone; the data has
    // landed, whatever the close says.
    ::close(fd_);
    fd_ = -1;
    // The rename itself made durable: a folder that will not flush leaves
    // the new content in place, but the write is not told as done.
    const int error = syncFolderOf(target_);
    return error == 0 || fail(error);
}

int removeLeftoverTemporaries() {
    if (g_runDir.empty()) return 0;
    const fs::path run(toNative(g_runDir));
    std::vector<fs::path> folders{run};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(run, ec))
        if (e.is_directory(ec)) folders.push_back(e.path());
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
    std::error_code ec;
    return fs::remove(toNative(gamePath), ec) && !ec;
}

namespace {

// The lock of the folder a file lies in, held while alive: two processes
// (two games on one run directory) that read a file and write it anew take
// turns, so neither writes over what the other has just added.
class FolderLock {
public:
    explicit FolderLock(const std::string& native) {
        const fs::path file(native);
        fd_ = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    const FolderLock lock(toNative(gamePath));
    if (lock.timedOut()) return fail({EBUSY, false});
    std::optional<std::string> old = readBytes(gamePath, failure);
    if (!old) {
        // A file that is there but cannot be read, or a link to nowhere,
        // is not made anew.
        std::error_code ec;
        if (!failure.missing() || fs::exists(fs::symlink_status(toNative(gamePath), ec))) return fail(failure);
        old.emplace();
    }
    return writeBytesAtomic(gamePath, *old + bytes, error);
}

bool AppendLog::create(const std::string& gamePath, FileError* error) {
    close();
    // Opened to be read too: a file the player may not read is not emptied.
    const std::string native = toNative(gamePath);
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kNewFileMode);
    if (fd < 0 || ::close(fd) != 0) {
        FileError failure{errno, false};
        if (fd < 0 && (errno == EACCES || errno == EPERM)) failure.reading = nativeReadRefusal(native) != 0;
        if (error) *error = failure;
        return false;
    }
    path_ = gamePath;
    return true;
}

bool AppendLog::append(const std::string& bytes, FileError* error) {
    return isOpen() && appendBytesWhole(path_, bytes, error);
}

bool appendBytes(const std::string& gamePath, const std::string& bytes, FileError* error) {
    FileError failure{ENOENT};
    if (gamePath.empty()) {
        if (error) *error = failure;
        return false;
    }
    const std::string native = toNative(gamePath);
    struct stat st {};
    int fd = openRegularFile(gamePath, O_WRONLY | O_APPEND, st, failure);
    // A missing file is made here, exclusively: only a file this call made
    // is removed again.
    std::error_code ec;
    const bool created = fd < 0 && !fs::exists(fs::symlink_status(native, ec)) &&
                         (fd = openRegularFile(gamePath, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, st, failure)) >= 0;
    if (fd < 0) {
        if (error) *error = failure;
        return false;
    }
    failure = {0, false};
    const off_t before = ::lseek(fd, 0, SEEK_END);
    bool ok = before >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) failure.code = errno;
    if (ok && created && (failure.code = syncFolderOf(native)) != 0) ok = false;
    // A write cut short takes its part back: a file that was there keeps
    // what it had, and one made here goes again.
    if (!ok && !created && before >= 0) ::ftruncate(fd, before);
    if (::close(fd) != 0 && ok) {
        failure.code = errno;
        ok = false;
    }
    if (!ok && created) ::unlink(native.c_str());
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
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(toNative(gamePath), ec))
        names.push_back(cp::utf8ToGb18030(e.path().filename().string()));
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
