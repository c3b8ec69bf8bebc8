#include <gtest/gtest.h>

#include <random>

#include "core/rules.h"
#include "core_test_boards.h"
#include "step_cases.h"

using namespace core;
using core_test::board;
using core_test::kSteps;
using core_test::StepRow;
using core_test::text;

namespace {

TEST(CoreRules, EveryStepCaseAndEveryRefusal) {
    for (const StepRow& r : kSteps) {
        SCOPED_TRACE(r.name);
        Board b = board(r.before);
        const Change ch = step(b, r.direction);
        EXPECT_EQ(ch.kind, r.kind);
        EXPECT_EQ(text(b), r.after);
        EXPECT_EQ(ch.made() ? std::string(1, ch.letter()) : std::string(), r.letter);
        if (!ch.made()) continue;
        EXPECT_EQ(b.player(), ch.playerTo);
        EXPECT_EQ(ch.letter(), historyLetter(r.direction, ch.movedBox));
        // The change names every cell that changed, and no other.
        const Board before = board(r.before);
        for (int row = 1; row <= b.rows(); ++row)
            for (int col = 1; col <= b.cols(); ++col) {
                const auto cells = ch.cells();
                const bool named = std::find(cells.begin(), cells.end(), Cell{row, col}) != cells.end();
                EXPECT_EQ(named, before(row, col) != b(row, col)) << row << "," << col;
            }
    }
}

TEST(CoreRules, APushedBoxKeepsItsNumber) {
    Board b = board("@$ $ ");
    ASSERT_EQ(b.boxNumberAt(1, 4), 2);
    const Change ch = step(b, kRight);
    EXPECT_EQ(ch.box, 1);
    EXPECT_EQ(b.boxCell(1), (Cell{1, 3}));
    EXPECT_EQ(b.boxNumberAt(1, 2), 0);
    EXPECT_EQ(b.boxNumberAt(1, 3), 1);
    EXPECT_EQ(b.boxCell(2), (Cell{1, 4}));
}

TEST(CoreRules, EveryStepTakenBackGivesTheBoardBack) {
    for (const StepRow& r : kSteps) {
        if (r.kind == StepCase::Blocked) continue;
        SCOPED_TRACE(r.name);
        const Board start = board(r.before);
        Board b = start;
        const Change made = step(b, r.direction);
        const Change back = takeBackLetter(b, made.letter());
        ASSERT_TRUE(back.made());
        EXPECT_EQ(back.kind, made.kind);
        EXPECT_EQ(back.box, made.box);
        EXPECT_EQ(b, start);  // cells, player and box numbers
    }
}

TEST(CoreRules, ATakeBackThatCannotFitTheBoardChangesNothing) {
    struct Row {
        const char* board;
        char letter;
    };
    const Row rows[] = {
        {"@ ", 'r'},   // nothing behind the player
        {"#@", 'r'},   // a wall behind
        {"$@", 'r'},   // a box behind
        {" @ ", 'R'},  // no box in front to pull back
        {" @", 'R'},   // the box would come from off the board
        {" @ ", 'x'},  // no history letter
        {" $ ", 'l'},  // no player
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.board);
        Board b = board(r.board);
        EXPECT_FALSE(takeBackLetter(b, r.letter).made());
        EXPECT_EQ(text(b), r.board);
    }
}

TEST(CoreRules, APullIsTheTakeBackOfThePushTheOtherWay) {
    // Reverse mode: the player walks away from the box and draws it along.
    Board b = board(" @* ");
    const Change ch = pull(b, kLeft, true);
    ASSERT_TRUE(ch.made());
    EXPECT_EQ(text(b), "@$. ");
    EXPECT_EQ(ch.box, 1);
    EXPECT_EQ(b.boxCell(1), (Cell{1, 2}));
    EXPECT_EQ(reverseLetter(kLeft, true), 'z');
    EXPECT_EQ(readReverseLetter('s').direction, kUp);
    EXPECT_TRUE(readReverseLetter('y').withBox);
    EXPECT_FALSE(readReverseLetter('U').direction);
    Board walk = board(" @$");
    EXPECT_TRUE(pull(walk, kLeft, false).made());
    EXPECT_EQ(text(walk), "@ $");
}

TEST(CoreRules, TheMoveAlphabetReadsTwelveSpellingsAndSkipsDoubleByteCharacters) {
    const std::string up = "uU1", down = "dD2", left = "lL3", right = "rR4";
    for (char c : up) EXPECT_EQ(directionOfMoveChar(c), kUp);
    for (char c : down) EXPECT_EQ(directionOfMoveChar(c), kDown);
    for (char c : left) EXPECT_EQ(directionOfMoveChar(c), kLeft);
    for (char c : right) EXPECT_EQ(directionOfMoveChar(c), kRight);
    for (char c : std::string("sxzy 0 5x")) EXPECT_EQ(directionOfMoveChar(c), 0) << c;
    const std::string shi = "\xD5r";  // a double-byte character whose trail byte is "r"
    EXPECT_EQ(moveCharAt(shi, 1).length, 2);
    EXPECT_EQ(moveCharAt(shi, 1).direction, 0);
    EXPECT_EQ(moveCharAt("\xD5", 1).length, 1);  // a lead byte at the end stands alone
    EXPECT_EQ(moveCharAt("r", 2).direction, 0);
    EXPECT_EQ(readHistoryLetter('L').direction, kLeft);
    EXPECT_TRUE(readHistoryLetter('L').withBox);
    EXPECT_EQ(readHistoryLetter('1').direction, 0);
}

TEST(CoreRules, AMoveTextRunsAsItsStepsDo) {
    struct Row {
        const char* board;
        std::string text;
        int failing;
        const char* after;
        const char* letters;
    };
    const Row rows[] = {
        {"#######/#@ $ .#/#######", "rrR", 0, "#######/#   @*#/#######", "rRR"},
        {"#######/#@ $ .#/#######", "44", 0, "#######/#  @$.#/#######", "rR"},
        {"#######/#@ $ .#/#######", "r\xD5rr", 0, "#######/#  @$.#/#######", "rR"},
        {"#######/#@ $ .#/#######", "rrrr", 4, "#######/#@ $ .#/#######", ""},  // into the wall: nothing stays
        {"#####/#@$$#/#####", "r", 1, "#####/#@$$#/#####", ""},
        {"@ $", "rr", 2, "@ $", ""},  // a box on the last column
        {"@  ", "uuulr", 0, " @ ", "r"},  // off the edge: skipped, not refused, no letter
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Board b = board(r.board);
        const TextRun run = applyMoveText(b, r.text);
        EXPECT_EQ(run.failingPosition, r.failing);
        EXPECT_EQ(text(b), r.after);
        if (r.failing == 0) EXPECT_EQ(run.letters, r.letters);
        else EXPECT_EQ(b, board(r.board));
    }
    Board b = board("@  $ ");
    EXPECT_EQ(applyMoveText(b, "rrrr", 2).letters, "rr");  // a length cuts the text
}

// The instant run and the same letters stepped one by one end on the same
// board (numbers too), and the run names exactly the cells that differ.
TEST(CoreRules, AnInstantRunEndsWhereSingleStepsEnd) {
    const Board start = board("########/#@ $  .#/# $$ * #/#.  $ .#/# .    #/########");
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        std::string t;
        for (int i = 0; i < 30; ++i) t += "udlr"[rng() % 4];
        Board stepped = start;
        std::string letters;
        int failing = 0;
        for (int i = 0; i < static_cast<int>(t.size()) && failing == 0; ++i) {
            const Change ch = step(stepped, directionOfMoveChar(t[static_cast<std::size_t>(i)]));
            if (ch.made()) letters += ch.letter();
            else failing = i + 1;
        }
        Board instant = start;
        const TextRun run = applyMoveText(instant, t);
        ASSERT_EQ(run.failingPosition, failing) << t;
        if (failing != 0) {
            EXPECT_EQ(instant, start);
            continue;
        }
        EXPECT_EQ(instant, stepped) << t;
        EXPECT_EQ(run.letters, letters);
        std::vector<Cell> differ;
        for (int r = 1; r <= start.rows(); ++r)
            for (int c = 1; c <= start.cols(); ++c)
                if (start(r, c) != instant(r, c) || start.boxNumberAt(r, c) != instant.boxNumberAt(r, c))
                    differ.push_back({r, c});
        EXPECT_EQ(run.changed, differ);
        // Taken back letter by letter, the run gives the start again.
        for (auto it = run.letters.rbegin(); it != run.letters.rend(); ++it) ASSERT_TRUE(takeBackLetter(instant, *it).made());
        EXPECT_EQ(instant, start);
    }
}

}  // namespace
