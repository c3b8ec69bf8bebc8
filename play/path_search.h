#pragma once
// The searches of the mouse control as plain functions over a grid of
// obstacles: the shortest walk of the player, the cells the player can
// reach, the cells one box can be pushed to (fewest pushes) and the move
// text that pushes it there. No window and no globals.
//
// Searches are breadth-first with the neighbour order up, down, left, right.
// The results are those of plain floods written out cell by cell; the push
// search only avoids flooding what cannot change its answer (see
// docs/architecture.md, "Mouse searches").
#include <cstdint>
#include <string>
#include <vector>

#include "core/board.h"
#include "platform/arrays.h"

struct GridCell {
    int row = 0, col = 0;
    bool operator==(const GridCell&) const = default;
};

// One push of the push search: the cell the player pushed from (for the root:
// the player's cell), the box's cell after the push (for the root: its cell),
// the 1-based index of the node it was pushed from (0 for the root) and the
// push direction digit 1 up, 2 down, 3 left, 4 right (0 for the root).
struct PushSearchNode {
    int playerRow = 0, playerCol = 0;
    int boxRow = 0, boxCol = 0;
    int parent = 0;
    int digit = 0;
    bool operator==(const PushSearchNode&) const = default;
};

// One pull of the pull search of reverse mode: the puller's cell after the
// pull (for the root: its cell), the box's cell after it (for the root: the
// clicked box), the 1-based index of the node it was pulled from (0 for the
// root) and the pull direction 1 up, 2 down, 3 left, 4 right (0 for the root).
struct PullSearchNode {
    int pullerRow = 0, pullerCol = 0;
    int boxRow = 0, boxCol = 0;
    int parent = 0;
    int direction = 0;
    bool operator==(const PullSearchNode&) const = default;
};

// Obstacles of a board of rows x cols cells, 1-based. Every cell outside the
// board counts as an obstacle.
class SearchGrid {
public:
    // All cells free.
    void reset(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool blocked(int row, int col) const;
    void setBlocked(int row, int col, bool blocked);

    // Row-major with a ring of obstacles round the board: cell (r, c) is at
    // r * stride() + c, r in 0..rows+1, c in 0..cols+1.
    int stride() const { return cols_ + 2; }
    int indexOf(int row, int col) const { return row * stride() + col; }
    const std::vector<std::uint8_t>& cells() const { return cells_; }

private:
    int rows_ = 0, cols_ = 0;
    std::vector<std::uint8_t> cells_;
};

// Walls, boxes and boxes on goals of a board of CellCodes are obstacles.
void fillSearchGrid(SearchGrid& grid, const rt::Array2<int>& board, int rows, int cols);
void fillSearchGrid(SearchGrid& grid, const core::Board& board);

// The cells a pull search can bring its box to (the box cells of every node
// but the root), each once, row by row.
void pullTargetCells(const std::vector<PullSearchNode>& nodes, int rows, int cols, std::vector<GridCell>& cells);

// The searches with their work buffers, kept between calls so that a click
// allocates nothing once the buffers have grown to the board.
class PathSearch {
public:
    // The shortest walk from start to target as digits "1" up, "2" down,
    // "3" left, "4" right; among shortest walks the first the neighbour order
    // meets. "" when the target is an obstacle, cannot be reached or is the start.
    std::string findWalkPath(const SearchGrid& grid, int startRow, int startCol, int targetRow, int targetCol);

    // Every cell reachable from the start, the start first, in breadth-first
    // order.
    void findReachableCells(const SearchGrid& grid, int startRow, int startCol, std::vector<GridCell>& cells);

    // The pushes of the one box at (boxRow, boxCol) with every other obstacle
    // fixed; the box's own cell must be blocked in `grid` (it is freed once the
    // box has left it). nodes[0] is the root; the nodes follow in the order of
    // the number of pushes, a node's children in the order in which a flood
    // from its push cell meets their push cells. A box cell and push side make
    // at most one node.
    void findPushTargets(const SearchGrid& grid, int playerRow, int playerCol, int boxRow, int boxCol,
                         std::vector<PushSearchNode>& nodes);

    // The puller's shortest walk in reverse mode, as "u" "d" "l" "r"; among
    // shortest walks the first that the neighbour order left, right, up, down
    // meets. "" when the target is an obstacle, cannot be reached or is the start.
    std::string findReverseWalkPath(const SearchGrid& grid, int startRow, int startCol, int targetRow, int targetCol);

    // Every pull of the one box at (boxRow, boxCol) by the puller with every
    // other obstacle fixed; the box's own cell must be blocked in `grid` (it is
    // freed once the box has left it). nodes[0] is the root; the nodes follow
    // breadth first (fewest pulls), a node's children in the order up, down,
    // left, right. A box cell and pull direction make at most one node, made
    // the first time the puller can reach the cell beside the box.
    void findPullTargets(const SearchGrid& grid, int pullerRow, int pullerCol, int boxRow, int boxCol,
                         std::vector<PullSearchNode>& nodes);
    // The text of nodes[index - 1] (1-based): the puller's walk from its cell
    // in the parent node to the cell beside the box, then the pull letter
    // "s" "x" "z" "y". "" for the root. `grid` is the one the search ran on.
    std::string pullNodeText(const SearchGrid& grid, const std::vector<PullSearchNode>& nodes, int index);
    // The node texts from the root's first child down to nodes[index - 1].
    std::string pullChainText(const SearchGrid& grid, const std::vector<PullSearchNode>& nodes, int index);

    // The move text that takes the box from the root's cell to the box cell of
    // nodes[index - 1] (1-based): before each push the shortest walk to its
    // push cell, then the push digit. "" for the root. `grid` is the one the
    // search ran on.
    std::string pushPathText(const SearchGrid& grid, const std::vector<PushSearchNode>& nodes, int index);

private:
    // The shortest walk, neighbours in `order` (directions 1..4), each step
    // written as letters[direction].
    std::string walk(const SearchGrid& grid, int startRow, int startCol, int targetRow, int targetCol,
                     const int (&order)[4], const char* letters);
    // Appends to `text` the walk of the puller from its cell in nodes[parent - 1]
    // to the cell beside its box, then the pull letter; work_ holds the grid
    // with the root's box cell freed.
    void appendPullNodeText(const std::vector<PullSearchNode>& nodes, int index, std::string& text);
    void growTo(std::size_t cells);
    std::uint32_t nextStamp();
    // The push and pull searches' start: work_ is the grid with the box's cell
    // freed, the blocks of the box's area numbered from it (computeBlocks); the
    // box cell's index.
    int prepareBoxArea(const SearchGrid& grid, int boxRow, int boxCol);
    // Depth-first numbers, subtree ends and low points of the box's area, and
    // cuts_: a box on the cell splits its area in two or more parts.
    void computeBlocks(int root);
    int pieceOf(int box, int cell) const;
    // Appends to found[] the sides in `wanted` (two or more) in the order in
    // which a breadth-first flood from `from`, with the box on `box`, meets
    // them.
    void orderFarSides(int from, int box, int wanted, int* found, int& foundCount);
    // flood_ from work_: obstacles marked above every flood, free cells 0.
    void resetFloodMarks();

    std::vector<std::uint32_t> stamp_;  // a cell is visited when its stamp is the current one
    std::uint32_t current_ = 0;
    std::vector<int> queue_;
    std::vector<int> parent_;  // walk search: the cell a cell was entered from
    std::vector<std::uint8_t> digit_;
    SearchGrid work_;  // the push search's copy of the grid
    // Depth-first numbering of the box's area for the cut-vertex test.
    std::vector<int> tin_, tout_, low_, dfsParent_;
    std::vector<std::uint8_t> cuts_;
    std::vector<int> dfsStack_;  // cell * 8 + the next neighbour to look at
    // The push search's flood marks over work_ (see resetFloodMarks) and
    // the last flood's mark, even.
    std::vector<std::uint8_t> flood_;
    std::uint8_t floodMark_ = 0;
    std::vector<std::uint8_t> pushedFrom_;  // bit d-1: the pull in direction d has been made from the cell
    std::vector<std::uint8_t> pushable_;    // bit s: a push from side s is possible and not yet made
    std::vector<int> chain_;
};
