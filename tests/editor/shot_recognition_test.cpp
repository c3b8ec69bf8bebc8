/*
 * Pins down the path from a screen capture to a level written as text: cutting the picture,
 * splitting it into cells, scoring the cells against a sample and writing the symbols out. The
 * tests share no state and can run in any order. What they have in common is two builders, one for
 * cells as BMP bytes and one for symbol grids with indexes from 1. Many expected values sit right
 * at a limit or a rounding step, so a small change in the arithmetic shows up here.
 */
#include "editor/shot_recognition.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

// A cell picture of w x h in one colour, as the split stores it.
std::string cellBmp(int w, int h, int rgb) {
    // The colour has to be set before the clear, which fills the canvas with it.
    pic::Canvas c(w, h);
    c.setBackColour(rgb);
    c.clear();
    // The scoring tests depend on this length: a 54-byte header, then three bytes a pixel with
    // each row padded to a multiple of four. 10 x 10 gives 54 + 10 * 32 = 374 bytes.
    return c.toBmpBytes();
}

// The first row sets the width, so no later row may be longer. A space leaves its cell as the
// empty string, which is how an unrecognised cell looks.
rt::Array2<std::string> grid(const std::vector<std::string>& rows) {
    rt::Array2<std::string> g(static_cast<long>(rows.size()), static_cast<long>(rows.empty() ? 0 : rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] != ' ') g(static_cast<long>(r + 1), static_cast<long>(c + 1)) = std::string(1, rows[r][c]);
    return g;
}

}  // namespace

TEST(CaptureRectangle, NormalisesEitherDragDirectionAndCutsOnePixelLess) {
    EXPECT_EQ(normalisedCaptureRect(10, 20, 110, 80).right, 110);
    const CaptureRect back = normalisedCaptureRect(110, 80, 10, 20);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.top, 20);
    EXPECT_EQ(back.right, 110);
    EXPECT_EQ(back.bottom, 80);

    pic::Canvas screen(200, 100);
    screen.fillRect(10, 20, 1, 1, 0x123456);
    // The left and top edges belong to the cut, so the pixel at (10, 20) lands at (0, 0). The
    // width is 110 - 10 - 1 = 99 and the height 80 - 20 - 1 = 59.
    const pic::Picture cut = capturedPicture(screen.picture(), back);
    EXPECT_EQ(cut.width(), 99);
    EXPECT_EQ(cut.height(), 59);
    EXPECT_EQ(cut.pixel(0, 0), 0x123456);
    // No pixel left: a click, a line of one pixel.
    EXPECT_TRUE(capturedPicture(screen.picture(), {5, 5, 5, 5}).empty());
    EXPECT_TRUE(capturedPicture(screen.picture(), {5, 5, 6, 50}).empty());
    EXPECT_EQ(capturedPicture(screen.picture(), {5, 5, 7, 7}).width(), 1);
}

// Each axis is decided by itself: the place is 50 past the cursor while cursor + 290 still fits
// the screen, otherwise 290 before it. At x = 511 the sum is 801, so left becomes 511 - 290 = 221.
TEST(CaptureMagnifier, StandsBesideTheCursorUnlessTheEdgeIsNear) {
    struct Case {
        int x, y, left, top;
    } cases[] = {
        {100, 100, 150, 150},
        {510, 100, 560, 150},  // 510 + 290 = 800: still to the right
        {511, 100, 221, 150},
        {100, 311, 150, 21},   // 311 + 290 > 600
        {700, 500, 410, 210},
    };
    for (const Case& c : cases) {
        const Point p = magnifierPlace(c.x, c.y, 800, 600);
        EXPECT_EQ(p.x, c.left) << c.x;
        EXPECT_EQ(p.y, c.top) << c.y;
    }
}

TEST(CaptureConfinement, CtrlHoldsTheColumnShiftFreesBothTogetherChangeNothing) {
    constexpr int shift = 1, ctrl = 2;
    const CursorClip free{};
    // Ctrl makes left and right the same column and takes the current row as the top, so the
    // cursor can only go down from there or come back up to it.
    const CursorClip locked = clipAfterMove(free, ctrl, 300, 200, 600);
    EXPECT_EQ(locked.left, 300);
    EXPECT_EQ(locked.right, 300);
    EXPECT_EQ(locked.top, 200);
    // Locked: the column stays, no row above the current one.
    Point p = confinedCursor(locked, 350, 100, 800, 600);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 200);
    p = confinedCursor(locked, 10, 400, 800, 600);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 400);
    EXPECT_EQ(clipAfterMove(locked, ctrl | shift, 300, 250, 600).left, 300) << "Ctrl+Shift keeps the lock";
    // Letting go of the keys does not unlock; only Shift alone does, as the next call shows.
    EXPECT_EQ(clipAfterMove(locked, 0, 300, 250, 600).right, 300);
    const CursorClip freed = clipAfterMove(locked, shift, 300, 250, 600);
    p = confinedCursor(freed, 799, 0, 800, 600);
    EXPECT_EQ(p.x, 799);
    EXPECT_EQ(p.y, 0);
    p = confinedCursor(freed, 900, -4, 800, 600);
    EXPECT_EQ(p.x, 799);
    EXPECT_EQ(p.y, 0);
}

TEST(ShotLayout, GrowsForLargeCapturesAndNeverShrinks) {
    const ShotOriginalLayout form;
    // A width of 500 needs a group of 518, which pushes the steps to 534. A height of 300 fits the
    // present 440, so the height stays.
    ShotLayout l = shotLayoutAfterCapture(form, 378, 440, 392, 408, 500, 300);
    EXPECT_EQ(l.groupWidth, 518);
    EXPECT_EQ(l.stepsLeft, 534);
    EXPECT_EQ(l.windowWidth, 949);
    EXPECT_EQ(l.groupHeight, 440);
    EXPECT_EQ(l.windowHeight, 480);
    EXPECT_EQ(l.canvasWidth, 500);
    EXPECT_EQ(l.canvasHeight, 300);
    // The enlarged sizes go back in as the current ones: a smaller capture shrinks the canvas but
    // not the group around it.
    l = shotLayoutAfterCapture(form, l.groupWidth, l.groupHeight, l.stepsLeft, 408, 200, 200);
    EXPECT_EQ(l.groupWidth, 518);
    EXPECT_EQ(l.groupHeight, 440);
    EXPECT_EQ(l.canvasWidth, 200);
    EXPECT_EQ(l.canvasHeight, 200);
    l = shotLayoutAfterCapture(form, 378, 440, 392, 408, 99, 500);
    EXPECT_EQ(l.groupHeight, 524);
    EXPECT_EQ(l.windowHeight, 564);
    EXPECT_EQ(l.groupWidth, 378);
}

TEST(ShotSplit, CellSizesRoundHalvesUpAndBadGridsAreRefused) {
    struct Case {
        int cols, rows, w, h;
        ShotSplitCheck check;
        int cellW, cellH;
    } cases[] = {
        {8, 8, 100, 100, ShotSplitCheck::Ok, 13, 13},  // 12.5 rounds away from zero
        {3, 3, 99, 59, ShotSplitCheck::Ok, 33, 20},
        {30, 20, 960, 640, ShotSplitCheck::Ok, 32, 32},
        {2, 3, 99, 59, ShotSplitCheck::TooFew, 0, 0},
        {3, 2, 99, 59, ShotSplitCheck::TooFew, 0, 0},
        {99, 99, 990, 990, ShotSplitCheck::Ok, 10, 10},
        {100, 3, 990, 990, ShotSplitCheck::TooMany, 0, 0},
        {3, 120, 990, 990, ShotSplitCheck::TooMany, 0, 0},
        {9, 3, 4, 30, ShotSplitCheck::EmptyCells, 0, 10},  // 4 / 9 rounds to 0
        {3, 3, 0, 0, ShotSplitCheck::EmptyCells, 0, 0},
    };
    for (const Case& c : cases) {
        const ShotSplitSize s = shotSplitSize(c.cols, c.rows, c.w, c.h);
        EXPECT_EQ(s.check, c.check) << c.cols << "x" << c.rows;
        // Cell sizes are compared for accepted grids only; a refused grid is judged by its check
        // value alone.
        if (c.check == ShotSplitCheck::Ok) {
            EXPECT_EQ(s.cellWidth, c.cellW);
            EXPECT_EQ(s.cellHeight, c.cellH);
        }
    }
}

TEST(ShotGridSize, ArrowsStopOnTheTextAndLocatorsCountCells) {
    EXPECT_EQ(shotSpinText("8", 1), "9");
    EXPECT_EQ(shotSpinText("8", -1), "7");
    EXPECT_EQ(shotSpinText("99", 1), "99");
    EXPECT_EQ(shotSpinText("3", -1), "3");
    // The stops are the exact texts "99" and "3", not a range: 100 still goes up and 2 still goes
    // down. Text that is no number counts as 0.
    EXPECT_EQ(shotSpinText("100", 1), "101");
    EXPECT_EQ(shotSpinText("2", -1), "1");
    EXPECT_EQ(shotSpinText("abc", 1), "1");
    EXPECT_EQ(locatorCount(360, 30), 12);
    EXPECT_EQ(locatorCount(100, 8), 13);
    EXPECT_EQ(locatorCount(416, 30), 14);
    EXPECT_FALSE(locatorCount(360, 0));
    EXPECT_FALSE(locatorCount(360, -5));
}

TEST(ShotPrecision, BoxesAreClampedAsTyped) {
    struct Case {
        const char* typed;
        const char* after;  // "" when it stands
    } precision[] = {{"0", "1"}, {"abc", "1"}, {"120", "99"}, {"99", ""}, {"90", ""}, {"-5", ""}, {"1", ""}};
    // An empty result means the typed text stands. Text without a number reads as 0 and so becomes
    // 1, while -5 is left alone.
    for (const Case& c : precision) {
        const auto t = clampedPrecisionText(c.typed);
        EXPECT_EQ(t.value_or(""), c.after) << c.typed;
    }
    EXPECT_EQ(clampedExtraPrecisionText("6", "90").value_or(""), "");
    EXPECT_EQ(clampedExtraPrecisionText("9", "90").value_or(""), "");
    // Base and extra together may reach 99: 10 + 90 is too much, so the extra becomes 99 - 90 = 9.
    EXPECT_EQ(clampedExtraPrecisionText("10", "90").value_or(""), "9");
    EXPECT_EQ(clampedExtraPrecisionText("6", "95").value_or(""), "4");

    // Of the symbols tried here, only "." gets the extra added, capped at 99 (95 + 9 gives 99). A
    // fraction in the base is dropped.
    EXPECT_EQ(shotThreshold("90", "6", "."), 96);
    EXPECT_EQ(shotThreshold("90", "6", "#"), 90);
    EXPECT_EQ(shotThreshold("95", "9", "."), 99);
    EXPECT_EQ(shotThreshold("90.7", "6", "$"), 90);
}

TEST(ShotScoring, AnIdenticalCellScoresAsItsByteLengthSays) {
    const std::string small = cellBmp(10, 10, 0x336699);
    ASSERT_EQ(small.size(), 374u);
    // The estimate comes from the byte length, (374 - 55) / 3 = 106, and so counts row padding as
    // pixels. An identical cell therefore reaches only 100 / 106, rounded to 94 %.
    EXPECT_EQ(shotPixelEstimate(small), 106);
    EXPECT_EQ(countMatchingPixels(small, small, 10, 10, 10), 100);
    EXPECT_FLOAT_EQ(shotMatchPercent(100, 106), 94.0f);

    const std::string big = cellBmp(32, 32, 0x336699);
    // Rows of 96 bytes need no padding, so the estimate is one below the real 1024 pixels, and
    // 1024 / 1023 rounds to 100 %.
    EXPECT_EQ(shotPixelEstimate(big), 1023);
    EXPECT_FLOAT_EQ(shotMatchPercent(countMatchingPixels(big, big, 32, 32, 10), 1023), 100.0f);

    // The tolerance applies to the sum of the three colours.
    EXPECT_EQ(countMatchingPixels(big, cellBmp(32, 32, 0x33669F), 32, 32, 10), 1024);  // sum +6
    EXPECT_EQ(countMatchingPixels(big, cellBmp(32, 32, 0x3366A4), 32, 32, 10), 0);  // sum +11
}

// The ratio is rounded to whole percent before the strict comparison, so a threshold of 90 is in
// effect passed from 90.5 % on.
TEST(ShotScoring, TheThresholdMustBeExceeded) {
    EXPECT_FALSE(shotCellMatches(90.0f, 90));
    EXPECT_TRUE(shotCellMatches(91.0f, 90));
    EXPECT_TRUE(shotCellMatches(shotMatchPercent(91, 100), 90));
    EXPECT_FALSE(shotCellMatches(shotMatchPercent(90, 100), 90));
    EXPECT_FALSE(shotCellMatches(shotMatchPercent(9049, 10000), 90)) << "0.9049 rounds to 0.90";
    EXPECT_TRUE(shotCellMatches(shotMatchPercent(9050, 10000), 90)) << "0.905 rounds to 0.91";
}

TEST(ShotScoring, ShortPicturesStopTheWalk) {
    const std::string a = cellBmp(4, 4, 0xFFFFFF);
    // The cut leaves one full row of 12 bytes and one more pixel, 4 + 1 = 5 matches. The walk ends
    // with the shorter picture, whichever side it is on.
    EXPECT_EQ(countMatchingPixels(a.substr(0, 54 + 12 + 3), a, 4, 4, 0), 5);
    EXPECT_EQ(countMatchingPixels(a, a.substr(0, 60), 4, 4, 0), 2);
    EXPECT_EQ(countMatchingPixels("", a, 4, 4, 0), 0);
}

TEST(ShotTextMap, PlainAndWalledMapsAndTheirCounts) {
    const rt::Array2<std::string> empty = grid({"   ", "   ", "   "});
    EXPECT_EQ(shotTextMap(empty, 3, 3, false), "   \r\n   \r\n   \r\n");
    EXPECT_EQ(shotTextMap(empty, 3, 3, true), "#####\r\n#   #\r\n#   #\r\n#   #\r\n#####\r\n");
    EXPECT_EQ(shotTextMap({}, 0, 0, false), "");
    // The wall adds two rows and two columns, so even an empty map yields two lines of "##".
    EXPECT_EQ(shotTextMap({}, 0, 0, true), "##\r\n##\r\n");

    const rt::Array2<std::string> level = grid({"#####", "#@$.#", "#+*.#", "#####"});
    EXPECT_EQ(shotTextMap(level, 4, 5, false), "#####\r\n#@$.#\r\n#+*.#\r\n#####\r\n");
    // Combined symbols count twice: "*" is a box and a goal, "+" a player and a goal. That makes 2
    // boxes, 4 goals and 2 players.
    const ShotCounts n = shotCounts(level, 4, 5);
    EXPECT_EQ(n.boxes, 2);
    EXPECT_EQ(n.goals, 4);
    EXPECT_EQ(n.players, 2);
    EXPECT_EQ(shotCountsCaption(n, true), gbk(" 截取屏幕关卡源图显示  目前箱子数=2 目标数=4 主角数=2"));
    EXPECT_EQ(shotCountsCaption(n, false), gbk(" 截取屏幕关卡源图显示  目前箱子数:2目标数=4"));
}

TEST(ShotRecognition, TakesSimilarEmptyCellsRowByRow) {
    const std::string wall = cellBmp(8, 8, 0x808080), floor = cellBmp(8, 8, 0x000000);
    std::string nearWall = wall;
    // Byte 54 is the first one after the header, so a single colour value of one pixel drops from
    // 128 to 0, far beyond the tolerance of 10.
    nearWall[54] = static_cast<char>(0);  // one pixel darker than the tolerance
    rt::Array2<std::string> pictures(2, 3), symbols(2, 3);
    pictures(1, 1) = wall;
    pictures(1, 2) = floor;
    pictures(1, 3) = wall;
    pictures(2, 1) = nearWall;
    pictures(2, 2) = wall;
    pictures(2, 3) = wall;
    symbols(1, 1) = "#";
    symbols(2, 3) = "$";  // confirmed already: untouched
    // 8 x 8 cells: N = (246 - 55) / 3 = 63; an identical cell scores 102 %, one pixel off 100 %.
    const auto set = recogniseSimilarCells(symbols, pictures, 2, 3, wall, "#", 8, 8, 10, 97);
    // Cell (1, 1) already has a symbol and (1, 2) does not match, which leaves (1, 3), (2, 1) and
    // (2, 2) in reading order.
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].row, 1);
    EXPECT_EQ(set[0].col, 3);
    EXPECT_EQ(set[1].col, 1);
    EXPECT_EQ(set[2].col, 2);
    EXPECT_EQ(symbols(1, 2), "");
    EXPECT_EQ(symbols(2, 3), "$");
    // With no symbol set beforehand, all four exact walls are found. Their 102 % exceeds 101,
    // while the altered cell's 100 % does not.
    rt::Array2<std::string> again(2, 3);
    EXPECT_EQ(recogniseSimilarCells(again, pictures, 2, 3, wall, "#", 8, 8, 10, 101).size(), 4u) << "not the one pixel off";
    EXPECT_EQ(again(2, 1), "");
}
