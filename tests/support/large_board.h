// A level as large as a board may be and a skin of the largest tiles the
// game takes: at the cell size of window-fits-level mode (the skin's tile)
// such a board is 25856 pixels a side.
#pragma once

#include <string>

#include "core/board.h"
#include "platform/canvas.h"

namespace testing_support {

// The skin (the bytes of a BMP) scaled to tiles of `edge` pixels, as a BMP.
inline std::string scaledSkinBmp(const std::string& skinBmp, int edge) {
    pic::Canvas c(4 * edge, 4 * edge);
    c.drawScaled(pic::Picture::fromBytes(skinBmp), 0, 0, 4 * edge, 4 * edge);
    return c.toBmpBytes();
}

// A walled square level of core::kMaxBoardRows cells a side, CR LF lines:
// the player in the top-left corner of the inside with a goal beside him,
// every other inside cell `fill` (a box "$" or floor " ", then with one box).
inline std::string largestLevel(char fill) {
    const int n = core::kMaxBoardRows;
    const std::string wall(static_cast<std::size_t>(n), '#');
    std::string level = wall + "\r\n";
    for (int r = 2; r < n; ++r) {
        std::string row(static_cast<std::size_t>(n), fill);
        row.front() = row.back() = '#';
        if (r == 2) row.replace(1, 3, "@.$");
        level += row + "\r\n";
    }
    return level + wall + "\r\n";
}

}  // namespace testing_support
