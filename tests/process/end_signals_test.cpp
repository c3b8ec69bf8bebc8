// The real program, started in a fresh run directory, ends on SIGTERM and
// SIGINT as it ends when its window closes: the message loop stops, the exit
// routines run and main returns 0 (a process killed by the signal would
// report the signal instead, one that ignores it would not end at all).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/sanitizers.h"

namespace fs = std::filesystem;
using testing_support::kSanitizerSlowdown;
using testing_support::TempRunDir;

namespace {

pid_t startGame(const std::string& runDir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TOVIK_HOME", runDir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(TOVIK_EXECUTABLE, TOVIK_EXECUTABLE, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return pid;
}

// Waits until the first activation has written the default files and the
// program has had a moment to open its first collection.
bool waitUntilUp(const TempRunDir& dir, pid_t pid) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(20 * kSanitizerSlowdown);
    while (steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        if (dir.exists("qvtxz.ski") && dir.exists("qv.txz")) {
            std::this_thread::sleep_for(milliseconds(800));
            return true;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

// The exit status, or -1 when the process has not ended within 10 s (it is
// then killed; longer in a sanitized build).
int waitForEnd(pid_t pid) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(10 * kSanitizerSlowdown);
    int status = 0;
    while (steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        std::this_thread::sleep_for(milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

}  // namespace

TEST(EndSignals, TermAndIntEndTheGameThroughItsExitRoutines) {
    for (const int signo : {SIGTERM, SIGINT}) {
        TempRunDir dir;
        const pid_t pid = startGame(dir.native());
        ASSERT_TRUE(waitUntilUp(dir, pid)) << signo;
        ::kill(pid, signo);
        EXPECT_EQ(waitForEnd(pid), 0) << strsignal(signo);
    }
}

TEST(EndSignals, AnOpenMessageBoxDoesNotHoldTheEndBack) {
    TempRunDir dir;
    dir.write("qv.txz", "#####\n# $.#\n#####\n");  // no player: a message box waits at start
    const pid_t pid = startGame(dir.native());
    ASSERT_TRUE(waitUntilUp(dir, pid));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid), 0);
}
