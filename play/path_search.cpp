#include "play/path_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "app/app_state.h"
#include "core/moves.h"

namespace {
// Neighbours in search order: up, down, left, right (digits 1..4).
inline int neighbourOffset(int k, int stride) {
    switch (k) {
        case 0: return -stride;
        case 1: return stride;
        case 2: return -1;
        default: return 1;
    }
}
// Push sides s = 0..3: the player above, below, left of, right of the box;
// the box goes the other way, digit 2 (down), 1 (up), 4 (right), 3 (left).
constexpr int kPushDigit[4] = {core::opposite(core::kUp), core::opposite(core::kDown), core::opposite(core::kLeft),
                               core::opposite(core::kRight)};
inline int sideOffset(int s, int stride) { return neighbourOffset(s, stride); }
// The side s's cell relative to the box.
constexpr int kSideRow[4] = {-1, 1, 0, 0}, kSideCol[4] = {0, 0, -1, 1};
// The push search's flood marks: a free cell holds the mark of the last flood
// that reached it, so no flood clears its marks; an obstacle is above them all.
constexpr std::uint8_t kFloodObstacle = 255, kLastFloodMark = 254;

// A push node's flood starts on the push cell q, two cells behind the box b
// on side s0; the cell m between them, the side s0, is free (the box has just
// left it) and met first. A side beside s0 is three steps from q when the corner between it and m is
// free, and five or more otherwise, as is the side across; the three-step
// sides are met in the order in which their corners are discovered, two
// steps from q: through m, or earlier through the cell beside q next to the
// corner. Calls meet(side cell) for those sides in that order; meet ignores
// the sides not wanted.
template <class Meet>
void meetNearSides(const std::vector<std::uint8_t>& cells, int w, int b, int q, int wanted, Meet&& meet) {
    const int m = (b + q) / 2, o0 = m - b;
    meet(m);  // one step from q
    int order[2], count = 0;
    for (int s = 0; s < 4; ++s) {
        const int o = sideOffset(s, w);
        if (o == o0 || o == -o0 || (wanted >> s & 1) == 0 || cells[m + o] != 0) continue;
        order[count++] = s;
    }
    // Up before down and left before right, the discoverers' order, but for a
    // push from the left or right with only the cell below q free: it finds
    // the lower corner before m finds the upper one.
    if (count == 2 && (o0 == -1 || o0 == 1) && cells[q - w] != 0 && cells[q + w] == 0) std::swap(order[0], order[1]);
    for (int i = 0; i < count; ++i) meet(b + sideOffset(order[i], w));
}

// Eight cells of a byte grid as one word, and back (the bytes in memory order).
constexpr std::uint64_t kByteOnes = 0x0101010101010101ull;
inline std::uint64_t load8(const std::uint8_t* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}
inline void store8(std::uint8_t* p, std::uint64_t x) { std::memcpy(p, &x, 8); }

bool outside(const SearchGrid& g, int row, int col) { return row < 1 || col < 1 || row > g.rows() || col > g.cols(); }
}  // namespace

void SearchGrid::reset(int rows, int cols) {
    rows_ = std::max(0, rows);
    cols_ = std::max(0, cols);
    cells_.assign(static_cast<std::size_t>((rows_ + 2) * (cols_ + 2)), 0);
    for (int c = 0; c < cols_ + 2; ++c) {
        cells_[indexOf(0, c)] = 1;
        cells_[indexOf(rows_ + 1, c)] = 1;
    }
    for (int r = 0; r < rows_ + 2; ++r) {
        cells_[indexOf(r, 0)] = 1;
        cells_[indexOf(r, cols_ + 1)] = 1;
    }
}

bool SearchGrid::blocked(int row, int col) const {
    if (row < 0 || col < 0 || row > rows_ + 1 || col > cols_ + 1) return true;
    return cells_[indexOf(row, col)] != 0;
}

void SearchGrid::setBlocked(int row, int col, bool blocked) {
    if (row < 1 || col < 1 || row > rows_ || col > cols_) return;  // the ring stays blocked
    cells_[indexOf(row, col)] = blocked ? 1 : 0;
}

void fillSearchGrid(SearchGrid& grid, const rt::Array2<int>& board, int rows, int cols) {
    grid.reset(rows, cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const int code = board(r, c);
            if (code == kWall || code == kBox || code == kBoxOnGoal) grid.setBlocked(r, c, true);
        }
}

void PathSearch::growTo(std::size_t cells) {
    if (stamp_.size() >= cells) return;
    stamp_.assign(cells, 0);
    current_ = 0;
    queue_.resize(cells);
    parent_.resize(cells);
    digit_.resize(cells);
}

std::uint32_t PathSearch::nextStamp() {
    if (++current_ == 0) {  // after four billion searches the old marks could look fresh
        std::fill(stamp_.begin(), stamp_.end(), 0);
        current_ = 1;
    }
    return current_;
}

std::string PathSearch::findWalkPath(const SearchGrid& grid, int startRow, int startCol, int targetRow,
                                     int targetCol) {
    static constexpr int kOrder[4] = {1, 2, 3, 4};
    return walk(grid, startRow, startCol, targetRow, targetCol, kOrder, "01234");
}

std::string PathSearch::findReverseWalkPath(const SearchGrid& grid, int startRow, int startCol, int targetRow,
                                            int targetCol) {
    static constexpr int kOrder[4] = {3, 4, 1, 2};
    return walk(grid, startRow, startCol, targetRow, targetCol, kOrder, " udlr");
}

// The walk's loop runs up to twice as long when the code before it shifts
// it across a cache line; starting it on a line of its own keeps it steady.
[[gnu::aligned(64)]] std::string PathSearch::walk(const SearchGrid& grid, int startRow, int startCol, int targetRow,
                                                  int targetCol, const int (&order)[4], const char* letters) {
    if (outside(grid, startRow, startCol) || outside(grid, targetRow, targetCol)) return "";
    if (startRow == targetRow && startCol == targetCol) return "";
    if (grid.blocked(targetRow, targetCol)) return "";
    const auto& cells = grid.cells();
    growTo(cells.size());
    const int w = grid.stride();
    const int start = grid.indexOf(startRow, startCol), target = grid.indexOf(targetRow, targetCol);
    const std::uint32_t mark = nextStamp();
    stamp_[start] = mark;
    queue_[0] = start;
    int head = 0, tail = 1;
    int step[4];  // the neighbour offsets in `order`, worked out once
    for (int k = 0; k < 4; ++k) step[k] = neighbourOffset(order[k] - 1, w);
    while (head < tail) {
        const int v = queue_[head++];
        for (int k = 0; k < 4; ++k) {
            const int n = v + step[k];
            if (cells[n] != 0 || stamp_[n] == mark) continue;
            stamp_[n] = mark;
            parent_[n] = v;
            digit_[n] = static_cast<std::uint8_t>(order[k]);
            queue_[tail++] = n;
            if (n == target) {
                std::string text;
                for (int c = target; c != start; c = parent_[c]) text += letters[digit_[c]];
                std::reverse(text.begin(), text.end());
                return text;
            }
        }
    }
    return "";
}

void PathSearch::findReachableCells(const SearchGrid& grid, int startRow, int startCol, std::vector<GridCell>& out) {
    out.clear();
    if (outside(grid, startRow, startCol)) return;
    const auto& cells = grid.cells();
    growTo(cells.size());
    const int w = grid.stride();
    const std::uint32_t mark = nextStamp();
    const int start = grid.indexOf(startRow, startCol);
    stamp_[start] = mark;
    queue_[0] = start;
    int head = 0, tail = 1;
    while (head < tail) {
        const int v = queue_[head++];
        out.push_back({v / w, v % w});
        for (int k = 0; k < 4; ++k) {
            const int n = v + neighbourOffset(k, w);
            if (cells[n] != 0 || stamp_[n] == mark) continue;
            stamp_[n] = mark;
            queue_[tail++] = n;
        }
    }
}

namespace {
// Whether a box on some free cell of the board might split the free cells
// next to it: they are not all joined round it through the ring of eight
// cells about it (two neighbours side by side are joined when the corner
// between them is free). When none may, no cell is a cut. Eight cells at a
// time, a byte each: cells are 0 (free) or 1.
bool anyCellMaySplit(const std::uint8_t* cells, std::size_t size, int w) {
    if (size < static_cast<std::size_t>(2 * w + 10)) return true;
    auto freeAt = [&](std::size_t i) { return load8(cells + i) ^ kByteOnes; };
    const std::size_t first = static_cast<std::size_t>(w) + 1, last = size - static_cast<std::size_t>(w) - 9;
    for (std::size_t i = first;; i += 8) {
        if (i > last) i = last;  // the last eight overlap the ones before
        const std::uint64_t c = freeAt(i), up = freeAt(i - w), down = freeAt(i + w), left = freeAt(i - 1),
                            right = freeAt(i + 1);
        const std::uint64_t joins = (up & freeAt(i - w + 1) & right) + (right & freeAt(i + w + 1) & down) +
                                    (down & freeAt(i + w - 1) & left) + (left & freeAt(i - w - 1) & up);
        // Free neighbours less joins: two or more parts (at most 4 a byte).
        const std::uint64_t parts = up + down + left + right - joins;
        if ((c & ((parts >> 1) | (parts >> 2)) & kByteOnes) != 0) return true;
        if (i == last) return false;
    }
}
}  // namespace

// Depth-first numbers, subtree ends and low points of the free cells of
// work_ connected to root, so that whether two cells stay connected once the
// box stands on a third is a question of a few comparisons; cuts_ marks the
// cells on which the box splits its area in two or more parts.
void PathSearch::computeBlocks(int root) {
    const std::uint8_t* cells = work_.cells().data();
    const std::size_t size = work_.cells().size();
    const int w = work_.stride();
    tin_.assign(size, -1);
    tout_.resize(size);
    low_.resize(size);
    dfsParent_.resize(size);
    dfsStack_.resize(size);  // a cell is on the stack once at most
    cuts_.assign(size, 0);
    int* tin = tin_.data();
    const int step[4] = {-w, w, -1, 1};
    if (!anyCellMaySplit(cells, size, w)) {
        // No cut anywhere: the cells are only numbered, breadth first.
        int* q = queue_.data();
        int head = 0, tail = 0;
        tin[root] = tail;
        q[tail++] = root;
        while (head < tail) {
            const int v = q[head++];
            for (const int o : step) {
                const int n = v + o;
                if (cells[n] != 0 || tin[n] >= 0) continue;
                tin[n] = tail;
                q[tail++] = n;
            }
        }
        tout_[static_cast<std::size_t>(root)] = tail;
        return;
    }
    int* low = low_.data();
    int* parent = dfsParent_.data();
    int* stack = dfsStack_.data();
    int time = 0, top = 0, rootChildren = 0;
    tin[root] = low[root] = time++;
    parent[root] = -1;
    stack[top++] = root * 8;
    while (top > 0) {
        // The cell's next neighbour not numbered yet, the low point lowered
        // by those numbered on the way.
        const int cell = stack[top - 1] >> 3;
        int k = stack[top - 1] & 7, next = -1, lowest = low[cell];
        while (k < 4) {
            const int n = cell + step[k++];
            if (cells[n] != 0) continue;
            if (tin[n] < 0) {
                next = n;
                break;
            }
            if (n != parent[cell]) lowest = std::min(lowest, tin[n]);
        }
        low[cell] = lowest;
        if (next >= 0) {
            stack[top - 1] = cell * 8 + k;
            parent[next] = cell;
            tin[next] = low[next] = time++;
            stack[top++] = next * 8;
            continue;
        }
        --top;
        tout_[static_cast<std::size_t>(cell)] = time;
        const int p = parent[cell];
        if (p < 0) continue;
        low[p] = std::min(low[p], lowest);
        if (p == root) ++rootChildren;
        else if (lowest >= tin[p]) cuts_[static_cast<std::size_t>(p)] = 1;
    }
    cuts_[static_cast<std::size_t>(root)] = rootChildren > 1 ? 1 : 0;
}

// Which part of the box's area a free cell falls into when the box stands on
// `box`: a child subtree that the box cuts off, or (-1) the rest.
int PathSearch::pieceOf(int box, int cell) const {
    const int w = work_.stride();
    for (int k = 0; k < 4; ++k) {
        const int c = box + neighbourOffset(k, w);
        if (work_.cells()[c] != 0 || tin_[c] < 0 || dfsParent_[c] != box) continue;
        if (tin_[c] <= tin_[cell] && tin_[cell] < tout_[c]) return low_[c] >= tin_[box] ? c : -1;
    }
    return -1;
}

int PathSearch::prepareBoxArea(const SearchGrid& grid, int boxRow, int boxCol) {
    work_ = grid;
    work_.setBlocked(boxRow, boxCol, false);  // the box's own cell is free once it has left
    growTo(work_.cells().size());
    const int root = work_.indexOf(boxRow, boxCol);
    computeBlocks(root);
    return root;
}

// A flood from `from` with the box in place, until every side it is to meet
// but the last has been met; the last side left is met last. It runs over a
// byte array of flood marks (flood_): an obstacle holds kFloodObstacle, a free
// cell the mark of the last flood that reached it; each flood takes the next
// even mark and gives the sides it is to meet the odd mark below, so nothing
// is cleared after a flood.
void PathSearch::orderFarSides(int from, int box, int wanted, int* found, int& foundCount) {
    if (floodMark_ >= kLastFloodMark) resetFloodMarks();
    floodMark_ += 2;
    const int w = work_.stride();
    const std::uint8_t mark = floodMark_, sideMark = static_cast<std::uint8_t>(mark - 1);
    std::uint8_t* f = flood_.data();
    for (int s = 0; s < 4; ++s)
        if ((wanted >> s & 1) != 0) f[box + sideOffset(s, w)] = sideMark;
    f[box] = kFloodObstacle;  // the box stands there: never entered
    f[from] = mark;
    int* q = queue_.data();
    q[0] = from;
    int head = 0, tail = 1;
    // Without branches on the cells: every neighbour goes to the queue's end
    // and stays there only when its mark was below this flood's, and takes
    // this flood's mark (an obstacle keeps its own).
    auto visit = [&](int c) {
        const std::uint8_t was = f[c];
        f[c] = std::max(was, mark);
        q[tail] = c;
        tail += was < mark;
        if (was == sideMark) {
            const int d = c - box;
            const int s = d == -w ? 0 : d == w ? 1 : d == -1 ? 2 : 3;
            found[foundCount++] = s;
            wanted &= ~(1 << s);
        }
    };
    while ((wanted & (wanted - 1)) != 0 && head < tail) {
        const int v = q[head++];
        visit(v - w);
        visit(v + w);
        visit(v - 1);
        visit(v + 1);
    }
    f[box] = 0;
    for (int s = 0; s < 4; ++s)
        if ((wanted >> s & 1) != 0) found[foundCount++] = s;
}

void PathSearch::resetFloodMarks() {
    const auto& cells = work_.cells();
    const std::size_t size = cells.size();
    flood_.resize(size);
    // Eight cells at a time: cells are 0 or 1, and 1 * 255 stays in its byte.
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        store8(flood_.data() + i, load8(cells.data() + i) * kFloodObstacle);
    }
    for (; i < size; ++i) flood_[i] = static_cast<std::uint8_t>((cells[i] != 0) * kFloodObstacle);
    floodMark_ = 0;
}

namespace {
// What meetNearSides makes of a node's sides, worked out once for every
// case: the key is the side s0 of the push (2 bits), the sides wanted (4
// bits), whether the two corners beside the cell between box and push cell
// are free (2 bits) and, for a push from the left or right, whether only the
// cell below the push cell is free (1 bit). The entry holds the sides met in
// order (2 bits each), their number and the sides left for a flood when two
// or more are left; a single side left is met last and is in the list.
struct NearSidesTable {
    std::uint16_t entry[512];  // bits 0-7 the sides, 8-10 their number, 11-14 the sides left to a flood
    NearSidesTable() {
        constexpr int w = 7, b = 3 * w + 3;
        for (int s0 = 0; s0 < 4; ++s0)
            for (int wanted = 0; wanted < 16; ++wanted)
                for (int bits = 0; bits < 8; ++bits) {
                    std::vector<std::uint8_t> cells(w * w, 1);
                    const int o0 = sideOffset(s0, w), m = b + o0, q = m + o0;
                    cells[b] = 1;
                    cells[m] = cells[q] = 0;
                    const int across = s0 < 2 ? 1 : w;  // the corners lie across the push line
                    cells[m - across] = (bits >> 2 & 1) ? 0 : 1;
                    cells[m + across] = (bits >> 1 & 1) ? 0 : 1;
                    if (s0 >= 2 && (bits & 1) != 0) cells[q + w] = 0;
                    std::uint16_t sides = 0, count = 0;
                    int left = wanted;
                    meetNearSides(cells, w, b, q, wanted, [&](int cell) {
                        const int d = cell - b;
                        const int s = d == -w ? 0 : d == w ? 1 : d == -1 ? 2 : 3;
                        if ((left >> s & 1) == 0) return;
                        sides |= static_cast<std::uint16_t>(s << 2 * count++);
                        left &= ~(1 << s);
                    });
                    if (left != 0 && (left & (left - 1)) == 0) {
                        sides |= static_cast<std::uint16_t>(std::countr_zero(static_cast<unsigned>(left)) << 2 * count++);
                        left = 0;
                    }
                    entry[s0 << 7 | wanted << 3 | bits] = static_cast<std::uint16_t>(sides | count << 8 | left << 11);
                }
    }
};
const NearSidesTable kNearSides;
}  // namespace

void PathSearch::findPushTargets(const SearchGrid& grid, int playerRow, int playerCol, int boxRow, int boxCol,
                                 std::vector<PushSearchNode>& nodes) {
    // The table is written in place over what it held (see below) and cut
    // to the nodes made at the end.
    if (nodes.empty()) nodes.emplace_back();
    nodes[0] = {playerRow, playerCol, boxRow, boxCol, 0, 0};
    if (outside(grid, playerRow, playerCol) || outside(grid, boxRow, boxCol)) return nodes.resize(1);
    const int root = prepareBoxArea(grid, boxRow, boxCol);
    const auto& cells = work_.cells();
    const int w = work_.stride();
    const int playerCell = work_.indexOf(playerRow, playerCol);
    if (tin_[playerCell] < 0 || playerCell == root) return nodes.resize(1);  // the player cannot get next to the box

    resetFloodMarks();
    // Bit s: the box can be pushed from side s (the side and the cell across
    // are free) and has not been yet.
    pushable_.assign(cells.size(), 0);
    {
        // Eight cells at a time, a byte each (cells are 0 or 1).
        const std::uint8_t* c = cells.data();
        auto at = [&](std::size_t i) { return load8(c + i); };
        const std::size_t end = cells.size() - static_cast<std::size_t>(w);
        std::size_t i = static_cast<std::size_t>(w);
        for (; i + 8 <= end; i += 8) {
            const std::uint64_t upDown = ~(at(i - w) | at(i + w)) & kByteOnes;
            const std::uint64_t leftRight = ~(at(i - 1) | at(i + 1)) & kByteOnes;
            store8(pushable_.data() + i, upDown * 3 | leftRight * 12);
        }
        for (; i < end; ++i)
            pushable_[i] = static_cast<std::uint8_t>(((cells[i - w] | cells[i + w]) == 0) * 3 |
                                                     ((cells[i - 1] | cells[i + 1]) == 0) * 12);
    }
    // A box cell and push side make one node at most; the children are
    // written in place. Growing the table to that size costs only the nodes
    // it did not hold already, usually few: the last search's.
    const std::size_t capacity = 4 * static_cast<std::size_t>(tout_[static_cast<std::size_t>(root)]) + 1;
    if (nodes.size() < capacity) nodes.resize(capacity);
    PushSearchNode* out = nodes.data();
    std::size_t count = 1;
    // The children of node n whose box stands on `box`: the sides in `sides`
    // (2 bits each), `number` of them.
    auto addChildren = [&](std::size_t n, int box, unsigned sides, int number) {
        const PushSearchNode node = out[n];
        for (int i = 0; i < number; ++i, sides >>= 2) {
            const int s = static_cast<int>(sides & 3);
            out[count++] = {node.boxRow + kSideRow[s], node.boxCol + kSideCol[s], node.boxRow - kSideRow[s],
                            node.boxCol - kSideCol[s], static_cast<int>(n) + 1, kPushDigit[s]};
        }
    };
    // The sides in `wanted` that lie in the player's part when the box stands on a cut.
    auto sidesInReach = [&](int box, int player, int wanted) {
        if (cuts_[static_cast<std::size_t>(box)] == 0) return wanted;
        const int playerPiece = pieceOf(box, player);
        for (int s = 0; s < 4; ++s)
            if ((wanted >> s & 1) != 0 && pieceOf(box, box + sideOffset(s, w)) != playerPiece) wanted &= ~(1 << s);
        return wanted;
    };
    {
        // The root: the player anywhere in the box's area.
        int wanted = sidesInReach(root, playerCell, pushable_[static_cast<std::size_t>(root)]);
        int found[4], foundCount = 0;
        const int d = playerCell - root;
        const int s = d == -w ? 0 : d == w ? 1 : d == -1 ? 2 : d == 1 ? 3 : -1;
        if (s >= 0 && (wanted >> s & 1) != 0) {
            found[foundCount++] = s;
            wanted &= ~(1 << s);
        }
        if ((wanted & (wanted - 1)) != 0) orderFarSides(playerCell, root, wanted, found, foundCount);
        else if (wanted != 0) found[foundCount++] = std::countr_zero(static_cast<unsigned>(wanted));
        unsigned sides = 0;
        for (int i = 0; i < foundCount; ++i) {
            sides |= static_cast<unsigned>(found[i]) << 2 * i;
            pushable_[static_cast<std::size_t>(root)] &= static_cast<std::uint8_t>(~(1 << found[i]));
        }
        addChildren(0, root, sides, foundCount);
    }
    // The side s0 of a push node from its digit: the box left the cell on side s0.
    static constexpr auto kSideOfDigit = [] {
        std::array<int, 5> side{};
        for (int s = 0; s < 4; ++s) side[static_cast<std::size_t>(kPushDigit[s])] = s;
        return side;
    }();
    const std::uint8_t* c = cells.data();
    for (std::size_t n = 1; n < count; ++n) {
        const PushSearchNode& node = out[n];
        const int box = node.boxRow * w + node.boxCol;
        int wanted = pushable_[static_cast<std::size_t>(box)];
        if (wanted == 0) continue;
        const int player = node.playerRow * w + node.playerCol;
        wanted = sidesInReach(box, player, wanted);
        if (wanted == 0) continue;
        pushable_[static_cast<std::size_t>(box)] &= static_cast<std::uint8_t>(~wanted);
        const int s0 = kSideOfDigit[static_cast<std::size_t>(node.digit)];
        const int m = (box + player) / 2, across = s0 < 2 ? 1 : w;
        const int key = s0 << 7 | wanted << 3 | (c[m - across] == 0) << 2 | (c[m + across] == 0) << 1 |
                        (s0 >= 2 && c[player - w] != 0 && c[player + w] == 0);
        const unsigned entry = kNearSides.entry[key];
        unsigned sides = entry & 0xff;
        int number = static_cast<int>(entry >> 8 & 7);
        const int left = static_cast<int>(entry >> 11);
        if (left != 0) {
            // Two or more sides are met only by a flood.
            int found[4];
            int foundCount = 0;
            orderFarSides(player, box, left, found, foundCount);
            for (int i = 0; i < foundCount; ++i) sides |= static_cast<unsigned>(found[i]) << 2 * number++;
        }
        addChildren(n, box, sides, number);
    }
    nodes.resize(count);
}

std::string PathSearch::pushPathText(const SearchGrid& grid, const std::vector<PushSearchNode>& nodes, int index) {
    if (index < 1 || index > static_cast<int>(nodes.size())) return "";
    chain_.clear();
    for (int i = index; i != 0; i = nodes[i - 1].parent) chain_.push_back(i);
    const PushSearchNode& root = nodes[chain_.back() - 1];
    work_ = grid;
    work_.setBlocked(root.boxRow, root.boxCol, false);
    int pr = root.playerRow, pc = root.playerCol, br = root.boxRow, bc = root.boxCol;
    std::string text;
    for (auto it = chain_.rbegin() + 1; it != chain_.rend(); ++it) {
        const PushSearchNode& m = nodes[*it - 1];
        if (m.playerRow != pr || m.playerCol != pc) {
            work_.setBlocked(br, bc, true);
            text += findWalkPath(work_, pr, pc, m.playerRow, m.playerCol);
            work_.setBlocked(br, bc, false);
        }
        text += static_cast<char>('0' + m.digit);
        pr = br;
        pc = bc;
        br = m.boxRow;
        bc = m.boxCol;
    }
    return text;
}

void PathSearch::findPullTargets(const SearchGrid& grid, int pullerRow, int pullerCol, int boxRow, int boxCol,
                                 std::vector<PullSearchNode>& nodes) {
    nodes.clear();
    nodes.push_back({pullerRow, pullerCol, boxRow, boxCol, 0, 0});
    if (outside(grid, pullerRow, pullerCol) || outside(grid, boxRow, boxCol)) return;
    const int root = prepareBoxArea(grid, boxRow, boxCol);
    pushedFrom_.assign(work_.cells().size(), 0);
    const auto& cells = work_.cells();
    nodes.reserve(cells.size() * 4);  // a box cell makes at most four pulls
    const int w = work_.stride();
    const int pullerCell = work_.indexOf(pullerRow, pullerCol);
    if (tin_[pullerCell] < 0 || pullerCell == root) return;  // the puller cannot get next to the box

    // Which side of the box the puller can walk to is known from the blocks
    // of the box's area: no flood, and no walk until a marker is clicked.
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const PullSearchNode from = nodes[n];  // nodes grows below
        const int box = work_.indexOf(from.boxRow, from.boxCol);
        const int puller = work_.indexOf(from.pullerRow, from.pullerCol);
        const bool cuts = cuts_[static_cast<std::size_t>(box)] != 0;
        const int pullerPiece = cuts ? pieceOf(box, puller) : -1;
        for (int d = 1; d <= 4; ++d) {
            const int step = neighbourOffset(d - 1, w);
            const int beside = box + step;
            if (cells[beside] != 0) continue;  // inside the ring, so the cell after it exists
            const int after = beside + step;
            if (cells[after] != 0 || (pushedFrom_[box] >> (d - 1) & 1) != 0) continue;
            if (cuts && beside != puller && pieceOf(box, beside) != pullerPiece) continue;
            pushedFrom_[box] |= static_cast<std::uint8_t>(1 << (d - 1));
            const int dr = d == 1 ? -1 : d == 2 ? 1 : 0, dc = d == 3 ? -1 : d == 4 ? 1 : 0;
            const int br = from.boxRow + dr, bc = from.boxCol + dc;
            nodes.push_back({br + dr, bc + dc, br, bc, static_cast<int>(n) + 1, d});
        }
    }
}

void PathSearch::appendPullNodeText(const std::vector<PullSearchNode>& nodes, int index, std::string& text) {
    static constexpr char kPullLetters[] = " sxzy";
    const PullSearchNode& m = nodes[static_cast<std::size_t>(index - 1)];
    const PullSearchNode& from = nodes[static_cast<std::size_t>(m.parent - 1)];
    if (from.pullerRow != m.boxRow || from.pullerCol != m.boxCol) {
        work_.setBlocked(from.boxRow, from.boxCol, true);
        text += findReverseWalkPath(work_, from.pullerRow, from.pullerCol, m.boxRow, m.boxCol);
        work_.setBlocked(from.boxRow, from.boxCol, false);
    }
    text += kPullLetters[m.direction];
}

std::string PathSearch::pullNodeText(const SearchGrid& grid, const std::vector<PullSearchNode>& nodes, int index) {
    if (index < 2 || index > static_cast<int>(nodes.size())) return "";
    work_ = grid;
    work_.setBlocked(nodes[0].boxRow, nodes[0].boxCol, false);
    std::string text;
    appendPullNodeText(nodes, index, text);
    return text;
}

std::string PathSearch::pullChainText(const SearchGrid& grid, const std::vector<PullSearchNode>& nodes, int index) {
    if (index < 2 || index > static_cast<int>(nodes.size())) return "";
    chain_.clear();
    for (int i = index; i > 1; i = nodes[static_cast<std::size_t>(i - 1)].parent) chain_.push_back(i);
    work_ = grid;
    work_.setBlocked(nodes[0].boxRow, nodes[0].boxCol, false);
    std::string text;
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) appendPullNodeText(nodes, *it, text);
    return text;
}

void pullTargetCells(const std::vector<PullSearchNode>& nodes, int rows, int cols, std::vector<GridCell>& cells) {
    cells.clear();
    if (rows < 1 || cols < 1) return;
    std::vector<std::uint8_t> wanted(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0);
    for (std::size_t i = 1; i < nodes.size(); ++i)
        wanted[static_cast<std::size_t>((nodes[i].boxRow - 1) * cols + nodes[i].boxCol - 1)] = 1;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (wanted[static_cast<std::size_t>((r - 1) * cols + c - 1)] != 0) cells.push_back({r, c});
}
