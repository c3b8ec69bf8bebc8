// The level editor on any level and any clicks: the grid of a loaded board,
// left and right clicks taken from the input, and the text a save appends.
// A saved block reads back, after any earlier file, as one more level with
// the grid's rows, or the save is refused for a reason that holds; the
// new-level size dialog reads any two texts. Input: level lines, then "|",
// then clicks (three bytes each: row, column, tool), then "|", then the two
// size texts split by a tab.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/level_text.h"
#include "core/board.h"
#include "editor/editor_grid.h"
#include "platform/files.h"
#include "input_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fuzz_input::LevelAndText parts = fuzz_input::splitAtBar(input);
    const fuzz_input::LevelAndText tail = fuzz_input::splitAtBar(parts.text);
    const std::string_view level = parts.level, clicks = tail.level, sizes = tail.text;

    const std::vector<std::string> lines = fuzz_input::levelLines(level);
    core::Board grid = editor::editorGridOf(core::boardFromLevelLines(lines).board);
    if (grid.empty()) grid = core::Board(8, 8);
    for (std::size_t i = 0; i + 2 < clicks.size(); i += 3) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(clicks[i + k]); };
        const core::Cell cell =
            editor::clampToGrid(grid, {static_cast<int>(b(0) % 128) - 8, static_cast<int>(b(1) % 128) - 8});
        if (!grid.contains(cell.row, cell.col)) std::abort();
        const editor::EditResult r =
            b(2) & 0x80 ? editor::eraseEditorCell(grid, cell) : editor::drawEditorCell(grid, cell, b(2) % 7);
        for (const core::Cell c : r.changed)
            if (!grid.contains(c.row, c.col)) std::abort();
    }
    const editor::EditorCounts counts = editor::editorCountsOf(grid);
    (void)editor::editorStatsText(counts);
    (void)editor::editorReportText(counts);
    (void)editor::editorSaveRefusalText(counts);
    (void)editor::editorLevelClipText(grid);
    // A save either reads back, after any earlier file, as one more level
    // whose rows are the grid's rows that hold something, or is refused
    // because one of those rows holds no wall or the level is too large.
    const editor::SavedLevelShape shape = editor::savedLevelShapeOf(grid);
    (void)editor::editorSaveShapeRefusalText(shape);
    int first = 0, last = 0, wallLess = 0;
    for (int r = 1; r <= grid.rows(); ++r) {
        const std::string row = editor::editorRowText(grid, r);
        if (row.find_first_not_of('-') == std::string::npos) continue;
        if (first == 0) first = r;
        last = r;
    }
    for (int r = first; r >= 1 && r <= last; ++r)
        if (wallLess == 0 && editor::editorRowText(grid, r).find('#') == std::string::npos) wallLess = r;
    using Problem = editor::SavedLevelShape::Problem;
    if ((shape.problem == Problem::RowWithoutWall) != (first == 0 || wallLess != 0)) std::abort();
    if (shape.problem == Problem::None) {
        if (shape.firstRow != first || shape.lastRow != last) std::abort();
        for (bool endsInLineEnd : {true, false}) {
            const std::string before = endsInLineEnd ? "#####\r\n#@$.#\r\n#####\r\n" : "#####\r\n#@$.#\r\n#####";
            const std::string saved = before + editor::editedLevelAppendText(grid, "Title: edited", endsInLineEnd);
            const CollectionText c = parseCollection(saved, false);
            if (c.levelCount != 2 || c.levelLines.lines(1).size() != 3) std::abort();
            const auto rows = c.levelLines.lines(2);
            if (rows.size() != static_cast<std::size_t>(last - first + 1)) std::abort();
            for (int r = first; r <= last; ++r) {
                const std::string& line = rows[static_cast<std::size_t>(r - first)];
                const std::string full = editor::editorRowText(grid, r);
                // Only floor may be left out, at the right end.
                if (full.compare(0, line.size(), line) != 0) std::abort();
                if (full.find_first_not_of('-', line.size()) != std::string::npos) std::abort();
            }
            const core::LevelBoard back = core::boardFromLevelLines(rows);
            if (back.problem == core::LevelProblem::TooWide || back.board.rows() != last - first + 1) std::abort();
        }
    }
    const std::size_t tab = sizes.find('\t');
    const editor::NewLevelSize s = editor::newLevelSizeOf(std::string(sizes.substr(0, tab)),
                                                          tab == std::string_view::npos ? "" : std::string(sizes.substr(tab + 1)));
    if (s.rows < 8 || s.cols < 8) std::abort();
    (void)editor::newLevelFitsScreen(s.rows, s.cols, 30, 1920, 1080);
    return 0;
}
