/*
 * Plays keys on small boards and checks that the recorded letters, the counters and the board stay
 * in step. Each move passes through step(), then record(), then commit(); an undo changes the
 * board and lowers only the committed counts, so the letters beyond the position remain as the
 * redo line up to redoLimit. Some tests reach their states through Game, while others write the
 * History fields directly to set up positions that play would not produce. A random test then
 * compares the history with a fresh replay from the starting board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <tuple>

#include "core/history.h"
#include "core_test_boards.h"

using namespace core;
using core_test::board;
using core_test::text;

namespace {

// A game as the step engine and the wheel play it: an arrow key records and
// commits the step it makes, "<" undoes, ">" redoes (the next letter of the
// redo line, stepped again, as the wheel's redo presses its arrow key).
struct Game {
    Board board;
    // The history holds letters and counts but no cells, so it makes sense only beside the board
    // its steps were played on. Every key therefore has to update both.
    History h;

    // The step comes first because its result decides whether there is anything to record, and
    // whether the letter is a push. record() sets moveCount and pushCount, and commit() brings the
    // committed counts up to them.
    void arrow(int direction) {
        const Change ch = step(board, direction);
        if (!ch.made()) return;  // a blocked key leaves the history and its redo line
        h.record(ch.letter(), ch.movedBox);
        h.commit();
    }
    void play(std::string_view keys) {
        for (const char k : keys) {
            if (k == '<') h.undo(board);
            else if (k == '>') {
                // At the end of the line redoLetter() gives '\0' and the key does nothing.
                // Otherwise the letter goes through arrow() like a pressed key, and record()
                // recognises it as a replay, so the rest of the line survives.
                if (const char letter = h.redoLetter()) arrow(readHistoryLetter(letter).direction);
            } else arrow(directionOfMoveChar(k));
        }
    }
};

// The tuple holds copies, so it can be compared with another state or with a row of expected
// values in one go. The order here has to match the tuples built by the tests.
auto fields(const History& h) {
    return std::tuple(h.moveHistory, h.moveCount, h.pushCount, h.committedMoveCount, h.committedPushCount, h.redoLimit);
}

TEST(CoreHistory, UndoRedoAndNewStepsMoveTheCountersAsTheGameDoes) {
    struct Row {
        const char* name;
        const char* keys;
        const char* history;
        int moves, pushes, committedMoves, committedPushes, redoLimit;
        const char* toPosition;
        const char* after;
    };
    // " @ $ . ": a walk right, then pushes right; "u" is off the board's edge.
    const Row rows[] = {
        {"undo at the start does nothing", "<", "", 0, 0, 0, 0, 0, "", " @ $ . "},
        {"redo with no line does nothing", ">", "", 0, 0, 0, 0, 0, "", " @ $ . "},
        {"steps", "rr", "rR", 2, 1, 2, 1, 2, "rR", "   @$. "},
        {"an undo lowers only the committed counts", "rr<", "rR", 2, 1, 1, 0, 2, "r", "  @$ . "},
        {"undo to the start and once more", "rr<<<", "rR", 2, 1, 0, 0, 2, "", " @ $ . "},
        {"redo at the end of the line does nothing", "rr>", "rR", 2, 1, 2, 1, 2, "rR", "   @$. "},
        {"undo, redo", "rr<>", "rR", 2, 1, 2, 1, 2, "rR", "   @$. "},
        {"a replay brings the counts to its step", "rr<<>", "rR", 1, 0, 1, 0, 2, "r", "  @$ . "},
        {"the redo line replays to its end", "rr<<>>>", "rR", 2, 1, 2, 1, 2, "rR", "   @$. "},
        {"an arrow with the line's letter replays it", "rr<r", "rR", 2, 1, 2, 1, 2, "rR", "   @$. "},
        {"a blocked key after an undo keeps the line", "rr<u>", "rR", 2, 1, 2, 1, 2, "rR", "   @$. "},
        {"a new step after undos ends the line", "rrr<<l>", "rl", 2, 0, 2, 0, 2, "rl", " @ $ . "},
        {"undo on the cut line", "rrr<<l<", "rl", 2, 0, 1, 0, 2, "r", "  @$ . "},
        {"undo all, a step off the line", "rrr<<<l", "l", 1, 0, 1, 0, 1, "l", "@  $ . "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Game g{board(" @ $ . "), {}};
        g.play(r.keys);
        EXPECT_EQ(fields(g.h), std::tuple(std::string(r.history), r.moves, r.pushes, r.committedMoves,
                                          r.committedPushes, r.redoLimit));
        EXPECT_EQ(g.h.movesToPosition(), r.toPosition);
        EXPECT_EQ(text(g.board), r.after);
    }
}

TEST(CoreHistory, TheLettersOfTheNextUndoAndRedo) {
    struct Row {
        const char* history;
        int committed, redoLimit;
        char undo, redo;
    };
    // The undo letter sits just before the position and the redo letter right at it: for "rRd" at
    // 1 they are index 0, "r", and index 1, "R". Both redoLimit and the number of letters bound
    // the redo.
    const Row rows[] = {
        {"", 0, 0, '\0', '\0'},
        {"rRd", 3, 3, 'd', '\0'},   // the end of the line
        {"rRd", 1, 3, 'r', 'R'},
        {"rRd", 0, 3, '\0', 'r'},   // undone to the start
        {"rRd", 1, 1, 'r', '\0'},   // the line ends at redoLimit, whatever letters remain
        {"", 0, 5, '\0', '\0'},     // a limit past the letters: never read past them
        {"rR", 3, 3, '\0', '\0'},   // a position past the letters holds no letter
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.history) + " at " + std::to_string(r.committed));
        History h;
        h.moveHistory = r.history;
        h.moveCount = h.committedMoveCount = r.committed;
        h.redoLimit = r.redoLimit;
        EXPECT_EQ(h.undoLetter(), r.undo);
        EXPECT_EQ(h.redoLetter(), r.redo);
        EXPECT_EQ(h.replays(r.redo), r.redo != '\0');
        // '\0' means that there is no letter, so it must not match the '\0' that redoLetter()
        // gives at the end of the line.
        EXPECT_FALSE(h.replays('\0'));
    }
}

TEST(CoreHistory, AnUndoThatDoesNotFitTheBoardIsRefusedAndMovesNoCounter) {
    struct Row {
        const char* name;
        const char* board;
        const char* history;
        int committed;
    };
    const Row rows[] = {
        {"nothing behind the player", "@  ", "r", 1},
        {"a wall behind", "#@ ", "r", 1},
        {"a box behind", "$@ ", "r", 1},
        {"no box in front to pull back", " @ ", "R", 1},
        {"a letter of no step", " @ ", "x", 1},
        {"a search digit is no history letter", " @ ", "r1", 2},
        {"nothing to undo", " @ ", "r", 0},
        {"the position past the letters", " @ ", "r", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Board b = board(r.board);
        History h;
        h.moveHistory = r.history;
        h.moveCount = h.committedMoveCount = h.redoLimit = r.committed;
        // The push counts start above zero wherever there is a step to undo, so a refusal that
        // still lowered one would show in the comparison.
        h.pushCount = h.committedPushCount = r.committed;
        const History before = h;
        EXPECT_FALSE(h.undo(b).made());
        EXPECT_EQ(fields(h), fields(before));
        EXPECT_EQ(text(b), r.board);
    }
}

TEST(CoreHistory, AnUndoGivesTheViewTheTakeBack) {
    // Box 1 is at column 2 and box 2 at column 4. Two pushes take box 2 to column 6 with the
    // player at column 5; the undo brings them back to columns 5 and 4.
    Game g{board(" $@$  "), {}};
    g.play("rr");
    ASSERT_EQ(g.h.moves(), "RR");
    const Change ch = g.h.undo(g.board);
    ASSERT_TRUE(ch.made());
    // The direction is that of the step being undone, not the way the player moves during the
    // undo, which is left.
    EXPECT_EQ(ch.direction, kRight);
    EXPECT_TRUE(ch.movedBox);
    EXPECT_EQ(ch.box, 2);  // the box keeps its number on the way back
    EXPECT_EQ(ch.letter(), 'R');
    EXPECT_EQ(g.h.committedPushCount, 1);
    EXPECT_EQ(text(g.board), " $ @$ ");
}

TEST(CoreHistory, OpeningACollectionLeavesNoStepOnTheBoard) {
    Game g{board(" @ $ . "), {}};
    g.play("rr<");
    // The board is not passed in, so only the position returns to the start and the board keeps
    // its step. The redo line is kept as well, and its first letter is next again.
    g.h.forgetPosition();
    EXPECT_EQ(g.h.movesToPosition(), "");
    EXPECT_EQ(g.h.undoLetter(), '\0');
    EXPECT_EQ(g.h.moves(), "rR") << "the letters wait for the level load";
    EXPECT_EQ(g.h.redoLetter(), 'r');
}

// Random keys, undos and redos: the letters up to the position always play
// from the start to the board, the counters keep their order, and undoing
// everything then redoing the line ends where the line's letters end.
TEST(CoreHistory, TheLettersToThePositionAlwaysGiveTheBoard) {
    const Board start = board("########/#@ $  .#/# $$ * #/#.  $ .#/# .    #/########");
    // The fixed seed gives the same keys on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 200; ++trial) {
        Game g{start, {}};
        std::string keys;
        for (int i = 0; i < 60; ++i) {
            // "<" is listed twice, so undos come up twice as often as redos and the position often
            // lies inside the line, where replays and cuts happen.
            keys += "udlr<<>"[rng() % 7];
            // Only the newest key is played; the whole string is kept for the failure message.
            g.play(keys.substr(keys.size() - 1));
            const History& h = g.h;
            ASSERT_LE(0, h.committedMoveCount) << keys;
            // moveCount and redoLimit are each compared with the position but not with each other,
            // since a replay can leave moveCount below the limit: "rr<<>" gives 1 and 2.
            ASSERT_LE(h.committedMoveCount, h.moveCount) << keys;
            ASSERT_LE(h.committedMoveCount, h.redoLimit) << keys;
            ASSERT_LE(h.redoLimit, static_cast<int>(h.moveHistory.size())) << keys;
            const auto pushes = [](std::string_view t) {
                return static_cast<int>(std::count_if(t.begin(), t.end(), [](char c) { return readHistoryLetter(c).withBox; }));
            };
            // The two push counts cover different stretches of letters. After "rr<" on " @ $ . "
            // the position is behind the push, so committedPushCount is 0 while pushCount is still
            // 1.
            ASSERT_EQ(h.committedPushCount, pushes(h.movesToPosition())) << keys;
            ASSERT_EQ(h.pushCount, pushes(h.moves())) << keys;
            Board replayed = start;
            ASSERT_EQ(applyMoveText(replayed, h.movesToPosition()).failingPosition, 0) << keys;
            ASSERT_EQ(replayed, g.board) << keys;
        }
        const int limit = g.h.redoLimit;
        while (g.h.undo(g.board).made()) {}
        EXPECT_EQ(g.h.committedMoveCount, 0) << keys;
        EXPECT_EQ(g.board, start) << keys;
        while (g.h.redoLetter() != '\0') g.play(">");
        EXPECT_EQ(g.h.committedMoveCount, limit) << keys;
        Board lineEnd = start;
        // Redo stops at redoLimit, so the expected board is built from just that many letters,
        // without using undo or redo.
        applyMoveText(lineEnd, std::string_view(g.h.moveHistory).substr(0, static_cast<std::size_t>(limit)));
        EXPECT_EQ(g.board, lineEnd) << keys;
    }
}

TEST(CoreHistory, AStepAfterUndosReplaysTheRedoLineOrCutsIt) {
    History h;
    // The comma keeps both calls in the loop body, so each letter is committed before the next one
    // is recorded.
    for (char c : std::string("rrU")) h.record(c, c == 'U'), h.commit();
    EXPECT_EQ(h.moves(), "rrU");
    EXPECT_EQ(h.pushCount, 1);
    // Two undos: the committed position goes back, the letters stay.
    h.committedMoveCount = 1;
    // The only push, "U", is the third letter and lies beyond position 1.
    h.committedPushCount = 0;
    EXPECT_EQ(h.moves(), "rrU");
    EXPECT_EQ(h.movesToPosition(), "r") << "what is copied or saved ends at the position";
    EXPECT_TRUE(h.replays('r'));
    EXPECT_FALSE(h.replays('U'));
    // The letter at index 1 is "r" as well, so this is a replay: the position moves to 2 and "U"
    // stays next.
    h.record('r', false);
    h.commit();
    EXPECT_EQ(h.moveHistory, "rrU");
    EXPECT_EQ(h.redoLimit, 3);
    EXPECT_TRUE(h.replays('U'));
    h.record('l', false);  // another step ends the line
    EXPECT_EQ(h.moveHistory, "rrl");
    // The limit is 3 again because the new line is the two kept letters plus "l", not because the
    // old line survived.
    EXPECT_EQ(h.redoLimit, 3);
    EXPECT_EQ(h.moveCount, 3);
    h.commit();
    EXPECT_FALSE(h.replays('U'));
}

TEST(CoreHistory, ARunRecordsAsItsStepsWould) {
    struct Row {
        const char* history;
        int committed, redoLimit;
        const char* run;
    };
    // For "rUdl" the first three letters replay up to position 4 and "l" is then added as a fifth.
    // For "rl" the "l" meets "U" at position 2, so "Ud" is cut away. In the last row the line
    // already ends at 2, so "U" counts as a new step although the same letter is stored there.
    const Row rows[] = {
        {"", 0, 0, "rRd"},
        {"rrUd", 1, 4, "rU"},    // replays: the line stays
        {"rrUd", 1, 4, "rUdl"},  // replays past the line's end
        {"rrUd", 1, 4, "rl"},    // cut after one
        {"rrUd", 4, 4, "u"},
        {"rrUd", 1, 2, "rU"},    // the line ends at redoLimit
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.run);
        History stepped;
        stepped.moveHistory = r.history;
        stepped.committedMoveCount = stepped.moveCount = r.committed;
        stepped.redoLimit = r.redoLimit;
        // The copy is taken before any letter is recorded, so both ways start from the same state.
        History run = stepped;
        for (char c : std::string(r.run)) {
            stepped.record(c, readHistoryLetter(c).withBox);
            stepped.commit();
        }
        TextRun tr;
        // Only the letters are filled in, so the push count of the run has to come from them.
        tr.letters = r.run;
        run.record(tr);
        run.commit();
        EXPECT_EQ(run.moveHistory, stepped.moveHistory);
        EXPECT_EQ(run.moveCount, stepped.moveCount);
        EXPECT_EQ(run.pushCount, stepped.pushCount);
        EXPECT_EQ(run.redoLimit, stepped.redoLimit);
    }
}

}  // namespace
