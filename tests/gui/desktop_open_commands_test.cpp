// Every command that hands a document, page or address to the desktop, with
// the desktop's real opener replaced by a fake on the search path: when the
// opener fails (a desktop without the program it needs) the command says so
// with its own message; when it succeeds, nothing is said.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "play/play_state.h"
#include "playback/playback_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/x_input.h"

using testing_support::boardText;
using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

class DesktopOpenCommands : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (const char* p = std::getenv("PATH")) path_ = p;
        boot();
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        proc::setDesktopOpenTimeLimit(5000);
        GameTest::TearDown();
    }
    // An opener that notes what it was given and ends with the exit code;
    // with `onGo`, only once the test has written the file "go" (which it
    // takes away), or after ten seconds.
    void fakeOpener(int exitCode, bool onGo = false) {
        const std::string bin = dir.native() + "/fakebin";
        std::filesystem::create_directories(bin);
        {
            std::ofstream fake(bin + "/xdg-open");
            fake << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << bin << "/given.txt'\n";
            if (onGo) {
                fake << "i=0\nwhile [ ! -e '" << go() << "' ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n"
                     << "rm -f '" << go() << "'\n";
                // The wait ends with the opener, never at the time limit
                // (which counts as opened).
                proc::setDesktopOpenTimeLimit(60000);
            }
            fake << (exitCode ? "echo 'x-terminal-emulator: not found' >&2\n" : "") << "exit " << exitCode << "\n";
        }
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        std::filesystem::remove(bin + "/given.txt");
        setenv("PATH", (bin + ":" + path_).c_str(), 1);
    }
    std::string go() const { return dir.native() + "/go"; }
    std::string path_;
};

struct Command {
    const char* item;
    const char* failure;  // the start of the command's message when nothing opens
    const char* title;
};
const Command kCommands[] = {
    {"记事本打开qvpolice.txt处理完成关卡集", "无法启动文本编辑程序，请手工打开文件：", "操作提示"},
    {"程序操作帮助文档_F1键", "没有能打开帮助文档的程序，请用浏览器打开：", "帮助"},
    {"TovikSOKOBAN程序主页", "没有能打开网页的程序，请用浏览器访问：", "程序主页"},
    {"播放录制的动画_Alt+6键", "无法启动浏览器，请手工打开页面：", "操作提示"},
    {"查看截取的关卡图片_Alt+8键", "无法启动浏览器，请手工打开页面：", "操作提示"},
};

TEST_F(DesktopOpenCommands, AFailingOpenerGivesEachCommandsMessage) {
    fakeOpener(3);
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.item);
        dialogs.boxes.clear();
        triggerMenuItem(c.item);
        ASSERT_EQ(dialogs.boxes.size(), 1u) << "the failure went unsaid";
        EXPECT_TRUE(dialogs.texts()[0].starts_with(c.failure)) << dialogs.texts()[0];
        EXPECT_EQ(dialogs.titles()[0], c.title);
    }
    EXPECT_EQ(dir.read("fakebin/given.txt"), dir.native() + "/qvpolice.txt\n" + dir.native() + "/readme.htm\n" +
                                                  cp::gbkToUtf8(G().app.homepageAddress) + "\n" + dir.native() +
                                                  "/gif.htm\n" + dir.native() + "/bmp.htm\n");
}

TEST_F(DesktopOpenCommands, AnOpenerThatSucceedsGivesNoMessage) {
    fakeOpener(0);
    for (const Command& c : kCommands) triggerMenuItem(c.item);
    EXPECT_TRUE(dialogs.boxes.empty()) << testing::PrintToString(dialogs.texts());
    EXPECT_EQ(files::splitLines(dir.read("fakebin/given.txt")).size(), std::size(kCommands));
}

// An opener slower than its time limit (here shortened; a desktop that looks
// long for a program it then does not find): the command counts it as opened
// and returns; when the opener then fails, the command's message comes all
// the same, and when it succeeds, none.
TEST_F(DesktopOpenCommands, AnOpenerThatEndsAfterItsTimeLimitIsToldWhenItFails) {
    for (const int exitCode : {3, 0}) {
        fakeOpener(exitCode, true);
        proc::setDesktopOpenTimeLimit(200);
        for (const Command& c : kCommands) {
            SCOPED_TRACE(std::string(c.item) + (exitCode ? ", failing" : ", succeeding"));
            dialogs.boxes.clear();
            triggerMenuItem(c.item);
            ASSERT_TRUE(dialogs.boxes.empty()) << "the command did not wait for the time limit only";
            std::ofstream{go()};
            ASSERT_TRUE(testing_support::waitUntil([&] { return !std::filesystem::exists(go()); }));
            testing_support::waitMs(300);  // the opener's end reaches the game
            if (!exitCode) {
                EXPECT_TRUE(dialogs.boxes.empty()) << testing::PrintToString(dialogs.texts());
                continue;
            }
            ASSERT_TRUE(testing_support::waitUntil([&] { return !dialogs.boxes.empty(); }, 3000))
                << "the late failure went unsaid";
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_TRUE(dialogs.texts()[0].starts_with(c.failure)) << dialogs.texts()[0];
            EXPECT_EQ(dialogs.titles()[0], c.title);
        }
    }
}

// The window closed while an opener that fails runs: the close is carried
// out as the wait ends, and no message follows it (a message box would keep
// the game running without its window).
TEST_F(DesktopOpenCommands, AFailingOpenerSaysNothingOnceTheWindowIsClosed) {
    fakeOpener(3, true);
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.item);
        dialogs.boxes.clear();
        ui::showWindow(G().mainWindow);
        QWidget* window = testing_support::mainWindowControl("游戏区")->window();
        bool openInside = false;
        QTimer::singleShot(0, [&] {
            window->windowHandle()->close();
            openInside = window->isVisible();
            std::ofstream{go()};
        });
        triggerMenuItem(c.item);
        EXPECT_TRUE(openInside) << "the window closed during the wait";
        EXPECT_FALSE(window->isVisible()) << "the close was lost";
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{}) << "a message after the close";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(files::splitLines(dir.read("fakebin/given.txt")).size(), std::size(kCommands));
}

// Keys pressed while the opener runs, the window closed among them: those
// before the close are handled once the wait is over, those after it never,
// as a game that closed at once never saw them. F8 would have switched the
// music on and written it to the settings of a game that has ended.
TEST_F(DesktopOpenCommands, KeysPressedAfterTheWindowClosedAreNotHandled) {
    QWidget* window = testing_support::mainWindowControl("游戏区")->window();
    testing_support::setBoard("#######/#@    #/#   $.#/#######");
    fakeOpener(0, true);
    QTimer::singleShot(0, [&] {
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
        window->windowHandle()->close();
        QTest::keyClick(window->windowHandle(), Qt::Key_F8);
        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        std::ofstream{go()};
    });
    triggerMenuItem("TovikSOKOBAN程序主页");
    EXPECT_FALSE(window->isVisible()) << "the close was lost";
    // The key before the close goes on by itself; any after it would come
    // in the same turn of the loop.
    EXPECT_TRUE(testing_support::waitUntil([] { return G().play.moveCount >= 1; }, 3000));
    testing_support::waitMs(50);
    EXPECT_EQ(G().play.moveHistory, "r");
    EXPECT_EQ(G().playback.musicPlaying, 0);
    EXPECT_FALSE(ui::isChecked(G().mainWindow, gbk("背景音乐播放_选中开启_F8键")));
    EXPECT_EQ(dir.read("qvtxz.ski").find("music=1"), std::string::npos) << dir.read("qvtxz.ski");
    EXPECT_TRUE(dialogs.boxes.empty()) << testing::PrintToString(dialogs.texts());
}

// Under an X server (the CTest entry desktop_open_under_xvfb runs this with
// xvfb-run and the xcb platform): keys pressed while the game waits for the
// opener are held back, and handled, in the order pressed, as soon as the
// wait ends, without waiting for some later event of the window system.
TEST_F(DesktopOpenCommands, UnderXKeysPressedWhileTheOpenerRunsAreHandledWhenItEnds) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    QWidget* area = testing_support::mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area->window()));
    area->window()->activateWindow();
    area->setFocus();
    testing_support::waitMs(200);
    testing_support::setBoard("#######/#@    #/#   $.#/#######");

    // The opener runs until the keys have been pressed.
    const std::string bin = dir.native() + "/fakebin";
    std::filesystem::create_directories(bin);
    {
        std::ofstream fake(bin + "/xdg-open");
        fake << "#!/bin/sh\nwhile [ ! -e '" << bin << "/go' ]; do sleep 0.02; done\nexit 0\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (bin + ":" + path_).c_str(), 1);
    QTimer::singleShot(100, [&] {
        ASSERT_TRUE(testing_support::sendXKey(area, 0xff53));  // XK_Right
        ASSERT_TRUE(testing_support::sendXKey(area, 0xff54));  // XK_Down
        // A round trip: the server has sent the keys on before it answers.
        testing_support::syncX();
        QTimer::singleShot(200, [&] { std::ofstream(bin + "/go"); });
    });
    triggerMenuItem("TovikSOKOBAN程序主页");
    EXPECT_TRUE(std::filesystem::exists(bin + "/go")) << "the wait ended before the keys came";
    EXPECT_EQ(G().play.moveCount, 0) << "a key was handled during the wait";

    // No event of the window system comes after the wait: the keys must go
    // on by themselves.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (G().play.moveCount >= 2) loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(G().play.moveHistory.substr(0, 2), "rd") << "the keys waited for a later window-system event";
    EXPECT_EQ(boardText(), "#######/#     #/# @ $.#/#######");
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
