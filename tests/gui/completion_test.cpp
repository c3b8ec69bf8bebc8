/*
 * Plays tiny levels to a solve and checks what the game then says, records and saves. A test puts
 * a level on the board, then either presses an arrow key or edits the board and calls the
 * completion check directly. The outcome is read back from the dialogs the fixture captured, the
 * record store, the global state and the resume file ing.sav. Levels are written as rows joined by
 * "/", and the one-push level gives "R" in the history and "1/1" as its counts.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "app/globals.h"
#include "app/progress.h"
#include "app/solution_records.h"
#include "play/completion.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "play/play_state.h"
#include "support/board_setup.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;

namespace {

class CompletionTest : public GameTest {
protected:
    // The base set-up must run before the boot. A failed assertion here keeps the test body from
    // running, so the tests use `area` and `db()` unchecked.
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(G().app.recordsDbOpen, 1);
    }
    void putLevel(const std::string& rows, int number = 1, int count = 1) {
        testing_support::putLevel(rows, number, count);
    }
    recstore::RecordStore& db() { return *G().app.recordsDb; }
    QWidget* area = nullptr;
};

TEST_F(CompletionTest, FirstSolveWritesTheRowAndTheResumeFile) {
    // One step right pushes the box onto the goal: 1 move, 1 push, 3 rows, 5 columns. With a level
    // count of 1 this is also the last level, hence the second box.
    putLevel("#####/#@$.#/#####");
    testing_support::pressKey(area, Qt::Key_Right);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.texts()[0], "Pellow手记录更新为　　1/1");
    EXPECT_EQ(dialogs.titles()[0], "恭喜你第一个破解该关卡");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
    EXPECT_EQ(dialogs.texts()[1], "此关卡是本关卡最后一关");
    EXPECT_EQ(dialogs.boxes[1].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(G().app.levelSolved, 1);
    ASSERT_EQ(db().recordCount(), 1);
    EXPECT_EQ(db().readText(1, recKey), G().app.levelRecordKey);
    EXPECT_EQ(db().readText(1, recBestMoves), "1/1");
    EXPECT_EQ(db().readText(1, recBestPushes), "1/1");
    EXPECT_EQ(db().readBytes(1, recFirstLurd), "R");
    EXPECT_EQ(db().readText(1, recRows), "3");
    EXPECT_EQ(db().readText(1, recCols), "5");
    EXPECT_EQ(db().readText(1, recDate), recordDateText());
    // The status text is held in GBK, so it is converted before the comparison with a UTF-8
    // literal.
    EXPECT_EQ(cp::gbkToUtf8(G().app.recordStatusText), "Pellow手有解★箱子文件无解");
    EXPECT_EQ(dir.read("ing.sav"), G().app.collectionPath + "\r\n1\r\nR\r\n");
}

TEST_F(CompletionTest, ImprovementsFollowTheirOwnCounts) {
    struct Case {
        int moves, pushes;
        const char* title;  // "" when nothing improves
        const char* col3;
        const char* col4;
    };
    // Each solve meets a best-moves entry of 120/31 and a best-pushes entry of 125/28. Only a
    // strictly lower count replaces its entry: 120/27 ties on moves, so column 3 keeps 120/31
    // although 27 pushes beat 31, while 120/28 ties on both and changes nothing.
    const Case cases[] = {
        {120, 27, "恭喜你刷新推动记录", "120/31", "120/27"},
        {118, 35, "恭喜你刷新移动记录", "118/35", "125/28"},
        {118, 27, "恭喜你同时刷新移动和推动记录", "118/27", "118/27"},
        {120, 28, "", "120/31", "125/28"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // One more space per case makes a different level each time, so no case starts from the
        // record of the one before.
        std::string rows = "######/#@$." + std::string(++n, ' ') + "#/######";
        putLevel(rows, 1, 2);
        ASSERT_TRUE(addLevelRecord(120, 31, "FIRST"));
        ASSERT_TRUE(improveLevelRecord(125, 28, "P") >= 0);
        // Both columns are written directly, so the starting values don't depend on how the two
        // calls above filled them; the lookup comes after these writes.
        db().writeText(G().app.levelRecordNo, recBestMoves, "120/31");
        db().writeText(G().app.levelRecordNo, recBestPushes, "125/28");
        lookUpLevelRecord();
        dir.write("ing.sav", "old");
        auto& p = G().play;
        // A solution of the case's counts: one real push, the rest walks on the spot.
        p.moveCount = c.moves;
        p.pushCount = c.pushes;
        p.moveHistory.clear();
        // Coordinates count from 1: the box leaves column 3 of row 2 for the goal in column 4,
        // which solves the level without a key press.
        G().app.board.set(2, 3, kFloor);
        G().app.board.set(2, 4, kBoxOnGoal);
        dialogs.boxes.clear();
        dialogs.answers = {ui::Answer::No, ui::Answer::No};
        checkCompletion();
        ASSERT_FALSE(dialogs.boxes.empty());
        if (*c.title) {
            EXPECT_EQ(dialogs.titles()[0], c.title) << c.moves << "/" << c.pushes;
            EXPECT_EQ(dialogs.texts().back(), "是否进入下一关挑战？");
        } else {
            EXPECT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.texts()[0], "是否进入下一关挑战？");
        }
        EXPECT_EQ(db().readText(G().app.levelRecordNo, recBestMoves), c.col3);
        EXPECT_EQ(db().readText(G().app.levelRecordNo, recBestPushes), c.col4);
        EXPECT_EQ(dir.read("ing.sav"), "old");  // a known level's solve leaves the resume file
    }
}

// A solve on a full disk: the store refuses the first row or the better
// count, the player is told the solve is not kept, the record stays as it
// was and the next-level offer follows. The resume file the first solve
// goes on to write cannot be written either: said once, naming the file,
// and not again at the second solve while the disk stays full.
TEST_F(CompletionTest, AFullDiskAtASolveSaysTheRecordIsNotKept) {
    const struct {
        const char* what;
        bool recorded;  // the level has a row already (120/31) before the solve
    } cases[] = {{"first solve", false}, {"improvement", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putLevel("#####/#@$." + std::string(++n, ' ') + "#/#####", 1, 2);
        if (c.recorded) {
            // The coming solve counts 1/1, which beats 120/31 on both counts, so the store has to
            // attempt a write.
            ASSERT_TRUE(addLevelRecord(120, 31, "FIRST"));
            lookUpLevelRecord();
        }
        const auto before = db().readRecords(1, db().recordCount());
        dialogs.boxes.clear();
        dialogs.answers = {ui::Answer::Ok, ui::Answer::No};
        {
            // The limit lasts only for this block; the checks below and the next case's set-up run
            // without it.
            const testing_support::FileSizeLimit full;
            testing_support::pressKey(area, Qt::Key_Right);
        }
        ASSERT_EQ(dialogs.boxes.size(), c.recorded ? 2u : 3u);
        // The store's cause follows: the limit of the file's size.
        EXPECT_EQ(dialogs.texts()[0], "解答记录没能写入数据库，本次破解没有保存！\r\n原因：文件过大");
        EXPECT_EQ(dialogs.titles()[0], "记录写入失败");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(dialogs.texts()[1], "是否进入下一关挑战？");
        if (!c.recorded) {
            EXPECT_NE(dialogs.boxes[2].text.find(files::displayPath(resumeFilePath())), std::string::npos);
            EXPECT_EQ(dialogs.titles()[2], "进度未保存");
        }
        // The row count is taken afresh, so a row added in spite of the error would show up as a
        // difference too.
        EXPECT_EQ(db().readRecords(1, db().recordCount()), before);
    }
}

TEST_F(CompletionTest, WithoutTheDatabaseNothingCountsButTheResumeFileIsKept) {
    putLevel("#####/#@$.#/#####");
    // Cleared only after the level is set up; the key press then solves the level with the flag at
    // 0.
    G().app.recordsDbOpen = 0;
    testing_support::pressKey(area, Qt::Key_Right);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(G().app.levelSolved, 0);
    EXPECT_EQ(dir.read("ing.sav"), G().app.collectionPath + "\r\n1\r\nR\r\n");
}

TEST_F(CompletionTest, UnsolvedMovesKeepTheResumeFileUnlessAutosaveIsOff) {
    // The gap before the box makes the first step a plain walk, noted as lowercase "r".
    putLevel("######/#@ $.#/######");
    testing_support::pressKey(area, Qt::Key_Right);
    EXPECT_EQ(dir.read("ing.sav"), G().app.collectionPath + "\r\n1\r\nr\r\n");
    G().app.progressAutosave = 0;
    // The step back is possible, so a save would change the history in the file; the unchanged "r"
    // shows that none took place.
    testing_support::pressKey(area, Qt::Key_Left);
    EXPECT_EQ(dir.read("ing.sav"), G().app.collectionPath + "\r\n1\r\nr\r\n");
}

}  // namespace
