#pragma once
// The searches of reverse mode written out the plain way: a fresh grid and
// queue for every walk, a copy of the obstacle map and up to four walks for
// every pull node, the node texts built as the nodes are made. Slow, and kept
// as the reference the searches of play/path_search must agree with (tests
// and bench/pull_search.cpp). Cells outside the board count as blocked.
#include <string>
#include <vector>

#include "play/path_search.h"

namespace literal_pull {

// Obstacles 1, free 0, rows x cols, 1-based.
struct Map {
    int rows = 0, cols = 0;
    std::vector<int> cells;
    Map(int r, int c) : rows(r), cols(c), cells(static_cast<std::size_t>(r * c), 0) {}
    bool inside(int r, int c) const { return r >= 1 && c >= 1 && r <= rows && c <= cols; }
    int get(int r, int c) const { return inside(r, c) ? cells[static_cast<std::size_t>((r - 1) * cols + c - 1)] : 1; }
    void set(int r, int c, int v) {
        if (inside(r, c)) cells[static_cast<std::size_t>((r - 1) * cols + c - 1)] = v;
    }
};

// The breadth-first walk, neighbours left, right, up, down.
inline std::string findWalkPath(const Map& map, int sr, int sc, int tr, int tc) {
    struct Entry {
        int row, col, parent, direction;
    };
    Map visited(map.rows, map.cols);
    visited.set(sr, sc, 1);
    std::vector<Entry> queue{{0, 0, 0, 0}, {sr, sc, 0, 0}};  // 1-based
    constexpr int kDirs[4] = {3, 4, 1, 2};
    constexpr int kDr[5] = {0, -1, 1, 0, 0}, kDc[5] = {0, 0, 0, -1, 1};
    int found = 0;
    for (std::size_t head = 1; head < queue.size() && found == 0; ++head) {
        const Entry e = queue[head];
        for (int d : kDirs) {
            const int r = e.row + kDr[d], c = e.col + kDc[d];
            if (map.get(r, c) != 0 || visited.get(r, c) != 0) continue;
            visited.set(r, c, 1);
            queue.push_back({r, c, static_cast<int>(head), d});
            if (r == tr && c == tc) {
                found = static_cast<int>(queue.size()) - 1;
                break;
            }
        }
    }
    if (found == 0) return "";
    std::string text;
    for (int i = found; queue[static_cast<std::size_t>(i)].parent != 0; i = queue[static_cast<std::size_t>(i)].parent)
        text.insert(text.begin(), " udlr"[queue[static_cast<std::size_t>(i)].direction]);
    return text;
}

struct Result {
    std::vector<PullSearchNode> nodes;  // nodes[0] the root
    std::vector<std::string> texts;     // one per node, the root's empty
    std::vector<GridCell> markers;      // row by row
};

// `obstacles`: walls and boxes 1 (the clicked box too), the puller's cell 0.
inline Result findPullTargets(const Map& obstacles, int pr, int pc, int br, int bc) {
    Result out;
    out.nodes.push_back({pr, pc, br, bc, 0, 0});
    out.texts.push_back("");
    std::vector<int> made(static_cast<std::size_t>(obstacles.rows * obstacles.cols * 4), 0);
    Map wanted(obstacles.rows, obstacles.cols);
    constexpr int kDr[5] = {0, -1, 1, 0, 0}, kDc[5] = {0, 0, 0, -1, 1};
    const char* const letters = " sxzy";
    for (std::size_t head = 0; head < out.nodes.size(); ++head) {
        const PullSearchNode n = out.nodes[head];
        Map map = obstacles;  // slot 5: the map of this node
        map.set(br, bc, 0);
        map.set(n.boxRow, n.boxCol, 1);
        for (int d = 1; d <= 4; ++d) {
            const int bR = n.boxRow + kDr[d], bC = n.boxCol + kDc[d];
            const int aR = bR + kDr[d], aC = bC + kDc[d];
            if (map.get(bR, bC) != 0 || map.get(aR, aC) != 0) continue;
            int& flag = made[static_cast<std::size_t>(((n.boxRow - 1) * obstacles.cols + n.boxCol - 1) * 4 + d - 1)];
            if (flag != 0) continue;
            std::string text;
            if (n.pullerRow == bR && n.pullerCol == bC) {
                text = letters[d];
            } else {
                const std::string walk = findWalkPath(map, n.pullerRow, n.pullerCol, bR, bC);
                if (walk.empty()) continue;
                text = walk + letters[d];
            }
            flag = 1;
            wanted.set(bR, bC, 1);
            out.nodes.push_back({aR, aC, bR, bC, static_cast<int>(head) + 1, d});
            out.texts.push_back(text);
        }
    }
    for (int r = 1; r <= obstacles.rows; ++r)
        for (int c = 1; c <= obstacles.cols; ++c)
            if (wanted.get(r, c) == 1) out.markers.push_back({r, c});
    return out;
}

// The chain text of node `index` (1-based): the texts from the root down.
inline std::string chainText(const Result& r, int index) {
    std::string text;
    for (int w = index; w != 0; w = r.nodes[static_cast<std::size_t>(w - 1)].parent)
        text = r.texts[static_cast<std::size_t>(w - 1)] + text;
    return text;
}

}  // namespace literal_pull
