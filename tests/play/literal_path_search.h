#pragma once
// The mouse searches written out the plain way, cell by cell over the two
// planes of a path grid, with fresh queues for every search and a full flood
// for every push node. Slow, and kept as the reference the fast searches of
// play/path_search must agree with (tests and bench/path_search.cpp).
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/arrays.h"
#include "play/path_search.h"

namespace literal {

struct Board {
    int rows = 0, cols = 0;
    rt::Array2<int> cells;  // CellCodes
};

inline bool isObstacleCode(int code) { return code == kWall || code == kBox || code == kBoxOnGoal; }

// The path grid: plane 1 and plane 2 of every cell, 1-based; outside the
// board both read 1, so that no search ever leaves it.
struct PathGrid {
    int rows = 0, cols = 0;
    std::vector<int> planes;
    PathGrid(int r, int c) : rows(r), cols(c), planes(static_cast<std::size_t>(r * c * 2), 0) {}
    bool inside(int r, int c) const { return r >= 1 && c >= 1 && r <= rows && c <= cols; }
    int get(int r, int c, int plane) const {
        return inside(r, c) ? planes[static_cast<std::size_t>(((r - 1) * cols + c - 1) * 2 + plane - 1)] : 1;
    }
    void set(int r, int c, int plane, int v) {
        if (inside(r, c)) planes[static_cast<std::size_t>(((r - 1) * cols + c - 1) * 2 + plane - 1)] = v;
    }
};

constexpr int kDr[5] = {0, -1, 1, 0, 0};
constexpr int kDc[5] = {0, 0, 0, -1, 1};

// Plane 1 obstacles, plane 2 visited.
inline std::string findWalkPath(PathGrid& g, int sr, int sc, int tr, int tc) {
    struct Entry {
        int row = 0, col = 0, parent = 0, digit = 0;
    };
    std::vector<Entry> queue(static_cast<std::size_t>(g.rows * g.cols + 2));  // 1-based, a row of 0 ends it
    queue[1] = {sr, sc, 1, 0};
    int head = 1, count = 1;
    bool found = false;
    for (;;) {
        const Entry e = queue[static_cast<std::size_t>(head)];
        for (int d = 1; d <= 4 && !found; ++d) {
            const int r = e.row + kDr[d], c = e.col + kDc[d];
            if (g.get(r, c, 1) == 0 && g.get(r, c, 2) == 0) {
                g.set(r, c, 2, 1);
                queue[static_cast<std::size_t>(++count)] = {r, c, head, d};
                if (r == tr && c == tc) found = true;
            }
        }
        if (found || queue[static_cast<std::size_t>(head + 1)].row == 0) break;
        ++head;
    }
    const Entry& last = queue[static_cast<std::size_t>(count)];
    if (last.row != tr || last.col != tc) return "";
    std::string text(1, static_cast<char>('0' + last.digit));
    for (int i = last.parent; queue[static_cast<std::size_t>(i)].digit != 0; i = queue[static_cast<std::size_t>(i)].parent)
        text.insert(text.begin(), static_cast<char>('0' + queue[static_cast<std::size_t>(i)].digit));
    return text;
}

// Plane 2 obstacles, plane 1 visited; queue[1] is the start, a row of 0 ends it.
inline void findReachableCells(PathGrid& g, std::vector<GridCell>& queue) {
    int head = 1, count = 1;
    for (;;) {
        const GridCell e = queue[static_cast<std::size_t>(head)];
        for (int d = 1; d <= 4; ++d) {
            const int r = e.row + kDr[d], c = e.col + kDc[d];
            if (g.get(r, c, 2) == 0 && g.get(r, c, 1) == 0) {
                g.set(r, c, 1, 1);
                queue[static_cast<std::size_t>(++count)] = {r, c};
            }
        }
        if (queue[static_cast<std::size_t>(head + 1)].row == 0) break;
        ++head;
    }
}

// The click on a floor cell: the walk variant of the grid, then the walk.
inline std::string clickWalk(const Board& b, int pr, int pc, int tr, int tc) {
    PathGrid g(b.rows, b.cols);
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.cols; ++c) g.set(r, c, 1, isObstacleCode(b.cells(r, c)) ? 1 : 0);
    g.set(pr, pc, 2, 1);
    return findWalkPath(g, pr, pc, tr, tc);
}

// The click on the player: the region variant, then the flood.
inline std::vector<GridCell> reachableCells(const Board& b, int pr, int pc) {
    PathGrid g(b.rows, b.cols);
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.cols; ++c) g.set(r, c, 2, isObstacleCode(b.cells(r, c)) ? 1 : 0);
    g.set(pr, pc, 1, 1);
    std::vector<GridCell> queue(static_cast<std::size_t>(b.rows * b.cols + 2));
    queue[1] = {pr, pc};
    findReachableCells(g, queue);
    std::vector<GridCell> out;
    for (std::size_t i = 1; i < queue.size() && queue[i].row != 0; ++i) out.push_back(queue[i]);
    return out;
}

// The push search: a full flood from every node's push cell.
inline std::vector<PushSearchNode> findPushTargets(const Board& b, int pr, int pc, int br, int bc) {
    PathGrid g(b.rows, b.cols);
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.cols; ++c) g.set(r, c, 2, isObstacleCode(b.cells(r, c)) ? 1 : 0);
    std::vector<int> visited(static_cast<std::size_t>(b.rows * b.cols * 4), 0);
    std::vector<PushSearchNode> nodes(static_cast<std::size_t>(b.rows * b.cols * 4 + 2));  // 1-based
    nodes[1] = {pr, pc, br, bc, 0, 0};
    int count = 1;
    // side s: the player's cell relative to the box, the ahead cell, the digit
    constexpr int kSideDr[5] = {0, -1, 1, 0, 0}, kSideDc[5] = {0, 0, 0, -1, 1}, kDigit[5] = {0, 2, 1, 4, 3};
    for (int n = 1; nodes[static_cast<std::size_t>(n)].playerRow != 0; ++n) {
        const PushSearchNode node = nodes[static_cast<std::size_t>(n)];
        for (int r = 1; r <= b.rows; ++r)
            for (int c = 1; c <= b.cols; ++c) g.set(r, c, 1, 0);
        g.set(node.boxRow, node.boxCol, 2, 1);
        g.set(node.playerRow, node.playerCol, 1, 1);
        std::vector<GridCell> queue(static_cast<std::size_t>(b.rows * b.cols + 2));
        queue[1] = {node.playerRow, node.playerCol};
        findReachableCells(g, queue);
        g.set(node.boxRow, node.boxCol, 2, 0);
        for (std::size_t i = 1; i < queue.size() && queue[i].row != 0; ++i) {
            for (int s = 1; s <= 4; ++s) {
                if (queue[i].row != node.boxRow + kSideDr[s] || queue[i].col != node.boxCol + kSideDc[s]) continue;
                const int ar = node.boxRow - kSideDr[s], ac = node.boxCol - kSideDc[s];
                int& flag = visited[static_cast<std::size_t>(((node.boxRow - 1) * b.cols + node.boxCol - 1) * 4 + s - 1)];
                if (g.get(ar, ac, 2) == 0 && flag == 0) {
                    flag = 1;
                    nodes[static_cast<std::size_t>(++count)] = {queue[i].row, queue[i].col, ar, ac, n, kDigit[s]};
                }
            }
        }
    }
    return {nodes.begin() + 1, nodes.begin() + 1 + count};
}

// The move text to the box cell of nodes[index - 1].
inline std::string playPushPath(const Board& b, const std::vector<PushSearchNode>& nodes, int index) {
    std::vector<int> chain;
    for (int i = index; i != 0; i = nodes[static_cast<std::size_t>(i - 1)].parent) chain.push_back(i);
    const PushSearchNode root = nodes[static_cast<std::size_t>(chain.back() - 1)];
    int pr = root.playerRow, pc = root.playerCol, br = root.boxRow, bc = root.boxCol;
    std::string text;
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        const PushSearchNode& m = nodes[static_cast<std::size_t>(*it - 1)];
        if (std::abs(m.playerRow - pr) + std::abs(m.playerCol - pc) > 0) {
            PathGrid g(b.rows, b.cols);
            for (int r = 1; r <= b.rows; ++r)
                for (int c = 1; c <= b.cols; ++c) g.set(r, c, 1, isObstacleCode(b.cells(r, c)) ? 1 : 0);
            g.set(root.boxRow, root.boxCol, 1, 0);
            g.set(br, bc, 1, 1);
            text += findWalkPath(g, pr, pc, m.playerRow, m.playerCol);
        }
        text += static_cast<char>('0' + m.digit);
        pr = br;
        pc = bc;
        br = m.boxRow;
        bc = m.boxCol;
    }
    return text;
}

// A board from rows of level text separated by "/".
inline Board parseBoard(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        rows.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    Board b;
    b.rows = static_cast<int>(rows.size());
    for (const auto& r : rows) b.cols = std::max(b.cols, static_cast<int>(r.size()));
    b.cells.redim(b.rows, b.cols);
    const std::string codes = " @$.+*#";
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= static_cast<int>(rows[static_cast<std::size_t>(r - 1)].size()); ++c) {
            const auto k = codes.find(rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]);
            b.cells(r, c) = k == std::string::npos ? 0 : static_cast<int>(k);
        }
    return b;
}

}  // namespace literal
