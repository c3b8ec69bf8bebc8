#pragma once
// The level editor's grid as a value: a core::Board written cell by cell,
// with the rules of drawing, erasing, counting and writing it out. No window:
// the handlers apply these and redraw the cells they report.
#include <string>
#include <vector>

#include "core/board.h"

namespace editor {

// The CellCode that a left click writes: 0 erase, 1 player, 2 box, 3 goal,
// 4 player on goal, 5 box on goal, 6 wall.
using EditorTool = int;

// The grid of a board: its cell codes alone (no inside, no box numbers), so
// floor cells show nothing and every box is drawn plain.
core::Board editorGridOf(const core::Board& board);

// The cell of a pixel of editArea: column floor(x / cellSize) + 1, row
// floor(y / cellSize) + 1; a point left of or above the grid gives 0 or less.
core::Cell cellOfPoint(int x, int y, int cellSize);
// The nearest cell of the grid (a release outside it).
core::Cell clampToGrid(const core::Board& grid, core::Cell cell);

// What a change did: the cells to draw anew and what it adds to editorDrawCount.
struct EditResult {
    std::vector<core::Cell> changed;
    int drawCount = 0;
    bool happened() const { return !changed.empty(); }
};

// A left click drawing `tool` into a cell. Nothing happens for the tool the
// cell already holds, nor for erasing floor. A player drawn while the grid
// shows its player empties the old player's cell first (a goal under it
// goes too), counting once more. Every drawn cell replaces what was there.
EditResult drawEditorCell(core::Board& grid, core::Cell cell, EditorTool tool);
// A right click: the cell becomes floor whatever it held; not counted.
EditResult eraseEditorCell(core::Board& grid, core::Cell cell);

// Boxes (box, box on goal), goals (goal, player on goal, box on goal) and
// players (player, player on goal) of the grid.
struct EditorCounts {
    int boxes = 0, goals = 0, players = 0;
    friend bool operator==(const EditorCounts&, const EditorCounts&) = default;
};
EditorCounts editorCountsOf(const core::Board& grid);
// The basic rule: as many goals as boxes and exactly one player.
bool isValidEditedLevel(const EditorCounts& counts);

// "   ■箱子数  N个  ||   ●目标数 N个   ◎||   主角数  N个" (GBK).
std::string editorStatsText(const EditorCounts& counts);
// The caption prefix after a left-click change with a tool.
std::string editorChangePrefix(EditorTool tool);
// The status caption of a tool button (0 to 12), without the draw count;
// "" for the other entries.
std::string editorToolCaption(int entry);
// The tool a tool-bar entry chooses, -1 when the entry is no tool.
EditorTool editorToolOfEntry(int entry);
// "关卡编辑状态  ||   当前操作： 擦除为空   ||    ": the caption on entry and after a new level.
std::string editorIdleCaption();

// The report of "关卡校对": its text and whether the level keeps the rule.
std::string editorReportText(const EditorCounts& counts);
// The refusal of a save: the counts with "：" and " 个" on the player line.
std::string editorSaveRefusalText(const EditorCounts& counts);

// One grid row as level characters "-@$.+*#".
std::string editorRowText(const core::Board& grid, int row);
// Every row ended by CR LF: the text that goes to the clipboard.
std::string editorLevelClipText(const core::Board& grid);
// What a save writes of the grid. The collection reader takes a level as a
// run of lines that each hold a wall, so the rows of floor alone above and
// below the level are left out, and a grid whose written rows would not read
// back as one level is refused: a row between them without a wall (it would
// cut the level in two), or more rows or columns than a level may have.
// Columns of floor alone at the right end are left out only where the grid is
// wider than a level line may be.
struct SavedLevelShape {
    enum class Problem { None, RowWithoutWall, TooLarge };
    Problem problem = Problem::None;
    int firstRow = 0, lastRow = 0;  // the rows written, 1-based
    int cols = 0;                   // the columns written, from column 1
    int wallLessRow = 0;            // the first written row without a wall
};
SavedLevelShape savedLevelShapeOf(const core::Board& grid);
// The refusal of a save whose grid cannot be read back as one level.
std::string editorSaveShapeRefusalText(const SavedLevelShape& shape);
// One block of a save: the header line, then the rows of the shape, each
// ended by CR LF. A file that does not end in a line end gets one first, so
// the header never joins the last line of the level before.
std::string editedLevelAppendText(const core::Board& grid, const std::string& header, bool fileEndsInLineEnd);

// The size a new level gets from the dialog's two texts: a number below 8
// (or no number) is 8. Digits beyond what an int holds read as a size too
// large for any screen.
struct NewLevelSize {
    int rows = 8, cols = 8;
    bool heightCorrected = false, widthCorrected = false;  // the box is shown "8"
};
NewLevelSize newLevelSizeOf(const std::string& widthText, const std::string& heightText);
// The size fits the screen at the cell size, a cell counted at least one
// pixel: without a cell size yet (no level when the skin was laid out) the
// screen's pixels still bound the grid made of the size.
bool newLevelFitsScreen(int rows, int cols, int cellSize, int screenWidth, int screenHeight);

}  // namespace editor
