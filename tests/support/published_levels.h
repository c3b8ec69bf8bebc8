#pragma once
// Level files shaped like published collections, made at random: levels
// drawn with thick or doubled outer walls, a frame of boxes on goals shut in
// between two walls, chains of lone "#" tips, wall stubs one to three rows
// deep, rooms the player cannot reach, a row of walls beside the level that
// touches none of its walls, and letters drawn in "#" over it; written apart
// by an empty line, by a "; N" line with a "Solution:" key line, or by both.
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"

namespace testing_support {

// Draws on `canvas` ('o' for cells outside the level) a room carved at
// random in rows top to bottom - 1 and columns left to right - 1, walled
// around every floor cell (diagonals too, or only beside it, as diamonds
// are), with now and then a room the player cannot reach away from it by a
// wall; the player, boxes and goals on its floor, a box and a goal in the
// other room. False when the room has fewer than three cells.
inline bool drawRoom(std::vector<std::string>& canvas, int top, int left, int bottom, int right, std::mt19937& random) {
    // mt19937's numbers are the same with every standard library; its
    // distributions are not.
    auto pick = [&](int from, int to) { return from + static_cast<int>(random() % static_cast<unsigned>(to - from + 1)); };
    auto at = [&](int r, int c) -> char& { return canvas[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    const int rows = static_cast<int>(canvas.size()), cols = static_cast<int>(canvas.front().size());
    auto inside = [&](int r, int c) { return r >= top && r < bottom && c >= left && c < right; };
    auto carve = [&](int r, int c, int steps, char floor) {
        for (int i = 0; i < steps; ++i) {
            if (inside(r, c)) at(r, c) = floor;
            const int d = pick(0, 3);
            const int nr = r + (d == 0) - (d == 1), nc = c + (d == 2) - (d == 3);
            if (inside(nr, nc) && (at(nr, nc) == 'o' || at(nr, nc) == floor)) r = nr, c = nc;
        }
    };
    carve((top + bottom) / 2, (left + right) / 2, pick(6, 40), 'f');
    if (pick(0, 2) == 0) {
        const int r = pick(top, bottom - 1), c = pick(left, right - 1);
        bool clear = true;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) clear = clear && at(r + dr, c + dc) != 'f';
        if (clear) {
            at(r, c) = 'u';
            for (int i = 0; i < 4; ++i) {
                const int nr = r + pick(-1, 1), nc = c + pick(-1, 1);
                bool near = false;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        near = near || (inside(nr + dr, nc + dc) && at(nr + dr, nc + dc) == 'f') || !inside(nr, nc);
                if (!near) at(nr, nc) = 'u';
            }
        }
    }
    const bool diagonals = pick(0, 3) != 0;
    for (int r = top - 1; r <= bottom; ++r)
        for (int c = left - 1; c <= right; ++c) {
            if (at(r, c) != 'o') continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if ((dr != 0 && dc != 0 && !diagonals) || r + dr < 0 || r + dr >= rows || c + dc < 0 || c + dc >= cols) continue;
                    const char n = at(r + dr, c + dc);
                    if (n == 'f' || n == 'u') at(r, c) = '#';
                }
        }
    std::vector<std::pair<int, int>> floor, other;
    for (int r = top; r < bottom; ++r)
        for (int c = left; c < right; ++c) {
            if (at(r, c) == 'f') floor.emplace_back(r, c);
            if (at(r, c) == 'u') other.emplace_back(r, c);
        }
    if (floor.size() < 3) return false;
    for (std::size_t i = floor.size() - 1; i > 0; --i) std::swap(floor[i], floor[random() % (i + 1)]);
    auto onto = [&](const std::pair<int, int>& cell, char piece) {
        char& x = at(cell.first, cell.second);
        if (piece != '.') x = piece;
        else x = x == '@' ? '+' : x == '$' ? '*' : '.';
    };
    const int boxes = std::min(pick(1, 3), static_cast<int>(floor.size()) - 1);
    onto(floor[0], '@');
    for (int i = 1; i <= boxes; ++i) onto(floor[static_cast<std::size_t>(i)], '$');
    for (int i = 0; i < boxes; ++i) onto(floor[static_cast<std::size_t>(pick(0, static_cast<int>(floor.size()) - 1))], '.');
    if (!other.empty()) {
        onto(other.front(), '$');
        onto(other.back(), '.');
    }
    return true;
}

class PublishedLevelMaker {
public:
    using Lines = std::vector<std::string>;

    explicit PublishedLevelMaker(unsigned seed) : random_(seed) {}

    // A level the game opens: one player, a box, its room shut, no box, goal
    // or player outside every wall, every row holding a wall. No top or bottom
    // row is a solid row of walls reaching at least as far as every other row
    // at both ends and further at one end, which no published level has.
    Lines level() {
        for (;;) {
            Lines rows = draw();
            if (!rows.empty() && opens(rows) && !ruleAtAnEnd(rows)) return rows;
        }
    }

    enum class Apart { EmptyLine, NumberAndSolution, Both };

    // The levels as a file writes them.
    static Lines file(const std::vector<Lines>& levels, Apart apart) {
        Lines out = {"; Made collection", "; levels drawn as published ones are", ""};
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::string number = "; " + std::to_string(i + 1);
            const std::string solution = "Solution: " + std::string(3 + i % 7, "lurdLURD"[i % 8]);
            switch (apart) {
                case Apart::EmptyLine: break;
                case Apart::NumberAndSolution: out.push_back(number); break;
                case Apart::Both: out.insert(out.end(), {number, ""}); break;
            }
            out.insert(out.end(), levels[i].begin(), levels[i].end());
            switch (apart) {
                case Apart::EmptyLine: out.push_back(""); break;
                case Apart::NumberAndSolution: out.push_back(solution); break;
                case Apart::Both: out.insert(out.end(), {"", solution, ""}); break;
            }
        }
        return out;
    }

private:
    static constexpr int kRows = 40, kCols = 48;
    // The base level lies in rows kTop.. and columns kLeft.. of the canvas.
    static constexpr int kTop = 14, kLeft = 14;

    int pick(int from, int to) { return from + static_cast<int>(random_() % static_cast<unsigned>(to - from + 1)); }
    bool chance(int in) { return pick(1, in) == 1; }

    static bool isPiece(char c) { return c == '@' || c == '+' || c == '$' || c == '.' || c == '*'; }

    // One player and a box, the room shut, and no piece outside every wall:
    // a flood from around the rows over every cell but walls reaches none.
    static bool opens(const Lines& rows) {
        if (rows.size() > 100 || core::boardFromLevelLines(rows).problem != core::LevelProblem::None) return false;
        int players = 0;
        std::size_t width = 0;
        for (const auto& r : rows) {
            players += static_cast<int>(std::count_if(r.begin(), r.end(), [](char c) { return c == '@' || c == '+'; }));
            width = std::max(width, r.size());
        }
        if (players != 1) return false;
        const std::size_t h = rows.size() + 2, w = width + 2;
        std::vector<char> seen(h * w, 0);
        auto wall = [&](std::size_t r, std::size_t c) {
            return r >= 1 && r <= rows.size() && c >= 1 && c <= rows[r - 1].size() && rows[r - 1][c - 1] == '#';
        };
        std::vector<std::pair<std::size_t, std::size_t>> queue = {{0, 0}};
        seen[0] = 1;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const auto [r, c] = queue[head];
            if (r >= 1 && r <= rows.size() && c >= 1 && c <= rows[r - 1].size() && isPiece(rows[r - 1][c - 1])) return false;
            const std::pair<std::size_t, std::size_t> next[] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
            for (const auto& [nr, nc] : next) {
                if (nr >= h || nc >= w || seen[nr * w + nc] || wall(nr, nc)) continue;
                seen[nr * w + nc] = 1;
                queue.emplace_back(nr, nc);
            }
        }
        return true;
    }

    // The first and last cell of a row that is no blank, "-" or "_".
    static std::pair<std::size_t, std::size_t> drawn(const std::string& row) {
        const std::size_t f = row.find_first_not_of(" -_"), l = row.find_last_not_of(" -_");
        return {f, l};
    }

    // The top or bottom row is solid walls reaching at least as far as every
    // other row at both ends and further at one end.
    static bool ruleAtAnEnd(const Lines& rows) {
        for (const std::size_t end : {std::size_t{0}, rows.size() - 1}) {
            const auto [f, l] = drawn(rows[end]);
            if (rows[end].find_first_not_of('#', f) <= l) continue;
            std::size_t first = std::string::npos, last = 0;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (r == end) continue;
                const auto [rf, rl] = drawn(rows[r]);
                first = std::min(first, rf);
                last = std::max(last, rl);
            }
            if (f <= first && l >= last && (f < first || l > last)) return true;
        }
        return false;
    }

    char& at(int r, int c) { return canvas_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
    bool on(int r, int c) const { return r >= 0 && r < kRows && c >= 0 && c < kCols; }
    bool blankAt(int r, int c) { return on(r, c) && at(r, c) == 'o'; }
    void wallAt(int r, int c) {
        if (blankAt(r, c)) at(r, c) = '#';
    }

    // The first and last row holding a wall, and the first and last wall of
    // a row (-1 without one).
    std::pair<int, int> wallRows() {
        int top = kRows, bottom = -1;
        for (int r = 0; r < kRows; ++r)
            if (canvas_[static_cast<std::size_t>(r)].find('#') != std::string::npos) top = std::min(top, r), bottom = r;
        return {top, bottom};
    }
    std::pair<int, int> wallsOf(int r) {
        const std::string& row = canvas_[static_cast<std::size_t>(r)];
        const std::size_t f = row.find('#');
        if (f == std::string::npos) return {-1, -1};
        return {static_cast<int>(f), static_cast<int>(row.rfind('#'))};
    }
    std::pair<int, int> drawnOf(int r) {
        const std::string& row = canvas_[static_cast<std::size_t>(r)];
        const std::size_t f = row.find_first_not_of('o');
        if (f == std::string::npos) return {-1, -1};
        return {static_cast<int>(f), static_cast<int>(row.find_last_not_of('o'))};
    }

    // The base level: a room of at most 8 x 12 cells.
    bool base() {
        const int h = pick(5, 10), w = pick(5, 14);
        return drawRoom(canvas_, kTop + 1, kLeft + 1, kTop + h - 1, kLeft + w - 1, random_);
    }

    // Boxes on goals all around the level, shut in between a ring of walls
    // right around it and one around them.
    void frame() {
        const auto [top, bottom] = wallRows();
        int left = kCols, right = -1;
        for (int r = top; r <= bottom; ++r) {
            const auto [f, l] = drawnOf(r);
            if (f >= 0) left = std::min(left, f), right = std::max(right, l);
        }
        for (int d = 1; d <= 3; ++d)
            for (int r = top - d; r <= bottom + d; ++r)
                for (int c = left - d; c <= right + d; ++c) {
                    if (r != top - d && r != bottom + d && c != left - d && c != right + d) continue;
                    if (blankAt(r, c)) at(r, c) = d == 2 ? '*' : '#';
                }
    }

    // Outer walls one to three deep: each row gets a wall beside its first
    // and last cell, and a solid row as wide as the top row goes over it,
    // one as wide as the bottom row under it.
    void thicken(int depth, bool sides) {
        for (int i = 0; i < depth; ++i) {
            const auto [top, bottom] = wallRows();
            if (sides)
                for (int r = top; r <= bottom; ++r) {
                    const auto [f, l] = drawnOf(r);
                    if (f < 0) continue;
                    wallAt(r, f - 1);
                    wallAt(r, l + 1);
                }
            for (const auto& [row, next] : {std::pair{top, top - 1}, std::pair{bottom, bottom + 1}}) {
                const auto [f, l] = drawnOf(row);
                for (int c = f; c <= l; ++c) wallAt(next, c);
            }
        }
    }

    // Decorations beyond the top wall (dir -1) or the bottom wall (+1).
    void decorate(int dir) {
        const auto [top, bottom] = wallRows();
        const int edge = dir < 0 ? top : bottom;
        const auto [f, l] = wallsOf(edge);
        std::vector<int> walls;
        for (int c = f; c <= l; ++c)
            if (at(edge, c) == '#') walls.push_back(c);
        auto anyWall = [&] { return walls[static_cast<std::size_t>(pick(0, static_cast<int>(walls.size()) - 1))]; };
        switch (pick(0, 5)) {
            case 0: {  // stubs one to three rows deep
                for (int n = pick(1, 3); n > 0; --n) {
                    const int c = anyWall(), depth = pick(1, 3);
                    for (int d = 1; d <= depth; ++d) wallAt(edge + dir * d, c);
                }
                break;
            }
            case 1: {  // a chain of lone "#" tips, straight or slanting
                int c = anyWall();
                const int slant = pick(-1, 1);
                for (int d = 1, n = pick(2, 4); d <= n; ++d) wallAt(edge + dir * d, c += slant);
                break;
            }
            case 2: {  // a row of walls beside the level, touching none of its walls
                const int length = pick(3, 8);
                const bool leftSide = chance(2);
                const int start = leftSide ? f - 2 - length - pick(0, 3) : l + 2 + pick(0, 3);
                for (int c = start; c < start + length; ++c) wallAt(edge + dir, c);
                break;
            }
            case 3: letters(edge, dir, f, l); break;
            default: break;
        }
    }

    // A word of one to four letters drawn in "#" right beyond the edge row.
    void letters(int edge, int dir, int first, int last) {
        static const std::array<std::array<const char*, 5>, 8> font = {{
            {"###", " # ", " # ", " # ", " # "},
            {"#", "#", "#", "#", "#"},
            {"#  ", "#  ", "#  ", "#  ", "###"},
            {"###", "# #", "# #", "# #", "###"},
            {"# #", "# #", "###", "# #", "# #"},
            {"# #", "# #", " # ", "# #", "# #"},
            {" # ", "# #", "###", "# #", "# #"},
            {"###", "#  ", "## ", "#  ", "###"},
        }};
        int c = pick(std::max(0, first - 6), last);
        const int rowNear = edge + dir;  // the letters' row next to the edge
        for (int n = pick(1, 4); n > 0; --n) {
            const auto& letter = font[static_cast<std::size_t>(pick(0, static_cast<int>(font.size()) - 1))];
            const int width = static_cast<int>(std::string(letter[0]).size());
            for (int i = 0; i < 5; ++i) {
                // Over the level its bottom row stands on the edge row, under
                // it its top row hangs from it.
                const int r = dir < 0 ? rowNear - 4 + i : rowNear + i;
                for (int x = 0; x < width; ++x)
                    if (letter[static_cast<std::size_t>(i)][x] == '#') wallAt(r, c + x);
            }
            c += width + 1;
        }
    }

    Lines draw() {
        canvas_.assign(kRows, std::string(kCols, 'o'));
        if (!base()) return {};
        if (chance(6)) frame();
        if (chance(3)) {
            const bool sides = chance(2);
            thicken(pick(1, 3), sides);
        }
        if (chance(2)) decorate(-1);
        if (chance(3)) decorate(+1);
        // The rows with walls, every one: a row without one would end the
        // level in a file.
        const auto [top, bottom] = wallRows();
        Lines rows;
        for (int r = top; r <= bottom; ++r) {
            if (canvas_[static_cast<std::size_t>(r)].find('#') == std::string::npos) return {};
            rows.push_back(canvas_[static_cast<std::size_t>(r)]);
        }
        // The columns from the leftmost drawn cell, now and then indented.
        std::size_t left = std::string::npos;
        for (const auto& r : rows) left = std::min(left, r.find_first_not_of('o'));
        const std::string indent(static_cast<std::size_t>(pick(0, 1) * pick(1, 3)), ' ');
        const char fill = " _-"[chance(4) ? pick(1, 2) : 0];
        for (auto& r : rows) {
            r = r.substr(left);
            for (char& x : r) x = x == 'o' ? fill : x == 'f' || x == 'u' ? ' ' : x;
            if (fill == ' ') r.erase(r.find_last_not_of(' ') + 1);
            r = indent + r;
        }
        return rows;
    }

    std::mt19937 random_;
    std::vector<std::string> canvas_;
};

}  // namespace testing_support
