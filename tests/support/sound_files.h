#pragma once
// Small sound files for the music tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// One note on a piano: a standard MIDI file of format 0, one track, 96 ticks
// a quarter note.
inline std::string oneNoteMidi() {
    const std::string track("\x00\xC0\x00" "\x00\x90\x3C\x40" "\x60\x80\x3C\x40" "\x00\xFF\x2F\x00", 15);
    return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" + std::string("\0\0\0", 3) +
           static_cast<char>(track.size()) + track;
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

}  // namespace testing_support
