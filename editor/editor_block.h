#pragma once
// Blocks of the level editor as values: a rectangle of the grid copied out,
// mirrored, turned and written back, and the origin it came from cleared or
// walled. Every write keeps to the grid; each returns the cells it changed.
#include "core/board.h"
#include "editor/editor_grid.h"

namespace editor {

// A rectangle of grid cells: its top-left cell and its size.
struct BlockRect {
    int top = 0, left = 0, rows = 0, cols = 0;
    friend bool operator==(const BlockRect&, const BlockRect&) = default;
};

// The rectangle between two opposite corners, given in any order.
BlockRect rectBetween(core::Cell a, core::Cell b);
// The cells of a rectangle of the grid as a block (a board of that size).
core::Board copyBlock(const core::Board& grid, const BlockRect& r);

enum class MirrorAxis { LeftRight, TopBottom };
core::Board mirrorBlock(const core::Board& block, MirrorAxis axis);
enum class TurnDirection { Left, Right };  // counter-clockwise, clockwise
// The block a quarter turn on: cols rows by rows cols.
core::Board turnBlock(const core::Board& block, TurnDirection d);
// The turned block (cols x rows) fits the grid's size.
bool turnedBlockFits(const core::Board& block, const core::Board& grid);

// The origin of a block selected at (top, left): the selected rectangle,
// whose size is the block's with rows and columns exchanged while rotated.
BlockRect blockOrigin(int top, int left, const core::Board& block, bool rotated);

// Writes the block with its top-left cell at target; every cell of the
// target rectangle takes the block's code, floor included. A player in the
// block moves the grid's player: its old cell outside the rectangle becomes
// floor. Cells beyond the grid are not written.
EditResult writeBlock(core::Board& grid, const core::Board& block, core::Cell target);
// Every cell of the rectangle becomes floor / wall.
EditResult clearRect(core::Board& grid, const BlockRect& r);
EditResult wallRect(core::Board& grid, const BlockRect& r);

// The floating block's place after a click or a snap: pulled inside the
// picture (W x H pixels) right, left, top, bottom in this order, then
// rounded down to the cell grid.
struct BlockPlace {
    int left = 0, top = 0;
    friend bool operator==(const BlockPlace&, const BlockPlace&) = default;
};
BlockPlace clampAndSnap(BlockPlace p, int width, int height, int pictureWidth, int pictureHeight, int cellSize);
// The grid cell under the block's top-left corner.
core::Cell targetCellOf(BlockPlace p, int cellSize);

}  // namespace editor
