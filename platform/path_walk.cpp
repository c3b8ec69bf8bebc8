/*
 * Splits paths into names and reads links relative to an open folder, which stays the caller's;
 * only Fd's reset closes a descriptor.
 */
#include "platform/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace walk {

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::deque<std::string> namesOf(const std::string& path) {
    std::deque<std::string> names;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        // ".." is kept as a name: "a/../b" gives a, "..", b.
        if (end > at && path.compare(at, end - at, ".") != 0) names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

std::string readLinkAt(int folder, const std::string& name, int& error) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (n < 0) {
            error = errno;
            return {};
        }
        // readlinkat cuts a long target silently, so a full buffer may hold a cut one: 256 bytes
        // in 256 are read again into 512.
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

}  // namespace walk
