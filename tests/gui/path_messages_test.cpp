// Every message that names a file names the real one: the path as the
// system writes it ("/" separators, the run directory's real folder), never
// the game's own "\" form. One table drives each such message.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/globals.h"
#include "platform/canvas.h"
#include "platform/capture.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/xml.h"
#include "support/board_setup.h"
#include "support/fake_site.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::FakeSite;
using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

namespace fs = std::filesystem;

// Boots the game with a small level on the board and points the competition address at a fake
// site. PATH, the site variable and the two hooks reach beyond a single test, so TearDown puts
// them back.
class PathMessages : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Copied into a string because a later setenv may overwrite or move what getenv points to.
        // With no PATH set, path stays empty.
        if (const char* p = std::getenv("PATH")) path = p;
        // Set before the boot, so code that reads the variable while starting already gets the
        // fake site's address.
        setenv("TOVIK_COMPETITION_SITE", site.address().c_str(), 1);
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        testing_support::putLevel("#######/#@ $ .#/#######");
    }
    void TearDown() override {
        setenv("PATH", path.c_str(), 1);
        unsetenv("TOVIK_COMPETITION_SITE");
        // Rows clear their own hooks, but a row left early by an exception never reaches that
        // line, while TearDown still runs.
        proc::setDesktopOpenHook(nullptr);
        capture::setGrabHook(nullptr);
        GameTest::TearDown();
    }
    // Builds the same prefix, dir.native() plus "/", that the loop at the end of the test searches
    // for.
    std::string native(const std::string& nameUtf8) const { return dir.native() + "/" + nameUtf8; }
    // A folder where the command wants to write a file: the write fails.
    void blockWith(const std::string& nameUtf8) const { fs::create_directories(native(nameUtf8)); }
    // Removes only the last folder of the name: after "xsb/a.xsb", the parent "xsb" that blockWith
    // may have created stays.
    void unblock(const std::string& nameUtf8) const { fs::remove_all(native(nameUtf8)); }
    // Opens a modal window by a menu item and presses a button in it.
    void pressInWindow(const char* menuItem, const char* button) {
        // The first callable opens the window, the second works on it while it is open.
        EXPECT_TRUE(testing_support::whileModalOpen([menuItem] { triggerMenuItem(menuItem); }, [button](QWidget* w) {
            auto* b = w->findChild<QAbstractButton*>(QString::fromUtf8(button));
            // A failed ASSERT leaves only this lambda, so the click is skipped but the row goes
            // on.
            ASSERT_NE(b, nullptr) << button;
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
        }));
    }
    std::string path;
    FakeSite site;
    QWidget* area = nullptr;
};

// The rows run in order within one booted game and one run directory, so files, settings and the
// open collection pass from row to row. A row must therefore undo whatever would disturb the later
// ones.
TEST_F(PathMessages, EveryMessageThatNamesAFileShowsItsRealPath) {
    const std::string level = "{\"main\":{\"author\":\"a\",\"title\":\"t\",\"alt_title\":\"\",\"level\":\"#####|#@$.#|#####\"},"
                              "\"extra\":null}";
    site.answer("/api/competition/", {200, level, 0, {}});
    dir.write("empty.xsb", "no level here\r\n");
    dir.write("bad.slc", "<not xml");
    dir.write("picture.png", "no picture");
    // The solution fits the level: r walks to column 2, and two R pushes take the box from column
    // 3 to the goal in column 5.
    dir.write("lane.xsb", "#######\r\n#@ $ .#\r\n#######\r\nsolution:rRR\r\n");
    struct Row {
        const char* what;
        std::function<void()> drive;
    };
    const Row rows[] = {
        {"a solver that is not installed",
         [&] {
             // The folder does not exist, so a search through PATH finds no program. The real
             // value returns before the next row.
             setenv("PATH", native("nowhere").c_str(), 1);
             triggerMenuItem("BosSearch求解工具中文版");
             triggerMenuItem("Sokoban722求解工具英文版");
             setenv("PATH", path.c_str(), 1);
         }},
        {"a solver input that cannot be written",
         [&] {
             dir.write("tools/BoxSearch6.exe", "not a program");
             // The owner's execute bit makes the plain text file look like a program. It stays in
             // place for the row on a solver that does not start, which depends on it.
             fs::permissions(native("tools/BoxSearch6.exe"), fs::perms::owner_all);
             blockWith("第1关求解.xsb");
             triggerMenuItem("BosSearch求解工具中文版");
             // The next row needs this name free: its solver input must be written before the
             // start of the solver can fail.
             unblock("第1关求解.xsb");
         }},
        {"a solver that does not start", [&] { triggerMenuItem("BosSearch求解工具中文版"); }},
        {"a help page that cannot be written",
         [&] {
             blockWith("readme.htm");
             triggerMenuItem("程序操作帮助文档_F1键");
             unblock("readme.htm");
         }},
        {"files no desktop program opens",
         [&] {
             // The hook answers in place of the desktop and reports failure, so nothing is really
             // opened.
             proc::setDesktopOpenHook([](const std::string&) { return false; });
             triggerMenuItem("程序操作帮助文档_F1键");
             triggerMenuItem("记事本打开qvpolice.txt处理完成关卡集");
             proc::setDesktopOpenHook(nullptr);
         }},
        {"a competition level that cannot be written",
         [&] {
             blockWith("xsb/比赛主关.xsb");
             triggerMenuItem("看看比赛主关_载入关卡");
             unblock("xsb/比赛主关.xsb");
         }},
        {"a file to convert that is missing",
         [&] {
             dialogs.fileChoices.push_back(dir.gamePath("missing.box"));
             triggerMenuItem("BOX文件转XSB文件");
         }},
        {"a file to convert that is too large",
         [&] {
             dir.write("big.box", "");
             // Grows the empty file to one byte over the limit, the smallest size that is too
             // large, without writing that much data.
             fs::resize_file(native("big.box"), xml::kMaxDocumentBytes + 1);
             dialogs.fileChoices.push_back(dir.gamePath("big.box"));
             triggerMenuItem("BOX文件转XSB文件");
             fs::remove(native("big.box"));
         }},
        {"a level file that is no XML document",
         [&] {
             dialogs.fileChoices.push_back(dir.gamePath("bad.slc"));
             triggerMenuItem("SLC数据文件转XSB文件_支持DTD");
         }},
        {"an export that cannot be written",
         [&] {
             // The folder "missing" is never created, so no file can be made in it.
             dialogs.fileChoices.push_back(dir.gamePath("missing") + "\\out.box");
             triggerMenuItem("当前打开关卡集转为BOX格式关卡文件");
         }},
        {"a collection file without a level",
         [&] {
             dialogs.fileChoices.push_back(dir.gamePath("empty.xsb"));
             triggerMenuItem("打开磁盘XSB关卡集文件");
         }},
        {"the clipboard text saved as a level file",
         [&] {
             // The clipboard holds a complete level, one push from solved.
             clip::setText("#####\r\n#@$.#\r\n#####\r\n");
             dialogs.fileChoices.push_back(dir.gamePath("saved.xsb"));
             EXPECT_TRUE(testing_support::whileModalOpen([&] { testing_support::pressKey(area, Qt::Key_F3); },
                                                         [](QWidget* w) {
                                                             QTest::mouseClick(w->findChild<QAbstractButton*>("按钮1"),
                                                                               Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
                                                         }));
         }},
        {"a picture file the shot tool cannot read",
         [&] {
             // An empty picture stands in for the screen grab, so the row does not depend on what
             // the screen shows.
             capture::setGrabHook([] { return pic::Picture(); });
             dialogs.answers.push_back(ui::Answer::Yes);
             dialogs.fileChoices.push_back(dir.gamePath("picture.png"));
             pressInWindow("关卡截图转换XSB文件辅助小工具", "按钮2");
             capture::setGrabHook(nullptr);
         }},
        {"a workbook that cannot be read",
         [&] {
             dialogs.fileChoices.push_back(dir.gamePath("missing.xls"));
             pressInWindow("专用推箱子关卡Excel数据库文件转换XSB关卡文件", "按钮1");
         }},
        {"a record export that cannot be written",
         [&] {
             dialogs.fileChoices.push_back(dir.gamePath("lane.xsb"));
             // Opening the file uses up the first queued choice. The export path is queued only
             // afterwards, so the two dialogs cannot swap answers.
             triggerMenuItem("打开磁盘XSB关卡集文件");
             triggerMenuItem("当前集导入Pellow手数据库");
             dialogs.fileChoices.push_back(dir.gamePath("missing") + "\\out.xsb");
             pressInWindow("Pellow手关卡数据库管理_Ctrl+O键", "按钮7");
         }},
        {"an edited level saved to a new file and added to it",
         [&] {
             testing_support::pressKey(area, Qt::Key_F4);
             dialogs.fileChoices.push_back(dir.gamePath("edited.xsb"));
             triggerMenuItem("保存编辑的关卡");
             // The same path again: the first save creates edited.xsb, the second meets an
             // existing file and takes the adding route.
             dialogs.fileChoices.push_back(dir.gamePath("edited.xsb"));
             triggerMenuItem("保存编辑的关卡");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Drops the boxes of earlier rows, whose paths could otherwise satisfy this row's check.
        dialogs.boxes.clear();
        row.drive();
        // A choice left over would also be handed to the next row's dialog.
        EXPECT_TRUE(dialogs.fileChoices.empty()) << "every file dialog was asked";
        const std::vector<std::string> texts = dialogs.texts();
        // Must stop the test here, since texts.back() below is undefined on an empty list.
        ASSERT_FALSE(texts.empty());
        bool named = false;
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find('\\'), std::string::npos) << text;
            // One text with the full path is enough for a row, while the backslash check covers
            // each text. With a run directory /tmp/run, "/tmp/run/readme.htm" counts and a bare
            // "readme.htm" does not.
            named = named || text.find(dir.native() + "/") != std::string::npos;
        }
        EXPECT_TRUE(named) << texts.back();
    }
}

}  // namespace
