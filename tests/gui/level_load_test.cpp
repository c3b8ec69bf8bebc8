/*
 * Boots a game in a test directory, loads levels through loadLevel and openCollection, and
 * compares the global state, caption, message boxes and files left behind with the expected ones.
 * The tests built on LevelLoadTest write their input files, boot and then read G(); files written
 * before the boot shape the start, later ones only the loads that follow. Message boxes collect in
 * dialogs.boxes, so a test that counts them needs the list emptied first. Where a level is
 * refused, the expected result is usually that qv.txz, the default collection, has taken over.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "app/solution_records.h"
#include "display/layout.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "playback/playback_state.h"
#include "root/globals.h"
#include "support/game_fixture.h"

using testing_support::GameTest;

namespace {

// Two valid levels, a header line first, the way a collection file starts.
const std::string kDefaultCollection =
    "Tovik Sokoban http://example\r\n"
    "#####\r\n"
    "#@$.#\r\n"
    "#####\r\n"
    "Title: first\r\n"
    "Author: me\r\n"
    "\r\n"
    "######\r\n"
    "#@$ .#\r\n"
    "# $ .#\r\n"
    "######\r\n"
    "Title: second\r\n"
    "Time: 1999\r\n";

// Has no title and no blank line at its end. Copies therefore need a separator: an extra "\n"
// makes a blank line, and a title line after each copy works too.
const std::string kGood = "#####\n#@$.#\n#####\n";

// Caption and level texts are held in GBK while the literals here are UTF-8, so they must be
// converted before a comparison.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

// Cuts first and converts afterwards, because baseCaption.size() counts GBK bytes; on converted
// text the cut would fall in the wrong place. A caption shorter than baseCaption makes substr
// throw.
std::string captionTail() {
    const std::string c = ui::caption(G().mainWindow);
    return u8(c.substr(G().app.baseCaption.size()));
}

class LevelLoadTest : public GameTest {
protected:
    // The collection has to exist before boot() because the start loads it. Clearing the boxes
    // afterwards leaves only the messages that the test itself causes.
    void bootWithDefault() {
        dir.write("qv.txz", kDefaultCollection);
        boot();
        dialogs.boxes.clear();
    }
    std::string path(const std::string& nameUtf8) const { return dir.gamePath(nameUtf8); }
    bool sawMessage(const std::string& textUtf8) const {
        auto t = dialogs.texts();
        return std::find(t.begin(), t.end(), textUtf8) != t.end();
    }
};

}  // namespace

TEST_F(LevelLoadTest, StartShowsTheDefaultCollectionsFirstLevel) {
    bootWithDefault();
    const auto& a = G().app;
    EXPECT_EQ(captionTail(), " □总2关 □当前第1关");
    EXPECT_EQ(a.collectionPath, files::runDir() + "\\qv.txz");
    EXPECT_EQ(a.collectionReopenPath, a.collectionPath);
    EXPECT_EQ(a.collectionFileName, "qv.txz");
    EXPECT_EQ(a.levelCount, 2);
    EXPECT_EQ(a.currentLevel, 1);
    ASSERT_EQ(a.boardRows, 3);
    ASSERT_EQ(a.boardCols, 5);
    // The cell codes of "#@$.#": wall 6, player 1, box 2, goal 3, wall 6. Board rows and columns
    // count from 1, hence the c - 1 into this array.
    const int row2[] = {6, 1, 2, 3, 6};
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(a.board(2, c), row2[c - 1]) << c;
    EXPECT_EQ(a.playerRow, 2);
    EXPECT_EQ(a.playerCol, 2);
    EXPECT_EQ(a.boxCount, 1);
    EXPECT_EQ(a.goalCount, 1);
    EXPECT_EQ(a.levelTitle, "first");
    // The author keeps the space after the colon, while the title above comes without it. The time
    // line behaves like the author.
    EXPECT_EQ(a.levelAuthor, " me");
    EXPECT_EQ(boardText(1), "#####\r\n#@$.#\r\n#####\r\n");
    EXPECT_EQ(u8(a.recordStatusText).find("★箱子文件无解") != std::string::npos, true);
    // The two lookups must mirror each other: cell to box number here, box number to cell on the
    // next line.
    EXPECT_EQ(G().app.board.boxNumberAt(2, 3), 1);
    EXPECT_EQ(G().app.board.boxCell(1), (core::Cell{2, 3}));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LevelLoadTest, MissingCollectionIsReportedAndChangesNothing) {
    bootWithDefault();
    openCollection(path("nothere.txt"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "很抱歉，我找不到关卡\r\n请更新程序，或与作者联系");
    EXPECT_EQ(dialogs.titles()[0], "打开关卡文件失败");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(G().app.levelCount, 2);
    EXPECT_EQ(G().app.collectionPath, files::runDir() + "\\qv.txz");
    EXPECT_TRUE(levelOnBoard());
}

// Uses plain TEST, so nothing is booted and the globals are created and freed by hand. With no
// collection open, loadLevel(1) must leave currentLevel at 0.
TEST(LevelLoadWithoutCollection, LoadsNothingAndIndexesNothing) {
    initGlobals();
    loadLevel(1);
    EXPECT_FALSE(levelOnBoard());
    EXPECT_EQ(G().app.currentLevel, 0);
    freeGlobals();
}

TEST_F(LevelLoadTest, FirstLoadSwitchesToLevelFitsWindowWhenTheSettingsAskForIt) {
    dir.write("qvtxz.ski", "adaptwindows=1\r\n");
    bootWithDefault();
    // The start has already done the first load: the setting is back to 0 and its effect now lives
    // in levelFitsWindow. The second load must not undo that.
    EXPECT_EQ(G().app.settingAdaptWindows, 0);
    EXPECT_EQ(G().display.levelFitsWindow, 1);
    loadLevel(2);
    EXPECT_EQ(G().display.levelFitsWindow, 1);
}

TEST_F(LevelLoadTest, RejectedLevelsFallBackToTheDefaultCollection) {
    std::string tall;
    for (int i = 0; i < 102; ++i) tall += "#@$.#\n";
    struct Case {
        const char* name;
        std::string level;
        const char* message;
        const char* title;
    };
    // In "reachable gap" the player at (2,2) can get to the open cell (2,5) only through the box
    // at (2,3), so boxes do not stop the closure check. In "player on the rim" the player stands
    // in row 1, column 1, with no wall around.
    const Case cases[] = {
        {"no box", "#####\n#@ .#\n#####\n", "错误的关卡数据发生在【a.txt】关卡文件第3关", "请检查关卡数据"},
        {"no player", "#####\n# $.#\n#####\n", "关卡未发现主角", "错误关卡"},
        {"reachable gap", "#####\n#@$. \n#####\n", "关卡未封闭", "错误关卡"},
        {"player on the rim", "@$.#\n####\n", "关卡未封闭", "错误关卡"},
        {"102 board lines", tall, "错误的关卡数据发生在【a.txt】关卡文件第3关", "请检查关卡数据"},
    };
    bootWithDefault();
    for (const auto& c : cases) {
        dialogs.boxes.clear();
        // The added "\n" leaves a blank line after each good level, which makes c.level the third
        // one, the number that the message quotes.
        dir.write("a.txt", kGood + "\n" + kGood + "\n" + c.level);
        dir.write("save/a.txt.num", "3\r\n");
        openCollection(path("a.txt"));
        // Shows that opening a.txt was accepted and did not already fall back, so the single
        // message counted below comes from loadLevel(3).
        ASSERT_EQ(G().app.collectionFileName, "a.txt") << c.name;
        loadLevel(3);
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.texts()[0], c.message) << c.name;
        EXPECT_EQ(dialogs.titles()[0], c.title) << c.name;
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error) << c.name;
        // The default collection took its place, and no memory of level 3 stays.
        EXPECT_EQ(G().app.collectionPath, files::runDir() + "\\qv.txz") << c.name;
        EXPECT_EQ(captionTail(), " □总2关 □当前第1关") << c.name;
        EXPECT_TRUE(levelOnBoard()) << c.name;
        EXPECT_FALSE(dir.exists("save/a.txt.num")) << c.name;
    }
}

TEST_F(LevelLoadTest, ALongReadMeAfterALevelIsDroppedAndTheLevelPlays) {
    bootWithDefault();
    std::string chatty = kGood + "Title: chatty\n";
    for (int i = 0; i < 3000; ++i) chatty += "note " + std::to_string(i) + "\n";
    dir.write("b.txt", chatty);
    openCollection(path("b.txt"));
    EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : dialogs.texts()[0]);
    EXPECT_EQ(G().app.collectionPath, files::runDir() + "\\b.txt");
    EXPECT_TRUE(levelOnBoard());
    EXPECT_EQ(G().app.levelTitle, "chatty");
    // Of the 3000 note lines only 1000 are kept, and the surplus must not cost the player the
    // level.
    EXPECT_EQ(G().app.levelExtraLines.lines(1).size(), 1000u);
}

TEST_F(LevelLoadTest, ABoardWiderThanAHundredAndOneColumnsIsRefused) {
    bootWithDefault();
    // 101 columns are a board; 102, or 3000, are not.
    for (const int width : {101, 102, 3000}) {
        dialogs.boxes.clear();
        const std::string wall(static_cast<std::size_t>(width), '#');
        // Four characters, width - 5 spaces and the closing wall add up to width: for 101 that is
        // 4 + 96 + 1.
        const std::string inside = "#@$." + std::string(static_cast<std::size_t>(width - 5), ' ') + "#";
        dir.write("wide.txt", wall + "\n" + inside + "\n" + wall + "\n");
        openCollection(path("wide.txt"));
        if (width <= 101) {
            EXPECT_TRUE(dialogs.boxes.empty()) << width;
            EXPECT_EQ(G().app.boardCols, width);
        } else {
            ASSERT_EQ(dialogs.boxes.size(), 1u) << width;
            EXPECT_EQ(dialogs.texts()[0], "错误的关卡数据发生在【wide.txt】关卡文件第1关") << width;
            EXPECT_EQ(G().app.collectionPath, files::runDir() + "\\qv.txz") << width;
        }
    }
}

TEST_F(LevelLoadTest, ABadDefaultCollectionEndsWithAnEmptyBoard) {
    dir.write("qv.txz", "#####\n# $.#\n#####\n");
    // Calls boot() directly, since bootWithDefault would overwrite the bad qv.txz and clear the
    // messages counted below.
    boot();
    // The first refusal opens the default collection once; its refusal ends it.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.texts()[0], "关卡未发现主角");
    EXPECT_EQ(dialogs.texts()[1], "关卡未发现主角");
    EXPECT_FALSE(levelOnBoard());
    EXPECT_EQ(G().app.boardRows, 0);
    EXPECT_EQ(G().app.collectionPath, "");
}

TEST_F(LevelLoadTest, CollectionPathFollowsOnlyALoadedLevel) {
    bootWithDefault();
    const std::string before = G().app.collectionPath;

    // A file without any level: the player is told with the file's real
    // path, and everything stays.
    dir.write("empty.txt", "just words\r\n\r\n");
    // Returns false because no level was found, and the collection opened earlier stays in use.
    EXPECT_FALSE(openCollection(path("empty.txt")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "文件中没有发现关卡，原来的关卡集没有改变：\r\n" + dir.native() + "/empty.txt");
    EXPECT_EQ(dialogs.titles()[0], "打开关卡文件失败");
    EXPECT_EQ(G().app.collectionPath, before);
    EXPECT_EQ(G().app.levelCount, 2);
    EXPECT_TRUE(levelOnBoard());
    dialogs.boxes.clear();

    // A file whose level is refused while the default collection is gone.
    files::removeFile(path("qv.txz"));
    dir.write("bad.txt", "#####\n# $.#\n#####\n");
    openCollection(path("bad.txt"));
    // The first message refuses the level in bad.txt; the second comes from the fallback, which no
    // longer finds qv.txz.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.texts()[1], "很抱歉，我找不到关卡\r\n请更新程序，或与作者联系");
    EXPECT_FALSE(levelOnBoard());
    EXPECT_NE(G().app.collectionPath, path("bad.txt"));
}

TEST_F(LevelLoadTest, PlayerIsTheLastPlayerCharacter) {
    bootWithDefault();
    // Reading row by row, the last player is the "@" at (3,5). The "+" at (2,5) is a player on a
    // goal, code 4, and counts as a goal: with (2,4) and (3,3) that makes 3 goals against 2 boxes.
    // The level still loads, but the caption reports a flaw.
    dir.write("two.txt", "######\n#@$.+#\n#$. @#\n######\n");
    openCollection(path("two.txt"));
    const auto& a = G().app;
    EXPECT_EQ(a.playerRow, 3);
    EXPECT_EQ(a.playerCol, 5);
    EXPECT_EQ(a.board(2, 2), 1);  // the other keeps its code
    EXPECT_EQ(a.board(2, 5), 4);
    EXPECT_EQ(a.boxCount, 2);
    EXPECT_EQ(a.goalCount, 3);
    EXPECT_EQ(captionTail(), " □ 关卡存在设计异常,请按F2键查看");
}

TEST_F(LevelLoadTest, ClosureFollowsWhatThePlayerReaches) {
    bootWithDefault();
    // Leading spaces are cells outside; a closed chamber with a box and a gap
    // the player cannot reach still load.
    dir.write("c.txt",
              "  #####\n"
              "  #@$.#\n"
              "#######\n"
              "#$.#   \n"
              "####   \n");
    // The player at (2,4) reaches the box at (2,5), so both cells are inside. The box at (4,2) is
    // walled off and lies outside, yet it is still counted and gets number 2.
    openCollection(path("c.txt"));
    ASSERT_TRUE(dialogs.boxes.empty());
    const auto& a = G().app;
    EXPECT_EQ(a.boardCols, 7);
    EXPECT_EQ(a.board(1, 1), 0);
    EXPECT_FALSE(a.board.inside(1, 1));
    EXPECT_TRUE(a.board.inside(2, 4));
    EXPECT_TRUE(a.board.inside(2, 5));
    EXPECT_FALSE(a.board.inside(4, 2));  // the box in the closed chamber
    EXPECT_EQ(a.board(4, 2), 2);
    EXPECT_EQ(a.boxCount, 2);
    EXPECT_EQ(a.board.boxCell(2), (core::Cell{4, 2}));
}

TEST_F(LevelLoadTest, LevelNumbersOutsideTheCollectionLoadLevelOne) {
    bootWithDefault();
    for (int n : {-3, 3, 99}) {
        // Starting from level 2 proves that the next call really loads level 1. With two levels, 3
        // is the first number past the end.
        loadLevel(2);
        loadLevel(n);
        EXPECT_EQ(G().app.currentLevel, 1) << n;
        EXPECT_EQ(G().app.levelTitle, "first") << n;
    }
}

TEST_F(LevelLoadTest, LevelZeroOnlyLeavesReverseMode) {
    bootWithDefault();
    loadLevel(2);
    G().app.reverseMode = 1;
    ui::setCaption(G().mainWindow, G().app.baseCaption + "reverse");
    // Zero is no ordinary out-of-range number: it resets the mode and the caption but loads
    // nothing, so the four rows of level 2 stay.
    loadLevel(0);
    EXPECT_EQ(G().app.reverseMode, 0);
    EXPECT_EQ(ui::caption(G().mainWindow), G().app.baseCaption);
    EXPECT_EQ(G().app.currentLevel, 2);
    EXPECT_EQ(G().app.boardRows, 4);
}

TEST_F(LevelLoadTest, KeyLinesAndPlayStateBelongToTheNewLevel) {
    bootWithDefault();
    auto& p = G().play;
    // Nonzero leftovers from a pretended game, so that the zeros checked below can only come from
    // the load.
    p.moveCount = p.pushCount = p.committedMoveCount = p.committedPushCount = p.redoLimit = 7;
    p.moveHistory = "rrrrrrrrr";
    G().app.levelSolved = 1;
    loadLevel(2);
    const auto& a = G().app;
    EXPECT_EQ(a.levelTitle, "second");
    EXPECT_EQ(a.levelAuthor, "");
    EXPECT_EQ(a.levelTime, " 1999");
    EXPECT_EQ(captionTail(), " □总2关 □当前第2关");
    EXPECT_EQ(p.moveCount + p.pushCount + p.committedMoveCount + p.committedPushCount + p.redoLimit, 0);
    EXPECT_EQ(p.moveHistory, "");
    EXPECT_EQ(G().app.levelSolved, 0);
    EXPECT_EQ(p.playerFacing, 1);
    EXPECT_EQ(a.pathGrid.dim1(), 4);
    EXPECT_EQ(a.pathGrid.dim2(), 6);
    EXPECT_EQ(a.pathGrid.dim3(), 2);
    // Level 1 has no time line, so the value from level 2 must be cleared and not carried over.
    loadLevel(1);
    EXPECT_EQ(a.levelTime, "");
}

TEST_F(LevelLoadTest, LevelMemoryChoosesTheFirstLevel) {
    std::string five;
    for (int i = 0; i < 9; ++i) five += kGood + "title: level " + std::to_string(i + 1) + "\n";
    struct Case {
        const char* name;
        const char* file;
        const char* memory;
        int storage;
        int level;
        const char* title;
    };
    // The file holds nine levels, so 7 is valid and 99 is stale. A fraction is cut, 7.9 giving 7,
    // and unusable numbers lead to level 1. The memory is ignored while settingStorage is 1, and
    // also for 剪辑板.xsb. A remembered level shows a notice in place of its title.
    const Case cases[] = {
        {"remembered", "m.txt", "7\r\n", 0, 7, "关卡集中的记忆保存第7关"},
        {"fraction", "m.txt", "7.9", 0, 7, "关卡集中的记忆保存第7关"},
        {"storage on", "m.txt", "7\r\n", 1, 1, "level 1"},
        {"zero", "m.txt", "0", 0, 1, "level 1"},
        {"stale", "m.txt", "99", 0, 1, "level 1"},
        {"no number", "m.txt", "abc", 0, 1, "level 1"},
        {"clipboard", "剪辑板.xsb", "7", 0, 1, "level 1"},
    };
    bootWithDefault();
    for (const auto& c : cases) {
        G().app.settingStorage = c.storage;
        dir.write(c.file, five);
        dir.write(std::string("save/") + c.file + ".num", c.memory);
        openCollection(path(c.file));
        EXPECT_EQ(G().app.currentLevel, c.level) << c.name;
        EXPECT_EQ(u8(G().app.levelTitle), c.title) << c.name;
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LevelLoadTest, ResumeFileStaysForTheFirstLoadOnly) {
    dir.write("qvtxz.ski", "storage=0\r\n");  // not resumed at start: left to the loads
    dir.write("ing.sav", "x");
    bootWithDefault();
    // The boot used up the first load, which spares the file; loadLevel(2) is the second and
    // deletes it.
    EXPECT_TRUE(dir.exists("ing.sav"));
    loadLevel(2);
    EXPECT_FALSE(dir.exists("ing.sav"));
}

TEST_F(LevelLoadTest, ReplayReloadKeepsPlaybackAndResumeFile) {
    bootWithDefault();
    // Written after the boot, so the exemption for the first load is already spent and only
    // replayReloadRequested can keep the file.
    dir.write("ing.sav", "x");
    auto& pb = G().playback;
    G().app.playbackActive = 1;
    G().app.playbackPaused = 1;
    pb.replayReloadRequested = 1;  // as the starter of a stored solution asks
    G().play.moveCount = 5;
    loadLevel(1);
    EXPECT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(G().app.playbackPaused, 0);
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_TRUE(dir.exists("ing.sav"));
    // A load nobody asked to keep the playback for stops it.
    pb.replayReloadRequested = 0;
    loadLevel(1);
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(LevelLoadTest, OpeningAnotherCollectionStopsAPlayback) {
    bootWithDefault();
    dir.write("ing.sav", "x");
    dir.write("b.txt", kGood);
    G().app.playbackActive = 1;
    openCollection(path("b.txt"));
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(G().app.collectionPath, path("b.txt"));
    // An ordinary load, not a replay reload: the resume rule ran.
    EXPECT_FALSE(dir.exists("ing.sav"));
}

TEST_F(LevelLoadTest, OpenFileMenuItemOpensTheChosenFile) {
    bootWithDefault();
    dir.write("xsb/pick.xsb", kGood + "\n" + kGood + "\n" + kGood);
    // Menu texts may carry "&" shortcut markers, which are stripped from a copy before comparing.
    QAction* item = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QAction* a : w->findChildren<QAction*>())
            if (a->text().remove('&') == QString::fromUtf8("打开磁盘XSB关卡集文件")) item = a;
    ASSERT_NE(item, nullptr);

    item->trigger();  // cancelled: nothing happens
    EXPECT_EQ(G().app.levelCount, 2);

    dialogs.fileChoices.push_back(path("xsb/pick.xsb"));
    item->trigger();
    EXPECT_EQ(G().app.levelCount, 3);
    EXPECT_EQ(G().app.collectionPath, path("xsb/pick.xsb"));
    EXPECT_EQ(captionTail(), " □总3关 □当前第1关");
}

TEST_F(LevelLoadTest, WindowFitsLevelCentresTheWindowOnTheScreen) {
    bootWithDefault();
    ASSERT_EQ(G().display.levelFitsWindow, 0);
    const ui::WindowId w = G().mainWindow;
    // Moves the window away from the centre first, so that its final position must come from the
    // load.
    ui::moveWindow(w, 0, 0);
    loadLevel(2);
    // Computed after the load, because the centre depends on the window size at that moment.
    const WindowPosition p = centredWindowPosition(ui::screenFreeArea(), ui::windowWidth(w), ui::windowHeight(w));
    EXPECT_GT(p.left, 0);
    EXPECT_EQ(ui::windowLeft(w), p.left);
    EXPECT_EQ(ui::windowTop(w), p.top);
}
