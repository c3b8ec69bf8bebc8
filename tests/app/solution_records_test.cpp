/*
 * Exercises the stored solution records against a real store in a booted game. A level is made
 * current and looked up by a key derived from its board text; a first solve then appends a row,
 * and later solves improve that row. The row's number, its best results and the found flag are
 * kept in the shared application state, so a level must be looked up before its record is added or
 * improved. Several tests change the store behind that state, through direct writes or a second
 * connection, to show what is read afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "app/globals.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"

using testing_support::GameTest;

namespace {

// Three rows and five columns, the "3" and "5" that end the row expected from a first solve.
const std::vector<std::string> kLevel = {"#####", "#@$.#", "#####"};

class SolutionRecordsTest : public GameTest {
protected:
    // The base set-up has to run before boot. If the store did not open, the ASSERT stops the test
    // here, before a body can use db().
    void SetUp() override {
        GameTest::SetUp();
        boot();  // the first start writes the store and opens it
        ASSERT_EQ(G().app.recordsDbOpen, 1);
    }
    // Makes these lines the only level of the open collection.
    void setLevel(const std::vector<std::string>& lines) {
        auto& a = G().app;
        a.levelLines.redim(1, 101);
        for (std::size_t i = 0; i < lines.size(); ++i) a.levelLines(1, int(i) + 1) = lines[i];
        a.levelCount = 1;
        a.currentLevel = 1;
        int cols = 0;
        for (const auto& l : lines) cols = std::max<int>(cols, int(l.size()));
        // Only the size is set, from the longest line, as lines may differ in length; no cells are
        // filled in. The lookup comes last because it takes the key from the lines stored above.
        a.board = core::Board(int(lines.size()), cols);
        lookUpLevelRecord();
    }
    recstore::RecordStore& db() { return *G().app.recordsDb; }
    // A second connection, as the database window opens the file.
    std::unique_ptr<recstore::RecordStore> openWindowConnection() {
        auto s = std::make_unique<recstore::RecordStore>();
        // An EXPECT and not an ASSERT, since ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_EQ(s->open(files::runDir() + "\\qvtxz.edb", databasePassword()), recstore::OpenResult::Ok);
        return s;
    }
};

}  // namespace

TEST_F(SolutionRecordsTest, BoardTextAndKeyFollowEveryByteOfTheBoardLines) {
    setLevel(kLevel);
    EXPECT_EQ(boardText(1), "#####\r\n#@$.#\r\n#####\r\n");
    // The key is pinned to a fixed value because rows are found by it: if the board text or the
    // way it is hashed changed, records already stored would no longer match their levels.
    EXPECT_EQ(G().app.levelRecordKey, "c4762797495d93295ea2c1e8fd78bc95");

    // These draw the same walls and pieces and differ only in how floor is written or in spaces at
    // a line's end. Each must get its own key, so the set ends up with five.
    const std::vector<std::vector<std::string>> spellings = {
        {"#######", "#@ $ .#", "#######"},
        {"#######", "#@-$-.#", "#######"},
        {"#######", "#@_$_.#", "#######"},
        {"#######", "#@ $ .# ", "#######"},
        {"#######", "#@ $ .#", "#######  "},
    };
    std::set<std::string> keys;
    for (const auto& s : spellings) {
        setLevel(s);
        const std::string& key = G().app.levelRecordKey;
        EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{32}"))) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), spellings.size());
}

// A text without a slash is all moves and gives 0 pushes, and an empty text gives 0 moves.
TEST_F(SolutionRecordsTest, MovesPushesText) {
    EXPECT_EQ(movesPushesText(230, 78), "230/78");
    EXPECT_EQ(movesOf("230/78"), 230);
    EXPECT_EQ(pushesOf("230/78"), 78);
    EXPECT_EQ(pushesOf("230"), 0);
    EXPECT_EQ(movesOf(""), 0);
}

TEST_F(SolutionRecordsTest, FirstSolveWritesTheWholeRow) {
    setLevel(kLevel);
    EXPECT_EQ(G().app.levelRecordFound, 0);
    EXPECT_EQ(G().app.recordStatusText, gbk("Pellow手无解"));
    // The length is 2 + 228 = 230, in step with the moves. The pushes are taken from the argument
    // and not counted from the letters, as only one is a capital.
    const std::string solution = "rR" + std::string(228, 'u');
    auto& a = G().app;
    // A leftover from another level, which the add must replace.
    a.firstSolutionText = "an earlier level's answer";
    ASSERT_TRUE(addLevelRecord(230, 78, solution));

    EXPECT_EQ(a.firstSolutionText, solution);
    EXPECT_EQ(a.levelRecordFound, 1);
    EXPECT_EQ(a.levelRecordNo, 1);
    EXPECT_EQ(a.bestMovesRecord, "230/78");
    EXPECT_EQ(a.bestPushesRecord, "230/78");
    // In column order from 1: key, board text, best moves, best pushes, their two solutions, the
    // first solution, three texts, then rows and columns. The two best solutions stay empty
    // because the first solution stands for both until one is beaten.
    const std::vector<std::string> expected = {a.levelRecordKey, boardText(1), "230/78", "230/78", "", "", solution,
                                               "", "", "", "3", "5"};
    for (int c = 1; c <= 12; ++c) EXPECT_EQ(db().readText(1, c), expected[c - 1]) << "column " << c;
    // Converted because the pattern's Chinese characters are UTF-8 bytes. Month and day carry no
    // leading zero.
    const std::string date = cp::gbkToUtf8(db().readText(1, recDate));
    EXPECT_TRUE(std::regex_match(date, std::regex("[0-9]{4}年[1-9][0-9]?月[1-9][0-9]?日"))) << date;
    EXPECT_EQ(db().readText(1, recDate), recordDateText());

    // The next load finds it.
    a.levelRecordFound = 0;
    lookUpLevelRecord();
    EXPECT_EQ(a.levelRecordFound, 1);
    EXPECT_EQ(a.recordStatusText, gbk("Pellow手有解"));
    EXPECT_EQ(a.firstSolutionText, solution);
}

// The result adds 1 for fewer moves and 2 for fewer pushes, so 3 means both; a tie improves
// nothing. The improved column takes the whole pair: 200/90 against 230/78 stores "200/90" under
// best moves although its pushes are worse, and best pushes stays "230/78".
TEST_F(SolutionRecordsTest, ImprovementsReplaceOnlyTheirOwnColumns) {
    struct Case {
        int moves, pushes;
        int improved;
        const char *col3, *col4, *col5, *col6;
    };
    const Case cases[] = {
        {200, 90, 1, "200/90", "230/78", "NEW", ""},
        {230, 70, 2, "230/78", "230/70", "", "NEW"},
        {230, 78, 0, "230/78", "230/78", "", ""},
        {200, 70, 3, "200/70", "200/70", "NEW", "NEW"},
        {240, 80, 0, "230/78", "230/78", "", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A level of its own for each case.
        setLevel({"######", "#@$." + std::string(++n, ' ') + "#", "######"});
        // The level's run of floor grows by one space per case, so its key is new and this add
        // starts a fresh row.
        ASSERT_TRUE(addLevelRecord(230, 78, "FIRST"));
        const int r = G().app.levelRecordNo;
        EXPECT_EQ(improveLevelRecord(c.moves, c.pushes, "NEW"), c.improved) << c.moves << "/" << c.pushes;
        EXPECT_EQ(db().readText(r, recBestMoves), c.col3);
        EXPECT_EQ(db().readText(r, recBestPushes), c.col4);
        EXPECT_EQ(db().readBytes(r, recBestMovesLurd), c.col5);
        EXPECT_EQ(db().readBytes(r, recBestPushesLurd), c.col6);
        EXPECT_EQ(db().readBytes(r, recFirstLurd), "FIRST");
        EXPECT_EQ(G().app.bestMovesRecord, c.col3);
        EXPECT_EQ(G().app.bestPushesRecord, c.col4);
    }
    // Later solves compare with the best so far (here 230 moves, 70 pushes).
    setLevel({"######", "#@$.  #", "######"});
    // Two spaces of floor make this the second case's level again. 231/71 beats neither best, and
    // 229/69 beats both.
    EXPECT_EQ(G().app.levelRecordFound, 1);
    EXPECT_EQ(improveLevelRecord(231, 71, "THIRD"), 0);
    EXPECT_EQ(improveLevelRecord(229, 69, "THIRD"), 3);
}

// The lower row wins even though the other is better: 80/20 is measured against 100/10, improves
// only the moves, and leaves the 50/5 of row 2 alone.
TEST_F(SolutionRecordsTest, TwoRowsWithOneKeyUseTheLowerNumber) {
    setLevel(kLevel);
    const std::string key = G().app.levelRecordKey;
    for (const char* best : {"100/10", "50/5"}) {
        ASSERT_TRUE(db().append());
        // An appended row goes to the end, so the count is its number.
        const int r = db().recordCount();
        db().writeText(r, recKey, key);
        db().writeText(r, recBestMoves, best);
        db().writeText(r, recBestPushes, best);
        db().writeBytes(r, recFirstLurd, best);
    }
    // The rows were written past the application state, so it has to look them up again.
    lookUpLevelRecord();
    EXPECT_EQ(G().app.levelRecordNo, 1);
    EXPECT_EQ(G().app.bestMovesRecord, "100/10");
    EXPECT_EQ(G().app.firstSolutionText, "100/10");
    EXPECT_EQ(improveLevelRecord(80, 20, "x"), 1);
    EXPECT_EQ(db().readText(1, recBestMoves), "80/20");
    EXPECT_EQ(db().readText(2, recBestMoves), "50/5");
}

TEST_F(SolutionRecordsTest, ImprovementGoesToTheRowOfTheKeyAfterRenumbering) {
    setLevel({"####", "#@$.#", "####"});
    ASSERT_TRUE(addLevelRecord(10, 1, "other"));
    setLevel({"#####", "# @$.#", "#####"});
    ASSERT_TRUE(addLevelRecord(30, 3, "mine"));
    setLevel({"######", "#  @$.#", "######"});
    ASSERT_TRUE(addLevelRecord(20, 2, "next"));

    setLevel({"#####", "# @$.#", "#####"});
    ASSERT_EQ(G().app.levelRecordNo, 2);
    // The temporary connection closes at the end of this statement. The rows move down, and the
    // number 2 still held in the state now belongs to "next".
    openWindowConnection()->remove(1);  // the database window deletes row 1

    // The row is found again by its key, so 12/1 is compared with its own 30/3 and beats both.
    // Trusting the old number would have overwritten the record of another level.
    EXPECT_EQ(improveLevelRecord(12, 1, "better"), 3);
    EXPECT_EQ(G().app.levelRecordNo, 1);
    EXPECT_EQ(db().readBytes(1, recFirstLurd), "mine");
    EXPECT_EQ(db().readBytes(1, recBestMovesLurd), "better");
    EXPECT_EQ(db().readText(2, recBestMoves), "20/2");
    EXPECT_EQ(db().readBytes(2, recBestMovesLurd), "");
    EXPECT_EQ(levelRecordColumn(recFirstLurd), "mine");

    // Its own row deleted since the load: nothing is written anywhere.
    openWindowConnection()->remove(1);
    EXPECT_EQ(improveLevelRecord(5, 0, "best"), -1);
    EXPECT_EQ(G().app.levelRecordFound, 0);
    EXPECT_EQ(db().recordCount(), 1);
    EXPECT_EQ(db().readText(1, recBestMoves), "20/2");
}

// With the store closed, a lookup clears the found flag and the best results but leaves the row
// number and first solution as they were, so those two mean something only while the flag is set.
// The 42 and "kept" are there to show it.
TEST_F(SolutionRecordsTest, ClosedStoreFindsNothingAndRefusesTheRow) {
    setLevel(kLevel);
    ASSERT_TRUE(addLevelRecord(7, 1, "rrR"));
    auto& a = G().app;
    a.levelRecordNo = 42;
    a.firstSolutionText = "kept";
    a.recordsDbOpen = 0;
    lookUpLevelRecord();
    EXPECT_EQ(a.levelRecordFound, 0);
    EXPECT_EQ(a.recordStatusText, gbk("Pellow手无解"));
    EXPECT_EQ(a.bestMovesRecord, "");
    EXPECT_EQ(a.levelRecordNo, 42);
    EXPECT_EQ(a.firstSolutionText, "kept");
    EXPECT_FALSE(addLevelRecord(5, 1, "rR"));
    EXPECT_EQ(a.levelRecordFound, 0);
    EXPECT_EQ(a.levelRecordNo, 42);

    // Open in the flag but closed underneath: the append is refused too.
    a.recordsDbOpen = 1;
    db().close();
    EXPECT_FALSE(addLevelRecord(5, 1, "rR"));
    EXPECT_EQ(a.levelRecordFound, 0);
}

// A full disk refuses each write of the records whole: a first solve, an
// improvement and an import each fail and say so, the rows stay as they
// were, and the store takes the next write once there is room again.
TEST_F(SolutionRecordsTest, AFullDiskRefusesEachWriteWholeAndKeepsTheRows) {
    setLevel(kLevel);
    ASSERT_TRUE(addLevelRecord(230, 78, "OLD"));
    const struct {
        const char* what;
        std::function<bool()> write;  // true when the write reports success
    } writes[] = {
        {"first solve", [&] {
             // The write needs a level without a record, so it switches to one and then back; the
             // later writes and the check of the best moves rely on kLevel being current.
             setLevel({"######", "#@ $.#", "######"});
             const bool ok = addLevelRecord(9, 1, "rrR");
             setLevel(kLevel);
             return ok;
         }},
        {"improvement", [] { return improveLevelRecord(100, 50, "BETTER") != kImprovementRefused; }},
        {"import", [] {
             std::vector<SolutionRow> rows;
             // Forty rows go in as one batch, and the comparison below shows that none of them
             // stays when it fails.
             for (int i = 1; i <= 40; ++i)
                 rows.push_back(newSolutionRow("imported" + std::to_string(i), "#####|#@$.#|#####", 1, 1, "R", 3, 5,
                                               recordDateText()));
             return appendSolutionRows(rows);
         }},
    };
    const auto before = db().readRecords(1, db().recordCount());
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        {
            // The limit ends with this block, so the rows are compared, and the last improvement
            // made, with room on the disk again.
            const testing_support::FileSizeLimit full;
            EXPECT_FALSE(w.write());
        }
        EXPECT_EQ(db().readRecords(1, db().recordCount()), before);
        EXPECT_EQ(G().app.bestMovesRecord, "230/78");
    }
    EXPECT_EQ(improveLevelRecord(100, 50, "BETTER"), 3);
    EXPECT_EQ(db().readText(1, recBestMoves), "100/50");
}

// Quotes, semicolons and text that reads like a database command must come back byte for byte.
// Closing and reopening the store makes the values come from the file.
TEST_F(SolutionRecordsTest, NamesAndTitlesAreStoredAsTheyAre) {
    setLevel(kLevel);
    ASSERT_TRUE(addLevelRecord(3, 1, "rrR"));
    const std::string texts[] = {gbk("O'Brien; \"老王\""), "'); DROP TABLE records; --", gbk("标题;\"引号\"'单'")};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(db().writeText(1, recAuthor + i, texts[i]));
    db().close();
    ASSERT_EQ(db().open(files::runDir() + "\\qvtxz.edb", databasePassword()), recstore::OpenResult::Ok);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(db().readText(1, recAuthor + i), texts[i]);
    lookUpLevelRecord();
    EXPECT_EQ(G().app.levelRecordFound, 1);
}

// A stored 0/0 stands for no result. Compared as plain numbers, 230 moves could never beat 0, and
// an imported row would keep its empty record for good.
TEST_F(SolutionRecordsTest, AnImportedZeroRecordIsBeatenByAnyRealSolution) {
    setLevel({"#####", "#@$.#", "#####"});
    ASSERT_TRUE(addLevelRecord(0, 0, ""));
    EXPECT_EQ(improveLevelRecord(230, 78, "REAL"), 3);
    EXPECT_EQ(db().readText(G().app.levelRecordNo, recBestMoves), "230/78");
    EXPECT_EQ(db().readBytes(G().app.levelRecordNo, recBestPushesLurd), "REAL");
}
