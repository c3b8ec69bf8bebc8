#pragma once
// Small sound files for the music tests, and what those tests watch: the
// files the game opens, the sound it makes, its error output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sound.h"

namespace testing_support {

// One note on a piano: a standard MIDI file of format 0, one track, 96 ticks
// a quarter note.
inline std::string oneNoteMidi() {
    const std::string track("\x00\xC0\x00" "\x00\x90\x3C\x40" "\x60\x80\x3C\x40" "\x00\xFF\x2F\x00", 15);
    return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" + std::string("\0\0\0", 3) +
           static_cast<char>(track.size()) + track;
}

// A RIFF chunk: its id, the size it declares (its body's unless given) and
// its body, padded to an even size.
inline std::string riffChunk(const std::string& id, const std::string& body,
                             std::optional<std::uint32_t> declared = std::nullopt) {
    const std::uint32_t n = declared.value_or(static_cast<std::uint32_t>(body.size()));
    std::string c = id;
    for (int i = 0; i < 4; ++i) c += static_cast<char>(n >> (8 * i) & 0xFF);
    c += body;
    if (body.size() % 2) c += '\0';
    return c;
}

// A MIDI file kept in RIFF, as Windows keeps MIDI: form "RMID" of the chunks.
inline std::string riffMidi(const std::string& chunks, std::optional<std::uint32_t> declared = std::nullopt) {
    return riffChunk("RIFF", "RMID" + chunks, declared);
}

// Eight files named as tunes that no synthesizer plays, as a player's wrong
// downloads leave them: a web page, a text, an empty file, bytes of
// nothing, a WAVE sound, a ZIP archive, a MIDI file cut short after its
// header and a RIFF MIDI that holds no MIDI data.
inline std::vector<std::string> unplayableMusicFiles() {
    return {
        "<!DOCTYPE html>\r\n<html><head><title>404 Not Found</title></head><body>Not Found</body></html>\r\n",
        "music1.mid\r\nmusic2.mid\r\n",
        "",
        std::string(3000, '\x5A'),
        riffChunk("RIFF", "WAVE" + riffChunk("fmt ", std::string("\1\0\1\0\x11\x2B\0\0\x11\x2B\0\0\1\0\x08\0", 16)) +
                              riffChunk("data", std::string(2000, '\x80'))),
        std::string("PK\3\4\x14\0\0\0\0\0", 10) + std::string(200, '\1'),
        oneNoteMidi().substr(0, 14),
        riffMidi(riffChunk("LIST", "INFO" + riffChunk("INAM", "tune"))),
    };
}

// A tune whose file opens as slowly as the test wants, as a file server's
// file does while the server holds it for another client: a regular file at
// `nativePath` under a lease of this process. The first loader's open waits
// until release(), then reads oneNoteMidi(); later loaders open it at once.
// A first loader still waiting after `fallbackMs` gets the tune all the same,
// so that a program holding its window in the load comes free (and the test
// sees written() too early). The system ends a lease itself after
// /proc/sys/fs/lease-break-time (45 s).
class SlowTrack {
public:
    explicit SlowTrack(std::string nativePath, int fallbackMs = 5000)
        : path_(std::move(nativePath)), fallbackMs_(fallbackMs) {
        const std::string bytes = oneNoteMidi();
        const int out = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool all = out >= 0 && ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (out >= 0) ::close(out);
        fd_ = all ? ::open(path_.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        // The lease is refused while the file is open elsewhere: a loader of
        // an earlier list may still be reading it.
        bool leased = false;
        for (int i = 0; fd_ >= 0 && !leased && i < 1000; ++i) {
            leased = ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
            if (!leased) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!leased) {
            ADD_FAILURE() << "no lease on " << path_ << ": " << std::strerror(errno);
            return;
        }
        // No signal when a loader opens the file: the lease is watched.
        ::fcntl(fd_, F_SETOWN, 0);
        watcher_ = std::thread([this] { serve(); });
    }
    ~SlowTrack() {
        {
            std::lock_guard<std::mutex> lock(m_);
            released_ = closing_ = true;
            go_.notify_all();
        }
        if (watcher_.joinable()) watcher_.join();
        if (fd_ >= 0) {
            ::fcntl(fd_, F_SETLEASE, F_UNLCK);
            ::close(fd_);
        }
    }
    SlowTrack(const SlowTrack&) = delete;
    SlowTrack& operator=(const SlowTrack&) = delete;
    // The first loader has opened the file and waits for it.
    bool opened() const { return opened_; }
    // The first loader has been let through to the tune.
    bool written() const { return written_; }
    void release() {
        std::lock_guard<std::mutex> lock(m_);
        released_ = true;
        go_.notify_all();
    }

private:
    void serve() {
        using namespace std::chrono;
        std::unique_lock<std::mutex> lock(m_);
        // An open by another file description asks the lease's holder to let
        // go: the lease then reports the kind it is to become.
        while (::fcntl(fd_, F_GETLEASE) == F_WRLCK)
            if (go_.wait_for(lock, milliseconds(2), [this] { return closing_; })) return;
        opened_ = true;
        go_.wait_for(lock, milliseconds(fallbackMs_), [this] { return released_; });
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        written_ = true;
    }
    std::string path_;
    int fallbackMs_;
    int fd_ = -1;
    std::mutex m_;
    std::condition_variable go_;
    bool released_ = false, closing_ = false;
    std::atomic<bool> opened_{false}, written_{false};
    std::thread watcher_;
};

// Counts the opens of the files in a folder (inotify), from its making on.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0)
            ADD_FAILURE() << "cannot watch " << folder << ": " << std::strerror(errno);
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    int opens(const std::string& name) {
        drain();
        return counts_[name];
    }
    int allOpens() {
        drain();
        int n = 0;
        for (const auto& [name, count] : counts_) n += count;
        return n;
    }

private:
    void drain() {
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0) ++counts_[e->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    int fd_;
    std::map<std::string, int> counts_;
};

// The audio driver a player names (SDL_AUDIODRIVER), and the file SDL's disk
// driver writes (SDL_DISKAUDIOFILE), while the object lives; the device is
// closed before and after (the sound service opens it at the next sound).
class AudioDriverSetting {
public:
    AudioDriverSetting(const char* driver, const std::string& diskFile) {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        sound::closeAudio();
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    }
    ~AudioDriverSetting() {
        sound::closeAudio();
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    AudioDriverSetting(const AudioDriverSetting&) = delete;
    AudioDriverSetting& operator=(const AudioDriverSetting&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What the game plays, written to a file by SDL's disk audio driver while
// the object lives (the sound service opens it at the next sound).
class CapturedAudio {
public:
    explicit CapturedAudio(std::string nativePath) : path_(std::move(nativePath)), setting_("disk", path_) {}
    // A sample of the output so far is more than the faintest noise (the
    // output is 16-bit, little-endian).
    bool heard() {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char buf[65536];
        bool loud = false;
        ssize_t n = 0;
        while (!loud && (n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(read_))) >= 2) {
            const std::size_t whole = static_cast<std::size_t>(n) & ~std::size_t{1};
            for (std::size_t i = 0; i < whole && !loud; i += 2) {
                const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(buf[i]) |
                                                         static_cast<unsigned char>(buf[i + 1]) << 8);
                loud = v > 64 || v < -64;
            }
            read_ += whole;
        }
        ::close(fd);
        return loud;
    }

private:
    std::string path_;
    AudioDriverSetting setting_;
    std::size_t read_ = 0;
};

// The program's error output goes to a file while the object lives.
class CapturedErrors {
public:
    explicit CapturedErrors(std::string nativePath) : path_(std::move(nativePath)) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        own_ = ::dup(STDERR_FILENO);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    ~CapturedErrors() {
        ::dup2(own_, STDERR_FILENO);
        ::close(own_);
    }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    std::string text() const {
        std::string t;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        char buf[4096];
        ssize_t n = 0;
        while (fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0) t.append(buf, static_cast<std::size_t>(n));
        if (fd >= 0) ::close(fd);
        return t;
    }

private:
    std::string path_;
    int own_ = -1;
};

// The processor time the whole program has used, every thread of it.
inline double processorSeconds() {
    rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Lets events and timers run for `ms` milliseconds, the test's thread
// sleeping between them (not polling as waitMs does).
inline void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace testing_support
