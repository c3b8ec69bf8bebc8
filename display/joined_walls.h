#pragma once
// The skin's geometry: which pictures are accepted as skins, where the tiles
// lie, where a wall tile splits into quarters, and which quarter pieces a wall
// cell is composed of from its neighbouring walls.
#include <array>

#include "platform/arrays.h"
#include "platform/canvas.h"

namespace skin {

// Largest skin accepted: tiles of up to 256 pixels, a file of up to 16 MB.
constexpr int kMaxSkinWidth = 1024;
constexpr int kMaxSkinHeight = 2559;  // the shape test refuses 2.5 times the width and more
constexpr long long kMaxSkinFileBytes = 16LL * 1024 * 1024;
// A tile below this edge cannot hold a split marker.
constexpr int kMinTileEdge = 3;

// Four tiles wide, both sides multiples of 4, height / width rounding (halves
// up) to 1 or 2, tiles at least kMinTileEdge and within the size limits.
bool shapeAccepted(int width, int height);

struct TilePos {
    int col, row;
};
// Tiles of the wall kinds 1..5 (index 0 unused).
constexpr std::array<TilePos, 6> kWallKindTile = {{{0, 0}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}}};
constexpr TilePos kSplitMarkerTile = {3, 3};

// The split point (j, k) of the wall tiles, from the marker tile of a skin
// whose tile edge is s.
struct SplitPoint {
    int j, k;
};
SplitPoint findSplitPoint(const pic::Picture& skin, int s);

// Source rectangle of wall piece KQ in the skin, and its place in a wall.
struct PieceRect {
    int left, top, width, height, placeX, placeY;
};
PieceRect pieceRect(int kind, int quarter, int s, SplitPoint split);

// Neighbours of each quarter (1 top-left, 2 top-right, 3 bottom-left,
// 4 bottom-right; index 0 unused): the row step of its vertical neighbour
// and the column step of its horizontal one; the diagonal takes both.
struct QuarterNeighbours {
    int dRow, dCol;
};
constexpr std::array<QuarterNeighbours, 5> kQuarterNeighbours = {{{0, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};

// Kind of a quarter's piece by its neighbour code "vertical diagonal
// horizontal" read as three bits.
constexpr std::array<int, 8> kKindByNeighbourCode = {5, 2, 5, 2, 4, 1, 4, 3};

constexpr int quarterKind(bool vertical, bool diagonal, bool horizontal) {
    return kKindByNeighbourCode[(vertical ? 4 : 0) + (diagonal ? 2 : 0) + (horizontal ? 1 : 0)];
}

// The four WallPieceCodes (10 x kind + quarter) of board cell (r, c), from a
// wall map whose entry (r + 1, c + 1) is that cell and whose rim is outside.
std::array<int, 4> joinedWallCodes(const rt::Array2<int>& wallMap, int r, int c);

}  // namespace skin
