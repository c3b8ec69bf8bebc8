/*
 * Stores a level board as cell codes and converts it from and to lines of level characters. Three
 * arrays share one index per cell: the code, the inside mark and the box number, while a list
 * gives each numbered box its cell. Rows, columns and box numbers count from 1, and 0 means no box
 * number. Reading lines sets the cells first, then numbers the boxes, then fills the inside from
 * the player; set alone neither numbers a new box nor refreshes the inside marks.
 */
#include "core/board.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace core {

namespace {

// Per byte: its CellCode + 1 when it is a level character, else 0.
constexpr std::array<signed char, 256> kLevelChar = [] {
    // The table starts as zeros, and the + 1 keeps floor apart from bytes that are no level
    // character; cellCodeOf takes it off again.
    std::array<signed char, 256> t{};
    t[' '] = kFloor + 1;
    t['-'] = kFloor + 1;
    t['_'] = kFloor + 1;
    t['@'] = kPlayer + 1;
    t['$'] = kBox + 1;
    t['.'] = kGoal + 1;
    t['+'] = kPlayerOnGoal + 1;
    t['*'] = kBoxOnGoal + 1;
    t['#'] = kWall + 1;
    return t;
}();

// Indexed by cell code, so the order must follow the codes: code 2 gives '$'.
constexpr char kCodeChars[] = " @$.+*#";

template <typename Line>
LevelBoard build(std::span<const Line> lines) {
    LevelBoard out;
    int rows = 0, cols = 0;
    for (const auto& line : lines) {
        // The first empty line ends the board, and lines past kMaxBoardRows are ignored. An empty
        // first line therefore leaves no rows at all.
        if (line.empty() || rows == kMaxBoardRows) break;
        cols = std::max(cols, static_cast<int>(line.size()));
        ++rows;
    }
    if (rows == 0) {
        out.problem = LevelProblem::NoBoardLines;
        return out;
    }
    // Found from the lines alone: a board as wide as a line of any length
    // would cost its width times the rows before anything refused it.
    if (cols > kMaxBoardCols) {
        out.problem = LevelProblem::TooWide;
        return out;
    }
    Board& b = out.board;
    b = Board(rows, cols);
    for (int r = 1; r <= rows; ++r) {
        const auto& line = lines[static_cast<std::size_t>(r - 1)];
        // Shorter lines are filled up with the floor the new board starts with; a character
        // outside the table becomes floor too.
        for (int c = 1; c <= static_cast<int>(line.size()); ++c) b.set(r, c, cellCodeOf(line[static_cast<std::size_t>(c - 1)]));
    }
    b.numberBoxes();
    const bool player = b.playerOnBoard();
    out.closed = player && b.fillInside();
    // Only the first problem is reported: a level with neither box nor player gives NoBox. The
    // board stays filled in all three cases.
    if (b.boxCount() == 0) out.problem = LevelProblem::NoBox;
    else if (!player) out.problem = LevelProblem::NoPlayer;
    else if (!out.closed) out.problem = LevelProblem::NotClosed;
    return out;
}

}  // namespace

Board::Board(int rows, int cols) {
    // Tested before the casts below, which would turn a negative size into a huge one. A size of 0
    // is allowed.
    if (rows < 0 || cols < 0) throw std::out_of_range("a board cannot have a negative size");
    rows_ = rows;
    cols_ = cols;
    const auto n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    cells_.assign(n, kFloor);
    inside_.assign(n, 0);
    boxAt_.assign(n, 0);
}

int Board::operator()(int row, int col) const {
    if (!contains(row, col))
        throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(col) + " is off a board of " +
                                std::to_string(rows_) + " x " + std::to_string(cols_));
    return cells_[index(row, col)];
}

void Board::set(int row, int col, int code) {
    (void)(*this)(row, col);  // the range check
    if (code < kFloor || code > kWall) throw std::out_of_range("no cell code " + std::to_string(code));
    const std::size_t i = index(row, col);
    // A box overwritten by a code without one loses its number, but its slot in boxes_ stays,
    // emptied, so the other boxes keep theirs: removing box 2 of 3 leaves 1 and 3.
    if (!hasBox(code) && boxAt_[i] != 0) {
        boxes_[boxAt_[i] - 1] = Cell{};
        boxAt_[i] = 0;
    }
    cells_[i] = static_cast<std::uint8_t>(code);
    // The last player written counts; overwriting that cell with another code leaves player_ as it
    // was.
    if (hasPlayer(code)) player_ = {row, col};
}

Cell Board::boxCell(int n) const { return n >= 1 && n <= boxCount() ? boxes_[static_cast<std::size_t>(n - 1)] : Cell{}; }

// Off the board this gives 0, where operator() throws.
int Board::boxNumberAt(int row, int col) const { return contains(row, col) ? boxAt_[index(row, col)] : 0; }

// Numbers go row by row from the top, left to right: boxes at (2,5) and (3,2) become 1 and 2.
// Earlier numbers are lost.
void Board::numberBoxes() {
    boxes_.clear();
    std::fill(boxAt_.begin(), boxAt_.end(), std::uint16_t{0});
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= cols_; ++c)
            if (hasBox(cells_[index(r, c)])) {
                boxes_.push_back({r, c});
                boxAt_[index(r, c)] = static_cast<std::uint16_t>(boxes_.size());
            }
}

// Moves the number alone, not the cell codes. Call it before set clears the old cell, since set
// would drop the number and nothing would be left to move.
void Board::moveBoxNumber(Cell from, Cell to) {
    if (!contains(from.row, from.col) || !contains(to.row, to.col)) return;
    const int n = boxAt_[index(from.row, from.col)];
    if (n == 0) return;
    // Cleared before the new cell is written, so the number survives when both cells are the same.
    boxAt_[index(from.row, from.col)] = 0;
    boxAt_[index(to.row, to.col)] = static_cast<std::uint16_t>(n);
    boxes_[static_cast<std::size_t>(n - 1)] = to;
}

int Board::count(int code) const { return static_cast<int>(std::count(cells_.begin(), cells_.end(), code)); }

int Board::goalCount() const {
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](std::uint8_t c) { return hasGoal(c); }));
}

// Goals without a box don't matter, but a board without boxes is not solved.
bool Board::solved() const { return count(kBox) == 0 && count(kBoxOnGoal) > 0; }

// Spreads breadth-first from the player through everything but walls, boxes included. Reaching the
// outer edge means the level is open: it returns false at once, with the marks so far left in
// place.
bool Board::fillInside() {
    std::fill(inside_.begin(), inside_.end(), std::uint8_t{0});
    if (!contains(player_.row, player_.col)) return false;
    std::vector<Cell> queue;
    queue.reserve(cells_.size());
    auto visit = [&](int r, int c) {
        // Marked when queued, not when taken out, so a cell enters the queue only once.
        inside_[index(r, c)] = 1;
        queue.push_back({r, c});
    };
    visit(player_.row, player_.col);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto [r, c] = queue[head];
        // This test also keeps the four neighbours on the board, so they are indexed without a
        // range check.
        if (r == 1 || r == rows_ || c == 1 || c == cols_) return false;
        const Cell next[4] = {{r, c - 1}, {r, c + 1}, {r - 1, c}, {r + 1, c}};
        for (const Cell n : next)
            if (cells_[index(n.row, n.col)] != kWall && inside_[index(n.row, n.col)] == 0) visit(n.row, n.col);
    }
    return true;
}

void Board::setInside(int row, int col, bool in) {
    (void)(*this)(row, col);  // the range check
    inside_[index(row, col)] = in ? 1 : 0;
}

// The cast matters where char is signed: a byte above 127 would otherwise index before the table.
bool isLevelChar(char c) { return kLevelChar[static_cast<unsigned char>(c)] != 0; }

int cellCodeOf(char c) {
    const int v = kLevelChar[static_cast<unsigned char>(c)];
    return v == 0 ? kFloor : v - 1;
}

char levelCharOf(int code) { return code >= kFloor && code <= kWall ? kCodeChars[code] : ' '; }

char levelCharOf(int code, FloorChar floor) {
    const char c = levelCharOf(code);
    return c == ' ' && floor == FloorChar::Dash ? '-' : c;
}

LevelBoard boardFromLevelLines(std::span<const std::string> lines) { return build(lines); }
LevelBoard boardFromLevelLines(std::span<const std::string_view> lines) { return build(lines); }

std::vector<std::string> levelLinesOf(const Board& board, bool keepTrailingFloor) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(board.rows()));
    for (int r = 1; r <= board.rows(); ++r) {
        std::string line = levelLineOf(board, r, FloorChar::Blank);
        // On a row of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased.
        if (!keepTrailingFloor) line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(std::move(line));
    }
    return out;
}

std::string levelLineOf(const Board& board, int row, FloorChar floor) {
    std::string line;
    line.reserve(static_cast<std::size_t>(board.cols()));
    for (int c = 1; c <= board.cols(); ++c) line += levelCharOf(board(row, c), floor);
    return line;
}

std::string levelTextOf(const Board& board, FloorChar floor, std::string_view lineEnd) {
    std::string text;
    // The line end follows the last row too: 2 rows of 3 cells with CR LF take 2 * (3 + 2) = 10
    // bytes.
    text.reserve(static_cast<std::size_t>(board.rows()) * (static_cast<std::size_t>(board.cols()) + lineEnd.size()));
    for (int r = 1; r <= board.rows(); ++r) {
        text += levelLineOf(board, r, floor);
        text += lineEnd;
    }
    return text;
}

}  // namespace core
