/*
 * Watches processes from outside by polling /proc and waitpid against steady-clock deadlines, and
 * builds two hostile surroundings for a program under test: outputs that stall and a crowded
 * processor. The waits report a timeout as false and do not throw for it. The two classes hold
 * descriptors, child processes and the thread's processor set, which their destructors give back,
 * so the order of steps in constructor and destructor matters.
 */
#include "support/processes.h"

#include "support/sanitizers.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace testing_support {

// Works for a process that is not our child, since it only looks and does not reap; the state is
// read at least once before the time is checked.
bool processEnds(pid_t pid) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(3);
    do {
        // Signal 0 delivers nothing and only asks whether the pid exists. Other errors, such as a
        // lack of permission, mean that it does.
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The name may itself hold spaces and brackets, so only the last ")" is a sure mark. In
        // "12 (a) b) Z 1" the state "Z" stands two characters after it.
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(milliseconds(10));
    } while (steady_clock::now() < end);
    return false;
}

// The pid must be a child of the caller, as waitpid knows no others.
bool waitWhileRunning(pid_t pid, const std::function<bool()>& condition) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(20 * kSanitizerSlowdown);
    while (steady_clock::now() < end) {
        if (condition()) return true;
        int status = 0;
        // This reaps a child that has ended, so the caller must not wait for it again; after true
        // or a timeout the child is still the caller's to reap.
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

namespace {

// The fields of a /proc stat after the name (which ends at the last ")"),
// "" when there is none.
std::string statFields(const std::string& path) {
    std::ifstream stat(path);
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos ? std::string() : line.substr(close + 1);
}

bool liveMemberOf(pid_t group, const std::filesystem::path& process) {
    std::istringstream fields(statFields((process / "stat").string()));
    char state = 0;
    long parent = 0, memberGroup = 0;
    // A process that vanished meanwhile gives an empty string, the reading fails, and it counts as
    // no member.
    if (!(fields >> state >> parent >> memberGroup) || memberGroup != group) return false;
    if (state != 'Z' && state != 'X') return true;
    std::error_code error;
    // With the error code, a process gone by now yields an empty loop instead of an exception.
    for (const auto& thread : std::filesystem::directory_iterator(process / "task", error)) {
        std::istringstream threadFields(statFields((thread.path() / "stat").string()));
        char threadState = 0;
        if (threadFields >> threadState && threadState != 'Z' && threadState != 'X') return true;
    }
    return false;
}

// Writes to the descriptor, made non-blocking meanwhile, until it takes
// nothing more.
void fill(int fd) {
    // The flags belong to the open file, shared by its duplicates, so they are put back
    // afterwards: the writer has to block again.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string piece(4096, 'x');
    // A pipe may refuse 4096 bytes and still have room for fewer, so the size is halved down to a
    // single byte until even that is refused.
    for (std::size_t size = piece.size(); size > 0; size /= 2)
        while (::write(fd, piece.data(), size) > 0) {
        }
    ::fcntl(fd, F_SETFL, flags);
}

}  // namespace

bool groupEnds(pid_t group) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(10);
    for (;;) {
        bool alive = false;
        std::error_code error;
        for (const auto& e : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = e.path().filename().string();
            if (name[0] >= '1' && name[0] <= '9' && liveMemberOf(group, e.path())) {
                alive = true;
                break;
            }
        }
        if (!alive) return true;
        // Checked after a whole scan, so even a late round can still report that the group has
        // ended.
        if (steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

const char* StalledOutput::name(Kind kind) {
    switch (kind) {
        case FullPipe: return "full pipe";
        case PipeWithoutReader: return "pipe whose reader has gone";
        case Terminal: return "terminal whose reader has stalled";
        case Socket: return "socket nobody reads";
    }
    return "";
}

// When a step fails the writer stays negative, which a caller can check through writer().
StalledOutput::StalledOutput(Kind kind) {
    switch (kind) {
        case FullPipe:
        case PipeWithoutReader:
            if (::pipe2(ends_, O_CLOEXEC) != 0) return;
            break;
        case Terminal: {
            // The master is the reader's end and the slave the writer's. O_NOCTTY keeps either
            // from becoming the test program's controlling terminal.
            ends_[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (ends_[0] < 0 || ::grantpt(ends_[0]) != 0 || ::unlockpt(ends_[0]) != 0) return;
            ends_[1] = ::open(::ptsname(ends_[0]), O_RDWR | O_NOCTTY | O_CLOEXEC);
            break;
        }
        case Socket:
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_) != 0) return;
            break;
    }
    if (ends_[1] < 0) return;
    if (kind == PipeWithoutReader) {
        ::close(ends_[0]);
        ends_[0] = -1;
        return;
    }
    // A terminal that is full takes nothing, as one stopped with Ctrl+S;
    // one whose reader stalls is full only once its few kilobytes are taken.
    if (kind != Terminal) fill(ends_[1]);
}

StalledOutput::~StalledOutput() {
    closeWriter();
    if (ends_[0] >= 0) ::close(ends_[0]);
}

void StalledOutput::closeWriter() {
    // The -1 set afterwards makes a second call harmless, so the destructor can call this whether
    // or not the test already has.
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
}

BusyProcessor::BusyProcessor(int programs) {
    // Saved before the set is narrowed, for the destructor to restore. Pid 0 means the calling
    // thread, so the object should be destroyed on the thread that made it.
    sched_getaffinity(0, sizeof processors_, &processors_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // Done before the forks, because children inherit the set and keep it through exec.
    sched_setaffinity(0, sizeof one, &one);
    const pid_t test = ::getpid();
    for (int i = 0; i < programs; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Had the parent ended before prctl took effect, no signal would come; a changed
            // parent pid shows that, and the child leaves by itself.
            if (::getppid() != test) ::_exit(0);
            ::execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid > 0) busy_.push_back(pid);
    }
}

BusyProcessor::~BusyProcessor() {
    // All are killed before the first wait, so none keeps computing while another is reaped.
    for (const pid_t pid : busy_) ::kill(pid, SIGKILL);
    for (const pid_t pid : busy_) ::waitpid(pid, nullptr, 0);
    sched_setaffinity(0, sizeof processors_, &processors_);
}

}  // namespace testing_support
