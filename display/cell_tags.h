#pragma once
// The tags that name sprites of gameArea by their cell. The forward game tags
// goals, boxes and walls "row#col"; the pull game of reverse mode tags its
// boxes "col#row". The same text names different cells in the two, so each
// is a type of its own and one can never be passed where the other is meant.
#include <string>

struct CellTag {
    std::string text;
    CellTag(int row, int col) : text(std::to_string(row) + "#" + std::to_string(col)) {}
};

struct ReverseCellTag {
    std::string text;
    ReverseCellTag(int row, int col) : text(std::to_string(col) + "#" + std::to_string(row)) {}
};
