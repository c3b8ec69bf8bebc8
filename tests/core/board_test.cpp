/*
 * Checks how level lines become a Board and how a Board is written back as lines. load() splits a
 * one-string level at each "/" and hands the rows to boardFromLevelLines, whose LevelBoard carries
 * both the board and the problem found. Tests that need no load checks build a Board directly or
 * through core_test::board, which lets them use open levels of a single row. Rows and columns
 * count from 1, and boxes are numbered from 1 in reading order, with 0 for a cell that holds no
 * numbered box.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/board.h"
#include "core_test_boards.h"
#include "../support/memory_limit.h"

using namespace core;
using core_test::rowsOf;

namespace {

LevelBoard load(const std::string& text) { return boardFromLevelLines(rowsOf(text)); }

TEST(CoreBoard, LevelLinesBecomeABoardWithNumberedBoxesAndTheInside) {
    // Box 1 is at (2,3) beside the empty goal at (2,4), and box 2 already stands on the other goal
    // at (3,3). That gives two goals, and box 1 alone keeps the level unsolved.
    const LevelBoard lb = load("#####/#@$.#/# * #/#####");
    ASSERT_EQ(lb.problem, LevelProblem::None);
    const Board& b = lb.board;
    EXPECT_EQ(b.rows(), 4);
    EXPECT_EQ(b.cols(), 5);
    EXPECT_EQ(b.player(), (Cell{2, 2}));
    EXPECT_EQ(b(2, 3), kBox);
    EXPECT_EQ(b(3, 3), kBoxOnGoal);
    ASSERT_EQ(b.boxCount(), 2);
    EXPECT_EQ(b.boxCell(1), (Cell{2, 3}));
    EXPECT_EQ(b.boxCell(2), (Cell{3, 3}));
    EXPECT_EQ(b.boxNumberAt(3, 3), 2);
    EXPECT_EQ(b.boxNumberAt(2, 4), 0);
    EXPECT_EQ(b.goalCount(), 2);
    EXPECT_TRUE(b.inside(3, 2));
    EXPECT_FALSE(b.inside(1, 1));
    EXPECT_FALSE(b.solved());
}

TEST(CoreBoard, TheLoadChecksComeInTheLoadsOrder) {
    struct Row {
        const char* level;
        LevelProblem problem;
    };
    // A level with several problems reports the one checked first, so a row that expects a later
    // problem has to pass the earlier checks: both NotClosed levels contain a box and a player.
    const Row rows[] = {
        {"", LevelProblem::NoBoardLines},
        {"#####/#@ .#/#####", LevelProblem::NoBox},
        {"####/#  #/####", LevelProblem::NoBox},  // no box wins over no player
        {"#####/# $.#/#####", LevelProblem::NoPlayer},
        {"#####/#@$. /#####", LevelProblem::NotClosed},
        {"@$.", LevelProblem::NotClosed},
        {"#####/#@$.#/#####//###", LevelProblem::None},  // the board ends at the empty line
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(load(r.level).problem, r.problem);
    }
    EXPECT_EQ(load("#####/#@$.#/#####//###").board.rows(), 3);
    const std::string wide(kMaxBoardCols + 1, '#');
    EXPECT_EQ(boardFromLevelLines(std::vector<std::string>{wide, "#@$.#", "#####"}).problem, LevelProblem::TooWide);
    // Dropping one character leaves exactly kMaxBoardCols, the widest row that is still accepted.
    EXPECT_EQ(boardFromLevelLines(std::vector<std::string>{wide.substr(1), "#@$.#", wide.substr(1)}).board.cols(),
              kMaxBoardCols);
}

// A line of millions of walls among 99 rows would be a board of hundreds of
// millions of cells: the width is known from the lines, and nothing of that
// size is made, whichever row the line is and whatever surrounds it.
TEST(CoreBoard, ALineWiderThanTheBoardIsRefusedBeforeAnythingItsWidthIsMade) {
    const std::string wall(4'000'000, '#');
    std::vector<std::string> lines(99, "#   #");
    // The player, box and goal stand at index 1, which the long line at index 0, 50 or 98 never
    // replaces.
    lines[1] = "#@$.#";
    for (const std::size_t at : {std::size_t{0}, std::size_t{50}, std::size_t{98}}) {
        SCOPED_TRACE(at);
        std::vector<std::string> rows = lines;
        rows[at] = wall;
        // The views point into rows, so they are made after the long line is in place. Both exist
        // before the limit starts, which leaves the loads to run under 64u << 20 = 67,108,864, far
        // less than the 99 * 4,000,000 = 396,000,000 cells of a full board.
        const std::vector<std::string_view> views(rows.begin(), rows.end());
        const testing_support::MemoryLimit limit(64u << 20);
        const LevelBoard strings = boardFromLevelLines(rows);
        const LevelBoard lineViews = boardFromLevelLines(views);
        EXPECT_EQ(strings.problem, LevelProblem::TooWide);
        EXPECT_EQ(lineViews.problem, LevelProblem::TooWide);
        EXPECT_TRUE(strings.board.empty());
        EXPECT_FALSE(strings.closed);
    }
}

TEST(CoreBoard, TheLastPlayerInReadingOrderIsThePlayerAndFloorSpellingsAreFloor) {
    const LevelBoard lb = load("#######/#@-_$+#/#######");
    EXPECT_EQ(lb.board.player(), (Cell{2, 6}));
    EXPECT_EQ(lb.board(2, 2), kPlayer);  // the other keeps its code
    EXPECT_EQ(lb.board(2, 3), kFloor);
    EXPECT_EQ(lb.board(2, 4), kFloor);
}

TEST(CoreBoard, AtMost101BoardLinesAreRead) {
    // These lines hold no box and no player, yet the board is still filled, so its row count can
    // be read whatever the problem is.
    std::vector<std::string> lines(150, "#");
    EXPECT_EQ(boardFromLevelLines(lines).board.rows(), kMaxBoardRows);
}

TEST(CoreBoard, WrittenBackItReadsTheSame) {
    const std::string level = "  ####/###  #/#@$. #/#  * #/######";
    const LevelBoard lb = load(level);
    const auto lines = levelLinesOf(lb.board);
    EXPECT_EQ(lines, rowsOf("  ####/###  #/#@$. #/#  * #/######"));
    EXPECT_EQ(boardFromLevelLines(lines).board, lb.board);
    // By default the floor at a line's end is dropped, so "#  " comes back as "#". With true the
    // line is filled up to the board's five columns.
    EXPECT_EQ(levelLinesOf(load("#  /#@$.#").board)[0], "#");
    EXPECT_EQ(levelLinesOf(load("#  /#@$.#").board, true)[0], "#    ");
}

TEST(CoreBoard, FloorIsWrittenAsABlankOrADashAndEveryCellIsWritten) {
    struct Code {
        int code;
        char blank, dash;
    } codes[] = {
        {kFloor, ' ', '-'}, {kPlayer, '@', '@'},       {kBox, '$', '$'},       {kGoal, '.', '.'},
        {kPlayerOnGoal, '+', '+'}, {kBoxOnGoal, '*', '*'}, {kWall, '#', '#'},
    };
    for (const Code& c : codes) {
        EXPECT_EQ(levelCharOf(c.code, FloorChar::Blank), c.blank) << c.code;
        EXPECT_EQ(levelCharOf(c.code, FloorChar::Dash), c.dash) << c.code;
        EXPECT_EQ(levelCharOf(c.code, FloorChar::Blank), levelCharOf(c.code)) << c.code;
    }

    // Floor outside the walls and at a line's end is written too.
    const Board b = core_test::board("  ####/###  #/#@$. #/#+ * #/######");
    struct Case {
        FloorChar floor;
        std::string_view lineEnd;
        std::string text;
    } cases[] = {
        {FloorChar::Dash, "\r\n", "--####\r\n###--#\r\n#@$.-#\r\n#+-*-#\r\n######\r\n"},
        {FloorChar::Dash, "", "--#######--##@$.-##+-*-#######"},
        {FloorChar::Blank, "\r\n", "  ####\r\n###  #\r\n#@$. #\r\n#+ * #\r\n######\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(levelTextOf(b, c.floor, c.lineEnd), c.text) << c.text;
    EXPECT_EQ(levelLineOf(b, 1, FloorChar::Dash), "--####");
    // levelLineOf counts rows from 1 while the vector counts from 0, so row 4 is compared with
    // index 3.
    EXPECT_EQ(levelLineOf(b, 4, FloorChar::Blank), levelLinesOf(b, true)[3]);
    EXPECT_EQ(levelTextOf(Board(), FloorChar::Dash, "\r\n"), "");
    // A new board is all floor, and the line end follows the last row too.
    EXPECT_EQ(levelTextOf(Board(2, 3), FloorChar::Dash, "/"), "---/---/");
    EXPECT_THROW((void)levelLineOf(b, 6, FloorChar::Dash), std::out_of_range);
}

TEST(CoreBoard, CellsOffTheBoardThrowOrReadAsTheDefault) {
    Board b(2, 3);
    EXPECT_THROW((void)b(0, 1), std::out_of_range);
    EXPECT_THROW((void)b(2, 4), std::out_of_range);
    EXPECT_THROW(b.set(3, 1, kWall), std::out_of_range);
    EXPECT_THROW(b.set(1, 1, 7), std::out_of_range);
    EXPECT_EQ(b.at(0, 0, kWall), kWall);
    // The default applies only off the board: (2,3) is the last cell, so its own floor is
    // returned.
    EXPECT_EQ(b.at(2, 3, kWall), kFloor);
    EXPECT_TRUE(Board().empty());
    EXPECT_FALSE(b.playerOnBoard());
}

TEST(CoreBoard, WritingACellKeepsThePlayerAndTheNumbersHonest) {
    // Box 1 starts at column 2, box 2 at column 3, and the goal is at column 4.
    Board b = core_test::board("@$$.");
    b.set(1, 4, kPlayerOnGoal);
    EXPECT_EQ(b.player(), (Cell{1, 4}));
    b.set(1, 2, kFloor);  // box 1 removed: it is nowhere
    EXPECT_EQ(b.boxCell(1), Cell{});
    EXPECT_EQ(b.boxNumberAt(1, 2), 0);
    b.set(1, 2, kBox);  // a new box has no number
    EXPECT_EQ(b.boxNumberAt(1, 2), 0);
    b.set(1, 3, kBoxOnGoal);  // still a box: box 2 keeps its number
    EXPECT_EQ(b.boxNumberAt(1, 3), 2);
    EXPECT_EQ(b.boxCount(), 2);
}

TEST(CoreBoard, SolvedWhenEveryBoxStandsOnAGoal) {
    EXPECT_TRUE(core_test::board("@*").solved());
    EXPECT_FALSE(core_test::board("@*$.").solved());
    // A board without boxes does not count as solved, although no box is off a goal.
    EXPECT_FALSE(core_test::board("@.").solved());
}

}  // namespace
