#include "app/clipboard_level_cutter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/board.h"

namespace {

// The most lines a written level has: the most the game opens.
constexpr int kLevelLines = core::kMaxBoardRows;
// How many rows a room or a closed-off part spans at most: a level's rows
// besides the rows above and under it.
constexpr std::size_t kSpan = kLevelLines - 3;
// The columns a flood keeps to: 1 to kWidth - 1, the rim at kWidth at most.
constexpr std::size_t kWidth = core::kMaxBoardCols - 1;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool isPlayerChar(char c) { return c == '@' || c == '+'; }
// A box, a goal or a player: what only a level's rooms hold.
constexpr std::array<bool, 256> kPieceChars = [] {
    std::array<bool, 256> t{};
    for (const unsigned char c : {'$', '.', '*', '@', '+'}) t[c] = true;
    return t;
}();
bool isPieceChar(char c) { return kPieceChars[static_cast<unsigned char>(c)]; }
bool isBlankChar(char c) { return c == ' ' || c == '-' || c == '_'; }

// The marks of the floods, for the rows near the ones under way: a ring of
// rows (no more than the text has lines), each slot holding the row whose
// line it names; a row of a later run takes its slot afresh. A flood reaches
// at most kSpan rows from the row it starts on. Room floods go in reading
// order, each starting on the player under way, so a row whose slot a later
// row takes is out of every later room flood's reach. Part floods go over a
// run twice, and one that finds the marks of an earlier part in some rows
// only is in that part (see RunView::partAt).
class FloodMarks {
public:
    // Slots for a text of `lines` lines: no more than it has rows.
    void fit(std::size_t lines) {
        if (slots_.empty()) slots_.resize(std::clamp<std::size_t>(lines, 1, kSlots));
    }
    int& at(std::size_t row, std::size_t line, std::size_t col) {
        Slot& slot = slots_[row % slots_.size()];
        if (slot.line != line) {
            slot.line = line;
            slot.marks.fill(0);
        }
        return slot.marks[col];
    }

private:
    static constexpr std::size_t kSlots = 8 * kLevelLines;
    struct Slot {
        std::size_t line = kNone;
        std::array<int, core::kMaxBoardCols> marks{};
    };
    std::vector<Slot> slots_;
};

// The room of a player, as the level load's own flood takes it.
struct Room {
    bool shut = false;                // no cell of it lies at the ends of the run or of a row, or in an earlier flood
    int players = 0;
    std::size_t top = 0, bottom = 0;  // its outermost rows
    // A level of the game could hold it: shut, with one player.
    bool closed() const { return shut && players == 1; }
};

// A part between the walls of rows, as the extent of a level sees it: the
// cells a flood takes through cells that lie between the first and the last
// wall of their row.
struct Part {
    std::size_t top = 0, bottom = 0;
    // It reaches a cell outside the walls of its row, a row at an end of the
    // run or a column past the board's, or it spans more rows than a level.
    bool open = false;
    // A box or a goal, and the players, in it or right outside the walls
    // of its rows.
    bool pieces = false;
    int players = 0;
    bool stopped = false;  // too tall, its flood ended early
};

// The first and the last wall of a row.
struct WallSpan {
    std::size_t first = kNone, last = kNone;
};

// The rows of a run seen one way: every row, or the rows that are no lone "#".
class RunView {
public:
    RunView(const std::vector<std::string_view>& lines, const std::vector<RunRow>& rows, const std::vector<WallSpan>& walls,
            bool withLoneRows)
        : lines_(lines), rows_(rows), walls_(walls) {
        viewRow_.assign(rows.size(), kNone);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!withLoneRows && rows[i].lone) continue;
            viewRow_[i] = order_.size();
            order_.push_back(i);
        }
    }
    std::size_t size() const { return order_.size(); }
    std::string_view text(std::size_t r) const { return lines_[line(r)]; }
    std::size_t line(std::size_t r) const { return rows_[order_[r]].line; }
    // Where the row stands among all rows of the run.
    std::size_t runRow(std::size_t r) const { return order_[r]; }
    // Where the run's row stands in this view; kNone when it is left out.
    std::size_t viewRow(std::size_t runRow) const { return viewRow_[runRow]; }
    bool isWall(std::size_t r, std::size_t c) const {
        const std::string_view row = text(r);
        return c < row.size() && row[c] == '#';
    }
    // Floor between the first and the last wall of its row.
    bool isInner(std::size_t r, std::size_t c) const {
        const WallSpan& w = walls_[order_[r]];
        return w.first != kNone && c > w.first && c < w.last && !isWall(r, c);
    }

    // The room of the player at (row, col): shut when it lies clear of the
    // first and the last row and the first column, within a board of
    // kLevelLines rows and kMaxBoardCols columns with its rim. A flood that
    // runs into the cells of an earlier one is in that one's room, which was
    // no level (a level's room holds one player): it stops there. So every
    // cell is flooded once at most.
    Room flood(std::size_t row, std::size_t col, FloodMarks& marks, int id) const {
        Room room{true, 0, row, row};
        queue_.clear();
        auto reach = [&](std::size_t r, std::size_t c) {
            if (isWall(r, c)) return;
            room.top = std::min(room.top, r);
            room.bottom = std::max(room.bottom, r);
            if (c == 0 || c >= kWidth || r == 0 || r + 1 >= size() || room.bottom - room.top > kSpan) {
                room.shut = false;
                return;
            }
            int& mark = marks.at(r, line(r), c);
            if (mark == id) return;
            if (mark != 0) {
                room.shut = false;
                return;
            }
            mark = id;
            const std::string_view t = text(r);
            if (c < t.size() && isPlayerChar(t[c])) ++room.players;
            queue_.emplace_back(r, c);
        };
        reach(row, col);
        for (std::size_t head = 0; room.shut && head < queue_.size(); ++head) {
            const auto [r, c] = queue_[head];
            reach(r - 1, c);
            reach(r + 1, c);
            if (c > 0) reach(r, c - 1);
            reach(r, c + 1);
        }
        return room;
    }

    // The part of the inner cell (row, col), flooded into parts[id] unless a
    // flood took it before. A flood that runs into the cells of an earlier
    // one is in that one's part: where that flood went all over it, this one
    // takes what it found (the marks of rows the ring gave up are gone, those
    // of the other rows stay), and where it stopped, the part was too tall
    // and is open. So every cell is flooded once at most while its row keeps
    // its slot.
    int partAt(std::size_t row, std::size_t col, FloodMarks& marks, std::vector<Part>& parts) const {
        if (col >= kWidth) return 0;
        const int first = marks.at(row, line(row), col);
        if (first != 0) return first;
        const int id = static_cast<int>(parts.size());
        Part part{row, row};
        int earlier = 0;  // a part flooded whole before
        auto note = [&](char ch) {
            if (isPlayerChar(ch)) ++part.players;
            else if (isPieceChar(ch)) part.pieces = true;
        };
        queue_.clear();
        // False once the flood ends early: the part is too tall, or it is
        // an earlier one.
        auto reach = [&](std::size_t r, std::size_t c) {
            if (isWall(r, c)) return true;
            if (c >= kWidth || !isInner(r, c)) {
                // Outside the walls of its row: a level open at a side has
                // its pieces there.
                part.open = true;
                const std::string_view t = text(r);
                if (c < t.size()) note(t[c]);
                return true;
            }
            int& mark = marks.at(r, line(r), c);
            if (mark == id) return true;
            if (mark != 0) {
                if (parts[static_cast<std::size_t>(mark)].stopped) {
                    part.open = true;
                    return true;
                }
                earlier = mark;
                return false;
            }
            part.top = std::min(part.top, r);
            part.bottom = std::max(part.bottom, r);
            if (part.bottom - part.top > kSpan) {
                part.open = part.stopped = true;
                return false;
            }
            mark = id;
            note(text(r)[c]);
            queue_.emplace_back(r, c);
            return true;
        };
        reach(row, col);
        for (std::size_t head = 0; head < queue_.size(); ++head) {
            const auto [r, c] = queue_[head];
            if (r == 0 || r + 1 >= size()) part.open = true;
            // Inner cells have walls on both sides in their row: c - 1 and
            // c + 1 are in it.
            if (!(r == 0 || reach(r - 1, c)) || !(r + 1 >= size() || reach(r + 1, c)) || !reach(r, c - 1) ||
                !reach(r, c + 1))
                break;
        }
        const Part found = earlier != 0 ? parts[static_cast<std::size_t>(earlier)] : part;
        parts.push_back(found);
        return id;
    }

private:
    const std::vector<std::string_view>& lines_;
    const std::vector<RunRow>& rows_;
    const std::vector<WallSpan>& walls_;
    std::vector<std::size_t> order_, viewRow_;
    mutable std::vector<std::pair<std::size_t, std::size_t>> queue_;
};

// The first and last non-blank cell of a row.
std::pair<std::size_t, std::size_t> drawnSpan(std::string_view row) {
    std::size_t f = 0, l = row.size();
    while (f < row.size() && isBlankChar(row[f])) ++f;
    while (l > f && isBlankChar(row[l - 1])) --l;
    return {f, l == f ? f : l - 1};
}

int playersIn(std::string_view row) { return static_cast<int>(std::count_if(row.begin(), row.end(), isPlayerChar)); }

// The cells of some rows that walls shut in: those a flood from around the
// rows over every cell but walls does not reach, a cell past the end of a
// row being floor, as on the game's board.
class ShutInCells {
public:
    // How many cells of `rows`, but the first `skipTop` and the last
    // `skipBottom` of them, are shut in.
    std::size_t count(std::span<const std::string_view> rows, std::size_t skipTop = 0, std::size_t skipBottom = 0) {
        const std::size_t h = rows.size() + 2;
        std::size_t w = 0;
        for (const std::string_view row : rows) w = std::max(w, row.size());
        w += 2;
        cells_.assign(h * w, kFree);
        for (std::size_t r = skipTop; r + skipBottom < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                if (rows[r][c] == '#') cells_[(r + 1) * w + c + 1] = kWall;
        }
        // The rim of free cells around the rows is one piece: the flood
        // starts in its corner.
        queue_.assign(1, 0);
        cells_[0] = kReached;
        for (std::size_t head = 0; head < queue_.size(); ++head) {
            const std::size_t at = queue_[head];
            const std::size_t col = at % w;
            for (const std::size_t next : {at - w, at + w, at - 1, at + 1}) {
                // Past the rim above or under, or across its sides.
                if (next >= cells_.size() || (col == 0 && next == at - 1) || (col + 1 == w && next == at + 1)) continue;
                if (cells_[next] != kFree) continue;
                cells_[next] = kReached;
                queue_.push_back(next);
            }
        }
        return static_cast<std::size_t>(std::count(cells_.begin(), cells_.end(), kFree));
    }

private:
    static constexpr unsigned char kFree = 0, kWall = 1, kReached = 2;
    std::vector<unsigned char> cells_;
    std::vector<std::size_t> queue_;
};

// A box, a goal or a player (at `pieces`, 0-based) that a way over every
// cell of the board but walls links to its edge: drawn outside every wall.
// The player's room is the board's inside, shut when the board opens, so
// only the pieces beyond it are flooded from, each room of them once.
bool piecesOutsideEveryWall(const core::Board& board, const std::vector<std::pair<std::size_t, std::size_t>>& pieces,
                            std::vector<char>& seen, std::vector<std::size_t>& queue) {
    const std::vector<std::uint8_t>& cells = board.cells();
    const std::size_t cols = static_cast<std::size_t>(board.cols()), rows = static_cast<std::size_t>(board.rows());
    bool marked = false;
    for (const auto& [r, c] : pieces) {
        if (board.inside(static_cast<int>(r) + 1, static_cast<int>(c) + 1)) continue;
        if (!marked) seen.assign(cells.size(), 0), marked = true;
        const std::size_t from = r * cols + c;
        if (seen[from]) continue;
        seen[from] = 1;
        queue.assign(1, from);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::size_t at = queue[head], row = at / cols, col = at % cols;
            if (row == 0 || col == 0 || row + 1 == rows || col + 1 == cols) return true;
            for (const std::size_t next : {at - cols, at + cols, at - 1, at + 1}) {
                if (seen[next] || cells[next] == core::kWall) continue;
                seen[next] = 1;
                queue.push_back(next);
            }
        }
    }
    return false;
}

// A level found by the flood of its player: its own rows in the view that
// found it.
struct Found {
    const RunView* view;
    std::size_t first, last;
};

}  // namespace

struct LevelCutter::Marks {
    // Flood marks of every row, and of the rows that are no lone "#", kept
    // from run to run; a flood's number is its mark. Rooms number their
    // floods with `room`, parts by their place in `parts`.
    FloodMarks allRooms, levelRowRooms, allParts, levelRowParts;
    int room = 0;
    std::vector<Part> parts{Part{0, 0, true}};  // 0: no part
    // The whole-run check's rows, flood marks and queue.
    std::vector<std::string_view> runRows;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::vector<char> seen;
    std::vector<std::size_t> queue;
    ShutInCells shutIn;
};

LevelCutter::LevelCutter() : marks_(std::make_unique<Marks>()) {}
LevelCutter::~LevelCutter() = default;

namespace {

// Grows a level from its own rows into the rows of its drawing around them
// (see LevelCutter), one side at a time.
class LevelExtent {
public:
    // lo and hi: the run rows the level may take; levelAbove and levelBelow:
    // another level's rows lie right beyond them.
    LevelExtent(const RunView& view, FloodMarks& marks, std::vector<Part>& parts, const std::vector<char>& claimed,
                std::size_t lo, std::size_t hi, bool levelAbove, bool levelBelow, std::size_t first, std::size_t last)
        : v_(view), marks_(marks), parts_(parts), claimed_(claimed), lo_(lo), hi_(hi), levelAbove_(levelAbove),
          levelBelow_(levelBelow), top_(first), bottom_(last) {}

    using Row = std::ptrdiff_t;

    // The outermost row the level takes on one side (dir -1 above, +1
    // under): rows are taken one by one while they are its own, and the
    // level keeps the outermost row it took at which every room it reached
    // was whole. A row right next to another level's rows is taken only when
    // it touches the level's own rows or a room needs it: rows between two
    // levels each go to the level nearer (a row next to both, see below in
    // the loop). Where the level stops at a row it does not take, the row it
    // took last goes too when that row's walls close off pieces or a room of
    // it (the bottom of the rest of a level the copy begins inside, the top
    // of a room of the level below), with the rows hanging from it.
    Row growSide(int dir);

private:
    // A row of the view between the level before and the next.
    bool inRange(Row r) const {
        if (r < 0 || r >= static_cast<Row>(v_.size())) return false;
        const std::size_t run = v_.runRow(static_cast<std::size_t>(r));
        return run >= lo_ && run <= hi_;
    }
    // A row the level may take as far as the run goes: between the level
    // before and the next, of no other player's room.
    bool free(Row r) const { return inRange(r) && !claimed_[v_.runRow(static_cast<std::size_t>(r))]; }

    // A reference into parts_, good until the next flood.
    const Part& partAt(Row r, std::size_t c) { return parts_[partId(r, c)]; }
    std::size_t partId(Row r, std::size_t c) {
        return static_cast<std::size_t>(v_.partAt(static_cast<std::size_t>(r), c, marks_, parts_));
    }

    // What a row holds besides walls and blanks outside the level's rooms:
    // the closed parts without a player (rooms), and whether it holds a cell
    // of another level (see LevelCutter).
    struct Cells {
        std::vector<std::size_t> rooms;
        bool foreign = false;
    };
    void look(Row r, Cells& cells) {
        cells.rooms.clear();
        cells.foreign = false;
        const std::string_view t = v_.text(static_cast<std::size_t>(r));
        for (std::size_t c = 0; c < t.size(); ++c) {
            if (t[c] == '#') continue;
            if (c >= kWidth || !v_.isInner(static_cast<std::size_t>(r), c)) {
                cells.foreign = cells.foreign || isPieceChar(t[c]);
                continue;
            }
            const std::size_t id = partId(r, c);
            const Part& p = parts_[id];
            if (p.players > 0 || (p.open && p.pieces)) cells.foreign = true;
            else if (!p.open && (cells.rooms.empty() || cells.rooms.back() != id)) cells.rooms.push_back(id);
        }
    }

    // How many walls of `r` have a wall of `other` in their column.
    int under(Row r, Row other) const {
        const std::string_view a = v_.text(static_cast<std::size_t>(r));
        const std::string_view b = v_.text(static_cast<std::size_t>(other));
        int n = 0;
        for (std::size_t c = 0; c < a.size() && c < b.size(); ++c) n += a[c] == '#' && b[c] == '#';
        return n;
    }

    // Some wall of `r` stands next to one of `next` (diagonals too).
    bool touches(Row r, Row next) const {
        const std::string_view a = v_.text(static_cast<std::size_t>(r));
        const std::string_view b = v_.text(static_cast<std::size_t>(next));
        for (std::size_t c = 0; c < a.size(); ++c) {
            if (a[c] != '#') continue;
            for (std::size_t d = c == 0 ? 0 : c - 1; d <= c + 1 && d < b.size(); ++d)
                if (b[d] == '#') return true;
        }
        return false;
    }

    // The row holds a box, a goal, a player or a cell of a room (of a room
    // that holds one, unless `emptyRooms`) in the columns first to last.
    bool shutsIn(Row r, std::size_t first, std::size_t last, bool emptyRooms) {
        if (r < 0 || r >= static_cast<Row>(v_.size())) return false;
        const std::string_view t = v_.text(static_cast<std::size_t>(r));
        for (std::size_t c = first; c <= last && c < t.size(); ++c) {
            if (t[c] == '#') continue;
            if (isPieceChar(t[c])) return true;
            if (c < kWidth && v_.isInner(static_cast<std::size_t>(r), c)) {
                const Part& p = partAt(r, c);
                if (!p.open && (emptyRooms || p.pieces || p.players > 0)) return true;
            }
        }
        return false;
    }

    // The first and the last cell of a row of walls alone, solid; false for
    // any other row.
    bool solid(Row r, std::size_t& first, std::size_t& last) const {
        const std::string_view t = v_.text(static_cast<std::size_t>(r));
        std::tie(first, last) = drawnSpan(t);
        if (first >= t.size()) return false;
        for (std::size_t c = first; c <= last; ++c)
            if (t[c] != '#') return false;
        return true;
    }

    // A row of walls alone, solid, reaching over both ends of the level's
    // rows and beyond one: a rule drawn across the page. It closes off no
    // empty room of the level (the gaps of a row of stubs it runs along).
    // `with`: a row taken with the level's rows, or -1.
    bool acrossLevel(Row r, Row with) {
        std::size_t f, l;
        if (!solid(r, f, l)) return false;
        if (!drawnKnown_) {
            drawnFirst_ = kNone;
            drawnLast_ = 0;
            for (Row x = std::min(top_, edge_); x <= std::max(bottom_, edge_); ++x) drawRow(x);
            drawnKnown_ = true;
        }
        std::size_t first = drawnFirst_, last = drawnLast_;
        if (with >= 0) {
            const auto [wf, wl] = drawnSpan(v_.text(static_cast<std::size_t>(with)));
            first = std::min(first, wf);
            last = std::max(last, wl);
        }
        return f <= first && l >= last && (f < first || l > last);
    }

    // A rule of walls drawn next to the row `next`, with `beyond` on its
    // other side.
    bool isRule(Row r, Row next, Row beyond) {
        std::size_t f, l;
        if (!solid(r, f, l)) return false;
        const auto [nf, nl] = drawnSpan(v_.text(static_cast<std::size_t>(next)));
        const bool emptyRooms = !acrossLevel(r, -1);
        return f <= nf && l >= nl && !shutsIn(next, f, l, emptyRooms) && !shutsIn(beyond, f, l, emptyRooms);
    }

    // The level's rows reach from column drawnFirst_ to drawnLast_ with row r.
    void drawRow(Row r) {
        const auto [f, l] = drawnSpan(v_.text(static_cast<std::size_t>(r)));
        drawnFirst_ = std::min(drawnFirst_, f);
        drawnLast_ = std::max(drawnLast_, l);
    }

    // The walls of `edge` close off a box, a goal, a player, a cell of a
    // part that holds one or of a room in row r, which the level does not
    // take.
    bool wallsIn(Row edge, Row r) {
        if (r < 0 || r >= static_cast<Row>(v_.size())) return false;
        const std::string_view e = v_.text(static_cast<std::size_t>(edge));
        const std::string_view t = v_.text(static_cast<std::size_t>(r));
        for (std::size_t c = 0; c < t.size() && c < e.size(); ++c) {
            if (e[c] != '#' || t[c] == '#') continue;
            if (isPieceChar(t[c])) return true;
            if (c < kWidth && v_.isInner(static_cast<std::size_t>(r), c)) {
                const Part& p = partAt(r, c);
                if (p.players > 0 || p.pieces || !p.open) return true;
            }
        }
        return false;
    }

    const RunView& v_;
    FloodMarks& marks_;
    std::vector<Part>& parts_;
    const std::vector<char>& claimed_;
    std::size_t lo_, hi_;
    bool levelAbove_, levelBelow_;
    Row top_, bottom_;
    Row edge_ = 0;            // the outermost row taken on the side growing
    bool drawnKnown_ = false;  // the columns the level's rows reach, worked out when a rule needs them:
    std::size_t drawnFirst_ = kNone, drawnLast_ = 0;
};

LevelExtent::Row LevelExtent::growSide(int dir) {
    const Row own = dir < 0 ? top_ : bottom_;
    const Row other = dir < 0 ? bottom_ : top_;
    auto beyond = [dir](Row a, Row b) { return dir * (a - b) > 0; };
    // The room reaches out as far as `out`, and the level can take all
    // of it from row `from` on.
    auto whole = [&](const Part& room, Row from, Row& out) {
        out = static_cast<Row>(dir < 0 ? room.top - 1 : room.bottom + 1);
        const Row back = static_cast<Row>(dir < 0 ? room.bottom + 1 : room.top - 1);
        if (beyond(other, back) || std::abs(other - out) + 1 > kLevelLines) return false;
        for (Row x = from; !beyond(x, out); x += dir)
            if (!free(x)) return false;
        return true;
    };
    // A room the level takes whole; an empty one closed off by a rule
    // across the level is none.
    auto takes = [&](const Part& room, Row from, Row& out) {
        return whole(room, from, out) && (room.pieces || !acrossLevel(out, from));
    };
    drawnKnown_ = false;
    Row edge = own, need = own;
    edge_ = edge;
    Cells cells;
    // Each row taken, the row needed then, and whether a room needed it.
    struct Taken {
        Row row, need;
        bool byRoom;
    };
    std::vector<Taken> taken;
    Row r = edge + dir;
    for (;; r = edge + dir) {
        if (!free(r) || std::abs(other - r) + 1 > kLevelLines ||
            v_.text(static_cast<std::size_t>(r)).size() > static_cast<std::size_t>(core::kMaxBoardCols))
            break;
        look(r, cells);
        bool needed = !beyond(r, need), foreign = cells.foreign;
        Row newNeed = need;
        for (const std::size_t id : cells.rooms) {
            Row out;
            if (takes(parts_[id], r, out)) {
                needed = true;
                if (beyond(out, newNeed)) newNeed = out;
            } else {
                // An empty room is only blanks to the level.
                foreign = foreign || parts_[id].pieces;
            }
        }
        const Row next = r + dir;
        const bool nextToLevel = (dir < 0 ? levelAbove_ : levelBelow_) && !inRange(next);
        // A row between this level's own rows and the level above goes to
        // the one that stands right against more of its walls.
        const bool nearerAbove = nextToLevel && dir < 0 && edge == own && next >= 0 && under(r, next) > under(r, edge);
        if (foreign ||
            (!needed && ((nextToLevel && edge != own) || nearerAbove || !touches(r, edge) || isRule(r, edge, r + dir))))
            break;
        need = newNeed;
        edge = edge_ = r;
        if (drawnKnown_) drawRow(r);
        taken.push_back({r, need, needed});
    }
    Row last = edge;
    if (edge != own && wallsIn(edge, r)) {
        // The row taken last closes off what another level holds in row r:
        // it goes with that level, and so do the rows taken before it by
        // touch alone that stand right against more of its walls than of the
        // level's side (a tip under the rest of a level a copy cut).
        Row gone = edge;
        last = edge - dir;
        while (last != own && !taken[static_cast<std::size_t>(dir * (last - own)) - 1].byRoom &&
               under(last, gone) > under(last, last - dir)) {
            gone = last;
            last -= dir;
        }
    }
    for (auto t = taken.rbegin(); t != taken.rend(); ++t)
        if (!beyond(t->row, last) && !beyond(t->need, t->row)) return t->row;
    return own;
}

// A row of walls alone, solid, from its first drawn cell to its last.
bool isSolidWallRow(std::string_view row) {
    std::size_t c = 0;
    while (c < row.size() && isBlankChar(row[c])) ++c;
    if (c == row.size()) return false;
    while (c < row.size() && row[c] == '#') ++c;
    while (c < row.size() && isBlankChar(row[c])) ++c;
    return c == row.size();
}

// The columns from the first drawn cell of the rows to the last, as a span
// that grows row by row.
struct DrawnColumns {
    std::size_t first = kNone, last = 0;
    void add(std::string_view row) {
        const auto [f, l] = drawnSpan(row);
        if (f < row.size()) add(f, l);  // not blanks alone
    }
    void add(std::size_t f, std::size_t l) {
        first = std::min(first, f);
        last = std::max(last, l);
    }
    // The row reaches at least as far at both ends, and further at one.
    bool widerRow(std::string_view row) const {
        const auto [f, l] = drawnSpan(row);
        return f <= first && l >= last && (f < first || l > last);
    }
};

// How many of the rows at the top and at the bottom are rules wider than the
// level: solid rows of walls, at most kStackedRules at an end, each reaching
// at least as far as every row of the level at both ends and further at one
// end at least, that together shut in no cell of it. A solid row no wider
// than the level (a thick wall) is a row of it, and so is every row beyond it.
std::pair<std::size_t, std::size_t> rulesAtTheEnds(std::span<const std::string_view> rows, ShutInCells& shutIn) {
    constexpr std::size_t kStackedRules = 3;
    const std::size_t n = rows.size();
    std::size_t solidTop = 0, solidBottom = 0;
    while (solidTop < kStackedRules && solidTop + 1 < n && isSolidWallRow(rows[solidTop])) ++solidTop;
    while (solidBottom < kStackedRules && solidTop + solidBottom + 1 < n && isSolidWallRow(rows[n - 1 - solidBottom]))
        ++solidBottom;
    if (solidTop == 0 && solidBottom == 0) return {0, 0};
    // The rows between the solid ones are the level's whatever the rules. A
    // solid row is a rule only if it reaches at least as far as each of them
    // at both ends, and further than all of them at one end: most levels
    // show at their first such row that none is.
    struct Candidate {
        std::size_t first = 0, last = 0;
        bool furtherLeft = true, furtherRight = true, alive = true;
    };
    std::array<Candidate, 2 * kStackedRules> candidates;
    const std::size_t count = solidTop + solidBottom;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = i < solidTop ? i : n - 1 - (i - solidTop);
        std::tie(candidates[i].first, candidates[i].last) = drawnSpan(rows[r]);
    }
    DrawnColumns inner;
    for (std::size_t r = solidTop; r < n - solidBottom; ++r) {
        const auto [f, l] = drawnSpan(rows[r]);
        if (f == rows[r].size()) continue;  // blanks alone
        inner.add(f, l);
        bool anyAlive = false;
        for (std::size_t i = 0; i < count; ++i) {
            Candidate& c = candidates[i];
            if (!c.alive) continue;
            c.furtherLeft = c.furtherLeft && f > c.first;
            c.furtherRight = c.furtherRight && l < c.last;
            c.alive = f >= c.first && l <= c.last && (c.furtherLeft || c.furtherRight);
            anyAlive = anyAlive || c.alive;
        }
        if (!anyAlive) return {0, 0};
    }
    // Rules stand from the outside in.
    std::size_t topRules = 0, bottomRules = 0;
    while (topRules < solidTop && candidates[topRules].alive) ++topRules;
    while (bottomRules < solidBottom && candidates[solidTop + bottomRules].alive) ++bottomRules;
    if (topRules == 0 && bottomRules == 0) return {0, 0};
    // The rows [top, n - bottom) as the level: every row beyond is a rule.
    auto rulesFit = [&](std::size_t top, std::size_t bottom) {
        DrawnColumns level = inner;
        for (std::size_t r = top; r < solidTop; ++r) level.add(rows[r]);
        for (std::size_t r = n - solidBottom; r < n - bottom; ++r) level.add(rows[r]);
        for (std::size_t r = 0; r < top; ++r)
            if (!level.widerRow(rows[r])) return false;
        for (std::size_t r = n - bottom; r < n; ++r)
            if (!level.widerRow(rows[r])) return false;
        return true;
    };
    // The most rules that fit; a cell a rule shuts in is reached from outside
    // without the rules, and fewer rules of a choice that fits shut in no more
    // than it does.
    std::pair<std::size_t, std::size_t> best{0, 0};
    std::size_t withAll = kNone;
    for (std::size_t top = topRules + 1; top-- > 0;) {
        for (std::size_t bottom = bottomRules + 1; bottom-- > 0;) {
            if (top + bottom <= best.first + best.second || !rulesFit(top, bottom)) continue;
            if (withAll == kNone) withAll = shutIn.count(rows);
            if (shutIn.count(rows, top, bottom) == withAll) best = {top, bottom};
        }
    }
    return best;
}

}  // namespace

std::optional<std::vector<std::size_t>> LevelCutter::wholeLevelOf(const std::vector<std::string_view>& lines,
                                                                  const std::vector<RunRow>& rows) {
    if (rows.size() > static_cast<std::size_t>(kLevelLines)) return std::nullopt;
    // A row wider than the board makes no level: nothing its size is built.
    for (const RunRow& row : rows)
        if (lines[row.line].size() > static_cast<std::size_t>(core::kMaxBoardCols)) return std::nullopt;
    std::vector<std::string_view>& run = marks_->runRows;
    std::vector<std::pair<std::size_t, std::size_t>>& pieces = marks_->pieces;
    run.clear();
    pieces.clear();
    int players = 0;
    for (const RunRow& row : rows) {
        const std::string_view text = lines[row.line];
        for (std::size_t c = 0; c < text.size(); ++c) {
            if (!isPieceChar(text[c])) continue;
            pieces.emplace_back(run.size(), c);
            players += isPlayerChar(text[c]);
        }
        run.push_back(text);
    }
    if (players != 1) return std::nullopt;
    const core::LevelBoard opened = core::boardFromLevelLines(run);
    if (opened.problem != core::LevelProblem::None ||
        piecesOutsideEveryWall(opened.board, pieces, marks_->seen, marks_->queue))
        return std::nullopt;
    // Rules wider than the level at either end are no rows of it.
    const auto [rulesOver, rulesUnder] = rulesAtTheEnds(run, marks_->shutIn);
    std::vector<std::size_t> level;
    level.reserve(rows.size());
    for (std::size_t r = rulesOver; r + rulesUnder < rows.size(); ++r) level.push_back(rows[r].line);
    return level;
}

std::vector<std::vector<std::size_t>> LevelCutter::levelsOf(const std::vector<std::string_view>& lines,
                                                            const std::vector<RunRow>& rows) {
    if (auto whole = wholeLevelOf(lines, rows)) return {std::move(*whole)};
    Marks& m = *marks_;
    for (FloodMarks* marks : {&m.allRooms, &m.levelRowRooms, &m.allParts, &m.levelRowParts}) marks->fit(lines.size());
    std::vector<WallSpan> walls(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view t = lines[rows[i].line];
        walls[i] = {t.find('#'), t.rfind('#')};
    }
    const bool hasLoneRows = std::any_of(rows.begin(), rows.end(), [](const RunRow& r) { return r.lone; });
    const RunView all(lines, rows, walls, true);
    std::optional<RunView> levelRows;  // made when a flood with the lone rows finds no level
    // The rows of every player's room with the walls above and under it.
    std::vector<char> claimed(rows.size(), 0);
    auto claim = [&](const RunView& view, const Room& room) {
        if (!room.shut) return;
        for (std::size_t r = view.runRow(room.top - 1); r <= view.runRow(room.bottom + 1); ++r) claimed[r] = 1;
    };
    std::vector<Found> found;
    std::size_t below = 0;  // the first run row after the last level found
    // The rows first to last of the view make a board the game opens, with
    // one player.
    std::vector<std::string_view> piece;
    auto opensAlone = [&piece](const RunView& view, std::size_t first, std::size_t last) {
        piece.clear();
        int players = 0;
        for (std::size_t p = first; p <= last; ++p) {
            piece.push_back(view.text(p));
            players += playersIn(piece.back());
        }
        return players == 1 && core::boardFromLevelLines(piece).problem == core::LevelProblem::None;
    };
    for (std::size_t r = 0; r < all.size(); ++r) {
        const std::string_view text = all.text(r);
        for (std::size_t c = 0; c < text.size(); ++c) {
            if (!isPlayerChar(text[c])) continue;
            ++m.room;
            const RunView* view = &all;
            Room room = all.flood(r, c, m.allRooms, m.room);
            claim(all, room);
            if (!room.closed() && hasLoneRows) {
                if (!levelRows) levelRows.emplace(lines, rows, walls, false);
                view = &*levelRows;
                room = levelRows->flood(levelRows->viewRow(r), c, m.levelRowRooms, m.room);
                claim(*levelRows, room);
            }
            if (!room.closed()) continue;
            const std::size_t first = room.top - 1, last = room.bottom + 1;
            if (view->runRow(first) < below) continue;
            // Another level beside this one in the same rows is no part of it.
            if (!opensAlone(*view, first, last)) continue;
            found.push_back({view, first, last});
            below = view->runRow(last) + 1;
        }
    }

    // Each level takes the rows of its drawing above it first, then the
    // rows under it that the level below left: published levels draw more
    // beyond the top wall (tips, stubs, rooms) than under the bottom one, so
    // a row next to two levels with nothing between them goes to the lower.
    const std::size_t n = found.size();
    auto partMarks = [&](const Found& f) -> FloodMarks& { return f.view == &all ? m.allParts : m.levelRowParts; };
    std::vector<std::ptrdiff_t> tops(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Found& f = found[i];
        const std::size_t lo = i > 0 ? found[i - 1].view->runRow(found[i - 1].last) + 1 : 0;
        tops[i] = LevelExtent(*f.view, partMarks(f), m.parts, claimed, lo, rows.size() - 1, i > 0, false, f.first, f.last)
                      .growSide(-1);
    }
    std::vector<std::vector<std::size_t>> levels;
    for (std::size_t i = 0; i < n; ++i) {
        const Found& f = found[i];
        const std::size_t hi =
            i + 1 < n ? found[i + 1].view->runRow(static_cast<std::size_t>(tops[i + 1])) - 1 : rows.size() - 1;
        std::ptrdiff_t top = tops[i];
        std::ptrdiff_t bottom =
            LevelExtent(*f.view, partMarks(f), m.parts, claimed, 0, hi, false, i + 1 < n, static_cast<std::size_t>(top), f.last)
                .growSide(+1);
        // The rows taken hold no player, and the board stays one the game
        // opens; were it otherwise, the level is its own rows.
        const bool grown = static_cast<std::size_t>(top) != f.first || static_cast<std::size_t>(bottom) != f.last;
        if (grown && !opensAlone(*f.view, static_cast<std::size_t>(top), static_cast<std::size_t>(bottom))) {
            top = static_cast<std::ptrdiff_t>(f.first);
            bottom = static_cast<std::ptrdiff_t>(f.last);
        }
        std::vector<std::size_t>& level = levels.emplace_back();
        for (std::size_t p = static_cast<std::size_t>(top); p <= static_cast<std::size_t>(bottom); ++p)
            level.push_back(f.view->line(p));
    }
    return levels;
}
