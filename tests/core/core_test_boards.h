#pragma once
// Boards written as level rows separated by "/", for the core's own tests.
#include <string>
#include <vector>

#include "core/board.h"

namespace core_test {

inline std::vector<std::string> rowsOf(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        rows.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) return rows;
        start = slash + 1;
    }
}

// The board of the rows, every box numbered in reading order. The checks of
// a load are not made: a test board need not be closed.
inline core::Board board(const std::string& text) {
    const auto rows = rowsOf(text);
    std::size_t cols = 0;
    for (const auto& r : rows) cols = std::max(cols, r.size());
    core::Board b(static_cast<int>(rows.size()), static_cast<int>(cols));
    for (int r = 1; r <= b.rows(); ++r)
        for (int c = 1; c <= static_cast<int>(rows[r - 1].size()); ++c) b.set(r, c, core::cellCodeOf(rows[r - 1][c - 1]));
    b.numberBoxes();
    return b;
}

// The board as rows again, full width.
inline std::string text(const core::Board& b) {
    std::string out;
    for (const auto& line : core::levelLinesOf(b, true)) out += (out.empty() ? "" : "/") + line;
    return out;
}

}  // namespace core_test
