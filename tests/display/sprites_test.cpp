/*
 * Checks how a board becomes sprites in an animation box and how they follow moves, box numbers,
 * joined walls and skin changes. The display tests set a board from text rows, draw it, and read
 * the box back as tags, pixels and positions. Board and settings live in the globals behind G(),
 * so a setting must be in place before the draw that reads it. Cells count from 1 and pixels from
 * 0: cell r#c starts at x = (c - 1) * cell size, y = (r - 1) * cell size.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "app/globals.h"
#include "display/display_state.h"
#include "display/joined_walls.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "display_fixture.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "play/play_state.h"
#include "play/step_engine.h"

using test_boards::setBoard;
using test_boards::tileColour;

namespace {
// Tile positions are (column, row) in the skin. Each tile has one flat colour of its own, so a
// single pixel tells which tile a sprite was cut from, for instance 0x602810 for the box at (2,
// 0).
const int kFloorC = tileColour(0, 0), kPlayerC = tileColour(1, 0), kBoxC = tileColour(2, 0),
          kGoalC = tileColour(0, 1), kPlayerGoalC = tileColour(1, 1), kBoxGoalC = tileColour(2, 1),
          kWallC = tileColour(1, 3);

const std::vector<std::string> kLevel = {
    "  ####   ",
    "###  ####",
    "#. $*  @#",
    "#   +   #",  // second player only for the sprite table: the display draws what board holds
    "#########",
};
}  // namespace

// The separator keeps tags unique: without it, cells 1, 12 and 11, 2 would both read 112.
TEST(CellTag, RowHashColumnWithoutPadding) {
    EXPECT_EQ(cellTag(3, 12), "3#12");
    EXPECT_EQ(cellTag(12, 3), "12#3");
    EXPECT_NE(cellTag(1, 12), cellTag(11, 2));
    EXPECT_EQ(cellTag(1, 12), "1#12");
    EXPECT_EQ(cellTag(101, 1), "101#1");
}

class SpritesTest : public DisplayTest {};

// Sprites of a cell are listed from the bottom up, so the order in each expected list counts too.
// An empty tag marks the floor and the player, which a lookup by cell cannot find; the player is
// followed through its id in display.playerSprite instead.
TEST_F(SpritesTest, EachCellShowsItsSpritesBottomFirst) {
    setBoard(kLevel);
    drawCurrentBoard();
    using S = Shown;
    struct Case {
        int r, c;
        std::vector<Shown> shown;
    } cases[] = {
        {1, 1, {}},                                               // outside the walls: nothing
        {1, 3, {S{kWallC, "1#3"}}},                               // wall: no floor under it
        {3, 2, {S{kFloorC, ""}, S{kGoalC, "3#2"}}},               // goal
        {3, 3, {S{kFloorC, ""}}},                                 // floor
        {3, 4, {S{kFloorC, ""}, S{kBoxC, "3#4"}}},                // box
        {3, 5, {S{kFloorC, ""}, S{kBoxGoalC, "3#5"}}},            // box on goal: no goal sprite
        {3, 8, {S{kFloorC, ""}, S{kPlayerC, ""}}},                // player: untagged
        {4, 5, {S{kFloorC, ""}, S{kPlayerGoalC, ""}}},            // player on goal
    };
    for (const auto& c : cases) EXPECT_EQ(cellObjects(c.r, c.c), c.shown) << c.r << "," << c.c;
    EXPECT_EQ(anim::getTemplate(G().mainWindow, tmpl::wall()).picture.pixel(0, 0), kWallC);
    const int box = gameAreaBox();
    EXPECT_EQ(anim::boxWidth(box), 9 * 24);
    EXPECT_EQ(anim::boxHeight(box), 5 * 24);
    EXPECT_EQ(anim::objectTag(box, G().display.playerSprite), "");
    EXPECT_TRUE(anim::objectExists(box, G().display.playerSprite));
}

// The tagged sprites of both cells are destroyed before the box is placed, which leaves exactly
// one object under 2#4. The player needs no such step, because placing it removes the sprite with
// the old id.
TEST_F(SpritesTest, MoverOperationsKeepOneObjectPerTag) {
    setBoard({"#####", "#@$.#", "#####"});
    drawCurrentBoard();
    const int box = gameAreaBox();
    const int oldPlayer = G().display.playerSprite;
    // The push of box 1 from 2#3 onto the goal 2#4, shown as a mover shows it.
    destroyTaggedSprites(2, 3);
    // The goal sprite has to go too: a box on a goal is one picture, and both would carry the tag
    // 2#4.
    destroyTaggedSprites(2, 4);
    placeBoxSprite(2, 4, true, 1);
    placePlayerSprite(2, 3, false);
    EXPECT_FALSE(anim::objectExists(box, oldPlayer));
    EXPECT_EQ(tagged("2#3").size(), 0u);
    ASSERT_EQ(tagged("2#4").size(), 1u);
    EXPECT_EQ(cellObjects(2, 4).back(), (Shown{kBoxGoalC, "2#4"}));
    EXPECT_EQ(cellObjects(2, 3).back(), (Shown{kPlayerC, ""}));
    destroyTaggedSprites(3, 3);  // nothing there: nothing happens
    placeGoalSprite(2, 2);
    EXPECT_EQ(cellObjects(2, 2).back(), (Shown{kGoalC, "2#2"}));
    placePlayerSprite(2, 4, true);
    int players = 0;
    for (int i = 0; i < anim::objectCount(box); ++i) {
        // Pixel 12, 12 is the middle of a 24-pixel sprite; both player colours count, on a goal or
        // off it.
        int c = anim::objectPicture(box, anim::objectAt(box, i)).pixel(12, 12);
        players += c == kPlayerC || c == kPlayerGoalC;
    }
    EXPECT_EQ(players, 1) << "placing the player removes the previous player sprite";
}

// boxPictures has one row for each box and a last row for boxes shown without a number; column 1
// is the picture off a goal, column 2 the one on a goal. With two boxes the plain row is 3: box 1
// at 2#3 shows (1, 1) and box 2 on its goal at 2#4 shows (2, 2). Switching numbers off, or a box
// that has none, leads to row 3.
TEST_F(SpritesTest, BoxPicturesFollowTheNumberRule) {
    setBoard({"######", "#@$*.#", "######"});
    auto& d = G().display;
    G().display.boxNumbersOn = 1;
    drawCurrentBoard();
    ASSERT_EQ(d.boxPictures.rows(), 3);  // two boxes and the plain row
    EXPECT_EQ(d.boxPictures(3, 1).toBmpBytes(), d.boxNumberBase.toBmpBytes());
    EXPECT_EQ(d.boxPictures(3, 2).toBmpBytes(), d.boxOnGoalNumberBase.toBmpBytes());
    EXPECT_NE(d.boxPictures(1, 1).toBmpBytes(), d.boxPictures(3, 1).toBmpBytes()) << "number written";
    EXPECT_NE(d.boxPictures(1, 1).toBmpBytes(), d.boxPictures(2, 1).toBmpBytes());
    const int box = gameAreaBox();
    auto shownBmp = [&](const std::string& tag) { return anim::objectPicture(box, tagged(tag).at(0)).toBmpBytes(); };
    EXPECT_EQ(shownBmp("2#3"), d.boxPictures(1, 1).toBmpBytes());
    EXPECT_EQ(shownBmp("2#4"), d.boxPictures(2, 2).toBmpBytes());

    G().app.board.set(2, 4, kBoxOnGoal);  // a box written anew: no number, the plain picture
    // Floor in between takes the box off the board, so the one written next is a new box without
    // the number 2.
    G().app.board.set(2, 4, kFloor);
    G().app.board.set(2, 4, kBoxOnGoal);
    G().display.boxNumbersOn = 0;
    drawCurrentBoard();
    EXPECT_EQ(shownBmp("2#3"), d.boxPictures(3, 1).toBmpBytes());
    G().display.boxNumbersOn = 1;
    drawCurrentBoard();
    EXPECT_EQ(shownBmp("2#4"), d.boxPictures(3, 2).toBmpBytes());

    setBoard({"#####", "#@$.#", "#####"});
    buildBoxPictures();
    EXPECT_EQ(d.boxPictures.rows(), 2) << "one box: two rows";
}

// The marker is one object more than the draw made. The rebuild has to bring the count back, and
// no new sprite may carry the marker's id, or the stale destroy below would remove part of the
// board.
TEST_F(SpritesTest, RebuildRemovesEveryOtherObject) {
    setBoard({"#####", "#@$.#", "#####"});
    drawCurrentBoard();
    const int box = gameAreaBox();
    const int count = anim::objectCount(box);
    const int marker = anim::copyTemplate(box, tmpl::probeBox(), 0, 0, "marker");
    ASSERT_NE(marker, 0);
    rebuildBoardSprites();
    EXPECT_EQ(anim::objectCount(box), count);
    EXPECT_FALSE(anim::objectExists(box, marker));
    anim::destroyObject(box, marker);  // a stale id does nothing
    EXPECT_EQ(anim::objectCount(box), count);
}

// A joined wall is put together from four quarters, each chosen by the two neighbours touching it
// and the cell diagonally between them. The expected kinds follow this rule: 5 no neighbour, 2
// only the one beside, 4 only the one above or below, 1 both without the diagonal, 3 all three.
// For 1#1 the right neighbour gives 2 at the top right, the lower one gives 4 at the bottom left,
// and floor at 2#2 gives 1 at the bottom right.
TEST_F(SpritesTest, JoinedWallsComposeQuartersOfTheirKinds) {
    loadSkin(writeSkin("split.bmp", {96, 96, true, 8, 10}));
    setBoard({"####  ", "#@ #  ", "####  ", "      ", "  #   "});
    G().display.levelFitsWindow = 1;
    drawCurrentBoard();
    const int box = gameAreaBox();
    auto kindColour = [](int kind) {
        auto t = skin::kWallKindTile[static_cast<std::size_t>(kind)];
        return tileColour(t.col, t.row);
    };
    // Middles of the quarters with j = 8, k = 10 on 24 pixels.
    const int qx[4] = {4, 16, 4, 16}, qy[4] = {5, 5, 17, 17};
    struct Case {
        const char* tag;
        int kinds[4];
    } cases[] = {
        {"1#1", {5, 2, 4, 1}},  // corner, the diagonal inside is floor
        {"1#2", {2, 2, 2, 2}},
        {"2#4", {4, 4, 4, 4}},
        {"5#3", {5, 5, 5, 5}},  // alone: the plain wall
    };
    for (const auto& c : cases) {
        ASSERT_EQ(tagged(c.tag).size(), 1u) << c.tag;
        pic::Picture p = anim::objectPicture(box, tagged(c.tag)[0]);
        for (int q = 0; q < 4; ++q) EXPECT_EQ(p.pixel(qx[q], qy[q]), kindColour(c.kinds[q])) << c.tag << " quarter " << q + 1;
    }

    // Without a player the fill in setBoard starts off the board or on a wall and ends at once.
    // The diagonal is a wall here, so the inner quarter changes from kind 1 to kind 3.
    setBoard({"##", "##"});
    drawCurrentBoard();
    pic::Picture topLeft = anim::objectPicture(box, tagged("1#1").at(0));
    const int kinds[4] = {5, 2, 4, 3};
    for (int q = 0; q < 4; ++q) EXPECT_EQ(topLeft.pixel(qx[q], qy[q]), kindColour(kinds[q])) << "2x2 quarter " << q + 1;

    G().display.levelFitsWindow = 0;
    drawCurrentBoard();
    pic::Picture plain = anim::objectPicture(box, tagged("1#1").at(0));
    for (int q = 0; q < 4; ++q) EXPECT_EQ(plain.pixel(qx[q], qy[q]), kindColour(5)) << "window fits level: plain";
}

// Composed walls are kept per neighbour pattern; a new skin of the same size,
// split elsewhere, is composed anew.
TEST_F(SpritesTest, JoinedWallsFollowASkinChangeOfTheSameSize) {
    // Pixel 10, 8 is chosen to change quarters with the split: at 8, 10 it lies right of and above
    // the split point, at 12, 6 left of and below it. Board and cell stay the same, so only the
    // skin can change what is read.
    auto pixelAt = [&](int x, int y) { return anim::objectPicture(gameAreaBox(), tagged("1#1").at(0)).pixel(x, y); };
    auto kindColour = [](int kind) {
        auto t = skin::kWallKindTile[static_cast<std::size_t>(kind)];
        return tileColour(t.col, t.row);
    };
    loadSkin(writeSkin("split.bmp", {96, 96, true, 8, 10}));
    setBoard({"####  ", "#@ #  ", "####  ", "      ", "  #   "});
    G().display.levelFitsWindow = 1;
    drawCurrentBoard();
    drawCurrentBoard();  // the second rebuild draws from the kept walls
    EXPECT_EQ(pixelAt(10, 8), kindColour(2)) << "top right quarter with the split at 8, 10";
    G().display.levelFitsWindow = 0;  // the skin's own cell size
    loadSkin(writeSkin("split2.bmp", {96, 96, true, 12, 6}));
    G().display.levelFitsWindow = 1;
    drawCurrentBoard();
    EXPECT_EQ(pixelAt(10, 8), kindColour(4)) << "bottom left quarter with the split at 12, 6";
}

// No draw call follows loadSkin, so the load itself has to redraw. A skin 64 pixels wide has four
// columns, which makes the cell 16 pixels and the box 144 wide.
TEST_F(SpritesTest, SkinChangeKeepsTheGameAndRedrawsAtTheNewSize) {
    setBoard(kLevel);
    drawCurrentBoard();
    const core::Board boardBefore = G().app.board;
    anim::setObjectAngle(gameAreaBox(), G().display.playerSprite, 90);  // turned by a step
    loadSkin(writeSkin("small.bmp", {64, 64}));
    EXPECT_EQ(G().app.board, boardBefore);
    EXPECT_EQ(G().display.cellSize, 16);
    EXPECT_EQ(anim::boxWidth(gameAreaBox()), 9 * 16);
    EXPECT_EQ(cellObjects(3, 5), (std::vector<Shown>{{kFloorC, ""}, {kBoxGoalC, "3#5"}}));
    // The last player drawn is the one on the goal at 4#5.
    EXPECT_EQ(anim::objectInfo(gameAreaBox(), G().display.playerSprite).left, 4 * 16);
    EXPECT_EQ(anim::objectInfo(gameAreaBox(), G().display.playerSprite).top, 3 * 16);
    EXPECT_EQ(anim::objectInfo(gameAreaBox(), G().display.playerSprite).angle, 0) << "unturned until the next step";
}

// Each sample adds an offset inside the tile to the corner of its cell. Cell 3#6 starts at x 120,
// y 48, and the offset 6, 12 hits the crate's face left of the dark band at 11 and 12.
TEST_F(SpritesTest, BoardCaptureLooksLikeTheBoard) {
    dir.write("drawn.bmp", test_boards::drawnSkinBmp());
    setBoard({"    #####", "    #   #", "    #$  #", "  ###  $##", "  #  $ $ #", "### # ## #   ######",
              "#   # ## #####  ..#", "# $  $          ..#", "##### ### #@##  ..#", "    #     #########",
              "    #######"});
    for (bool joined : {false, true}) {
        // Set before the skin is loaded, because the load draws the board here.
        G().display.levelFitsWindow = joined ? 1 : 0;
        loadSkin(dir.gamePath("drawn.bmp"));
        pic::Picture shot = anim::capture(gameAreaBox());
        ASSERT_EQ(shot.width(), 19 * 24);
        ASSERT_EQ(shot.height(), 11 * 24);
        EXPECT_EQ(shot.pixel(5 * 24 + 6, 2 * 24 + 12), 0xC08838) << "a crate at 3#6";
        EXPECT_EQ(shot.pixel(16 * 24 + 12, 6 * 24 + 12), 0xD02020) << "a goal at 7#17";
        EXPECT_EQ(shot.pixel(11 * 24 + 8, 8 * 24 + 12), 0x2040C0) << "the keeper at 9#12";
        EXPECT_EQ(shot.pixel(0, 0), anim::backgroundPicture(gameAreaBox()).pixel(0, 0))
            << "outside the walls: no sprite, only the backdrop";
        // Looking at it: TOVIK_SHOT_DIR=/tmp/shots build/tests/test_display
        if (const char* out = std::getenv("TOVIK_SHOT_DIR")) {
            std::ofstream(std::string(out) + (joined ? "/board-joined.png" : "/board-plain.png"), std::ios::binary)
                << shot.toPngBytes();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == "MainWindow")
                    top->grab().save(QString::fromStdString(std::string(out) + "/window.png"));
        }
    }
}

class DefaultSkinTest : public testing_support::GameTest {};

TEST_F(DefaultSkinTest, FirstDefaultLevelShowsWithTheDefaultSkin) {
    boot();  // an empty run directory: the default files are written, "qv.bmp" is cut
    // The streamed text is evaluated only when the check fails, so at(0) is reached only if there
    // is a dialog to quote.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().at(0);
    EXPECT_EQ(G().display.cellSize, 24);
    // The first level of "qv.txz": its board lines, as the loader would set them.
    std::vector<std::string> level;
    // Takes the first unbroken run of lines made of board characters alone: other lines before it
    // are passed over, and the first one after it, empty or not, ends the level.
    for (const std::string& line : files::splitLines(dir.read("qv.txz"))) {
        const bool boardLine = !line.empty() && line.find_first_not_of(" #@$.+*-_") == std::string::npos;
        if (boardLine) level.push_back(line);
        else if (!level.empty()) break;
    }
    ASSERT_FALSE(level.empty());
    setBoard(level);
    drawCurrentBoard();
    const int box = gameAreaBox();
    EXPECT_EQ(anim::boxWidth(box), G().app.boardCols * 24);
    std::vector<std::string> tags;
    for (int i = 0; i < anim::objectCount(box); ++i)
        if (std::string t = anim::objectTag(box, anim::objectAt(box, i)); !t.empty()) tags.push_back(t);
    for (int n = 1; n <= G().app.boxCount; ++n)
        EXPECT_NE(std::find(tags.begin(), tags.end(), cellTag(G().app.board.boxCell(n).row, G().app.board.boxCell(n).col)),
                  tags.end())
            << "box " << n;
    EXPECT_NE(std::find(tags.begin(), tags.end(), "1#1"), tags.end()) << "the corner wall";
    if (const char* out = std::getenv("TOVIK_SHOT_DIR")) {
        std::ofstream(std::string(out) + "/default-level.png", std::ios::binary) << anim::capture(box).toPngBytes();
        G().display.levelFitsWindow = 1;
        drawCurrentBoard();
        std::ofstream(std::string(out) + "/default-level-joined.png", std::ios::binary)
            << anim::capture(box).toPngBytes();
    }
}

// The step goes from 2#2 to 2#3, so the player ends at x = 2 * 24 = 48. The afterimage is an
// object of its own; its transparency and lifetime come from the settings made before the step.
TEST_F(SpritesTest, StepsLeaveAFadingTurnedAfterimage) {
    setBoard({"######", "#@ $.#", "######"});
    drawCurrentBoard();
    auto& a = G().app;
    a.settingTrace = 300;
    a.settingRotation = 1;
    G().display.afterimageTransparency = 40;
    finishStep(performStep(4));  // right
    const int box = gameAreaBox();
    const int ghost = G().play.afterimageSprite;
    ASSERT_TRUE(anim::objectExists(box, ghost));
    EXPECT_EQ(anim::objectInfo(box, ghost).transparency, 40);
    EXPECT_EQ(anim::objectInfo(box, ghost).lifetimeMs, 300);
    EXPECT_EQ(anim::objectInfo(box, ghost).angle, 90);
    EXPECT_EQ(anim::objectInfo(box, G().display.playerSprite).angle, 90);
    EXPECT_EQ(anim::objectInfo(box, G().display.playerSprite).left, 2 * 24);
    // qWaitFor keeps handling events and returns as soon as the object is gone; 3000 ms is only
    // the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anim::objectExists(box, ghost); }, 3000)) << "gone after its lifetime";
    finishStep(performStep(1));  // up into the wall: turns, the old afterimage id is left alone
    EXPECT_EQ(anim::objectInfo(box, G().display.playerSprite).angle, 0);
}

// Reverse mode and the editor draw boards of their own: a second board, drawn
// into a second animation box and stepped there, leaves the game's board and
// its box as they were, and the game's steps leave the second box alone.
TEST_F(SpritesTest, ASecondBoardIsDrawnIntoASecondBoxAndSteppedThere) {
    setBoard({"######", "#@ $.#", "######"});
    drawCurrentBoard();
    const int game = gameAreaBox();
    const int second = anim::findBox(G().mainWindow, gbk("关卡编辑区"));
    ASSERT_NE(second, 0);
    ASSERT_NE(second, game);
    anim::setBoxSize(second, 7 * 24, 3 * 24);
    // Two snapshots of a box compare tag, position and middle colour, in the order the box lists
    // its objects. Angles are left out, so a sprite that only turned would count as unchanged.
    struct Object {
        std::string tag;
        int left, top, colour;
        bool operator==(const Object&) const = default;
    };
    auto objectsOf = [](int box) {
        std::vector<Object> out;
        for (int i = 0; i < anim::objectCount(box); ++i) {
            const int id = anim::objectAt(box, i);
            const auto info = anim::objectInfo(box, id);
            out.push_back({anim::objectTag(box, id), info.left, info.top, anim::objectPicture(box, id).pixel(12, 12)});
        }
        return out;
    };
    auto objectAtCell = [&](int box, int row, int col, int colour) {
        const auto all = objectsOf(box);
        return std::count_if(all.begin(), all.end(), [&](const Object& o) {
            return o.left == (col - 1) * 24 && o.top == (row - 1) * 24 && o.colour == colour;
        });
    };
    const core::Board gameBoard = G().app.board;
    const auto gameObjects = objectsOf(game);
    const int gamePlayer = G().display.playerSprite;

    // A pull game's board: the player pulls the box left, off its goal.
    core::LevelBoard level = core::boardFromLevelLines(std::vector<std::string>{"#######", "#   @*#", "#######"});
    ASSERT_EQ(level.problem, core::LevelProblem::None);
    core::Board pulled = level.board;
    // The caller keeps the player's id for this board, since display.playerSprite belongs to the
    // game. drawBoard fills it in and applyChange keeps it current.
    int pulledPlayer = 0;
    drawBoard(second, pulled, pulledPlayer);
    EXPECT_EQ(objectAtCell(second, 2, 6, kBoxGoalC), 1);
    EXPECT_EQ(objectAtCell(second, 2, 5, kPlayerC), 1);
    EXPECT_EQ(objectAtCell(second, 2, 3, kFloorC), 1);
    EXPECT_TRUE(anim::objectExists(second, pulledPlayer));

    // The player goes from 2#5 to 2#4 and the box from 2#6 to 2#5, which uncovers the goal at 2#6.
    const core::Change change = core::pull(pulled, core::kLeft, true);
    ASSERT_TRUE(change.made());
    applyChange(second, pulled, change, pulledPlayer);
    EXPECT_EQ(objectAtCell(second, 2, 4, kPlayerC), 1);
    EXPECT_EQ(objectAtCell(second, 2, 5, kBoxC), 1);
    EXPECT_EQ(objectAtCell(second, 2, 6, kGoalC), 1);
    EXPECT_EQ(objectAtCell(second, 2, 6, kBoxGoalC), 0);
    EXPECT_EQ(objectAtCell(second, 2, 5, kPlayerC), 0);
    EXPECT_EQ(anim::objectInfo(second, pulledPlayer).left, 3 * 24);

    // The game's board and box are untouched.
    EXPECT_EQ(G().app.board, gameBoard);
    EXPECT_EQ(objectsOf(game), gameObjects);
    EXPECT_EQ(G().display.playerSprite, gamePlayer);

    // A game step changes its own box only.
    const auto secondObjects = objectsOf(second);
    EXPECT_EQ(performStep(4), StepResult::Walk);
    EXPECT_EQ(objectsOf(second), secondObjects);
    EXPECT_NE(objectsOf(game), gameObjects);
    if (const char* out = std::getenv("TOVIK_SHOT_DIR"))
        std::ofstream(std::string(out) + "/second-board.png", std::ios::binary) << anim::capture(second).toPngBytes();
}
