/*
 * Works on rectangles of cells as values: rectBetween and copyBlock take a block out of the grid,
 * mirrorBlock and turnBlock return new boards, and writeBlock, clearRect and wallRect change the
 * grid passed in. Rows and columns count from 1, so block cell (i, j) lies at grid cell (top + i -
 * 1, left + j - 1). Nothing is kept between calls; the caller holds grid, block and origin and
 * draws the cells that the writes report.
 */
#include "editor/editor_block.h"

#include <algorithm>

namespace editor {
namespace {

bool inRect(const BlockRect& r, core::Cell c) {
    return c.row >= r.top && c.row < r.top + r.rows && c.col >= r.left && c.col < r.left + r.cols;
}

// A block of the same codes, written cell by cell.
core::Board blockOfSize(int rows, int cols) { return core::Board(std::max(0, rows), std::max(0, cols)); }

void setCell(core::Board& b, int r, int c, int code) {
    if (code != core::kFloor || b(r, c) != core::kFloor) b.set(r, c, code);
}

// Every cell of the rectangle inside the grid set to one code.
EditResult fillRect(core::Board& grid, const BlockRect& r, int code) {
    EditResult result;
    for (int row = r.top; row < r.top + r.rows; ++row)
        for (int col = r.left; col < r.left + r.cols; ++col) {
            // Cells that already hold the code are left out of changed, so the caller redraws just
            // what differs.
            if (!grid.contains(row, col) || grid(row, col) == code) continue;
            grid.set(row, col, code);
            result.changed.push_back({row, col});
        }
    return result;
}

}  // namespace

BlockRect rectBetween(core::Cell a, core::Cell b) {
    const int top = std::min(a.row, b.row), bottom = std::max(a.row, b.row);
    const int left = std::min(a.col, b.col), right = std::max(a.col, b.col);
    // Both corners belong to the rectangle, hence the + 1: (5,7) and (3,2) give top 3, left 2, 3
    // rows and 6 columns.
    return {top, left, bottom - top + 1, right - left + 1};
}

core::Board copyBlock(const core::Board& grid, const BlockRect& r) {
    core::Board block = blockOfSize(r.rows, r.cols);
    for (int i = 1; i <= r.rows; ++i)
        for (int j = 1; j <= r.cols; ++j) setCell(block, i, j, grid.at(r.top + i - 1, r.left + j - 1, core::kFloor));
    return block;
}

core::Board mirrorBlock(const core::Board& block, MirrorAxis axis) {
    const int R = block.rows(), C = block.cols();
    core::Board m = blockOfSize(R, C);
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j)
            setCell(m, i, j, axis == MirrorAxis::LeftRight ? block(i, C - j + 1) : block(R - i + 1, j));
    return m;
}

core::Board turnBlock(const core::Board& block, TurnDirection d) {
    const int R = block.rows(), C = block.cols();
    core::Board t = blockOfSize(C, R);
    // For a block of 2 rows and 3 columns, a left turn fills (1,1) from (1,3) and a right turn
    // fills it from (2,1).
    for (int r = 1; r <= C; ++r)
        for (int c = 1; c <= R; ++c)
            setCell(t, r, c, d == TurnDirection::Left ? block(c, C - r + 1) : block(R - c + 1, r));
    return t;
}

bool turnedBlockFits(const core::Board& block, const core::Board& grid) {
    return block.rows() <= grid.cols() && block.cols() <= grid.rows();
}

BlockRect blockOrigin(int top, int left, const core::Board& block, bool rotated) {
    return rotated ? BlockRect{top, left, block.cols(), block.rows()} : BlockRect{top, left, block.rows(), block.cols()};
}

EditResult writeBlock(core::Board& grid, const core::Board& block, core::Cell target) {
    EditResult result;
    const BlockRect r{target.row, target.col, block.rows(), block.cols()};
    // A player cell that falls off the grid does not count: the grid then keeps the player it has.
    bool blockHasPlayer = false;
    for (int i = 1; i <= block.rows(); ++i)
        for (int j = 1; j <= block.cols(); ++j)
            if (core::hasPlayer(block(i, j)) && grid.contains(r.top + i - 1, r.left + j - 1)) blockHasPlayer = true;
    // An old player inside the rectangle needs no clearing here, as the loop below gives that cell
    // the block's code.
    if (blockHasPlayer && grid.playerOnBoard() && !inRect(r, grid.player())) {
        // The player moves into the block: its old cell (and a goal under it) empties.
        const core::Cell old = grid.player();
        grid.set(old.row, old.col, core::kFloor);
        result.changed.push_back(old);
    }
    for (int i = 1; i <= block.rows(); ++i)
        for (int j = 1; j <= block.cols(); ++j) {
            const int row = r.top + i - 1, col = r.left + j - 1;
            if (!grid.contains(row, col)) continue;
            const int code = block(i, j);
            // A player cell is written again even when it holds the same
            // code: it becomes the grid's player.
            if (grid(row, col) == code && !core::hasPlayer(code)) continue;
            grid.set(row, col, code);
            result.changed.push_back({row, col});
        }
    return result;
}

EditResult clearRect(core::Board& grid, const BlockRect& r) { return fillRect(grid, r, core::kFloor); }

EditResult wallRect(core::Board& grid, const BlockRect& r) { return fillRect(grid, r, core::kWall); }

BlockPlace clampAndSnap(BlockPlace p, int width, int height, int pictureWidth, int pictureHeight, int cellSize) {
    // With a picture 310 wide, a block 90 wide and cells of 30, left 250 becomes 220 and is then
    // rounded down to 210. Left is tested after right, so a block wider than the picture starts at
    // 0.
    if (p.left + width > pictureWidth) p.left = pictureWidth - width;
    if (p.left < 0) p.left = 0;
    if (p.top < 0) p.top = 0;
    if (p.top + height > pictureHeight) p.top = pictureHeight - height;
    if (cellSize > 0) {
        p.left = p.left / cellSize * cellSize;
        p.top = p.top / cellSize * cellSize;
    }
    return p;
}

core::Cell targetCellOf(BlockPlace p, int cellSize) { return cellOfPoint(p.left, p.top, cellSize); }

}  // namespace editor
