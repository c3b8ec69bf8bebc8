#pragma once
// The board as a value: cells, size, the player, the boxes with stable
// numbers and the inside a player can reach. Built from level lines with the
// checks of a level load and written back to level lines. Pure C++: no
// window, no globals, no file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Integer codes of the board cells.
enum CellCode : int {
    kFloor = 0,
    kPlayer = 1,
    kBox = 2,
    kGoal = 3,
    kPlayerOnGoal = 4,
    kBoxOnGoal = 5,
    kWall = 6,
};

constexpr int kMaxBoardRows = 101;  // board lines a level may have
constexpr int kMaxBoardCols = 101;  // cells a board line may have

constexpr bool hasBox(int code) { return code == kBox || code == kBoxOnGoal; }
constexpr bool hasPlayer(int code) { return code == kPlayer || code == kPlayerOnGoal; }
constexpr bool hasGoal(int code) { return code == kGoal || code == kPlayerOnGoal || code == kBoxOnGoal; }
// Floor or goal: a cell a player or a box can enter.
constexpr bool isOpen(int code) { return code == kFloor || code == kGoal; }

// A cell, 1-based; {0, 0} is no cell.
struct Cell {
    int row = 0, col = 0;
    friend bool operator==(Cell, Cell) = default;
};

class Board {
public:
    Board() = default;
    // rows x cols of floor, without player, boxes or inside.
    Board(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool empty() const { return rows_ == 0 || cols_ == 0; }
    bool contains(int row, int col) const { return row >= 1 && row <= rows_ && col >= 1 && col <= cols_; }

    // The code of a cell; a cell off the board throws std::out_of_range.
    int operator()(int row, int col) const;
    // The code of a cell, `outside` for a cell off the board.
    int at(int row, int col, int outside) const { return contains(row, col) ? cells_[index(row, col)] : outside; }
    // Writes one cell as an editor or a test does. A player code makes the
    // cell the player's; a cell that loses its box loses the box's number
    // (box n is then nowhere); a box written anew has no number.
    void set(int row, int col, int code);

    // The player's cell: the last player code written or stepped to.
    Cell player() const { return player_; }
    // The player's cell is on the board and shows the player.
    bool playerOnBoard() const { return hasPlayer(at(player_.row, player_.col, kWall)); }

    // Numbered boxes: box n (1..boxCount) keeps its number wherever it is pushed.
    int boxCount() const { return static_cast<int>(boxes_.size()); }
    // The cell of box n; {0, 0} when it is nowhere or n is no box number.
    Cell boxCell(int n) const;
    // The number of the box on a cell, 0 when none (or an unnumbered box).
    int boxNumberAt(int row, int col) const;
    // Numbers every box anew: box n is the n-th box in reading order.
    void numberBoxes();
    // Moves box n's number to another cell (the number of a box that is
    // carried by a rule; the cell codes are the caller's).
    void moveBoxNumber(Cell from, Cell to);

    // Cells with this code.
    int count(int code) const;
    // Cells with a goal (goals, the player on a goal, boxes on goals).
    int goalCount() const;
    // No box stands off a goal and there is at least one box.
    bool solved() const;

    // The inside: the cells a flood from the player over every non-wall cell
    // reaches. False (and the flood stopped there) when it reaches the rim:
    // the player could walk off the board.
    bool fillInside();
    bool inside(int row, int col) const { return contains(row, col) && inside_[index(row, col)] != 0; }
    // Marks one cell as inside or not (an editor's grid, a drawing test).
    void setInside(int row, int col, bool in);

    // Row-major codes, (row, col) at (row - 1) * cols + col - 1.
    const std::vector<std::uint8_t>& cells() const { return cells_; }

    friend bool operator==(const Board&, const Board&) = default;

private:
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col - 1);
    }
    void setCode(int row, int col, int code) { cells_[index(row, col)] = static_cast<std::uint8_t>(code); }
    friend struct Rules;

    int rows_ = 0, cols_ = 0;
    std::vector<std::uint8_t> cells_;
    std::vector<std::uint8_t> inside_;
    std::vector<std::uint16_t> boxAt_;  // per cell: the number of its box, 0 none
    std::vector<Cell> boxes_;           // box n at boxes_[n - 1]
    Cell player_;
};

// Level characters: " " "-" "_" floor, "@" "$" "." "+" "*" "#".
bool isLevelChar(char c);
// CellCode of a level character; 0 for any other byte.
int cellCodeOf(char c);
// The level character of a code: " @$.+*#".
char levelCharOf(int code);

// Why a level's lines make no playable board, in the order a load tests them.
enum class LevelProblem {
    None,
    NoBoardLines,  // the first line is empty
    TooWide,       // a line longer than kMaxBoardCols
    NoBox,         // no "$" or "*"
    NoPlayer,      // no "@" or "+"
    NotClosed,     // the player could walk off the board
};

struct LevelBoard {
    // As far as the lines go, even when there is a problem; empty when a line
    // is too wide (nothing the size of such a line is made).
    Board board;
    LevelProblem problem = LevelProblem::None;  // the first check that failed
    bool closed = false;  // a player stands on the board and cannot walk off it
};

// The board of a level's lines: the lines up to the first empty one (at most
// kMaxBoardRows), as wide as the longest; the player on the last "@" or "+"
// in reading order, boxes numbered in reading order, the inside filled. The
// checks are those of a level load, in its order.
LevelBoard boardFromLevelLines(std::span<const std::string> lines);
LevelBoard boardFromLevelLines(std::span<const std::string_view> lines);

// How floor is written back: a blank, or "-" so that every cell is written
// and a line keeps its width whatever a reader does with blanks (the editor's
// rows, the move record window, the solver's input, the robot code).
enum class FloorChar { Blank, Dash };
char levelCharOf(int code, FloorChar floor);

// The board as level lines again ("@" "+" "$" "*" "." "#", floor " "), the
// floor at a line's end dropped unless keepTrailingFloor (a row of floor alone
// then becomes an empty line, which ends a board when read back).
std::vector<std::string> levelLinesOf(const Board& board, bool keepTrailingFloor = false);
// One row of the board (1-based) with every cell written.
std::string levelLineOf(const Board& board, int row, FloorChar floor);
// Every row with every cell written, each followed by lineEnd ("\r\n" for
// a text, "" for the cells alone in reading order).
std::string levelTextOf(const Board& board, FloorChar floor, std::string_view lineEnd);

}  // namespace core
