// The board a level's lines build (the checks of a level load, the player,
// numbered boxes, the inside) and the texts made from a board: the level
// lines again, the big-character text, the robot level code and the board
// rows of the move-record window.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/level_text.h"
#include "convert/robot_code.h"
#include "core/board.h"
#include "platform/files.h"
#include "records/move_notations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CollectionText c = parseCollection(bytes, false);
    for (long n = 1; n <= c.levelCount && n <= 8; ++n) {
        const core::LevelBoard level = core::boardFromLevelLines(c.levelLines.lines(n));
        const core::Board& b = level.board;
        if (b.rows() > core::kMaxBoardRows || b.cols() > core::kMaxBoardCols) std::abort();
        // A line wider than a board makes nothing of its width.
        if (level.problem == core::LevelProblem::TooWide && !b.empty()) std::abort();
        const std::string big = bigCharacterText(b);
        if (files::splitLines(big).size() != static_cast<std::size_t>(b.empty() ? 0 : b.rows())) std::abort();
        (void)boardRowsText(b);
        (void)mf8BoardText(b);
        if (level.problem != core::LevelProblem::None) continue;
        if (!b.playerOnBoard() || b.boxCount() < 1 || !b.inside(b.player().row, b.player().col)) std::abort();
        for (int k = 1; k <= b.boxCount(); ++k) {
            const core::Cell cell = b.boxCell(k);
            if (!core::hasBox(b.at(cell.row, cell.col, core::kWall)) || b.boxNumberAt(cell.row, cell.col) != k)
                std::abort();
        }
        // The board written as lines builds the same board again.
        const core::LevelBoard again = core::boardFromLevelLines(core::levelLinesOf(b, true));
        if (again.problem != core::LevelProblem::None || again.board.cells() != b.cells()) std::abort();
        // The robot code of the board decodes to the same cells.
        const std::string cells = qqCellString(b);
        if (cells.size() != static_cast<std::size_t>(b.rows()) * static_cast<std::size_t>(b.cols())) std::abort();
        const std::string decoded = decodeQqLevelCode(qqLevelCodeOf(cells, b.cols()));
        if (!decoded.empty()) {
            std::string joined;
            for (const std::string& row : files::splitLines(decoded)) joined += row;
            if (joined != cells) std::abort();
        }
    }
    return 0;
}
