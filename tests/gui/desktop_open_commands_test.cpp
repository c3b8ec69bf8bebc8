// Every command that hands a document, page or address to the desktop, with
// the desktop's real opener replaced by a fake on the search path: when the
// opener fails (a desktop without the program it needs) the command says so
// with its own message; when it succeeds, nothing is said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/game_fixture.h"
#include "support/input.h"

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
        GameTest::TearDown();
    }
    // An opener that notes what it was given and ends with the exit code.
    void fakeOpener(int exitCode) {
        const std::string bin = dir.native() + "/fakebin";
        std::filesystem::create_directories(bin);
        {
            std::ofstream fake(bin + "/xdg-open");
            fake << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << bin << "/given.txt'\n"
                 << (exitCode ? "echo 'x-terminal-emulator: not found' >&2\n" : "") << "exit " << exitCode << "\n";
        }
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        std::filesystem::remove(bin + "/given.txt");
        setenv("PATH", (bin + ":" + path_).c_str(), 1);
    }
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

}  // namespace
