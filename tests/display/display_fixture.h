#pragma once
// The booted game with a skin of distinct tile colours as its default skin,
// and helpers that read gameArea back cell by cell.
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "test_boards.h"

class DisplayTest : public testing_support::GameTest {
protected:
    void SetUp() override;
    // Writes a skin into the run directory; its game path.
    std::string writeSkin(const std::string& name, const test_boards::SkinLayout& layout);
    // What each object of gameArea standing at cell (row, col) shows, bottom
    // first: the colour at the middle of its picture, "tag" when tagged.
    struct Shown {
        int colour;
        std::string tag;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> cellObjects(int row, int col);
    // The objects of gameArea carrying a tag.
    std::vector<int> tagged(const std::string& tag);
};
