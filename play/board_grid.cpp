// The search grid of a core board (kept apart from the searches themselves,
// whose inner loops are sensitive to where the compiler places them).
#include "play/path_search.h"

void fillSearchGrid(SearchGrid& grid, const core::Board& board) {
    grid.reset(board.rows(), board.cols());
    for (int r = 1; r <= board.rows(); ++r)
        for (int c = 1; c <= board.cols(); ++c)
            if (const int code = board(r, c); code == core::kWall || core::hasBox(code)) grid.setBlocked(r, c, true);
}
