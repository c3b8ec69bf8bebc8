/*
 * Builds the skins and boards that the display tests draw. A skin is painted on a canvas and
 * returned as BMP bytes, either as flat tiles told apart by colour or as small drawn pictures in
 * which later fills cover earlier ones. A board goes into the globals from text rows and then has
 * its inside marked from the player's cell.
 */
#include "test_boards.h"

#include <algorithm>
#include <utility>

#include "app/globals.h"
#include "display/sprites.h"
#include "support/board_setup.h"
#include "platform/canvas.h"

namespace test_boards {

// The column sets the red byte and the row the green one, so no two tiles of a 4 x 4 skin share a
// colour: tile (1, 3) gives 0x400000 + 0x00A000 + 0x10 = 0x40A010.
int tileColour(int col, int row) { return 0x200000 * (col + 1) + 0x002800 * (row + 1) + 0x10; }

std::string skinBmp(const SkinLayout& layout) {
    pic::Canvas c(layout.width, layout.height);
    const int s = layout.width / 4;
    // The test on s keeps a width below 4 from looping forever, as row * 0 never reaches the
    // height.
    for (int row = 0; row * s < layout.height && s > 0; ++row)
        for (int col = 0; col < 4; ++col) c.fillRect(col * s, row * s, s, s, tileColour(col, row));
    if (layout.marker) {
        // With s = 24, j = 8 and k = 10 the marks land at (94, 72), (80, 72) and (72, 82), on the
        // top and left edges of tile (3, 3).
        c.fillRect(4 * s - 2, 3 * s, 1, 1, layout.markerColour);
        c.fillRect(3 * s + layout.j, 3 * s, 1, 1, layout.markerColour);
        if (layout.k > 0) c.fillRect(3 * s, 3 * s + layout.k, 1, 1, layout.markerColour);
    }
    return c.toBmpBytes();
}

std::string drawnSkinBmp() {
    const int s = 24;
    pic::Canvas c(4 * s, 4 * s);
    auto floorAt = [&](int col, int row) {
        c.fillRect(col * s, row * s, s, s, 0x9A9A92);
        c.fillRect(col * s, row * s, s, 1, 0x808078);
        c.fillRect(col * s, row * s, 1, s, 0x808078);
    };
    auto goalMark = [&](int col, int row) { c.fillRect(col * s + 8, row * s + 8, 8, 8, 0xD02020); };
    auto crate = [&](int col, int row, int face) {
        c.fillRect(col * s + 2, row * s + 2, s - 4, s - 4, 0x5A3A10);
        c.fillRect(col * s + 4, row * s + 4, s - 8, s - 8, face);
        c.fillRect(col * s + 11, row * s + 4, 2, s - 8, 0x5A3A10);
    };
    auto keeper = [&](int col, int row) {
        c.fillRect(col * s + 8, row * s + 3, 8, 6, 0xF0C8A0);
        c.fillRect(col * s + 6, row * s + 9, 12, 9, 0x2040C0);
        c.fillRect(col * s + 7, row * s + 18, 4, 4, 0x202020);
        c.fillRect(col * s + 13, row * s + 18, 4, 4, 0x202020);
    };
    auto bricks = [&](int col, int row) {
        c.fillRect(col * s, row * s, s, s, 0x7A2E1E);
        for (int y = 0; y < s; y += 6) {
            c.fillRect(col * s, row * s + y, s, 1, 0xC8C0B0);
            for (int x = (y / 6) % 2 ? 6 : 0; x < s; x += 12) c.fillRect(col * s + x, row * s + y, 1, 6, 0xC8C0B0);
        }
    };
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) floorAt(col, row);
    keeper(1, 0);
    crate(2, 0, 0xC08838);
    goalMark(0, 1);
    goalMark(1, 1);
    keeper(1, 1);
    crate(2, 1, 0xE0B040);
    goalMark(2, 1);
    crate(3, 1, 0x60A0E0);
    for (auto [col, row] : {std::pair{0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}}) bricks(col, row);
    c.fillRect(3 * s, 2 * s, s, s, 0x304030);
    c.fillRect(3 * s, 3 * s, s, s, 0x000000);
    return c.toBmpBytes();
}

void setBoard(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += (text.empty() ? "" : "/") + l;
    testing_support::setBoard(text);
    // The closure fill of a level load: every cell that is no wall, from the player.
    auto& a = G().app;
    std::vector<std::pair<int, int>> todo{{a.playerRow, a.playerCol}};
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        // The inside flag doubles as the visited mark, which ends the fill. The bounds are tested
        // first, because neighbours may lie off the board.
        if (!a.board.contains(r, c) || a.board(r, c) == kWall || a.board.inside(r, c)) continue;
        a.board.setInside(r, c, true);
        todo.insert(todo.end(), {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}});
    }
}

}  // namespace test_boards
