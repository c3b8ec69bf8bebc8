/*
 * Checks how the levels and answers of a collection file become records of the solution database,
 * in three layers. The reading tests hand board and text lines to the parser; the plan tests run a
 * whole file through the planner, a callback answering for the database, and look at the rows and
 * counts that come back. The last tests boot the game, import the same collection into its real
 * database, and look at the boxes, the records and the level on screen.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "app/solution_records.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "records/collection_import.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;

namespace {

// One lane: the player walks one cell to the box and pushes it two cells to the goal, so rRR
// solves it in 3 moves, 2 of them pushes (upper case), written 3/2 in a record.
const std::vector<std::string> kBoard = {"#######", "#@ $ .#", "#######"};

ImportLevel read(const std::vector<std::string>& extra) { return readImportLevel(kBoard, extra); }

std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

// Two boards that differ in one byte, and the lane of kBoard.
const char* const kCollection =
    "#######\r\n#@ $ .#\r\n#######\r\ntitle: lane\r\nauthor: Ann\r\nauthor+:Bo\r\nsolution: r RR\r\n\r\n"
    "#######\r\n#@$  .#\r\n#######\r\ntitle: no answer\r\n\r\n"
    "#######\r\n#@ $ .#\r\n#######\r\nsolution:rRR\r\n";

// Answers as an empty database would, so a duplicate in a plan made with it can only come from an
// earlier level of the same file.
bool nothingStored(const std::string&) { return false; }

}  // namespace

TEST(CollectionImportReading, KeyAndSolutionLines) {
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        std::vector<std::string> solutions;
    };
    const std::vector<std::string> twelve = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= 12; ++i) v.push_back("solution:" + std::string(static_cast<std::size_t>(i), 'u'));
        return v;
    }();
    std::vector<std::string> firstTen;
    for (int i = 1; i <= 10; ++i) firstTen.push_back(std::string(static_cast<std::size_t>(i), 'u'));
    // Bare move lines join the answer being read until other text cuts in: uuLL, dR, an empty line
    // and rr give uuLLdRrr, while a comment between two of them makes two answers. The sixth empty
    // line in a row stops the reading, and an answer below it is lost.
    const Case cases[] = {
        {"bare LURD lines in a row are one solution", {"uuLL", "dR", "", "rr"}, {"uuLLdRrr"}},
        {"a line without a colon ends a run", {"solution:uuLLdR", "a comment", "rrUU"}, {"uuLLdR", "rrUU"}},
        {"LURD lines right after a key line continue its answer", {"solution:uuLL", "dR"}, {"uuLLdR"}},
        {"an empty key takes the LURD lines below it", {"Solution:", "uuLL", "dR"}, {"uuLLdR"}},
        {"an empty key alone is no answer", {"solution:", "title:x"}, {}},
        {"a long key starting with solution", {"Solution (moves 6, pushes 3):uuLLdR"}, {"uuLLdR"}},
        {"a short key that is not solution:", {"solutions:uuLLdR"}, {}},
        {"twelve solutions keep the first ten", twelve, firstTen},
        {"five empty lines do not end the walk", {"", "", "", "", "", "solution:rr"}, {"rr"}},
        {"six empty lines end it", {"", "", "", "", "", "", "solution:rr"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.extra).solutions, c.solutions);
    }
}

TEST(CollectionImportReading, BoardTitleAuthorsAndSize) {
    // The rows are 4, 5 and 5 cells wide, so the 5 columns expected below are the widest row's,
    // not the first's.
    const ImportLevel a = readImportLevel(std::vector<std::string>{"####", "#@$.#", "#####", "", "#"},
                                          std::vector<std::string>{"Title:   abc", "author: Ann", "AUTHOR+: Bo"});
    EXPECT_EQ(a.boardText, "####\r\n#@$.#\r\n#####\r\n") << "the first empty entry ends the board";
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.cols, 5);
    EXPECT_EQ(a.title, "abc");
    EXPECT_EQ(a.author, " Ann") << "author values keep their spaces";
    EXPECT_EQ(a.adapter, " Bo");
    EXPECT_EQ(read({"TITLE:abc", "title:last"}).title, "last") << "the last line wins";
}

TEST(CollectionImportReading, OnlyMoveLettersCountAndBlanksAreDropped) {
    struct Case {
        const char* in;
        const char* moves;
    };
    // Blanks are dropped, but one other character voids the whole text: uuLLdR! gives nothing, not
    // uuLLdR. The byte pair A1 A1 goes as a blank does, while an A1 that ends another two-byte
    // character does not.
    const Case cases[] = {
        {" uuLLdR", "uuLLdR"}, {"uu LL\tdR ", "uuLLdR"}, {"uu\xA1\xA1LLdR", "uuLLdR"}, {"uuLLdR!", ""},
        {"1234", ""},          {"uu\xB0\xA1", ""},       {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(importableMoves(c.in), c.moves) << c.in;
}

TEST(CollectionImportPlan, ThreeLevelsOneAddedOneWithoutAnswerOneTwice) {
    // The first board is added, the second has no answer and is rejected, and the third is the
    // first again, a duplicate although it brings an answer of its own. The date is passed in, so
    // the row does not depend on the day.
    const ImportPlan plan = planCollectionImport(kCollection, nothingStored, "2026年1月2日");
    EXPECT_EQ(u8(importSummaryText(plan.summary)),
              "此关卡集共有3个关卡\r\n其中成功导入答案关卡1个\r\n文件中不符合条件导入关卡1个\r\n文件中发现重复关卡1个");
    ASSERT_EQ(plan.rows.size(), 1u);
    const SolutionRow& r = plan.rows[0];
    const std::string board = "#######\r\n#@ $ .#\r\n#######\r\n";
    // In the order of the record's columns. The answer "r RR" has lost its blank and gives 3/2 for
    // best moves and best pushes alike; 3 and 7 are the board's rows and columns.
    const std::vector<std::string> expected = {recordKey(board), board, "3/2", "3/2", "", "", "rRR", " Ann", "Bo",
                                               "lane", "3", "7", "2026年1月2日"};
    EXPECT_EQ(std::vector<std::string>(r.fields.begin(), r.fields.end()), expected);
}

TEST(CollectionImportPlan, WhatDecidesTheCounts) {
    struct Case {
        const char* what;
        std::string file;
        bool stored;
        int added, rejected, duplicates;
        const char* counts;
    };
    const std::string level = "#######\r\n#@ $ .#\r\n#######\r\n";
    // Counts come from the letters alone: uuLLdR cannot be walked in this lane, yet it is added as
    // 6 moves, 3 of them pushes. Its leading blank, taken for a move and, not being lower case,
    // for a push too, would make that 7/4. Being stored outweighs lacking an answer, which would
    // otherwise reject the level.
    const Case cases[] = {
        {"blanks do not count: 6/3, not 7/4", level + "solution: uuLLdR\r\n", false, 1, 0, 0, "6/3"},
        {"a solution with other characters does not fit", level + "solution: uuLLdR (best)\r\n", false, 0, 1, 0, ""},
        {"a stored board stays as it is", level + "solution:r\r\n", true, 0, 0, 1, ""},
        {"a stored board without an answer is a duplicate too", level, true, 0, 0, 1, ""},
        {"the first solution is the row's", level + "solution:rRR\r\nsolution:r\r\n", false, 1, 0, 0, "3/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportPlan plan = planCollectionImport(c.file, [&](const std::string&) { return c.stored; }, "");
        EXPECT_EQ(plan.summary.levels, 1);
        EXPECT_EQ(plan.summary.added, c.added);
        EXPECT_EQ(plan.summary.rejected, c.rejected);
        EXPECT_EQ(plan.summary.duplicates, c.duplicates);
        if (c.added) {
            EXPECT_EQ(plan.rows[0][recBestMoves], c.counts);
        }
    }
}

// A board larger than a level may be, taller or wider, is refused with the
// reason the summary gives; one of 101 x 101 is stored.
TEST(CollectionImportPlan, ABoardLargerThanALevelMayBeDoesNotFit) {
    struct Case {
        const char* what;
        std::size_t rows, cols;
        bool fits;
    };
    const Case cases[] = {
        {"102 rows", 102, 1, false},
        {"a line of 102 cells", 3, 102, false},
        {"a line of 100,000 cells", 99, 100'000, false},
        {"101 rows of 101 cells", 101, 101, true},
    };
    for (const Case& c : cases) {
        std::string file;
        // Only the second line has the full width, the others a single #, so the 101 x 101 board
        // is one line of 101 cells among 100 short ones.
        for (std::size_t i = 0; i < c.rows; ++i) file += std::string(i == 1 ? c.cols : 1, '#') + "\r\n";
        // With an answer present, only the size is left as a reason to refuse the board.
        file += "solution:r\r\n";
        const ImportPlan plan = planCollectionImport(file, nothingStored, "");
        EXPECT_EQ(plan.summary.rejected, c.fits ? 0 : 1) << c.what;
        EXPECT_EQ(plan.rows.size(), c.fits ? 1u : 0u) << c.what;
        if (!c.fits) {
            EXPECT_NE(importSummaryText(plan.summary).find(gbk("文件中不符合条件导入关卡1个")), std::string::npos);
        }
    }
}

namespace {

class CollectionImport : public GameTest {
protected:
    // The boot must come before the check of the database, and the file must be written before it
    // is opened. A failed assertion here keeps the test's body from running.
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_EQ(G().app.recordsDbOpen, 1);
        dir.write("test.xsb", kCollection);
        ASSERT_TRUE(openCollection(dir.gamePath("test.xsb")));
    }
    recstore::RecordStore& db() { return *G().app.recordsDb; }
    std::string statusText() {
        const auto& d = G().display;
        return u8(anim::objectInfo(d.sideMenuBox, d.statusTextObject).text);
    }
    QWidget* area = nullptr;
};

}  // namespace

TEST_F(CollectionImport, TheMenuItemImportsReportsAndReopensTheCollection) {
    testing_support::pressKey(area, Qt::Key_Right);  // progress the reopen forgets
    const int before = db().recordCount();
    testing_support::triggerMenuItem("当前集导入Pellow手数据库");

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0],
              "此关卡集共有3个关卡\r\n其中成功导入答案关卡1个\r\n文件中不符合条件导入关卡1个\r\n文件中发现重复关卡1个");
    EXPECT_EQ(dialogs.titles()[0], "导入信息");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
    ASSERT_EQ(db().recordCount(), before + 1);
    // Records count from 1 and a new one goes to the end, so its number is the new count.
    const int r = before + 1;
    EXPECT_EQ(db().readText(r, recKey), recordKey("#######\r\n#@ $ .#\r\n#######\r\n"));
    EXPECT_EQ(db().readText(r, recBestMoves), "3/2");
    EXPECT_EQ(db().readText(r, recBestPushes), "3/2");
    EXPECT_EQ(db().readText(r, recFirstLurd), "rRR");
    EXPECT_EQ(db().readText(r, recSource), "lane");
    EXPECT_EQ(db().readText(r, recDate), recordDateText());

    // The collection is open again at its first level, which now has a record.
    EXPECT_EQ(G().app.currentLevel, 1);
    // The key pressed before the import had made one move; 0 shows that the level was loaded
    // afresh.
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(G().app.levelRecordFound, 1);
    EXPECT_NE(statusText().find("最佳移动：3/2\r\n最佳推动：3/2"), std::string::npos) << statusText();

    // A second import finds both copies of the board stored.
    dialogs.boxes.clear();
    testing_support::triggerMenuItem("当前集导入Pellow手数据库");
    EXPECT_EQ(dialogs.texts().at(0),
              "此关卡集共有3个关卡\r\n其中成功导入答案关卡0个\r\n文件中不符合条件导入关卡1个\r\n文件中发现重复关卡2个");
    EXPECT_EQ(db().recordCount(), before + 1);
}

TEST_F(CollectionImport, TheImportedAnswerPlaysFromTheRecord) {
    testing_support::triggerMenuItem("当前集导入Pellow手数据库");
    dialogs.boxes.clear();
    // Only the first answer is known: the best-moves and best-pushes answers
    // are written when a solve improves on it, as after a first solve.
    for (const char* item : {"最佳移动答案播放_Alt+2键", "最佳推动答案播放_Alt+3键"})
        testing_support::triggerMenuItem(item);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"没有最佳移动答案，请使用原始答案播放！",
                                                          "没有最佳推动答案，请使用原始答案播放！"}));
    dialogs.boxes.clear();
    // Queued before the playback starts, because its last push solves the level and the question
    // that follows takes its answer from here.
    dialogs.answers.push_back(ui::Answer::No);  // no next level
    testing_support::triggerMenuItem("原始答案播放_Alt+1键");
    EXPECT_EQ(G().playback.playbackText, "rRR");
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().play.moveCount, 3);
    EXPECT_EQ(G().play.pushCount, 2);
}

TEST_F(CollectionImport, RefusedInAPlaybackInReverseModeAndWithoutTheDatabase) {
    struct Case {
        const char* what;
        void (*set)();
        const char* text;
    };
    // Each case changes one flag and nothing else. The last clears only the mark that the database
    // is open, so the records can still be counted afterwards.
    const Case cases[] = {
        {"playback", [] { G().app.playbackActive = 1; }, "正在播放答案，请停止播放后再导入"},
        {"reverse mode", [] { G().app.reverseMode = 1; }, "此功能在逆推状态下被限制"},
        {"no database", [] { G().app.recordsDbOpen = 0; }, "Pellow手数据库没有打开，无法导入答案"},
    };
    const int before = db().recordCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.boxes.clear();
        // Moved before the state is set, in ordinary play: a reload by the refused command would
        // show as a move count of 0 instead of 1.
        testing_support::pressKey(area, Qt::Key_Right);
        c.set();
        cmdImportCollectionToDb();
        G().app.playbackActive = 0;
        G().app.reverseMode = 0;
        G().app.recordsDbOpen = 1;
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.texts()[0], c.text);
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(db().recordCount(), before);
        EXPECT_EQ(G().play.moveCount, 1) << "the board was not reloaded";
        // The next case needs a fresh board, where its Right counts as move 1 again; from the old
        // position it would be move 2.
        G().play.moveCount = 0;
        loadLevel(1);
    }
}
