#pragma once
// What the walks of a path name by name share (platform/files.cpp: where a
// file of the run directory lies; platform/process.cpp: whether another user
// may change a program): a descriptor closed with its holder, a path's
// names, and a link's target read through a folder held open.
#include <deque>
#include <string>
#include <utility>

namespace walk {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // The descriptor, no longer closed here.
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// The names of a path, "" and "." left out ("/a/./b/" gives a, b).
std::deque<std::string> namesOf(const std::string& path);

// The target of the link of the name in the folder (a name "" for a link
// held open itself, O_PATH); "" with the errno in `error` when it cannot be
// read.
std::string readLinkAt(int folder, const std::string& name, int& error);

}  // namespace walk
