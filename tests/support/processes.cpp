#include "support/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testing_support {

bool processEnds(pid_t pid) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(3);
    do {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(milliseconds(10));
    } while (steady_clock::now() < end);
    return false;
}

StalledPipe::StalledPipe(bool readerGone) {
    if (::pipe2(ends_, O_CLOEXEC) != 0) return;
    if (readerGone) {
        ::close(ends_[0]);
        ends_[0] = -1;
        return;
    }
    ::fcntl(ends_[1], F_SETFL, O_NONBLOCK);
    while (::write(ends_[1], "x", 1) == 1) {
    }
    ::fcntl(ends_[1], F_SETFL, 0);
}

StalledPipe::~StalledPipe() {
    closeWriter();
    if (ends_[0] >= 0) ::close(ends_[0]);
}

void StalledPipe::closeWriter() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
}

BusyProcessor::BusyProcessor(int programs) {
    sched_getaffinity(0, sizeof processors_, &processors_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    const pid_t test = ::getpid();
    for (int i = 0; i < programs; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != test) ::_exit(0);
            ::execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid > 0) busy_.push_back(pid);
    }
}

BusyProcessor::~BusyProcessor() {
    for (const pid_t pid : busy_) ::kill(pid, SIGKILL);
    for (const pid_t pid : busy_) ::waitpid(pid, nullptr, 0);
    sched_setaffinity(0, sizeof processors_, &processors_);
}

}  // namespace testing_support
