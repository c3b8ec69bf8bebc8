// The desktop opener (xdg-open) as the game meets it: one that fails, one
// that succeeds, one that never ends, and none at all. A fake opener on the
// search path stands in for the desktop's.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "support/game_fixture.h"
#include "support/input.h"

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

// A window that counts the drops and closes it gets.
struct DropCounter : QWidget {
    DropCounter() { setAcceptDrops(true); }
    void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override {
        ++drops;
        e->acceptProposedAction();
    }
    int drops = 0;
};

// While the opener runs, a file dragged onto a window is refused and a close
// asked by the window system waits for the end of the wait; a message box
// that a timer opens meanwhile still takes its keys.
TEST_F(DesktopOpen, NothingActsOnAWindowWhileTheOpenerRuns) {
    fakeOpener("while [ ! -e '" + bin_ + "/go' ]; do sleep 0.02; done\nexit 0");
    DropCounter window;
    window.resize(200, 100);
    window.show();
    const std::string file = dir.native() + "/levels.xsb";
    auto dropOn = [&] {
        const testing_support::DropTaken taken = testing_support::dropFile(&window, file, 20, 20);
        return taken.enter || taken.drop;
    };
    ASSERT_TRUE(dropOn());
    ASSERT_EQ(window.drops, 1);

    bool tookDrop = true, openInside = false, boxAnswered = false;
    QTimer::singleShot(50, [&] {
        tookDrop = dropOn();
        window.windowHandle()->close();
        openInside = window.isVisible();
        QTimer::singleShot(50, [&] {
            QTimer::singleShot(50, [&] {
                if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            });
            // Gone by then unless it missed its key.
            QTimer::singleShot(3000, [] {
                if (QWidget* box = QApplication::activeModalWidget()) box->hide();
            });
            QMessageBox box(QMessageBox::Information, "t", "a message while the opener runs", QMessageBox::Ok);
            box.exec();
            boxAnswered = true;
            std::ofstream(bin_ + "/go");
        });
    });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(proc::openWithDesktop(files::runDir() + "\\gif.htm"));
    EXPECT_LT(t.elapsed(), 2500) << "the message box missed its key";
    EXPECT_TRUE(boxAnswered);
    EXPECT_FALSE(tookDrop) << "a drop was taken during the wait";
    EXPECT_EQ(window.drops, 1);
    EXPECT_TRUE(openInside) << "the window closed during the wait";
    EXPECT_FALSE(window.isVisible()) << "the close was lost";
}

// A window that notes the keys it gets.
struct KeyNotes : QWidget {
    explicit KeyNotes(Qt::WindowFlags flags = {}) : QWidget(nullptr, flags) { resize(200, 100); }
    void keyPressEvent(QKeyEvent* e) override { keys += e->text().toStdString(); }
    std::string keys;
};

// A window closed during the wait: the keys it got before the close are
// handed on, those after it go, as a window closed at once never gets them.
// Another window keeps its keys while it keeps the program running; a tool
// window does not, and once the close ends the program nothing more is
// handled.
TEST_F(DesktopOpen, KeysThatCameAfterACloseGoWithTheWindow) {
    struct Case {
        const char* what;
        Qt::WindowFlags other;
        const char* otherKeeps;
    };
    const Case cases[] = {
        {"a second main window stays", Qt::Window, "c"},
        {"only a tool window stays: the program ends", Qt::Tool, ""},
    };
    fakeOpener("while [ ! -e '" + bin_ + "/go' ]; do sleep 0.02; done\nrm '" + bin_ + "/go'\nexit 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyNotes closed, other(c.other);
        closed.show();
        other.show();
        QTimer::singleShot(0, [&] {
            QTest::keyClick(closed.windowHandle(), Qt::Key_A);
            closed.windowHandle()->close();
            QTest::keyClick(closed.windowHandle(), Qt::Key_B);
            QTest::keyClick(other.windowHandle(), Qt::Key_C);
            std::ofstream(bin_ + "/go");
        });
        EXPECT_TRUE(proc::openWithDesktop(files::runDir() + "\\gif.htm"));
        QApplication::processEvents();
        EXPECT_FALSE(closed.isVisible()) << "the close was lost";
        EXPECT_EQ(closed.keys, "a") << "a key to the closed window was handled after its close";
        EXPECT_EQ(other.keys, c.otherKeeps);
    }
}

}  // namespace
