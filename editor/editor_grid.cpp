/*
 * Holds the rules of the edited grid apart from window and file: pixels become cells, cells are
 * drawn or erased, counts are taken, and the grid is turned into text. Drawing and erasing change
 * the board passed in and report the cells to redraw; the other functions leave it alone. For a
 * save, savedLevelShapeOf decides which rows and columns are written and whether they form one
 * level, and editedLevelAppendText writes that shape.
 */
#include "editor/editor_grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/codepage.h"

namespace editor {
namespace {

// Plain division rounds toward zero and would put pixel -1 in the same cell as pixel 0; here -1 by
// 30 gives -1 and -31 by 30 gives -2. b has to be positive.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct ToolEntry {
    int entry;
    EditorTool tool;
    const char* caption;  // the status caption's operation
};
constexpr ToolEntry kToolEntries[] = {
    {0, 1, "主角绘制"},       {2, 3, "目标绘制"},       {4, 2, "箱子绘制"},  {6, 6, "墙体绘制"},
    {8, 4, "主角在目标绘制"}, {10, 5, "箱子在目标绘制"}, {12, 0, "擦除为空"},
};

// The caption prefixes after a change, by tool; the goal's has no blank after "：".
constexpr const char* kChangePrefixes[] = {
    "关卡编辑状态  ||   当前操作： 擦除为空   ||    ",
    "关卡编辑状态  ||   当前操作： 绘制主角   ||    ",
    "关卡编辑状态  ||   当前操作： 绘制箱子   ||    ",
    "关卡编辑状态  ||   当前操作：绘制目标   ||    ",
    "关卡编辑状态  ||   当前操作： 绘制人在目标   ||    ",
    "关卡编辑状态  ||   当前操作： 绘制箱子在目标   ||    ",
    "关卡编辑状态  ||   当前操作： 绘制墙壁   ||    ",
};

// The number a text begins with, as the dialog's boxes read it: leading
// blanks skipped, a sign, digits and a fraction; no number reads as 0.
double leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    // The scan lets through more than one point, but strtod stops at the second, so "1.2.3" reads
    // as 1.2. A lone sign reads as 0.
    const std::string number = text.substr(i, end - i);
    return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

// A size entry: below 8 (or none) is 8; fractions dropped; beyond any screen
// stays beyond it without overflowing.
int sizeEntry(const std::string& text, bool& corrected) {
    const double v = leadingNumber(text);
    corrected = !(v >= 8.0);
    if (corrected) return 8;
    // Capped before the cast, since converting a double beyond int's range is undefined. 8.9 gives
    // 8 here without counting as corrected, while 7.9 was already corrected above.
    return v >= 1e9 ? 1000000000 : static_cast<int>(v);
}

}  // namespace

core::Board editorGridOf(const core::Board& board) {
    core::Board grid(board.rows(), board.cols());
    for (int r = 1; r <= board.rows(); ++r)
        for (int c = 1; c <= board.cols(); ++c)
            if (board(r, c) != core::kFloor) grid.set(r, c, board(r, c));
    // The board's own player stays the grid's player.
    if (board.playerOnBoard()) {
        // Written last because setting a player cell makes it the grid's player; the scan above
        // may have ended on another player cell.
        const core::Cell p = board.player();
        grid.set(p.row, p.col, board(p.row, p.col));
    }
    return grid;
}

core::Cell cellOfPoint(int x, int y, int cellSize) {
    if (cellSize <= 0) return {};
    return {floorDiv(y, cellSize) + 1, floorDiv(x, cellSize) + 1};
}

core::Cell clampToGrid(const core::Board& grid, core::Cell cell) {
    // The upper bounds are at least 1, as std::clamp needs them not below the lower ones; an empty
    // grid gives (1,1).
    return {std::clamp(cell.row, 1, std::max(1, grid.rows())), std::clamp(cell.col, 1, std::max(1, grid.cols()))};
}

EditResult drawEditorCell(core::Board& grid, core::Cell cell, EditorTool tool) {
    EditResult result;
    if (!grid.contains(cell.row, cell.col) || tool < core::kFloor || tool > core::kWall) return result;
    const int k = grid(cell.row, cell.col);
    if (k == tool) return result;
    if (core::hasPlayer(tool) && grid.playerOnBoard()) {
        // The player moves: its old cell becomes floor, a goal under it included.
        const core::Cell old = grid.player();
        grid.set(old.row, old.col, core::kFloor);
        result.changed.push_back(old);
        ++result.drawCount;
    }
    grid.set(cell.row, cell.col, tool);
    // When the clicked cell held the player itself, it is already listed: turning player into
    // player on goal reports one cell but counts two draws.
    if (result.changed.empty() || !(result.changed.front() == cell)) result.changed.push_back(cell);
    ++result.drawCount;
    return result;
}

EditResult eraseEditorCell(core::Board& grid, core::Cell cell) {
    EditResult result;
    if (!grid.contains(cell.row, cell.col) || grid(cell.row, cell.col) == core::kFloor) return result;
    grid.set(cell.row, cell.col, core::kFloor);
    result.changed.push_back(cell);
    return result;
}

EditorCounts editorCountsOf(const core::Board& grid) {
    EditorCounts n;
    // One code can add to two totals: a box on goal counts as a box and as a goal.
    for (const std::uint8_t code : grid.cells()) {
        if (core::hasBox(code)) ++n.boxes;
        if (core::hasGoal(code)) ++n.goals;
        if (core::hasPlayer(code)) ++n.players;
    }
    return n;
}

bool isValidEditedLevel(const EditorCounts& n) { return n.goals == n.boxes && n.players == 1; }

std::string editorStatsText(const EditorCounts& n) {
    return gbk("   ■箱子数  ") + std::to_string(n.boxes) + gbk("个  ||   ●目标数 ") + std::to_string(n.goals) +
           gbk("个   ◎||   主角数  ") + std::to_string(n.players) + gbk("个");
}

std::string editorChangePrefix(EditorTool tool) {
    // The tool indexes kChangePrefixes directly, so the captions have to stay in code order.
    if (tool < 0 || tool > 6) return {};
    return gbk(kChangePrefixes[tool]);
}

std::string editorToolCaption(int entry) {
    for (const ToolEntry& t : kToolEntries)
        if (t.entry == entry)
            return gbk("关卡编辑状态  ||   当前操作： ") + gbk(t.caption) + gbk("   ||    绘制记录：");
    return {};
}

EditorTool editorToolOfEntry(int entry) {
    for (const ToolEntry& t : kToolEntries)
        if (t.entry == entry) return t.tool;
    // Not 0, which is the erasing tool.
    return -1;
}

std::string editorIdleCaption() { return gbk("关卡编辑状态  ||   当前操作： 擦除为空   ||    "); }

std::string editorReportText(const EditorCounts& n) {
    const std::string head = gbk("当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： ") + std::to_string(n.boxes) +
                             gbk(" 个\r\n目 标 数 量 ： ") + std::to_string(n.goals);
    // A valid level has exactly one player, so the 1 can stand in the text.
    if (isValidEditedLevel(n)) return head + gbk(" 个\r\n主 角 个 数 ：1 个\r\n\r\n符合关卡设定的基本原则");
    return head + gbk(" 个\r\n主 角 个 数 ") + std::to_string(n.players) + gbk("\r\n\r\n不符合关卡设定的基本原则");
}

std::string editorSaveRefusalText(const EditorCounts& n) {
    return gbk("当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： ") + std::to_string(n.boxes) + gbk(" 个\r\n目 标 数 量 ： ") +
           std::to_string(n.goals) + gbk(" 个\r\n主 角 个 数 ：") + std::to_string(n.players) +
           gbk(" 个\r\n\r\n不符合关卡设定的基本原则");
}

// Floor is "-" in the edited level, so that rows hold their width whatever a
// reader does with blanks.
std::string editorRowText(const core::Board& grid, int row) { return core::levelLineOf(grid, row, core::FloorChar::Dash); }

std::string editorLevelClipText(const core::Board& grid) { return core::levelTextOf(grid, core::FloorChar::Dash, "\r\n"); }

SavedLevelShape savedLevelShapeOf(const core::Board& grid) {
    using Problem = SavedLevelShape::Problem;
    SavedLevelShape s;
    auto rowHolds = [&](int r, auto test) {
        for (int c = 1; c <= grid.cols(); ++c)
            if (test(grid(r, c))) return true;
        return false;
    };
    auto something = [](int code) { return code != core::kFloor; };
    auto wall = [](int code) { return code == core::kWall; };
    // Finds the first and last row that hold something. If rows 1, 2 and 10 of 10 are floor, rows
    // 3 to 9 remain; a grid of floor alone ends with firstRow one past lastRow.
    s.firstRow = 1;
    while (s.firstRow <= grid.rows() && !rowHolds(s.firstRow, something)) ++s.firstRow;
    s.lastRow = grid.rows();
    while (s.lastRow >= s.firstRow && !rowHolds(s.lastRow, something)) --s.lastRow;
    s.cols = grid.cols();
    // Narrower grids keep their full width. Trimming stops at the first column from the right that
    // holds something, so a level that is itself too wide stays too wide.
    if (s.cols > core::kMaxBoardCols) {
        auto columnEmpty = [&](int c) {
            for (int r = s.firstRow; r <= s.lastRow; ++r)
                if (grid(r, c) != core::kFloor) return false;
            return true;
        };
        while (s.cols > 0 && columnEmpty(s.cols)) --s.cols;
    }
    for (int r = s.firstRow; r <= s.lastRow && s.wallLessRow == 0; ++r)
        if (!rowHolds(r, wall)) s.wallLessRow = r;
    // A missing wall is reported before size. With nothing but floor, wallLessRow stays 0, which
    // editorSaveShapeRefusalText takes as no wall at all.
    if (s.lastRow < s.firstRow || s.wallLessRow != 0)
        s.problem = Problem::RowWithoutWall;
    else if (s.lastRow - s.firstRow + 1 > core::kMaxBoardRows || s.cols > core::kMaxBoardCols)
        s.problem = Problem::TooLarge;
    return s;
}

std::string editorSaveShapeRefusalText(const SavedLevelShape& s) {
    if (s.problem == SavedLevelShape::Problem::TooLarge)
        return gbk("关卡超过 ") + std::to_string(core::kMaxBoardRows) + gbk(" 行或 ") +
               std::to_string(core::kMaxBoardCols) + gbk(" 列，保存后不能作为关卡打开。\r\n请缩小关卡后再保存");
    if (s.wallLessRow == 0) return gbk("当前编辑的关卡没有墙，保存后不能作为关卡打开。\r\n请用墙封闭关卡后再保存");
    return gbk("当前编辑的关卡第 ") + std::to_string(s.wallLessRow) +
           gbk(" 行没有墙：没有墙的一行会把关卡断开，保存后读不回这个关卡。\r\n请用墙封闭关卡后再保存");
}

std::string editedLevelAppendText(const core::Board& grid, const std::string& header, bool fileEndsInLineEnd) {
    // The shape's problem is not looked at here, so it has to be checked before this text is used.
    const SavedLevelShape shape = savedLevelShapeOf(grid);
    std::string text = fileEndsInLineEnd ? std::string() : std::string("\r\n");
    text += header + "\r\n";
    for (int r = shape.firstRow; r <= shape.lastRow; ++r)
        text += editorRowText(grid, r).substr(0, static_cast<std::size_t>(shape.cols)) + "\r\n";
    return text;
}

NewLevelSize newLevelSizeOf(const std::string& widthText, const std::string& heightText) {
    NewLevelSize s;
    s.rows = sizeEntry(heightText, s.heightCorrected);
    s.cols = sizeEntry(widthText, s.widthCorrected);
    return s;
}

bool newLevelFitsScreen(int rows, int cols, int cellSize, int screenWidth, int screenHeight) {
    // Wide enough for the products below: a size entry can be 1000000000, and 30 times that is
    // past a 32-bit int.
    const long long cell = std::max(cellSize, 1);
    return rows * cell <= screenHeight && cols * cell <= screenWidth;
}

}  // namespace editor
