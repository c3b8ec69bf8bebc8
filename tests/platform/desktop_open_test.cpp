// The desktop opener (xdg-open) as the game meets it: one that fails, one
// that succeeds, one that never ends, and none at all. A fake opener on the
// search path stands in for the desktop's.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "support/game_fixture.h"

namespace {

class DesktopOpen : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* p = std::getenv("PATH")) path_ = p;
        bin_ = dir.native() + "/bin";
        std::filesystem::create_directories(bin_);
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        proc::setDesktopOpenTimeLimit(5000);
    }
    // An opener that notes what it was given and then runs `body`.
    void fakeOpener(const std::string& body) {
        {
            std::ofstream fake(bin_ + "/xdg-open");
            fake << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << bin_ << "/given.txt'\necho $$ > '" << bin_
                 << "/opener.pid'\n"
                 << body << "\n";
        }
        std::filesystem::permissions(bin_ + "/xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", (bin_ + ":" + path_).c_str(), 1);
    }
    std::string given() const { return dir.read("bin/given.txt"); }
    testing_support::TempRunDir dir;
    std::string bin_, path_;
};

TEST_F(DesktopOpen, AnOpenerThatFailsIsAFailure) {
    fakeOpener("echo 'x-terminal-emulator: not found' >&2\nexit 3");
    EXPECT_FALSE(proc::openWithDesktop(files::runDir() + "\\qvpolice.txt"));
    EXPECT_EQ(given(), dir.native() + "/qvpolice.txt\n");
}

TEST_F(DesktopOpen, AnOpenerThatSucceedsIsASuccess) {
    fakeOpener("exit 0");
    EXPECT_TRUE(proc::openWithDesktop("https://example.test/a?b=1"));
    EXPECT_EQ(given(), "https://example.test/a?b=1\n");
}

TEST_F(DesktopOpen, WithoutAnOpenerNothingOpens) {
    setenv("PATH", (dir.native() + "/nowhere").c_str(), 1);
    EXPECT_FALSE(proc::openWithDesktop(files::runDir() + "\\bmp.htm"));
}

// An opener that runs the program itself until it is closed: the game waits
// no longer than the limit, counts it as opened and leaves it running; the
// window's timers run meanwhile.
TEST_F(DesktopOpen, AnOpenerStillRunningAtTheLimitIsLeftRunning) {
    fakeOpener("exec sleep 30");
    proc::setDesktopOpenTimeLimit(300);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(proc::openWithDesktop(files::runDir() + "\\gif.htm"));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_GT(ticks, 0) << "the event loop stood still while waiting";
    std::ifstream in(bin_ + "/opener.pid");
    pid_t opener = 0;
    ASSERT_TRUE(in >> opener);
    EXPECT_EQ(::kill(opener, 0), 0) << "the opener was ended";
    ::kill(opener, SIGKILL);
}

}  // namespace
