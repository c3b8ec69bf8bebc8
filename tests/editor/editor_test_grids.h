#pragma once
// Small editor grids written as text for the tables of tests/editor.
#include <string>
#include <vector>

#include "core/board.h"
#include "editor/editor_grid.h"

namespace editor_test {

// A grid from rows separated by "/", in the editor's characters "-@$.+*#".
inline core::Board gridOf(const std::string& rows) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = rows.find('/', start);
        lines.push_back(rows.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    core::Board g(static_cast<int>(lines.size()), static_cast<int>(lines[0].size()));
    const std::string chars = "-@$.+*#";
    for (int r = 1; r <= g.rows(); ++r)
        for (int c = 1; c <= g.cols(); ++c) {
            const int code = static_cast<int>(chars.find(lines[r - 1][c - 1]));
            if (code != 0) g.set(r, c, code);
        }
    return g;
}

// The grid as the same text again.
inline std::string rowsOf(const core::Board& g) {
    std::string s;
    for (int r = 1; r <= g.rows(); ++r) s += (r > 1 ? "/" : "") + editor::editorRowText(g, r);
    return s;
}

// Every cell that differs between the two grids is among the changed ones.
inline bool changesListed(const core::Board& before, const core::Board& after, const editor::EditResult& r) {
    for (int row = 1; row <= after.rows(); ++row)
        for (int col = 1; col <= after.cols(); ++col)
            if (after(row, col) != before(row, col)) {
                bool listed = false;
                for (core::Cell x : r.changed) listed |= x == core::Cell{row, col};
                if (!listed) return false;
            }
    return true;
}

}  // namespace editor_test
