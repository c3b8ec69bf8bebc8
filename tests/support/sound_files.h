#pragma once
// Small sound files for the music tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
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

// A tune that loads as slowly as the test wants: a named pipe at `nativePath`
// in place of the file. The first loader waits until release(), then reads
// oneNoteMidi(); later loaders get it at once. A first loader still waiting
// after `fallbackMs` gets the tune all the same, so that a program holding its
// window in the load comes free (and the test sees written() too early).
class SlowTrack {
public:
    explicit SlowTrack(std::string nativePath, int fallbackMs = 5000)
        : path_(std::move(nativePath)), fallbackMs_(fallbackMs) {
        ::mkfifo(path_.c_str(), 0600);
        writer_ = std::thread([this] { serve(); });
    }
    ~SlowTrack() {
        {
            std::lock_guard<std::mutex> lock(m_);
            released_ = closing_ = true;
            go_.notify_all();
        }
        writer_.join();
    }
    SlowTrack(const SlowTrack&) = delete;
    SlowTrack& operator=(const SlowTrack&) = delete;
    // The first loader has opened the file and waits for its bytes.
    bool opened() const { return opened_; }
    // The tune has been handed to the first loader.
    bool written() const { return written_; }
    void release() {
        std::lock_guard<std::mutex> lock(m_);
        released_ = true;
        go_.notify_all();
    }

private:
    // Opening the pipe for writing succeeds only while a loader has it open.
    static bool handOver(const std::string& path, const std::function<void()>& beforeWriting) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        beforeWriting();
        const std::string bytes = oneNoteMidi();
        ::fcntl(fd, F_SETFL, 0);
        const bool all = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        return all;
    }
    void serve() {
        using namespace std::chrono;
        bool first = true;
        for (;;) {
            const bool given = handOver(path_, [&] {
                if (!first) return;
                opened_ = true;
                std::unique_lock<std::mutex> lock(m_);
                go_.wait_for(lock, milliseconds(fallbackMs_), [this] { return released_; });
            });
            if (given && first) written_ = true;
            first = first && !given;
            std::unique_lock<std::mutex> lock(m_);
            if (go_.wait_for(lock, milliseconds(5), [this] { return closing_; })) break;
        }
        // No loader finds the pipe any more; one that opened it already gets
        // the tune and never waits for ever.
        const std::string gone = path_ + ".gone";
        ::rename(path_.c_str(), gone.c_str());
        while (handOver(gone, [] {})) std::this_thread::sleep_for(milliseconds(5));
        ::unlink(gone.c_str());
    }
    std::string path_;
    int fallbackMs_;
    std::mutex m_;
    std::condition_variable go_;
    bool released_ = false, closing_ = false;
    std::atomic<bool> opened_{false}, written_{false};
    std::thread writer_;
};

}  // namespace testing_support
