#pragma once
// The cutter of the web filter: the levels in a run of rows of copied text.
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// A row of a run: the line it is, and whether it is a lone "#", which is a
// row of a run that is one level, and else a row of a level only where that
// level is closed with it or touches it.
struct RunRow {
    std::size_t line = 0;
    bool lone = false;
};

// Cuts runs into levels, each the lines it is written with.
//
// A run that the game opens as one level is that level, as opening the text
// gives it: one player, its room shut, a box, no box, goal or player outside
// every wall (one that a way over every cell but walls links to the edge of
// the board), no more lines than a board has, none longer than a board line
// (a run with a longer one is no one level, and no board is built for it).
// Only rules wider than the level at its top or bottom are left out: solid
// rows of walls, up to three stacked at an end, each reaching at least as
// far as every row of the level at both ends and further at one end at
// least, that shut in no cell of it. The cutting below is for
// every other run: levels apart by margins alone, the rest of a level a
// selection cut beside a level, rows of "#" between levels.
//
// Each player, in reading order, floods its room (every cell but walls, a
// cell past the end of a row being floor). The rows of a room that a level
// of the game could hold, with the wall rows right above and under it, are
// its player's own rows; they are a level when they make a board the game
// opens with that one player and lie below the level before. The own rows of
// every other player's room are no other level's.
//
// A level then takes, one row at a time on each side, the rows of its
// drawing: a row whose walls touch those of the row next to it (diagonals
// too: stubs, tips, a lone "#"), and every row of a room it closes off that
// the player cannot reach. It stops at another player's rows, at the rows the
// level before took, at the ends of the run, at a row that touches nothing,
// and at a row that is none of its own:
// - a rule: a row of walls alone, solid, reaching over both ends of the row
//   next to it, with no box, goal, player or cell of a room along it on
//   either side (a rule across the whole level closes off no empty room);
// - a row of the rest of a level the copy begins or ends inside: a box, a
//   goal or a player outside the walls of its row, or in a part of the rows
//   between their walls that the ends of the run or of its rows leave open;
// - a row of a room with boxes or goals that the level cannot take whole.
// The row taken last goes too when its walls close off pieces or a room of
// the row it stopped at, and the level keeps the outermost row at which
// every room it reached was whole. Every level takes the rows above it
// first, then the level above takes the rows under it that are left: between
// two levels with nothing between them, the rows go each to the level nearer,
// and a row next to both to the one whose row stands right against more of
// its walls, the lower on a tie. A run holding lone "#" rows is flooded with
// them, and without them where that finds no level. Every cell is flooded a
// bounded number of times, so the time is linear in the text.
class LevelCutter {
public:
    LevelCutter();
    ~LevelCutter();
    LevelCutter(const LevelCutter&) = delete;
    LevelCutter& operator=(const LevelCutter&) = delete;

    // The levels of the run `rows` of `lines`, each as the numbers of its
    // lines. A cutter reads one text: its runs are cut one after the other,
    // in reading order, since the marks it keeps name rows by their lines.
    std::vector<std::vector<std::size_t>> levelsOf(const std::vector<std::string_view>& lines, const std::vector<RunRow>& rows);

private:
    // The run as one level, when the game opens its rows as one: every row
    // of it but the rules wider than the level at its top or bottom.
    std::optional<std::vector<std::size_t>> wholeLevelOf(const std::vector<std::string_view>& lines,
                                                         const std::vector<RunRow>& rows);

    struct Marks;
    std::unique_ptr<Marks> marks_;
};
