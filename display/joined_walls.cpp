#include "display/joined_walls.h"

namespace skin {

bool shapeAccepted(int width, int height) {
    // Width and height first: a zero side would divide by zero below.
    if (width <= 0 || height <= 0) return false;
    if (width % 4 != 0 || height % 4 != 0) return false;
    if (width > kMaxSkinWidth || height > kMaxSkinHeight) return false;
    if (width / 4 < kMinTileEdge) return false;
    int ratio = (2 * height + width) / (2 * width);  // height / width, halves rounded up
    return ratio == 1 || ratio == 2;
}

SplitPoint findSplitPoint(const pic::Picture& skin, int s) {
    const int x0 = kSplitMarkerTile.col * s, y0 = kSplitMarkerTile.row * s;
    const int p0 = skin.pixel(x0, y0);
    const int p = skin.pixel(x0 + s - 2, y0);
    SplitPoint split{s / 2, s / 2};
    if (p == p0) return split;
    // Searched inside the marker tile only: a match beyond it would give
    // wall pieces of no height or width.
    for (int m = 1; m < s; ++m) {
        if (skin.pixel(x0 + m, y0) == p) {
            split.j = m;
            break;
        }
    }
    for (int m = 1; m < s; ++m) {
        if (skin.pixel(x0, y0 + m) == p) {
            split.k = m;
            break;
        }
    }
    return split;
}

PieceRect pieceRect(int kind, int quarter, int s, SplitPoint split) {
    const TilePos t = kWallKindTile.at(static_cast<std::size_t>(kind));
    const bool right = quarter == 2 || quarter == 4;
    const bool bottom = quarter == 3 || quarter == 4;
    PieceRect r;
    r.placeX = right ? split.j : 0;
    r.placeY = bottom ? split.k : 0;
    r.left = t.col * s + r.placeX;
    r.top = t.row * s + r.placeY;
    r.width = right ? s - split.j : split.j;
    r.height = bottom ? s - split.k : split.k;
    return r;
}

std::array<int, 4> joinedWallCodes(const rt::Array2<int>& wallMap, int r, int c) {
    std::array<int, 4> codes{};
    const long row = r + 1, col = c + 1;
    for (int q = 1; q <= 4; ++q) {
        const QuarterNeighbours n = kQuarterNeighbours[static_cast<std::size_t>(q)];
        bool vertical = wallMap.at(row + n.dRow, col, 0) == 1;
        bool diagonal = wallMap.at(row + n.dRow, col + n.dCol, 0) == 1;
        bool horizontal = wallMap.at(row, col + n.dCol, 0) == 1;
        codes[static_cast<std::size_t>(q - 1)] = 10 * quarterKind(vertical, diagonal, horizontal) + q;
    }
    return codes;
}

}  // namespace skin
