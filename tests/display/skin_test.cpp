/*
 * Covers how a skin bitmap is judged, cut into tiles and wall quarters, and swapped for another to
 * suit the window. A sheet is four tiles wide, so its width divided by four gives the cell size,
 * which the tests use to tell which skin is in use. A refused skin must leave the previous one
 * standing, while an accepted one sets the templates, kept copies and wall pieces. The joined-wall
 * tests check the numbers that choose a piece for each quarter of a wall cell. The start-up tests
 * write their files before booting, as the skin is loaded then.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/settings.h"
#include "display/display_state.h"
#include "display/joined_walls.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "display_fixture.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/files.h"

using test_boards::SkinLayout;
using test_boards::tileColour;

TEST(SkinShape, WidthHeightAndRatioDecide) {
    // Width and height must be multiples of four with a tile edge of at least 3, and the height at
    // least half the width but under two and a half times it. For a width of 96 that admits 48 and
    // 236 and refuses 44 and 240, which is exactly 2.5 * 96.
    struct Case {
        int width, height;
        bool accepted;
    } cases[] = {
        {96, 96, true},   {96, 192, true},  {96, 236, true},    {96, 48, true},  {12, 12, true},
        {98, 96, false},  {96, 98, false},  {96, 240, false},   {96, 44, false}, {0, 0, false},
        {0, 96, false},   {96, 0, false},   {-96, 96, false},   {8, 8, false},  // tiles of 2 pixels
        {1024, 1024, true}, {1028, 1028, false},  // beyond the size limit
    };
    for (const auto& c : cases) EXPECT_EQ(skin::shapeAccepted(c.width, c.height), c.accepted) << c.width << "x" << c.height;
}

class SkinLoadTest : public DisplayTest {};

TEST_F(SkinLoadTest, NonStandardSkinsAreRefusedAndChangeNothing) {
    struct Case {
        int width, height;
        bool accepted;
    } cases[] = {{98, 96, false}, {96, 240, false}, {96, 236, true}, {96, 192, true}, {96, 48, true}};
    const std::string small = writeSkin("small.bmp", {64, 64});
    const std::string settingsBefore = dir.read("qvtxz.ski");
    for (const auto& c : cases) {
        // Loading the 16-pixel skin first gives each case a known start: a refused file leaves 16,
        // an accepted one of width 96 gives 96 / 4 = 24.
        loadSkin(small);
        ASSERT_EQ(G().display.cellSize, 16);
        dialogs.boxes.clear();
        G().display.skinLoadFailed = 0;
        loadSkin(writeSkin("case.bmp", {c.width, c.height}));
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        if (c.accepted) {
            EXPECT_EQ(G().display.skinLoadFailed, 0) << what;
            EXPECT_EQ(G().display.cellSize, 24) << what;
            EXPECT_TRUE(dialogs.boxes.empty()) << what;
        } else {
            EXPECT_EQ(G().display.skinLoadFailed, 1) << what;
            EXPECT_EQ(G().display.cellSize, 16) << what << ": the previous skin stays";
            EXPECT_EQ(G().display.skinTileEdge, 16) << what;
            ASSERT_EQ(dialogs.boxes.size(), 1u) << what;
            EXPECT_EQ(dialogs.boxes[0].text, gbk("载入非标准皮肤"));
            EXPECT_EQ(dialogs.boxes[0].title, gbk("载入皮肤错误"));
            EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        }
    }
    EXPECT_EQ(dir.read("qvtxz.ski"), settingsBefore) << "the skin= line is left as it was";
}

TEST_F(SkinLoadTest, UnreadableOrOversizedFilesAreNonStandardSkins) {
    dir.write("text.bmp", "not a bitmap");
    const std::string whole = test_boards::skinBmp({96, 96});
    dir.write("cut.bmp", whole.substr(0, whole.size() / 2));  // a copy that stopped half way
    dir.write("one-row-short.bmp", whole.substr(0, whole.size() - 96 * 3));
    const std::string paths[] = {dir.gamePath("missing.bmp"), dir.gamePath("text.bmp"),
                                 writeSkin("huge.bmp", {2048, 2048}), dir.gamePath("cut.bmp"),
                                 dir.gamePath("one-row-short.bmp")};
    for (const auto& p : paths) {
        dialogs.boxes.clear();
        G().display.skinLoadFailed = 0;
        loadSkin(p);
        EXPECT_EQ(G().display.skinLoadFailed, 1) << cp::gbkToUtf8(p);
        ASSERT_EQ(dialogs.texts().size(), 1u);
        EXPECT_EQ(dialogs.texts()[0], "载入非标准皮肤");
        EXPECT_EQ(G().display.cellSize, 24);
    }
}

TEST_F(SkinLoadTest, ReverseModeRefusesTheSkin) {
    G().app.reverseMode = 1;
    // The file itself is acceptable, so the refusal comes from the mode; had it loaded, the cell
    // size would be 16.
    loadSkin(writeSkin("small.bmp", {64, 64}));
    EXPECT_EQ(G().display.skinLoadFailed, 1);
    EXPECT_EQ(G().display.cellSize, 24);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, gbk("此功能在逆推状态下被限制"));
    EXPECT_EQ(dialogs.boxes[0].title, gbk("操作冲突"));
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
}

TEST_F(SkinLoadTest, TilesGoToTheirTemplatesAndKeptCopies) {
    loadSkin(writeSkin("tall.bmp", {96, 192}));  // the lower half is never read
    const auto& d = G().display;
    struct Case {
        const std::string& name;
        const pic::Picture& kept;
        int col, row;
    } cases[] = {
        {tmpl::floor(), d.skinFloorTile, 0, 0},        {tmpl::player(), d.skinPlayerTile, 1, 0},
        {tmpl::box(), d.skinBoxTile, 2, 0},            {tmpl::goal(), d.skinGoalTile, 0, 1},
        {tmpl::playerOnGoal(), d.skinPlayerOnGoalTile, 1, 1}, {tmpl::boxOnGoal(), d.skinBoxOnGoalTile, 2, 1},
        {tmpl::probeBox(), d.skinProbeBoxTile, 3, 1},  {tmpl::wall(), d.skinWallTile, 1, 3},
    };
    // Two opposite corners of each template are compared with the tile's colour, so a cut shifted
    // by a single pixel would pick up a neighbouring tile.
    for (const auto& c : cases) {
        anim::Template t = anim::getTemplate(G().mainWindow, c.name);
        EXPECT_EQ(t.width, 24);
        EXPECT_EQ(t.picture.width(), 24);
        EXPECT_EQ(t.picture.pixel(0, 0), tileColour(c.col, c.row)) << cp::gbkToUtf8(c.name);
        EXPECT_EQ(t.picture.pixel(23, 23), tileColour(c.col, c.row)) << cp::gbkToUtf8(c.name);
        EXPECT_EQ(c.kept.pixel(12, 12), tileColour(c.col, c.row)) << cp::gbkToUtf8(c.name);
    }
    EXPECT_EQ(anim::getTemplate(G().mainWindow, tmpl::skinBackground()).picture.pixel(5, 5), tileColour(3, 2));
    EXPECT_EQ(d.boxNumberBase.pixel(3, 3), tileColour(2, 0));
    EXPECT_EQ(d.boxOnGoalNumberBase.pixel(3, 3), tileColour(2, 1));
}

TEST_F(SkinLoadTest, SplitMarkerSetsTheQuarterSizes) {
    struct Case {
        const char* what;
        SkinLayout layout;
        // j is the width of the left pieces and k the height of the upper ones; where no marker is
        // found, the measure falls back to half the tile, here 24 / 2 = 12.
        int j, k;
    } cases[] = {
        {"no marker", {96, 96}, 12, 12},
        {"marker at 8 and 22, left column 10", {96, 96, true, 8, 10}, 8, 10},
        {"marker only at s - 2", {96, 96, true, 22, 0}, 22, 12},
        // Black marker, none down the left column: the search must not run
        // past the tile into the black outside the picture.
        {"black marker, none in the left column", {96, 96, true, 8, 0, 0x000000}, 8, 12},
        {"tile edge 3", {12, 12, true, 1, 2}, 1, 2},
    };
    for (const auto& c : cases) {
        loadSkin(writeSkin("split.bmp", c.layout));
        const auto& d = G().display;
        const int s = c.layout.width / 4;
        EXPECT_EQ(d.wallPieceWidth, c.j) << c.what;
        EXPECT_EQ(d.wallPieceHeight, c.k) << c.what;
        EXPECT_EQ(d.wallPieceRightWidth, s - c.j) << c.what;
        EXPECT_EQ(d.wallPieceBottomHeight, s - c.k) << c.what;
        for (int kind = 1; kind <= 5; ++kind) {
            // Entry 0 is unused because quarters count from 1: upper left, upper right, lower
            // left, lower right. With s = 24, j = 8 and k = 10 they measure 8x10, 16x10, 8x14 and
            // 16x14, which together fill the tile.
            const int w[5] = {0, c.j, s - c.j, c.j, s - c.j}, h[5] = {0, c.k, c.k, s - c.k, s - c.k};
            for (int q = 1; q <= 4; ++q) {
                EXPECT_EQ(d.wallPieceCanvases(kind, q).width(), w[q]) << c.what << " piece " << kind << q;
                EXPECT_EQ(d.wallPieceCanvases(kind, q).height(), h[q]) << c.what << " piece " << kind << q;
            }
            const auto tile = skin::kWallKindTile[static_cast<std::size_t>(kind)];
            EXPECT_EQ(d.wallPieceCanvases(kind, 4).pixel(0, 0), tileColour(tile.col, tile.row)) << c.what;
        }
    }
}

// The same skin cut again takes the pieces of the last cut: a file changed
// in place must be cut afresh, and a cut must set everything again that the
// game changed since (the cell size, the scaled templates).
TEST_F(SkinLoadTest, ASkinCutAgainIsCutFromItsPixelsAsTheyAreNow) {
    const auto& d = G().display;
    struct Case {
        const char* what;
        SkinLayout layout;
        int j;
    } cases[] = {
        {"first", {96, 96, true, 8, 10}, 8},
        {"the file rewritten with the marker elsewhere", {96, 96, true, 22, 0}, 22},
        {"the first pixels again", {96, 96, true, 8, 10}, 8},
        {"the same again after the cells were scaled", {96, 96, true, 8, 10}, 8},
        {"a larger skin in the same file", {128, 128, true, 8, 10}, 8},
    };
    for (const auto& c : cases) {
        // The case text is also the switch: the word "scaled" triggers the shrinking to 10 pixels.
        // The load that follows has the same pixels as the last cut, yet must bring the cell size
        // and templates back to 24.
        if (std::string(c.what).find("scaled") != std::string::npos) {
            scaleCellTemplates(10);
            G().display.cellSize = 10;
        }
        loadSkin(writeSkin("same.bmp", c.layout));
        const int s = c.layout.width / 4;
        EXPECT_EQ(d.cellSize, s) << c.what;
        EXPECT_EQ(d.wallPieceWidth, c.j) << c.what;
        EXPECT_EQ(d.wallPieceCanvases(1, 1).width(), c.j) << c.what;
        const anim::Template box = anim::getTemplate(G().mainWindow, tmpl::box());
        EXPECT_EQ(box.width, s) << c.what;
        EXPECT_EQ(box.picture.width(), s) << c.what;
        EXPECT_EQ(box.picture.pixel(s / 2, s / 2), tileColour(2, 0)) << c.what;
        EXPECT_EQ(d.skinBoxTile.width(), s) << c.what;
        EXPECT_EQ(d.boxNumberBase.width(), s) << c.what;
    }
}

TEST(JoinedWalls, QuarterKindsFollowTheNeighbours) {
    // Wall maps with a rim of outside; the cell under test is board (r, c).
    struct Case {
        const char* what;
        std::vector<std::string> walls;
        int r, c;
        // One code for each quarter, upper left, upper right, lower left, lower right: the kind
        // times ten plus the quarter. In the top-left cell of a 2x2 block the first quarter has no
        // neighbour (51), the second a wall beside it (22), the third one below (43), and the
        // fourth has walls beside, below and diagonally (34).
        std::array<int, 4> codes;
    } cases[] = {
        {"2x2 block, top-left cell", {"##", "##"}, 1, 1, {51, 22, 43, 34}},
        {"2x2 block, bottom-right cell", {"##", "##"}, 2, 2, {31, 42, 23, 54}},
        {"single wall", {" # "}, 1, 2, {51, 52, 53, 54}},
        {"middle of a row", {"###"}, 1, 2, {21, 22, 23, 24}},
        {"left end of a row", {"###"}, 1, 1, {51, 22, 53, 24}},
        {"top of a column", {"#", "#"}, 1, 1, {51, 52, 43, 44}},
        {"L corner, diagonal open", {"##", "# "}, 1, 1, {51, 22, 43, 14}},
        {"diagonal alone counts nothing", {"# ", " #"}, 1, 1, {51, 52, 53, 54}},
    };
    for (const auto& c : cases) {
        const int rows = static_cast<int>(c.walls.size()), cols = static_cast<int>(c.walls[0].size());
        // The map is one cell larger on each side and counts from 1, so board cell (1, 1) lies at
        // map (2, 2). A wall on the board's edge thus still has eight neighbours to read.
        rt::Array2<int> map(rows + 2, cols + 2);
        for (int r = 1; r <= rows; ++r)
            for (int col = 1; col <= cols; ++col) map(r + 1, col + 1) = c.walls[r - 1][col - 1] == '#';
        EXPECT_EQ(skin::joinedWallCodes(map, c.r, c.c), c.codes) << c.what;
    }
}

TEST(JoinedWalls, KindTableCoversEveryNeighbourCode) {
    // vertical, diagonal, horizontal -> kind
    EXPECT_EQ(skin::quarterKind(false, false, false), 5);
    // The diagonal matters just when both direct neighbours are walls: it then separates an open
    // inner corner, 1, from a filled one, 3. Otherwise it is ignored, so a diagonal wall alone
    // gives the same 5 as no wall.
    EXPECT_EQ(skin::quarterKind(false, true, false), 5);
    EXPECT_EQ(skin::quarterKind(false, false, true), 2);
    EXPECT_EQ(skin::quarterKind(false, true, true), 2);
    EXPECT_EQ(skin::quarterKind(true, false, false), 4);
    EXPECT_EQ(skin::quarterKind(true, true, false), 4);
    EXPECT_EQ(skin::quarterKind(true, false, true), 1);
    EXPECT_EQ(skin::quarterKind(true, true, true), 3);
}

struct BadSkin {
    // Also becomes the name suffix of the test instance, so it must be unique and is limited to
    // letters, digits and underscores.
    const char* what;
    std::string bytes;
};

class StartSkinTest : public testing_support::GameTest, public ::testing::WithParamInterface<BadSkin> {};

TEST_P(StartSkinTest, UnusableConfiguredSkinFallsBackToTheDefaultAndTheGameRuns) {
    dir.write("qv.bmp", test_boards::skinBmp({64, 64}));
    dir.write("skin/bad.bmp", GetParam().bytes);
    std::string settings = defaultSettingsText();
    const std::size_t at = settings.find("skin=");
    const std::size_t end = settings.find("\r\n", at);
    settings.replace(at, end - at, "skin=" + files::runDir() + "\\skin\\bad.bmp");
    dir.write("qvtxz.ski", settings);
    ASSERT_NO_THROW(boot());
    EXPECT_EQ(G().display.cellSize, 16) << "the default skin is cut";
    EXPECT_EQ(G().display.skinPath, files::runDir() + "\\qv.bmp");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"载入非标准皮肤"});
    EXPECT_EQ(dir.read("qvtxz.ski"), settings) << "the setting is left for the player to change";
}

// Each entry fails for a different reason: the width is no multiple of four, the bytes are no
// bitmap, the picture is beyond the size limit, or the pixel data stops early.
INSTANTIATE_TEST_SUITE_P(BadSkins, StartSkinTest,
                         ::testing::Values(BadSkin{"not_standard", test_boards::skinBmp({98, 96})},
                                           BadSkin{"not_a_bitmap", "garbage"},
                                           BadSkin{"oversized", test_boards::skinBmp({2048, 2048})},
                                           BadSkin{"truncated", test_boards::skinBmp({96, 96}).substr(0, 4000)}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SkinLoadTest, AutomaticChoiceFollowsTheWindowSize) {
    // A window 20 cells wide and 10 high on a 1000 x 600 screen.
    auto window = [] { return WindowSize{20 * G().display.cellSize, 10 * G().display.cellSize}; };
    // A start edge of 40 gives a window of 800 by 400, which lies between the narrow and wide
    // limits and keeps its skin; 24 gives 480, under half the screen width, and takes qvskin1.
    // qvskin2 is tried before qvskin3, and an absent file is passed over.
    struct Case {
        const char* what;
        int startEdge;            // tile edge of the skin in use
        std::vector<int> present; // qvskin1..3 that exist, by tile edge (0: missing)
        int skmo;
        int edgeAfter;
    } cases[] = {
        {"too wide: qvskin2", 64, {8, 40, 30}, 1, 40},          // 1280 > 1000, then 800 fits
        {"still too wide: qvskin3", 64, {8, 56, 30}, 1, 30},    // 1120 still too wide
        {"too high only", 58, {8, 48, 30}, 1, 48},              // 1160 wide, 580 > 570
        {"no qvskin2: qvskin3", 64, {8, 0, 30}, 1, 30},
        {"narrow: qvskin1", 24, {8, 40, 30}, 1, 8},             // 480 < 500
        {"fits: nothing", 40, {8, 12, 30}, 1, 40},
        {"choice off", 64, {8, 40, 30}, 0, 64},
        {"nothing present", 64, {0, 0, 0}, 1, 64},
    };
    for (const auto& c : cases) {
        // A 0 removes the file, which an earlier case may have written; otherwise it would still
        // be found.
        for (int i = 0; i < 3; ++i) {
            const std::string name = "qvskin" + std::to_string(i + 1) + ".bmp";
            if (c.present[static_cast<std::size_t>(i)] > 0)
                writeSkin(name, {4 * c.present[static_cast<std::size_t>(i)], 4 * c.present[static_cast<std::size_t>(i)]});
            else
                files::removeFile(dir.gamePath(name));
        }
        loadSkin(writeSkin("start.bmp", {4 * c.startEdge, 4 * c.startEdge}));
        G().app.settingSkmo = c.skmo;
        // The window size is passed as a function because it follows the cell size: after a change
        // from 64 to 40 pixels the width falls from 1280 to 800. A fixed value would make the
        // second choice judge the old skin's size.
        chooseSkinAutomatically(window, 1000, 600);
        EXPECT_EQ(G().display.cellSize, c.edgeAfter) << c.what;
    }
}

// A plain test on a parameterised fixture, so it must not call GetParam(), which has no value
// here. With the default itself broken there is nothing to fall back to, and the cell size stays
// 0.
TEST_F(StartSkinTest, BrokenDefaultSkinIsReportedOnceAndTheGameRunsWithoutSprites) {
    dir.write("qv.bmp", "broken");
    ASSERT_NO_THROW(boot());
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"载入非标准皮肤"});
    EXPECT_EQ(G().display.cellSize, 0);
    // A board is drawn after the failed load to show that drawing copes with a cell size of 0 and
    // adds no objects.
    test_boards::setBoard({"#####", "#@$.#", "#####"});
    drawCurrentBoard();
    EXPECT_EQ(anim::objectCount(gameAreaBox()), 0) << "no skin, no sprites, no crash";
}
