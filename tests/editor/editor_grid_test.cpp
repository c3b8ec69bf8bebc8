// The editor's grid rules without a window: drawing, erasing, counts, the
// texts of the caption and the report, the level text and the new size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "editor/editor_grid.h"
#include "app/level_text.h"
#include "editor/editor_test_grids.h"
#include "platform/codepage.h"

using namespace editor;
using editor_test::gridOf;
using editor_test::rowsOf;

namespace {

std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

}  // namespace

TEST(EditorGrid, ACopyOfTheBoardKeepsItsCodesWithoutInsideOrBoxNumbers) {
    const std::string lines[] = {"#####", "#@*.#", "#$  #", "#####"};
    core::LevelBoard lb = core::boardFromLevelLines(std::span<const std::string>(lines));
    ASSERT_EQ(lb.problem, core::LevelProblem::None);
    const core::Board g = editorGridOf(lb.board);
    EXPECT_EQ(rowsOf(g), "#####/#@*.#/#$--#/#####");
    EXPECT_EQ(g.player(), (core::Cell{2, 2}));
    EXPECT_FALSE(g.inside(2, 3));
    EXPECT_EQ(g.boxNumberAt(3, 2), 0);
}

TEST(EditorGrid, LeftClicksDrawByTheTool) {
    struct Case {
        const char* name;
        const char* before;
        core::Cell cell;
        EditorTool tool;
        const char* after;
        int drawCount;
    };
    const Case cases[] = {
        {"wall on a wall changes nothing", "#--/---", {1, 1}, 6, "#--/---", 0},
        {"erasing floor changes nothing", "#--/---", {1, 2}, 0, "#--/---", 0},
        {"erasing a box", "#$-/---", {1, 2}, 0, "#--/---", 1},
        {"a box drawn on a goal replaces it", "#.-/---", {1, 2}, 2, "#$-/---", 1},
        {"box on goal only by its own tool", "#.-/---", {1, 2}, 5, "#*-/---", 1},
        {"a new player moves the old one", "@--/---", {2, 3}, 1, "---/--@", 2},
        {"the goal under the old player goes with it", "+--/---", {2, 3}, 4, "---/--+", 2},
        {"a player drawn on the player on goal", "+--/---", {1, 1}, 1, "@--/---", 2},
        {"a player on goal drawn on the player", "@--/---", {1, 1}, 4, "+--/---", 2},
        {"a box drawn over the player removes it", "@--/---", {1, 1}, 2, "$--/---", 1},
        {"without a player a new one empties nothing", "$--/---", {2, 2}, 1, "$--/-@-", 1},
        {"a cell off the grid", "---/---", {3, 1}, 6, "---/---", 0},
    };
    for (const Case& c : cases) {
        core::Board g = gridOf(c.before);
        const EditResult r = drawEditorCell(g, c.cell, c.tool);
        EXPECT_EQ(rowsOf(g), c.after) << c.name;
        EXPECT_EQ(r.drawCount, c.drawCount) << c.name;
        EXPECT_EQ(r.happened(), c.drawCount > 0) << c.name;
        EXPECT_TRUE(editor_test::changesListed(gridOf(c.before), g, r)) << c.name;
    }
}

TEST(EditorGrid, APlayerErasedByTheRightButtonIsNotEmptiedAgain) {
    core::Board g = gridOf("@-./---");
    EXPECT_TRUE(eraseEditorCell(g, {1, 1}).happened());
    EXPECT_FALSE(eraseEditorCell(g, {1, 2}).happened());  // floor: nothing
    EXPECT_FALSE(eraseEditorCell(g, {0, 1}).happened());  // off the grid
    EXPECT_EQ(eraseEditorCell(g, {1, 3}).drawCount, 0);   // right clicks are not counted
    const EditResult r = drawEditorCell(g, {2, 2}, 1);
    EXPECT_EQ(r.drawCount, 1);
    EXPECT_EQ(rowsOf(g), "---/-@-");
}

TEST(EditorGrid, CountsAndTheBasicRule) {
    // Three boxes, two goals on floor, one box on a goal and a player.
    const EditorCounts n = editorCountsOf(gridOf("$$$../*@---"));
    EXPECT_EQ(n, (EditorCounts{4, 3, 1}));
    EXPECT_FALSE(isValidEditedLevel(n));
    EXPECT_TRUE(isValidEditedLevel(editorCountsOf(gridOf("-@-"))));  // no boxes, no goals, one player
    EXPECT_TRUE(isValidEditedLevel(editorCountsOf(gridOf("+$-"))));
    EXPECT_FALSE(isValidEditedLevel(editorCountsOf(gridOf("---"))));
    EXPECT_FALSE(isValidEditedLevel(editorCountsOf(gridOf("@-@"))));
}

TEST(EditorGrid, TheReportAndTheSaveRefusalSpellThePlayerLineApart) {
    EXPECT_EQ(u8(editorReportText({4, 3, 1})),
              "当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： 4 个\r\n目 标 数 量 ： 3 个\r\n主 角 个 数 1\r\n\r\n"
              "不符合关卡设定的基本原则");
    EXPECT_EQ(u8(editorReportText({0, 0, 0})),
              "当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： 0 个\r\n目 标 数 量 ： 0 个\r\n主 角 个 数 0\r\n\r\n"
              "不符合关卡设定的基本原则");
    EXPECT_EQ(u8(editorReportText({2, 2, 1})),
              "当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： 2 个\r\n目 标 数 量 ： 2 个\r\n主 角 个 数 ：1 个\r\n\r\n"
              "符合关卡设定的基本原则");
    EXPECT_EQ(u8(editorSaveRefusalText({1, 1, 2})),
              "当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： 1 个\r\n目 标 数 量 ： 1 个\r\n主 角 个 数 ：2 个\r\n\r\n"
              "不符合关卡设定的基本原则");
}

TEST(EditorGrid, CaptionTexts) {
    EXPECT_EQ(u8(editorStatsText({4, 3, 1})), "   ■箱子数  4个  ||   ●目标数 3个   ◎||   主角数  1个");
    EXPECT_EQ(u8(editorChangePrefix(3)), "关卡编辑状态  ||   当前操作：绘制目标   ||    ");
    EXPECT_EQ(u8(editorChangePrefix(4)), "关卡编辑状态  ||   当前操作： 绘制人在目标   ||    ");
    EXPECT_EQ(u8(editorChangePrefix(0)), "关卡编辑状态  ||   当前操作： 擦除为空   ||    ");
    EXPECT_EQ(u8(editorIdleCaption()), "关卡编辑状态  ||   当前操作： 擦除为空   ||    ");
    struct Entry {
        int entry;
        EditorTool tool;
        const char* operation;
    };
    const Entry entries[] = {{0, 1, "主角绘制"},       {2, 3, "目标绘制"},       {4, 2, "箱子绘制"},
                             {6, 6, "墙体绘制"},       {8, 4, "主角在目标绘制"}, {10, 5, "箱子在目标绘制"},
                             {12, 0, "擦除为空"}};
    for (const Entry& e : entries) {
        EXPECT_EQ(editorToolOfEntry(e.entry), e.tool) << e.entry;
        EXPECT_EQ(u8(editorToolCaption(e.entry)),
                  std::string("关卡编辑状态  ||   当前操作： ") + e.operation + "   ||    绘制记录：");
    }
    for (int entry : {1, 14, 16, 18, 20, 22, 24, 26, 27}) {
        EXPECT_EQ(editorToolOfEntry(entry), -1) << entry;
        EXPECT_EQ(editorToolCaption(entry), "") << entry;
    }
}

TEST(EditorGrid, TheLevelTextWritesEveryRowWhole) {
    EXPECT_EQ(editorLevelClipText(core::Board(8, 8)), [] {
        std::string s;
        for (int i = 0; i < 8; ++i) s += "--------\r\n";
        return s;
    }());
    const core::Board g = gridOf("#####/#@$.#/#+*-#/#####/-----");
    EXPECT_EQ(editorLevelClipText(g), "#####\r\n#@$.#\r\n#+*-#\r\n#####\r\n-----\r\n");
    // The save leaves out the row of floor below the level.
    EXPECT_EQ(editedLevelAppendText(g, "Head http://x/", true),
              "Head http://x/\r\n#####\r\n#@$.#\r\n#+*-#\r\n#####\r\n");
    // A file whose last line has no line end gets one before the header.
    EXPECT_EQ(editedLevelAppendText(gridOf("#@#"), "H", false), "\r\nH\r\n#@#\r\n");
}

// A save reads back through the collection reader as the very level edited,
// after a level that ends with or without a line end; a grid that cannot is
// refused, naming the row that would cut it.
TEST(EditorGrid, ASavedLevelReadsBackAsTheEditedLevelOrIsRefused) {
    using Problem = SavedLevelShape::Problem;
    struct Case {
        const char* grid;
        Problem problem;
        const char* readBack;  // the rows read back, "/"-joined
        int wallLessRow;
    };
    const Case cases[] = {
        {"#####/#@$.#/#####", Problem::None, "#####/#@$.#/#####", 0},
        // Rows of floor alone above and below are left out.
        {"-----/-----/#####/#@$.#/#####/-----", Problem::None, "#####/#@$.#/#####", 0},
        // Floor around the walls stays in the rows that are written.
        {"-------/-#####-/-#@$.#-/-#####-", Problem::None, "-#####-/-#@$.#-/-#####-", 0},
        // A row of floor inside would split the level in two.
        {"#####/#@$.#/-----/#####", Problem::RowWithoutWall, "", 3},
        // A row without a wall cut the player's row away from the rest.
        {"--@--/#####/#$.-#/#####", Problem::RowWithoutWall, "", 1},
        {"-----/#####/#$.-#/#####/--@--/-----", Problem::RowWithoutWall, "", 5},
        // A player alone: nothing of it reads back as a level.
        {"----/-@--/----", Problem::RowWithoutWall, "", 2},
    };
    for (const Case& c : cases) {
        const core::Board grid = gridOf(c.grid);
        const SavedLevelShape shape = savedLevelShapeOf(grid);
        EXPECT_EQ(shape.problem, c.problem) << c.grid;
        if (shape.problem != Problem::None) {
            EXPECT_EQ(shape.wallLessRow, c.wallLessRow) << c.grid;
            EXPECT_NE(u8(editorSaveShapeRefusalText(shape)).find("没有墙"), std::string::npos) << c.grid;
            continue;
        }
        for (const char* before : {"#####\r\n#@$.#\r\n#####\r\n", "#####\r\n#@$.#\r\n#####"}) {
            const std::string file = before + editedLevelAppendText(grid, "H http://x/", std::string(before).ends_with("\n"));
            const CollectionText read = parseCollection(file, true);
            ASSERT_EQ(read.levelCount, 2) << c.grid;
            std::string rows;
            for (const std::string& line : read.levelLines.lines(2)) rows += (rows.empty() ? "" : "/") + line;
            EXPECT_EQ(rows, c.readBack) << c.grid;
            EXPECT_EQ(read.levelLines.lines(1).size(), 3u) << "the level before keeps its rows: " << c.grid;
        }
    }
    EXPECT_EQ(u8(editorSaveShapeRefusalText(savedLevelShapeOf(gridOf("#####/#@$.#/-----/#####")))),
              "当前编辑的关卡第 3 行没有墙：没有墙的一行会把关卡断开，保存后读不回这个关卡。\r\n请用墙封闭关卡后再保存");
}

// A grid wider or taller than a level may be: floor at the right end is left
// out, anything beyond the limits refuses the save.
TEST(EditorGrid, AGridBeyondTheLevelLimitsSavesOnlyWhatFitsOrIsRefused) {
    core::Board wide(3, 120);
    for (int c = 1; c <= 10; ++c) wide.set(1, c, core::kWall), wide.set(3, c, core::kWall);
    wide.set(2, 1, core::kWall), wide.set(2, 10, core::kWall), wide.set(2, 2, core::kPlayer);
    SavedLevelShape shape = savedLevelShapeOf(wide);
    EXPECT_EQ(shape.problem, SavedLevelShape::Problem::None);
    EXPECT_EQ(shape.cols, 10);
    EXPECT_EQ(editedLevelAppendText(wide, "H", true), "H\r\n##########\r\n#@-------#\r\n##########\r\n");
    wide.set(2, 110, core::kWall);
    shape = savedLevelShapeOf(wide);
    EXPECT_EQ(shape.problem, SavedLevelShape::Problem::TooLarge);
    EXPECT_EQ(u8(editorSaveShapeRefusalText(shape)), "关卡超过 101 行或 101 列，保存后不能作为关卡打开。\r\n请缩小关卡后再保存");

    core::Board tall(103, 3);
    for (int r = 1; r <= 103; ++r) tall.set(r, 1, core::kWall);
    EXPECT_EQ(savedLevelShapeOf(tall).problem, SavedLevelShape::Problem::TooLarge);
    tall.set(1, 1, core::kFloor);
    tall.set(103, 1, core::kFloor);
    EXPECT_EQ(savedLevelShapeOf(tall).problem, SavedLevelShape::Problem::None) << "101 walled rows fit";
}

TEST(EditorGrid, NewLevelSizesFromTheDialogsTexts) {
    struct Case {
        const char* width;
        const char* height;
        int rows, cols;
        bool widthCorrected, heightCorrected;
    };
    const Case cases[] = {
        {"20", "5", 8, 20, false, true},   {"abc", "", 8, 8, true, true},     {"12.7", "9", 9, 12, false, false},
        {" 10", "8", 8, 10, false, false}, {"-30", "7.9", 8, 8, true, true}, {"15x", "40", 40, 15, false, false},
    };
    for (const Case& c : cases) {
        const NewLevelSize s = newLevelSizeOf(c.width, c.height);
        EXPECT_EQ(s.rows, c.rows) << c.width << "/" << c.height;
        EXPECT_EQ(s.cols, c.cols) << c.width << "/" << c.height;
        EXPECT_EQ(s.widthCorrected, c.widthCorrected) << c.width;
        EXPECT_EQ(s.heightCorrected, c.heightCorrected) << c.height;
    }
    // Cell size 30 on a screen 1024 pixels high: 34 rows fit, 35 do not.
    EXPECT_TRUE(newLevelFitsScreen(34, 8, 30, 1280, 1024));
    EXPECT_FALSE(newLevelFitsScreen(35, 8, 30, 1280, 1024));
    EXPECT_FALSE(newLevelFitsScreen(8, 43, 30, 1280, 1024));
    // Ten digits are far beyond any screen, never an overflow into a fit.
    const NewLevelSize huge = newLevelSizeOf("9999999999", "8");
    EXPECT_FALSE(newLevelFitsScreen(huge.rows, huge.cols, 30, 1280, 1024));
    // Without a cell size (0, or below) a cell still takes a pixel: the
    // screen bounds the grid, and a billion rows never fit.
    for (const int cell : {0, -5}) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(newLevelFitsScreen(1024, 1280, cell, 1280, 1024));
        EXPECT_FALSE(newLevelFitsScreen(1025, 8, cell, 1280, 1024));
        EXPECT_FALSE(newLevelFitsScreen(8, 1000000000, cell, 1280, 1024));
    }
}

TEST(EditorGrid, PointsBecomeCellsAndReleasesOutsideAreClamped) {
    EXPECT_EQ(cellOfPoint(0, 0, 30), (core::Cell{1, 1}));
    EXPECT_EQ(cellOfPoint(29, 29, 30), (core::Cell{1, 1}));
    EXPECT_EQ(cellOfPoint(30, 0, 30), (core::Cell{1, 2}));
    EXPECT_EQ(cellOfPoint(75, 100, 30), (core::Cell{4, 3}));
    // Left of or above the grid is no cell, not the first one.
    EXPECT_EQ(cellOfPoint(-1, 5, 30), (core::Cell{1, 0}));
    EXPECT_EQ(cellOfPoint(5, -31, 30), (core::Cell{-1, 1}));
    const core::Board g(8, 10);
    EXPECT_EQ(clampToGrid(g, {0, -3}), (core::Cell{1, 1}));
    EXPECT_EQ(clampToGrid(g, {12, 40}), (core::Cell{8, 10}));
    EXPECT_EQ(clampToGrid(g, {4, 5}), (core::Cell{4, 5}));
}
