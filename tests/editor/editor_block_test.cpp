// Blocks of the editor on small grids with known results: copy, cut,
// mirror, turns (and the refused turn), clearing and walling the origin,
// and the clamp and snap of the floating block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "editor/editor_block.h"
#include "editor/editor_grid.h"
#include "editor/editor_test_grids.h"

using namespace editor;
using editor_test::gridOf;
using editor_test::rowsOf;


// A rectangle is top row, left column, height and width, with both corners included: rows 2 to 4
// and columns 3 to 5 give {2, 3, 3, 3}. The smaller row and column come first whichever corner the
// drag began at.
TEST(EditorBlock, DragsInAnyCornerOrderSelectTheSameRectangle) {
    const BlockRect want{2, 3, 3, 3};
    EXPECT_EQ(rectBetween({2, 5}, {4, 3}), want);
    EXPECT_EQ(rectBetween({4, 3}, {2, 5}), want);
    EXPECT_EQ(rectBetween({2, 3}, {4, 5}), want);
    EXPECT_EQ(rectBetween({4, 5}, {2, 3}), want);
    EXPECT_EQ(rectBetween({3, 1}, {3, 2}), (BlockRect{3, 1, 1, 2}));
    EXPECT_EQ(rowsOf(copyBlock(gridOf("#####/#$.-#/#-@*#/#####"), rectBetween({3, 4}, {2, 2}))), "$.-/-@*");
}

// Each case copies the selection, writes it at the target's top-left cell and compares the whole
// grid. A block that brings a player empties the cell of the old one, the goal under it included,
// so a grid never ends with two players.
TEST(EditorBlock, WritesCopyCutAndMirror) {
    struct Case {
        const char* name;
        const char* grid;
        BlockRect selected;
        // 'p' paste, 'c' cut, 'h' mirror left-right, 'v' mirror top-bottom
        char how;
        core::Cell target;
        const char* after;
    };
    const Case cases[] = {
        {"a copied box stays in both places", "$----/-----/---@-", {1, 1, 2, 2}, 'p', {1, 3}, "$-$--/-----/---@-"},
        {"floor of the block overwrites the target", "-#---/-----/##@##", {1, 1, 2, 2}, 'p', {3, 4}, "-#---/-----/##@-#"},
        {"a copied player moves the player", "-----/-+---/-----", {2, 2, 1, 1}, 'p', {3, 5}, "-----/-----/----+"},
        {"a block without player over the player removes it", "-----/--@--/-----", {1, 1, 2, 2}, 'p', {2, 3}, "-----/-----/-----"},
        {"a player written where the player stands", "@$---/-----", {1, 1, 1, 2}, 'p', {1, 2}, "-@$--/-----"},
        {"cutting a strip one cell right", "###--/-----", {1, 1, 1, 3}, 'c', {1, 2}, "-###-/-----"},
        {"cutting moves the player", "@.---/-----", {1, 1, 1, 2}, 'c', {2, 4}, "-----/---@."},
        {"mirrored left to right", "#$.--/-----", {1, 1, 1, 3}, 'h', {2, 3}, "#$.--/--.$#"},
        {"mirrored top to bottom", "#----/$----/.----", {1, 1, 3, 1}, 'v', {1, 3}, "#-.--/$-$--/.-#--"},
        {"a block reaching past the edge is cut at it", "##---/-----", {1, 1, 1, 2}, 'p', {2, 5}, "##---/----#"},
    };
    for (const Case& c : cases) {
        core::Board g = gridOf(c.grid);
        // Copied before anything is written, since a cut clears the selection and the block must
        // still hold the old cells.
        const core::Board block = copyBlock(g, c.selected);
        const core::Board before = g;
        EditResult r;
        switch (c.how) {
            case 'p': r = writeBlock(g, block, c.target); break;
            case 'h': r = writeBlock(g, mirrorBlock(block, MirrorAxis::LeftRight), c.target); break;
            case 'v': r = writeBlock(g, mirrorBlock(block, MirrorAxis::TopBottom), c.target); break;
            case 'c': {
                // Clearing has to come before writing when the two places overlap. For ### moved
                // one cell right, clearing last would wipe the cells just written at 1#2 and 1#3
                // and leave ---#- instead of -###-.
                const EditResult cleared = clearRect(g, c.selected);
                r = writeBlock(g, block, c.target);
                // A cut changes cells in both steps, so the lists are joined before they are
                // checked against the grid as it was at the start.
                r.changed.insert(r.changed.end(), cleared.changed.begin(), cleared.changed.end());
                break;
            }
        }
        EXPECT_EQ(rowsOf(g), c.after) << c.name;
        EXPECT_LE(editorCountsOf(g).players, 1) << c.name;
        EXPECT_TRUE(editor_test::changesListed(before, g, r)) << c.name;
    }
}

// A left turn makes the last column the first row; a right turn makes the first column, read from
// the bottom up, the first row. The block is not square, so a turn that forgot to swap height and
// width would show.
TEST(EditorBlock, TurnsBothWaysAndBack) {
    // Cell positions 1..6 of a 2 x 3 block, written with six distinct codes.
    const core::Board block = gridOf("@$./+*#");  // (1,2,3)/(4,5,6)
    EXPECT_EQ(rowsOf(turnBlock(block, TurnDirection::Left)), ".#/$*/@+");   // (3,6)/(2,5)/(1,4)
    EXPECT_EQ(rowsOf(turnBlock(block, TurnDirection::Right)), "+@/*$/#.");  // (4,1)/(5,2)/(6,3)
    EXPECT_EQ(turnBlock(turnBlock(block, TurnDirection::Left), TurnDirection::Right), block);
    core::Board four = block;
    for (int i = 0; i < 4; ++i) four = turnBlock(four, TurnDirection::Right);
    EXPECT_EQ(four, block);
    EXPECT_EQ(rowsOf(mirrorBlock(block, MirrorAxis::LeftRight)), ".$@/#*+");
    EXPECT_EQ(rowsOf(mirrorBlock(block, MirrorAxis::TopBottom)), "+*#/@$.");
}

// A turn swaps the block's sides, so its columns are held against the grid's 8 rows and its rows
// against the 10 columns. A side that exactly fills the grid still fits.
TEST(EditorBlock, ATurnThatWouldNotFitTheGridIsRefused) {
    const core::Board grid(8, 10);
    EXPECT_TRUE(turnedBlockFits(core::Board(3, 8), grid));   // 8 rows, 3 columns fit
    EXPECT_FALSE(turnedBlockFits(core::Board(3, 9), grid));  // 9 rows do not
    EXPECT_FALSE(turnedBlockFits(core::Board(11, 2), grid));
    EXPECT_TRUE(turnedBlockFits(core::Board(10, 8), grid));
}

// The place a block was taken from keeps its shape on the grid, so for a turned block the sides
// are swapped back: 5 x 2 becomes 2 x 5 again.
TEST(EditorBlock, TheOriginIsTheSelectedRectangleHoweverTheBlockIsTurned) {
    // After one turn of a 2 x 5 selection the origin is still 2 x 5.
    const core::Board turned = turnBlock(core::Board(2, 5), TurnDirection::Left);
    ASSERT_EQ(turned.rows(), 5);
    EXPECT_EQ(blockOrigin(2, 3, turned, true), (BlockRect{2, 3, 2, 5}));
    EXPECT_EQ(blockOrigin(2, 3, core::Board(2, 5), false), (BlockRect{2, 3, 2, 5}));

    core::Board g = gridOf("-------/-$@.---/--#*---/-------");
    EditResult r = wallRect(g, blockOrigin(2, 2, turnBlock(core::Board(2, 3), TurnDirection::Right), true));
    EXPECT_EQ(rowsOf(g), "-------/-###---/-###---/-------");
    EXPECT_EQ(r.changed.size(), 5u) << "the wall already there is not written again";
    EXPECT_EQ(editorCountsOf(g).players, 0);
    EXPECT_FALSE(g.playerOnBoard());
    // All six cells are walls by now, so each one changes and is listed.
    r = clearRect(g, {2, 2, 2, 3});
    EXPECT_EQ(rowsOf(g), "-------/-------/-------/-------");
    EXPECT_EQ(r.changed.size(), 6u);
}

// The place is held between 0 and picture size minus block size, then rounded down to a cell edge.
// Here the largest left is 300 - 90 = 210 and the largest top 240 - 60 = 180, so a click at x =
// 245 gives 210 and one at x = 75 gives 60.
TEST(EditorBlock, ClickAndSnapKeepTheBlockInsideThePicture) {
    constexpr int cs = 30;
    const int W = 10 * cs, H = 8 * cs;
    const int w = 3 * cs, h = 2 * cs;
    struct Case {
        BlockPlace at, want;
    };
    const Case cases[] = {
        {{8 * cs + 5, 0}, {7 * cs, 0}},           // a click in column 9: the block starts in column 8
        {{2 * cs + cs / 2, 0}, {2 * cs, 0}},      // two and a half cells in: column 3
        {{3, 4}, {0, 0}},                         // the top-left cell
        {{-40, -7}, {0, 0}},                      // dragged beyond the top-left corner
        {{W + 100, H + 100}, {7 * cs, 6 * cs}},   // beyond the bottom-right corner
        {{4 * cs + 29, 3 * cs + 1}, {4 * cs, 3 * cs}},
    };
    for (const Case& c : cases) {
        const BlockPlace p = clampAndSnap(c.at, w, h, W, H, cs);
        EXPECT_EQ(p, c.want) << c.at.left << "," << c.at.top;
        EXPECT_EQ(p.left % cs, 0);
        EXPECT_LE(p.left + w, W);
        EXPECT_LE(p.top + h, H);
    }
    // A block as wide as the grid always lands in column 1.
    EXPECT_EQ(clampAndSnap({5 * cs, 0}, W, h, W, H, cs).left, 0);
    // A place is given as left, top but a cell as row, column: left 210 is column 210 / 30 + 1 = 8
    // and top 180 is row 7.
    EXPECT_EQ(targetCellOf({7 * cs, 6 * cs}, cs), (core::Cell{7, 8}));
}
