#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "play/play_state.h"
#include "app/progress.h"
#include "app/save_slots.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "playback/executors.h"
#include "playback/playback_state.h"
#include "root/globals.h"
#include "support/board_setup.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;

namespace {

const std::string kDefaultCollection = "#####\r\n#@$.#\r\n#####\r\nTitle: default\r\n";

// Level n of a corridor: n cells to walk, then a box before its goal, so
// every level's board differs and walking right never solves one.
std::string corridor(int n) {
    return "#" + std::string(n + 4, '#') + "\r\n#@" + std::string(n, ' ') + "$.#\r\n" + std::string(n + 5, '#') +
           "\r\nTitle: level " + std::to_string(n) + "\r\n\r\n";
}

std::string corridors(int count) {
    std::string s;
    for (int n = 1; n <= count; ++n) s += corridor(n);
    return s;
}

std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

constexpr unsigned kScan1 = 10;

class ProgressTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", kDefaultCollection);
    }
    void start(const std::string& settings = "storage=1\r\nmovespeed=2\r\n") {
        dir.write("qvtxz.ski", settings);
        boot();
        area = testing_support::mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
    }
    // Quits the game the way its window closes, and starts it again.
    void restart() {
        ui::closeWindow(G().mainWindow);
        freeGlobals();
        rt::runExitRoutines();
        QApplication::processEvents();
        dialogs.boxes.clear();
        boot();
        area = testing_support::mainWindowControl("游戏区");
    }
    std::string path(const std::string& nameUtf8) const { return dir.gamePath(nameUtf8); }
    void right(int n) {
        for (int i = 0; i < n; ++i) testing_support::pressKey(area, Qt::Key_Right);
    }
    void clickMenuItem(const char* captionUtf8) {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QAction* a : top->findChildren<QAction*>())
                if (a->text() == QString::fromUtf8(captionUtf8)) return a->trigger();
        FAIL() << "no menu item " << captionUtf8;
    }
    bool checked(const char* captionUtf8) { return ui::isChecked(G().mainWindow, gbk(captionUtf8)); }
    std::string lastText() const { return dialogs.boxes.empty() ? "no box" : dialogs.texts().back(); }
    int timerPeriod() { return timer::period(G().playback.playbackTimer); }
    QWidget* area = nullptr;
};

// ---------------------------------------------------------------- resume

TEST_F(ProgressTest, ARestartReopensTheLevelAndReplaysTheMovesAtTheMoveSpeed) {
    dir.write("sets/c.txt", corridors(6));
    start();
    ASSERT_TRUE(openCollection(path("sets/c.txt")));
    loadLevel(5);
    right(3);
    const std::string saved = path("sets/c.txt") + "\r\n5\r\nrrr\r\n";
    EXPECT_EQ(dir.read("ing.sav"), saved);

    restart();
    const auto& a = G().app;
    EXPECT_EQ(a.collectionPath, path("sets/c.txt"));
    EXPECT_EQ(a.currentLevel, 5);
    EXPECT_FALSE(dir.exists("ing.sav"));
    ASSERT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(G().playback.playbackText, "rrr");
    EXPECT_EQ(timerPeriod(), 100);  // "movespeed=2"
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().play.moveCount, 3);
    EXPECT_EQ(a.playerCol, 5);
    // The end of the replay runs the completion test, which writes it again.
    EXPECT_EQ(dir.read("ing.sav"), saved);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProgressTest, ResumeFilesThatCannotBeResumedFallBackOnceAndAreRemoved) {
    struct Case {
        const char* name;
        std::string resume;
        const char* collection;  // open afterwards
        int level;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"collection gone", path("gone.txt") + "\r\n5\r\nrrr\r\n", "qv.txz", 1, {}},
        {"clipboard collection", path("剪辑板.xsb") + "\r\n2\r\nr\r\n", "qv.txz", 1, {}},
        {"empty file", "", "qv.txz", 1, {}},
        {"collection without levels", path("empty.txt") + "\r\n1\r\nr\r\n", "qv.txz", 1, {}},
        {"level beyond the collection", path("c.txt") + "\r\n99\r\nrrr\r\n", "c.txt", 1, {}},
        {"level no number", path("c.txt") + "\r\nabc\r\nrrr\r\n", "c.txt", 1, {}},
        {"level refused", path("c.txt") + "\r\n7\r\nr\r\n", "qv.txz", 1, {"关卡未发现主角"}},
    };
    dir.write("c.txt", corridors(6) + "#####\r\n# $.#\r\n#####\r\n");
    dir.write("剪辑板.xsb", corridors(3));
    dir.write("empty.txt", "no level here\r\n");
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("ing.sav", c.resume);
        restart();
        EXPECT_EQ(G().app.collectionPath, path(c.collection));
        EXPECT_EQ(G().app.currentLevel, c.level);
        EXPECT_EQ(G().app.playbackActive, 0);
        EXPECT_EQ(G().play.moveCount, 0);
        EXPECT_FALSE(dir.exists("ing.sav"));
        EXPECT_EQ(dialogs.texts(), c.messages);
    }
}

TEST_F(ProgressTest, WithResumingOffTheResumeFileOutlivesTheFirstLoadOnly) {
    dir.write("c.txt", corridors(6));
    dir.write("ing.sav", path("c.txt") + "\r\n5\r\nrrr\r\n");
    start("storage=0\r\n");
    EXPECT_EQ(G().app.collectionPath, path("qv.txz"));
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_TRUE(dir.exists("ing.sav"));
    openCollection(path("c.txt"));
    EXPECT_FALSE(dir.exists("ing.sav"));
}

// Moves on a full disk: the resume file cannot be written. The player is
// told once, in a box that names the file, not once a move; the file keeps
// what it held, and the first move after room returns writes it whole, every
// move in it. A full disk after that is told again.
TEST_F(ProgressTest, MovesOnAFullDiskAreToldOnceAndTheResumeFileIsWholeOnceRoomReturns) {
    dir.write("c.txt", corridors(8));
    start();
    ASSERT_TRUE(openCollection(path("c.txt")));
    loadLevel(8);
    right(1);
    const std::string before = path("c.txt") + "\r\n8\r\nr\r\n";
    ASSERT_EQ(dir.read("ing.sav"), before);
    {
        const testing_support::FileSizeLimit full;
        right(4);
    }
    EXPECT_EQ(G().play.moveCount, 5);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find(files::displayPath(resumeFilePath())), std::string::npos)
        << dialogs.texts()[0];
    EXPECT_EQ(dialogs.titles()[0], "进度未保存");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(dir.read("ing.sav"), before);

    right(1);
    EXPECT_EQ(dir.read("ing.sav"), path("c.txt") + "\r\n8\r\nrrrrrr\r\n");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    {
        const testing_support::FileSizeLimit full;
        right(1);
    }
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

// ---------------------------------------------------------------- options

TEST_F(ProgressTest, MemoryOptionsSwitchTheResumeFileAndTheStoredSetting) {
    dir.write("c.txt", corridors(3));
    start();
    openCollection(path("c.txt"));
    loadLevel(3);
    EXPECT_TRUE(checked("随时保存游戏进度记忆_选中开启-1"));
    EXPECT_TRUE(checked("启动程序开启记忆进度-2"));
    right(1);
    ASSERT_TRUE(dir.exists("ing.sav"));

    clickMenuItem("随时保存游戏进度记忆_选中开启-1");
    EXPECT_FALSE(checked("随时保存游戏进度记忆_选中开启-1"));
    EXPECT_FALSE(dir.exists("ing.sav"));
    right(1);
    EXPECT_FALSE(dir.exists("ing.sav")) << "no update while option 1 is off";

    clickMenuItem("启动程序开启记忆进度-2");  // off: option 1 stays off
    EXPECT_EQ(G().app.settingStorage, 0);
    EXPECT_NE(dir.read("qvtxz.ski").find("storage=0\r\n"), std::string::npos);
    EXPECT_FALSE(checked("随时保存游戏进度记忆_选中开启-1"));

    clickMenuItem("启动程序开启记忆进度-2");  // on again: option 1 with it
    EXPECT_EQ(G().app.settingStorage, 1);
    EXPECT_NE(dir.read("qvtxz.ski").find("storage=1\r\n"), std::string::npos);
    EXPECT_TRUE(checked("随时保存游戏进度记忆_选中开启-1"));
    EXPECT_EQ(G().app.progressAutosave, 1);
    right(1);
    EXPECT_EQ(dir.read("ing.sav"), path("c.txt") + "\r\n3\r\nrrr\r\n");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProgressTest, TheExplanationItemShowsItsInformationBox) {
    start();
    clickMenuItem("上面选择项说明");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "记忆选择项说明");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
    const std::string text = dialogs.texts()[0];
    EXPECT_EQ(text.rfind("1 随时保存当前游戏进度的记忆，此选择项默认开启\r\n   说明：", 0), 0u);
    EXPECT_NE(text.find("\r\n\r\n 例子： 1选中 2选中 3未选  启动时"), std::string::npos);
}

// ---------------------------------------------------------------- level memory

TEST_F(ProgressTest, LoadedLevelsAreRememberedPerCollectionFileName) {
    dir.write("save/keep", "");
    dir.write("sets/x.txz", corridors(9));
    start("storage=0\r\n");
    openCollection(path("sets/x.txz"));
    loadLevel(7);
    EXPECT_EQ(dir.read("save/x.txz.num"), "7\r\n");
    loadLevel(1);  // level 1 is never written
    EXPECT_EQ(dir.read("save/x.txz.num"), "7\r\n");
    openCollection(path("sets/x.txz"));
    EXPECT_EQ(G().app.currentLevel, 7);
    EXPECT_EQ(u8(G().app.levelTitle), "关卡集中的记忆保存第7关");

    clickMenuItem("启动对关卡集打开关数的记忆-3");  // off: not read, still written
    openCollection(path("sets/x.txz"));
    EXPECT_EQ(G().app.currentLevel, 1);
    loadLevel(4);
    EXPECT_EQ(dir.read("save/x.txz.num"), "4\r\n");
    clickMenuItem("启动对关卡集打开关数的记忆-3");
    G().app.settingStorage = 1;  // resuming wins over the memory
    openCollection(path("sets/x.txz"));
    EXPECT_EQ(G().app.currentLevel, 1);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProgressTest, TheMemoryFileIsNamedByTheFileNameAlone) {
    // A path whose last separator is "/": only the name counts, so nothing
    // lands in a folder of "save" (or beside it) that the path names.
    dir.write("save/sets/keep", "");
    dir.write("sets/deep.txt", corridors(3));
    start("storage=0\r\n");
    openCollection(files::runDir() + "\\sets/deep.txt");
    loadLevel(2);
    EXPECT_EQ(dir.read("save/deep.txt.num"), "2\r\n");
    EXPECT_FALSE(dir.exists("save/sets/deep.txt.num"));
}

TEST_F(ProgressTest, WithoutTheSaveFolderNothingIsRememberedAndNothingSaid) {
    dir.write("c.txt", corridors(3));
    start("storage=0\r\n");
    // Start-up makes the folder; one removed during the run is not made again.
    ASSERT_TRUE(files::dirExists(path("save")));
    std::filesystem::remove_all(dir.native() + "/save");
    openCollection(path("c.txt"));
    loadLevel(3);
    EXPECT_FALSE(files::dirExists(path("save")));
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Level memories on a full disk: told once, in a box that names the file;
// kept in the game, so a collection opened again goes to its level all the
// same; and written, every one of them, with the next memory that can be.
TEST_F(ProgressTest, LevelMemoriesOnAFullDiskAreToldOnceKeptAndWrittenOnceRoomReturns) {
    dir.write("a.txt", corridors(6));
    dir.write("b.txt", corridors(6));
    start("storage=0\r\n");
    ASSERT_TRUE(openCollection(path("a.txt")));
    {
        const testing_support::FileSizeLimit full(1);  // not even "4\r\n"
        loadLevel(3);
        loadLevel(4);
        openCollection(path("b.txt"));
        loadLevel(2);
        openCollection(path("a.txt"));
        EXPECT_EQ(G().app.currentLevel, 4);
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find(files::displayPath(path("save/a.txt.num"))), std::string::npos)
        << dialogs.texts()[0];
    EXPECT_EQ(dialogs.titles()[0], "进度未保存");
    EXPECT_FALSE(dir.exists("save/a.txt.num"));
    EXPECT_FALSE(dir.exists("save/b.txt.num"));

    openCollection(path("b.txt"));
    EXPECT_EQ(G().app.currentLevel, 2);
    EXPECT_EQ(dir.read("save/b.txt.num"), "2\r\n");
    EXPECT_EQ(dir.read("save/a.txt.num"), "4\r\n");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

// A collection whose file name leaves no room for ".num" (a name holds at
// most 255 bytes, counted in the disk's UTF-8) can never have a level memory
// file. Loading its levels says so once for the run of the game, naming the
// file and why, and promises nothing: no "cannot be read", no later write,
// nothing kept waiting. Opening it again finds no memory and says nothing.
// A name with room for ".num" keeps its memory as any other.
TEST_F(ProgressTest, ALevelMemoryWhoseNameIsTooLongIsToldOnceAndNeverKept) {
    const struct {
        const char* what;
        std::string nameUtf8;
        bool stored;
    } cases[] = {
        {"251 bytes: room for .num", std::string(247, 'a') + ".txt", true},
        {"252 bytes", std::string(248, 'b') + ".txt", false},
        {"255 bytes", std::string(251, 'c') + ".txt", false},
        // 170 bytes in GBK, 253 on the disk
        {"83 Chinese characters", [] {
             std::string s;
             for (int i = 0; i < 83; ++i) s += "关";
             return s + ".txt";
         }(), false},
    };
    dir.write("save/keep", "");
    for (const auto& c : cases) dir.write(c.nameUtf8, corridors(4));
    start("storage=0\r\n");
    for (int run = 0; run < 2; ++run) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (run ? ", after a restart" : ""));
            dialogs.boxes.clear();
            ASSERT_TRUE(openCollection(path(c.nameUtf8)));
            EXPECT_EQ(G().app.currentLevel, c.stored && run ? 4 : 1);
            loadLevel(2);
            loadLevel(3);
            openCollection(path(c.nameUtf8));
            EXPECT_EQ(G().app.currentLevel, c.stored ? 3 : 1);
            loadLevel(4);
            EXPECT_TRUE(G().app.keptWrites.levelMemories.empty());
            if (c.stored) {
                EXPECT_EQ(dir.read("save/" + c.nameUtf8 + ".num"), "4\r\n");
                EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts()[0];
                continue;
            }
            ASSERT_EQ(dialogs.boxes.size(), 1u) << lastText();
            const std::string text = dialogs.texts()[0];
            EXPECT_EQ(dialogs.titles()[0], "关卡记忆未保存");
            EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
            EXPECT_EQ(text.rfind("关卡集的文件名过长，无法为它建立关卡记忆文件：\r\n" +
                                     u8(files::displayPath(levelMemoryFilePathOf(path(c.nameUtf8)))) +
                                     "\r\n原因：路径过长\r\n\r\n",
                                 0),
                      0u)
                << text;
            for (const char* promise : {"无法读取", "一并保存", "之后", "记在程序中"})
                EXPECT_EQ(text.find(promise), std::string::npos) << promise << "\n" << text;
        }
        restart();
    }
}

// The start resumes a game in such a collection before its window is shown:
// no box stands before the window, and the first level loaded after it tells.
TEST_F(ProgressTest, ALevelMemoryTooLongForTheDiskIsToldAfterTheStart) {
    const std::string longName = std::string(248, 's') + ".txt";
    dir.write(longName, corridors(4));
    dir.write("ing.sav", path(longName) + "\r\n3\r\nr\r\n");
    start();
    EXPECT_EQ(G().app.collectionPath, path(longName));
    EXPECT_EQ(G().app.currentLevel, 3);
    EXPECT_TRUE(dialogs.boxes.empty()) << lastText();
    EXPECT_TRUE(G().app.keptWrites.levelMemories.empty());
    loadLevel(2);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << lastText();
    EXPECT_EQ(dialogs.titles()[0], "关卡记忆未保存");
}

// On a full disk the memory of a collection whose name is too long is still
// told as never stored, in a box of its own, and the memory the disk kept
// out stays kept: it is written with the next level loaded from either.
TEST_F(ProgressTest, ANameTooLongBesideAFullDiskLeavesTheKeptMemoriesAsTheyAre) {
    const std::string longName = std::string(250, 'l') + ".txt";
    dir.write("a.txt", corridors(4));
    dir.write(longName, corridors(4));
    start("storage=0\r\n");
    {
        const testing_support::FileSizeLimit full(1);
        ASSERT_TRUE(openCollection(path("a.txt")));
        loadLevel(3);
        ASSERT_TRUE(openCollection(path(longName)));
        loadLevel(2);
        loadLevel(3);
    }
    ASSERT_EQ(dialogs.titles(), (std::vector<std::string>{"进度未保存", "关卡记忆未保存"})) << lastText();
    EXPECT_NE(dialogs.texts()[0].find("无法写入关卡记忆文件"), std::string::npos) << dialogs.texts()[0];
    EXPECT_NE(dialogs.texts()[1].find(u8(files::displayPath(levelMemoryFilePath()))), std::string::npos)
        << dialogs.texts()[1];
    EXPECT_EQ(G().app.keptWrites.levelMemories,
              (std::map<std::string, std::string>{{levelMemoryFilePathOf(path("a.txt")), "3\r\n"}}));

    loadLevel(4);
    EXPECT_EQ(dir.read("save/a.txt.num"), "3\r\n");
    EXPECT_TRUE(G().app.keptWrites.levelMemories.empty());
    EXPECT_EQ(dialogs.boxes.size(), 2u) << lastText();
}

// A run directory so deep that "save\<collection file name>.num" is longer
// than a path may be, though the name itself would fit: the same single
// box, and a collection with a shorter name keeps its memory there.
TEST_F(ProgressTest, ALevelMemoryWhosePathIsTooLongIsToldOnceAndNeverKept) {
    // The run directory's path 3850 bytes long: a collection of the longest
    // name below fits in it (4091 bytes, a path holds 4095), its memory
    // "save/<name>.num" (4100) does not.
    std::string deep;
    while (dir.native().size() + 1 + deep.size() + 201 < 3850) deep += std::string(200, 'd') + "/";
    deep += std::string(3850 - dir.native().size() - 1 - deep.size(), 'e') + "/";
    const std::string longName = std::string(236, 'x') + ".txt";  // its memory file's name: 244 bytes
    dir.write(deep + "qv.txz", kDefaultCollection);
    dir.write(deep + "save/keep", "");
    dir.write(deep + "c.txt", corridors(3));
    dir.write(deep + longName, corridors(3));
    files::setRunDirNative(dir.native() + "/" + deep);
    start("storage=0\r\n");
    ASSERT_TRUE(openCollection(path(longName))) << lastText();
    loadLevel(2);
    loadLevel(3);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << lastText();
    EXPECT_EQ(dialogs.titles()[0], "关卡记忆未保存");
    EXPECT_NE(dialogs.texts()[0].find("原因：路径过长"), std::string::npos) << dialogs.texts()[0];
    EXPECT_EQ(dialogs.texts()[0].find("无法读取"), std::string::npos) << dialogs.texts()[0];
    EXPECT_TRUE(G().app.keptWrites.levelMemories.empty());
    openCollection(path(longName));
    EXPECT_EQ(G().app.currentLevel, 1);

    openCollection(path("c.txt"));
    loadLevel(3);
    EXPECT_EQ(dir.read(deep + "save/c.txt.num"), "3\r\n");
    EXPECT_EQ(dialogs.boxes.size(), 1u) << lastText();
}

// ---------------------------------------------------------------- save slots

class SaveSlotTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        dir.write("save/keep", "");
        start();
        dialogs.boxes.clear();
    }
    void pressShiftDigit(int digit, Qt::Key key, const char* text) {
        testing_support::pressKey(area, key, Qt::ShiftModifier, kScan1 + static_cast<unsigned>(digit - 1), text);
    }
};

TEST_F(SaveSlotTest, SavingWritesTheBoardAsStoredAndTheMovesUpToThePosition) {
    // Leading and trailing spaces stay; the title is not written.
    dir.write("c.txt", "  #######  \r\n  #@  $.#\r\n  #######\r\ntitle: t\r\n");
    openCollection(path("c.txt"));
    right(2);
    testing_support::pressKey(area, Qt::Key_Backspace);  // undone: not saved, still redoable
    ASSERT_EQ(G().play.committedMoveCount, 1);
    pressShiftDigit(1, Qt::Key_Exclam, "!");
    EXPECT_EQ(dir.read("save/file1.sav"), "  #######  \r\n  #@  $.#\r\n  #######\r\nmove=r\r\n");
    EXPECT_TRUE(dialogs.boxes.empty());

    // At the start of a level the move line is the key alone.
    loadLevel(1);
    clickMenuItem("保存当前进度为档案四");
    EXPECT_EQ(dir.read("save/file4.sav"), "  #######  \r\n  #@  $.#\r\n  #######\r\nmove=\r\n");
}

TEST_F(SaveSlotTest, ALevelOfAHundredAndOneLinesIsSavedWhole) {
    std::string level = "#####\r\n#@$.#\r\n";
    for (int i = 0; i < 98; ++i) level += "#   #\r\n";
    level += "#####\r\n";
    dir.write("tall.txt", level);
    ASSERT_TRUE(openCollection(path("tall.txt")));
    clickMenuItem("保存当前进度为档案二");
    EXPECT_EQ(dir.read("save/file2.sav"), level + "move=\r\n");
}

TEST_F(SaveSlotTest, SavingOverASlotAsksFirst) {
    dir.write("c.txt", corridors(2));
    openCollection(path("c.txt"));
    dir.write("save/file3.sav", "old");
    dialogs.answers = {ui::Answer::No};
    clickMenuItem("保存当前进度为档案三");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "发现存在进度三档案文件！\r\n是否覆盖该纪录？");
    EXPECT_EQ(dialogs.titles()[0], "操作确认");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Question);
    EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(dir.read("save/file3.sav"), "old");
    dialogs.answers = {ui::Answer::Yes};
    clickMenuItem("保存当前进度为档案三");
    EXPECT_EQ(dir.read("save/file3.sav"), "######\r\n#@ $.#\r\n######\r\nmove=\r\n");
}

TEST_F(SaveSlotTest, AFailedWriteSaysSoAndKeepsTheOldSlot) {
    dir.write("c.txt", corridors(1));
    openCollection(path("c.txt"));
    dir.write("save/file1.sav", "old");
    {
        const testing_support::FileSizeLimit full;  // a full disk
        clickMenuItem("保存当前进度为档案一");
    }
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.titles()[1], "操作失败");
    EXPECT_EQ(dialogs.boxes[1].icon, ui::Icon::Error);
    EXPECT_EQ(dir.read("save/file1.sav"), "old");
}

TEST_F(SaveSlotTest, LoadingOpensTheSlotsLevelAndReplaysItsLastMoveLineAfterFiveEmptyTicks) {
    dir.write("c.txt", corridors(4));
    openCollection(path("c.txt"));
    loadLevel(3);
    dir.write("save/file1.sav", "#######\r\n#@  $.#\r\n#######\r\nmove=r\r\ntitle: edited\r\nmove=rr\r\n");
    pressShiftDigit(4, Qt::Key_Dollar, "$");
    const auto& a = G().app;
    const auto& pb = G().playback;
    EXPECT_EQ(dir.read("save/进度一关卡.xsb"), "#######\r\n#@  $.#\r\n#######\r\ntitle: edited\r\n");
    EXPECT_EQ(a.collectionPath, slotLevelFilePath(1));
    EXPECT_EQ(a.levelCount, 1);
    EXPECT_EQ(a.levelTitle, "edited");
    ASSERT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(pb.playbackText, "move=rr");
    EXPECT_EQ(timerPeriod(), 100);
    // The ticks from here on are given by hand.
    timer::setPeriod(pb.playbackTimer, 0);
    ASSERT_EQ(pb.playbackPos, 1);
    for (int i = 0; i < 5; ++i) onPlaybackTimer();
    EXPECT_EQ(G().play.moveCount, 0);
    onPlaybackTimer();
    EXPECT_EQ(G().play.moveCount, 1);
    onPlaybackTimer();
    EXPECT_EQ(G().play.moveCount, 2);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(SaveSlotTest, SlotsThatCannotBeReplayedLeaveNoPlayback) {
    struct Case {
        const char* name;
        const char* slotFile;  // absent when nullptr
        std::string collection;
        std::vector<std::string> texts, titles;
        bool diskFull = false;  // the slot's level file cannot be written
    };
    const Case cases[] = {
        {"missing", nullptr, path("c.txt"), {"读取错误，没发现档案文件"}, {"无效档案"}},
        {"disk full", "#######\r\n#@  $.#\r\n#######\r\nmove=rr\r\n", path("c.txt"),
         {"进度档案的关卡文件无法写入，档案没有读取"}, {"操作失败"}, true},
        // A refused board: its message, the default collection, no moves on it.
        {"board refused", "#####\r\n# $.#\r\n#####\r\nmove=rr\r\n", path("qv.txz"), {"关卡未发现主角"}, {"错误关卡"}},
        {"no board at all", "move=rr\r\n", path("c.txt"), {"读取错误，档案文件中没有关卡"}, {"无效档案"}},
        {"empty file", "", path("c.txt"), {"读取错误，档案文件中没有关卡"}, {"无效档案"}},
        {"no move line", "#######\r\n#@  $.#\r\n#######\r\nMove=rr\r\n", slotLevelFilePath(5), {}, {}},
    };
    dir.write("c.txt", corridors(2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCollection(path("c.txt"));
        dialogs.boxes.clear();
        if (c.slotFile) dir.write("save/file5.sav", c.slotFile);
        std::optional<testing_support::FileSizeLimit> full;
        if (c.diskFull) full.emplace();
        clickMenuItem("读取保存进度五");
        full.reset();
        EXPECT_EQ(G().app.collectionPath, c.collection);
        EXPECT_EQ(G().app.playbackActive, 0);
        EXPECT_EQ(G().play.moveCount, 0);
        EXPECT_EQ(dialogs.texts(), c.texts);
        EXPECT_EQ(dialogs.titles(), c.titles);
        if (!c.texts.empty()) {
            EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        }
    }
}

TEST_F(SaveSlotTest, DeletingReportsOnlyWhatIsReallyGone) {
    dir.write("save/file1.sav", "x");
    dir.write("save/进度一关卡.xsb", "x");
    clickMenuItem("删除进度档案一");
    EXPECT_FALSE(dir.exists("save/file1.sav"));
    EXPECT_FALSE(dir.exists("save/进度一关卡.xsb"));
    clickMenuItem("删除进度档案二");  // nothing there: gone all the same
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"删除进度一档案完成", "删除进度二档案完成"}));
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"操作成功", "操作成功"}));
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);

    dialogs.boxes.clear();
    const char* numerals[] = {"一", "二", "三", "四", "五"};
    for (int s = 1; s <= 5; ++s) {
        dir.write("save/file" + std::to_string(s) + ".sav", "x");
        dir.write(std::string("save/进度") + numerals[s - 1] + "关卡.xsb", "x");
    }
    clickMenuItem("删除全部进度档案");
    for (int s = 1; s <= 5; ++s) {
        EXPECT_FALSE(dir.exists("save/file" + std::to_string(s) + ".sav")) << s;
        EXPECT_FALSE(dir.exists(std::string("save/进度") + numerals[s - 1] + "关卡.xsb")) << s;
    }
    EXPECT_TRUE(dir.exists("save/keep"));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"删除全部档案完成"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"操作提示"});
}

TEST_F(SaveSlotTest, WithoutTheSaveFolderSavingSaysWhyNothingWasWritten) {
    files::removeFile(path("save/keep"));
    ASSERT_TRUE(std::filesystem::remove(dir.native() + "/save"));
    dir.write("c.txt", corridors(1));
    openCollection(path("c.txt"));
    pressShiftDigit(2, Qt::Key_At, "@");
    EXPECT_FALSE(files::dirExists(path("save")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "没有找到存放档案的文件夹save，进度没有保存");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
}

}  // namespace
