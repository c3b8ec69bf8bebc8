// Outside solvers, the help page and the homepage: the solver's input file,
// the messages when a program is missing, and the desktop opener's calls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "online/external.h"
#include "online/online_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/players.h"

using testing_support::GameTest;

namespace {

// Needs no booted game: these functions work on their arguments alone.
TEST(ExternalTools, SolverInputAndWebAddresses) {
    core::Board board(2, 4);
    // Holds each cell code from 0 to 6. Read against the expected text, 6 is "#", 1 "@", 2 "$", 3
    // ".", 4 "+", 5 "*" and 0 "-", so an empty floor cell is written as a visible character, not a
    // space.
    const int cells[2][4] = {{6, 1, 2, 3}, {4, 5, 0, 6}};
    // The board counts rows and columns from 1, the array from 0.
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 4; ++c) board.set(r, c, cells[r - 1][c - 1]);
    EXPECT_EQ(solverInputText(board), "#@$.\r\n+*-#\r\n");
    EXPECT_EQ(cp::gbkToUtf8(solverInputFileName(12)), "第12关求解.xsb");
    // The scheme is matched in either case, and a query is allowed.
    for (const char* ok : {"http://tovik.example/", "HTTPS://example.test/a?b=1"}) EXPECT_TRUE(isWebAddress(ok)) << ok;
    // Refused are an empty text, other schemes, a bare path, and an http address with a space in
    // it.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://x", "http://a b"})
        EXPECT_FALSE(isWebAddress(bad)) << bad;
}

// Replaces the desktop opener with a recorder and restores the search path after each test. It
// does not boot the game, so that a test can set the environment first.
class ExternalCommands : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // getenv gives null for a missing variable, and a std::string must not be built from null.
        if (const char* p = std::getenv("PATH")) path = p;
        // Nothing is really opened: the request is noted and reported as a success. The hook holds
        // a pointer to this fixture, so TearDown has to remove it before the fixture is gone.
        proc::setDesktopOpenHook([this](const std::string& what) {
            opened.push_back(what);
            return true;
        });
    }
    void TearDown() override {
        proc::setDesktopOpenHook(nullptr);
        setenv("PATH", path.c_str(), 1);
        unsetenv("TOVIK_HOMEPAGE");
        GameTest::TearDown();
    }
    // The solvers are looked for in "tools" and on the search path: an empty one.
    void emptySearchPath() { setenv("PATH", (dir.native() + "/nowhere").c_str(), 1); }
    // Runs the event loop in slices of 10 ms, so that the game can handle a program's end between
    // two looks. The condition is asked once more after the loop, so one that comes true at the
    // very deadline still counts.
    bool waitFor(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) rt::pumpFor(10);
        return done();
    }
    std::string path;
    std::vector<std::string> opened;
};

TEST_F(ExternalCommands, MissingSolverSaysWhereToPutItAndLeavesNoFile) {
    QWidget* area = bootToGameArea();
    // Puts up level 3, which is where the name 第3关求解.xsb comes from; "/" separates the rows.
    testing_support::putLevel("#######/#@ $ .#/#######", 3, 5);
    testing_support::pressKey(area, Qt::Key_Right);
    emptySearchPath();
    testing_support::triggerMenuItem("BosSearch求解工具中文版");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const std::string text = dialogs.texts()[0];
    EXPECT_NE(text.find("BoxSearch6.exe"), std::string::npos) << text;
    EXPECT_NE(text.find("tools"), std::string::npos) << text;
    EXPECT_EQ(dialogs.titles()[0], "求解工具");
    // The failed start must not leave the solver's input file behind.
    EXPECT_FALSE(dir.exists("第3关求解.xsb"));

    testing_support::triggerMenuItem("Sokoban722求解工具英文版");
    // The boxes were not cleared, so the second command's box is number two.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_NE(dialogs.texts()[1].find("sokoban722.exe"), std::string::npos);
}

TEST_F(ExternalCommands, SolverGetsThePositionOnTheScreenAndTheFileGoesWhenItEnds) {
    QWidget* area = bootToGameArea();
    testing_support::putLevel("#######/#@ $ .#/#######", 3, 5);
    // Moves the player one cell to the right without pushing: "#@ $ .#" becomes "#-@$-.#" in the
    // solver's file, which tells the current position from the starting one.
    testing_support::pressKey(area, Qt::Key_Right);
    emptySearchPath();
    // A stand-in solver: it keeps a copy of its input and the argument it got.
    dir.write("tools/BoxSearch6.exe", "#!/bin/sh\n/bin/cp \"$1\" got.xsb\nprintf '%s' \"$1\" > arg.txt\n/bin/sleep 0.3\n");
    // The script needs the execute permission to be started as a program.
    std::filesystem::permissions(dir.native() + "/tools/BoxSearch6.exe", std::filesystem::perms::owner_all);
    testing_support::triggerMenuItem("BosSearch求解工具中文版");
    EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : dialogs.texts()[0]);
    // The command returned at once: the solver still runs and its file is there.
    EXPECT_TRUE(dir.exists("第3关求解.xsb"));
    // The script sleeps 0.3 seconds after copying its input, which leaves time to see the file
    // before it is removed.
    ASSERT_TRUE(waitFor([&] { return !dir.exists("第3关求解.xsb"); }));
    EXPECT_EQ(dir.read("got.xsb"), "#######\r\n#-@$-.#\r\n#######\r\n");
    // The argument is an absolute path, whereas the script wrote got.xsb and arg.txt by bare
    // names, so it also ran with the run directory as its working directory.
    EXPECT_EQ(dir.read("arg.txt"), dir.native() + "/第3关求解.xsb");
    EXPECT_TRUE(G().online.solverInputFiles.empty());
}

// In a run directory players share, a solver in "tools" that another user
// may change is not run, nor one of its name on the search path instead, and
// the player is told why; one on the search path alone runs as ever.
TEST_F(ExternalCommands, ASolverOthersMayChangeIsNotRunAndThePlayerIsTold) {
    // Giving a file to another user needs rights that an ordinary account lacks, so the test is
    // skipped with the reason.
    if (const std::string why = testing_support::actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    QWidget* area = bootToGameArea();
    testing_support::putLevel("#######/#@ $ .#/#######", 3, 5);
    testing_support::pressKey(area, Qt::Key_Right);
    // Writes a script whose only effect is an empty file, which shows afterwards whether it ran.
    // It calls touch by its full path because the search path is about to hold nothing but the
    // test's own folder.
    auto leavesMark = [&](const std::string& name, const std::string& mark) {
        dir.write(name, "#!/bin/sh\n/bin/touch '" + dir.native() + "/" + mark + "'\n");
        ::chmod((dir.native() + "/" + name).c_str(), 0755);
    };
    for (const char* solver : {"BoxSearch6.exe", "sokoban722.exe"}) leavesMark(std::string("bin/") + solver, "searched");
    setenv("PATH", (dir.native() + "/bin").c_str(), 1);
    std::filesystem::create_directories(dir.native() + "/tools");
    testing_support::shareFolder(dir.native());
    testing_support::shareFolder(dir.native() + "/tools");
    // The message names the resolved path, so links in the temporary directory's path must be
    // resolved here too. canonical throws for a missing path, so the folder has to exist by now.
    const std::string tools = std::filesystem::canonical(dir.native() + "/tools").string();
    struct Case {
        const char* program;
        const char* item;
        bool theirs;  // put there by the other player; else the player's own in the shared folder
        std::string othersMayChange;
    };
    // Two ways for others to interfere: in the first case the file belongs to the other player, in
    // the second the file is the player's own but its folder is shared. The message must name the
    // file in one and the folder in the other.
    const Case cases[] = {
        {"BoxSearch6.exe", "BosSearch求解工具中文版", true, tools + "/BoxSearch6.exe"},
        {"sokoban722.exe", "Sokoban722求解工具英文版", false, tools},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string planted = std::string("tools/") + c.program;
        leavesMark(planted, "planted");
        if (c.theirs) testing_support::giveTo(dir.native() + "/" + planted, testing_support::kPlayerB, 0755);
        dialogs.boxes.clear();
        testing_support::triggerMenuItem(c.item);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        const std::string text = dialogs.texts()[0];
        EXPECT_EQ(dialogs.titles()[0], "求解工具");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
        for (const std::string& words : {std::string("求解程序") + c.program + "没有运行", dir.native() + "/" + planted,
                                         "其他用户可以修改它或它所在的文件夹（" + c.othersMayChange + "）"})
            EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
        EXPECT_FALSE(dir.exists("第3关求解.xsb"));
        EXPECT_TRUE(G().online.solverInputFiles.empty());
        // A started solver runs beside the game, so its mark could appear after the command
        // returned; without this pause the two checks below might pass too early.
        rt::pumpFor(300);
        EXPECT_FALSE(dir.exists("planted")) << "the planted solver ran";
        EXPECT_FALSE(dir.exists("searched")) << "the search path's solver ran in its place";
        // With the solver gone from "tools", the last command below has only the search path to
        // turn to.
        std::filesystem::remove(dir.native() + "/" + planted);
    }
    dialogs.boxes.clear();
    testing_support::triggerMenuItem("BosSearch求解工具中文版");
    EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : dialogs.texts()[0]);
    EXPECT_TRUE(waitFor([&] { return dir.exists("searched"); })) << "the search path's solver did not run";
}

TEST_F(ExternalCommands, F1OpensTheInstalledHelpPage) {
    QWidget* area = bootToGameArea();
    testing_support::pressKey(area, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    // The run directory's path is joined with a backslash, and the opener receives it in that
    // form.
    EXPECT_EQ(opened[0], files::runDir() + "\\readme.htm");
    const auto page = res::bytes("help/readme.htm");
    ASSERT_TRUE(page.has_value());
    // The page is written out from the program's resources, byte for byte.
    EXPECT_EQ(dir.read("readme.htm"), *page);
    EXPECT_NE(page->find("<html lang=\"zh-CN\">"), std::string::npos);
    // The menu item does the same, and a changed page is installed afresh.
    dir.write("readme.htm", "old");
    testing_support::triggerMenuItem("程序操作帮助文档_F1键");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(dir.read("readme.htm"), *page);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ExternalCommands, F12OpensOnlyAWebHomepage) {
    QWidget* area = bootToGameArea();
    testing_support::pressKey(area, Qt::Key_F12);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], G().app.homepageAddress);
    EXPECT_TRUE(isWebAddress(opened[0]));
    testing_support::triggerMenuItem("TovikSOKOBAN程序主页");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ExternalCommands, AHomepageThatIsNoWebAddressIsNotOpened) {
    // Set before the game boots, so that it takes the place of the homepage address.
    setenv("TOVIK_HOMEPAGE", "/usr/bin/xterm", 1);
    QWidget* area = bootToGameArea();
    testing_support::pressKey(area, Qt::Key_F12);
    // The address is refused before the opener is reached, and the player gets a warning instead.
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
}

TEST_F(ExternalCommands, FeaturesNotOpenSayWhat) {
    boot();
    testing_support::triggerMenuItem("Tovik推箱子级别考核");
    testing_support::triggerMenuItem("Tovik推箱子网络世界");
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // Each command shows its own text and starts nothing; the boxes are compared in the order in
    // which the items were triggered.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"请留意官网", "箱子网络世界,集中推箱子的各种变种"}));
    EXPECT_EQ(dialogs.titles()[0], "对不起,此功能未对外开放");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
}

}  // namespace
