#pragma once
// Skins and boards made by the tests themselves: a skin whose tiles are each
// one distinct colour, and a board set into the globals from level lines.
#include <string>
#include <vector>

namespace test_boards {

// The colour of tile (col, row) in the skins below; never 0 nor kMarker.
int tileColour(int col, int row);
constexpr int kMarker = 0xFF00FF;

struct SkinLayout {
    int width = 96, height = 96;
    bool marker = false;  // marker colour at top-row offsets j and s - 2 and left-column offset k
    int j = 0, k = 0;
    int markerColour = kMarker;
};
std::string skinBmp(const SkinLayout& layout);
// A 96 x 96 skin drawn to look like a warehouse (for screenshots): grey
// floor, brick walls, brown crates, red goal marks, a blue keeper.
std::string drawnSkinBmp();

// The board of testing_support::setBoard from one text per row, with the
// inside a level load fills from the player.
void setBoard(const std::vector<std::string>& lines);

}  // namespace test_boards
