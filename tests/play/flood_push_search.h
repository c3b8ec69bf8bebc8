/*
 * Lists the pushes that can be made with one box, breadth first, each as the cell pushed from and
 * the cell the box lands on. The box is lifted out of a copy of the grid, and one depth-first pass
 * over that copy tells, for each later box cell, which sides stay connected to the player. A node
 * then only has to put its reachable sides in order of distance: near ones by rule, the rest by a
 * flood. The node list is also the queue, and the work arrays serve one search at a time.
 */
#pragma once
// The push search as it was before its sides were ordered by a goal-directed
// search: a breadth-first flood from the push cell for every node whose
// remaining sides are not all near. Kept as the reference the fast search of
// play/path_search must agree with node for node (tests and
// bench/path_search.cpp); much faster than the literal form, so it can check
// large boards.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "play/path_search.h"

namespace flood_push {

class Search {
public:
    // The list holds the start node alone when a cell is off the board or the player cannot get to
    // the box. Parents count from 1, so 0 marks the start.
    void findPushTargets(const SearchGrid& grid, int playerRow, int playerCol, int boxRow, int boxCol,
                         std::vector<PushSearchNode>& nodes) {
        nodes.clear();
        nodes.push_back({playerRow, playerCol, boxRow, boxCol, 0, 0});
        if (outside(grid, playerRow, playerCol) || outside(grid, boxRow, boxCol)) return;
        work_ = grid;
        // With the box lifted the grid stays fixed, so one depth-first pass can answer for each
        // box cell as if that cell were blocked.
        work_.setBlocked(boxRow, boxCol, false);
        const int root = work_.indexOf(boxRow, boxCol);
        computeBlocks(root);
        const auto& cells = work_.cells();
        const int w = work_.stride();
        const int playerCell = work_.indexOf(playerRow, playerCol);
        if (tin_[playerCell] < 0 || playerCell == root) return;
        markCutCells(root);
        resetFloodMarks();
        queue_.resize(cells.size());
        pushable_.assign(cells.size(), 0);
        // Bits 0 to 3 are the sides above, below, left and right. A push needs the side and the
        // cell opposite both free, so opposite sides pass together: 3 sets the vertical pair, 12
        // the horizontal one.
        for (std::size_t i = static_cast<std::size_t>(w); i + static_cast<std::size_t>(w) < cells.size(); ++i)
            pushable_[i] = static_cast<std::uint8_t>(((cells[i - w] | cells[i + w]) == 0) * 3 |
                                                     ((cells[i - 1] | cells[i + 1]) == 0) * 12);
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            const int box = work_.indexOf(nodes[n].boxRow, nodes[n].boxCol);
            const int player = work_.indexOf(nodes[n].playerRow, nodes[n].playerCol);
            const bool cuts = cuts_[static_cast<std::size_t>(box)] != 0;
            const int playerPiece = cuts ? pieceOf(box, player) : -1;
            // A side in another piece is dropped for this node only; its bit in pushable_ stays,
            // so a later node with the player over there can still use it.
            int wanted = pushable_[static_cast<std::size_t>(box)];
            if (cuts)
                for (int s = 0; s < 4; ++s)
                    if ((wanted >> s & 1) != 0 && pieceOf(box, box + offset(s, w)) != playerPiece) wanted &= ~(1 << s);
            if (wanted == 0) continue;
            int found[4], foundCount = 0;
            auto meet = [&](int cell) {
                const int d = cell - box;
                if (d != -w && d != w && d != -1 && d != 1) return;
                const int s = d == -w ? 0 : d == w ? 1 : d == -1 ? 2 : 3;
                if ((wanted >> s & 1) == 0) return;
                found[foundCount++] = s;
                wanted &= ~(1 << s);
            };
            meet(player);
            if (n > 0) meetNearSides(cells, w, box, player, wanted, meet);
            // True while two or more sides are left: 1100 & 1011 is not zero, 0100 & 0011 is. A
            // single side left is known to be reachable, so its place needs no flood.
            if ((wanted & (wanted - 1)) != 0) {
                // Marks rise by 2, so older ones read as unvisited without clearing. From 2 to 254
                // that gives 127 floods per reset, all below the obstacle value.
                if (floodMark_ >= kLastFloodMark) resetFloodMarks();
                floodMark_ += 2;
                const std::uint8_t mark = floodMark_, sideMark = static_cast<std::uint8_t>(mark - 1);
                std::uint8_t* f = flood_.data();
                for (int s = 0; s < 4; ++s)
                    if ((wanted >> s & 1) != 0) f[box + offset(s, w)] = sideMark;
                f[box] = kFloodObstacle;
                f[player] = mark;
                int* q = queue_.data();
                q[0] = player;
                int head = 0, tail = 1;
                auto visit = [&](int c) {
                    const std::uint8_t was = f[c];
                    f[c] = std::max(was, mark);
                    q[tail] = c;
                    tail += was < mark;
                    if (was == sideMark) meet(c);
                };
                while ((wanted & (wanted - 1)) != 0 && head < tail) {
                    const int v = q[head++];
                    visit(v - w);
                    visit(v + w);
                    visit(v - 1);
                    visit(v + 1);
                }
                f[box] = 0;
            }
            for (int s = 0; s < 4; ++s)
                if ((wanted >> s & 1) != 0) found[foundCount++] = s;
            for (int i = 0; i < foundCount; ++i) {
                const int s = found[i];
                const int side = box + offset(s, w), ahead = box - offset(s, w);
                // Each pair of box cell and side gives one node at most, which bounds the search.
                pushable_[static_cast<std::size_t>(box)] &= static_cast<std::uint8_t>(~(1 << s));
                nodes.push_back({side / w, side % w, ahead / w, ahead % w, static_cast<int>(n) + 1, kDigit[s]});
            }
        }
    }

private:
    static constexpr int kDigit[4] = {2, 1, 4, 3};
    static constexpr std::uint8_t kFloodObstacle = 255, kLastFloodMark = 254;

    static int offset(int s, int w) { return s == 0 ? -w : s == 1 ? w : s == 2 ? -1 : 1; }
    static bool outside(const SearchGrid& g, int row, int col) {
        return row < 1 || col < 1 || row > g.rows() || col > g.cols();
    }

    // The near sides of a push node (see play/path_search.cpp).
    template <class Meet>
    static void meetNearSides(const std::vector<std::uint8_t>& cells, int w, int b, int q, int wanted, Meet&& meet) {
        // After a push q is the cell pushed from and m the cell the box left, so m is free and one
        // step away. A side across the push is 3 steps away if m + o is free; the other sides take
        // at least 5.
        const int m = (b + q) / 2, o0 = m - b;
        meet(m);
        int order[2], count = 0;
        for (int s = 0; s < 4; ++s) {
            const int o = offset(s, w);
            if (o == o0 || o == -o0 || (wanted >> s & 1) == 0 || cells[m + o] != 0) continue;
            order[count++] = s;
        }
        // The flood tries up, down, left, right. On a sideways push with only the cell below q
        // free, m + w is queued from there before m is expanded, so the lower side comes first.
        if (count == 2 && (o0 == -1 || o0 == 1) && cells[q - w] != 0 && cells[q + w] == 0) std::swap(order[0], order[1]);
        for (int i = 0; i < count; ++i) meet(b + offset(order[i], w));
    }

    void computeBlocks(int root) {
        const auto& cells = work_.cells();
        const int w = work_.stride();
        tin_.assign(cells.size(), -1);
        tout_.resize(cells.size());
        low_.resize(cells.size());
        dfsParent_.resize(cells.size());
        int time = 0;
        stack_.clear();
        tin_[root] = low_[root] = time++;
        dfsParent_[root] = -1;
        stack_.push_back({root, 0});
        const int step[4] = {-w, w, -1, 1};
        while (!stack_.empty()) {
            // These refer into the stack and end with push_back or pop_back, hence the copy in
            // cell.
            auto& [v, k] = stack_.back();
            const int cell = v;
            int next = -1;
            while (k < 4) {
                const int n = cell + step[k++];
                if (cells[n] != 0) continue;
                if (tin_[n] < 0) {
                    next = n;
                    break;
                }
                if (n != dfsParent_[cell]) low_[cell] = std::min(low_[cell], tin_[n]);
            }
            if (next >= 0) {
                dfsParent_[next] = cell;
                tin_[next] = low_[next] = time++;
                stack_.push_back({next, 0});
                continue;
            }
            stack_.pop_back();
            tout_[cell] = time;
            if (const int p = dfsParent_[cell]; p >= 0) low_[p] = std::min(low_[p], low_[cell]);
        }
    }

    // Names the piece that holds cell once box is blocked: the child of box whose subtree has no
    // way round it, or -1 for the rest. Two cells are connected exactly when their answers are
    // equal.
    int pieceOf(int box, int cell) const {
        const int w = work_.stride();
        for (int k = 0; k < 4; ++k) {
            const int c = box + offset(k, w);
            if (work_.cells()[c] != 0 || tin_[c] < 0 || dfsParent_[c] != box) continue;
            if (tin_[c] <= tin_[cell] && tin_[cell] < tout_[c]) return low_[c] >= tin_[box] ? c : -1;
        }
        return -1;
    }

    void markCutCells(int root) {
        const auto& cells = work_.cells();
        cuts_.assign(cells.size(), 0);
        int rootChildren = 0;
        for (std::size_t v = 0; v < cells.size(); ++v) {
            if (tin_[v] < 0 || static_cast<int>(v) == root) continue;
            const int p = dfsParent_[v];
            if (p == root) ++rootChildren;
            else if (low_[v] >= tin_[p]) cuts_[static_cast<std::size_t>(p)] = 1;
        }
        // The low_ test would call the root a cut cell with a single child; it splits the grid
        // only with two or more.
        cuts_[static_cast<std::size_t>(root)] = rootChildren > 1 ? 1 : 0;
    }

    void resetFloodMarks() {
        const auto& cells = work_.cells();
        flood_.resize(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            flood_[i] = static_cast<std::uint8_t>((cells[i] != 0) * kFloodObstacle);
        floodMark_ = 0;
    }

    SearchGrid work_;
    std::vector<int> tin_, tout_, low_, dfsParent_, queue_;
    std::vector<std::uint8_t> cuts_, flood_, pushable_;
    std::uint8_t floodMark_ = 0;
    std::vector<std::pair<int, int>> stack_;
};

}  // namespace flood_push
