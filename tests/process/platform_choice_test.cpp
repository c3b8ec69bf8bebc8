// The window system the real program runs on, on a desktop that offers both
// X (XWayland) and Wayland: X where the player has named none, as the game
// places its windows by position, which Wayland does not let a program do;
// the player's own choice where there is one. Runs under Xvfb (see
// tests/CMakeLists.txt), with a Wayland display of the test's own: a socket
// that answers nothing and tells whether the game came to it.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/x_input.h"

using testing_support::TempRunDir;
using testing_support::waitWhileRunning;

namespace {

// A Wayland display that only counts who comes: a listening Unix socket.
class WaylandDisplay {
public:
    explicit WaylandDisplay(const std::string& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd_, 4) == 0;
    }
    ~WaylandDisplay() {
        if (client_ >= 0) ::close(client_);
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool listening() const { return listening_; }
    // Whether a program has connected by now.
    bool visited() {
        if (client_ < 0) client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }

private:
    std::string path_;
    int fd_ = -1, client_ = -1;
    bool listening_ = false;
};

// Starts the real program in the run directory on a desktop of both window
// systems: DISPLAY (the test's X server), WAYLAND_DISPLAY and a Wayland
// session; QT_QPA_PLATFORM as the player left it (unset where none).
pid_t startGame(const TempRunDir& dir, const std::string& wayland, const std::optional<std::string>& platform) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TOVIK_HOME", dir.native().c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
        ::setenv("XDG_SESSION_TYPE", "wayland", 1);
        if (platform) ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
        else ::unsetenv("QT_QPA_PLATFORM");
        ::execl(TOVIK_EXECUTABLE, TOVIK_EXECUTABLE, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return pid;
}

void endGame(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

TEST(PlatformChoice, WithoutThePlayersChoiceTheGameRunsOnXAlsoOnAWaylandDesktop) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (the CTest entry platform_choice_under_xvfb)";
    for (const std::optional<std::string>& platform : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(platform ? "QT_QPA_PLATFORM empty" : "QT_QPA_PLATFORM unset");
        TempRunDir dir;
        WaylandDisplay wayland(dir.native() + "/wayland-0");
        ASSERT_TRUE(wayland.listening());
        const pid_t pid = startGame(dir, dir.native() + "/wayland-0", platform);
        // Up with its window on the X server, never having asked Wayland.
        const bool up = waitWhileRunning(pid, [&] {
            return wayland.visited() || (testing_support::processHasXWindow(pid) && dir.exists("qv.txz"));
        });
        EXPECT_FALSE(wayland.visited()) << "the game went to the Wayland display";
        EXPECT_TRUE(up && testing_support::processHasXWindow(pid)) << "no window of the game on the X server";
        ::kill(pid, SIGTERM);
        EXPECT_TRUE(testing_support::processEnds(pid));
        endGame(pid);
    }
}

TEST(PlatformChoice, ThePlayersOwnChoiceStands) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (the CTest entry platform_choice_under_xvfb)";
    TempRunDir dir;
    WaylandDisplay wayland(dir.native() + "/wayland-0");
    ASSERT_TRUE(wayland.listening());
    const pid_t pid = startGame(dir, dir.native() + "/wayland-0", std::string("wayland"));
    // The display answers nothing: the game waits there, and is ended.
    EXPECT_TRUE(waitWhileRunning(pid, [&] { return wayland.visited(); })) << "the game did not go to the Wayland display";
    EXPECT_FALSE(testing_support::processHasXWindow(pid));
    endGame(pid);
}
