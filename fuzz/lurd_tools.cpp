// LURD solutions from the clipboard: the level rebuild, the transforms and
// the notations. A rebuilt level must be a closed level that the solution's
// letters solve under the game's rules; the transforms keep every letter's
// kind and count; the copied keys dropped before them only take bytes away.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/lurd_rebuild.h"
#include "convert/lurd_transforms.h"
#include "core/board.h"
#include "core/moves.h"
#include "core/rules.h"
#include "records/move_notations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string letters = lurdSolutionLetters(text);
    const LurdRebuild rebuilt = rebuildLevelRows(text);
    if (rebuilt.ok()) {
        for (const std::string& row : rebuilt.rows)
            if (row.size() != rebuilt.rows[0].size()) std::abort();
        // Every rebuilt level is one the game can open: a larger one is refused.
        if (static_cast<int>(rebuilt.rows.size()) > core::kMaxBoardRows ||
            static_cast<int>(rebuilt.rows[0].size()) > core::kMaxBoardCols)
            std::abort();
        const core::LevelBoard level = core::boardFromLevelLines(rebuilt.rows);
        if (level.problem != core::LevelProblem::None) std::abort();
        core::Board board = level.board;
        const core::TextRun run = core::applyMoveText(board, letters);
        if (run.failingPosition != 0 || run.letters != letters || !board.solved()) std::abort();
    } else if (rebuilt.refusalText.empty()) {
        std::abort();
    }
    const std::string turned = transformLurd(text, LurdTransform::TurnClockwise);
    if (turned.size() != letters.size()) std::abort();
    std::string back = turned;
    for (int i = 0; i < 3; ++i) back = transformLurd(back, LurdTransform::TurnClockwise);
    if (back != letters) std::abort();
    if (numpadText(text).size() != letters.size() || arrowText(text).size() != 2 * letters.size()) std::abort();
    (void)lurdAsChineseWords(text);
    (void)runLengthText(text);
    // The keys copied with an answer only take bytes away, and a text without
    // a colon of either kind holds none.
    const std::string kept = core::withoutKeyLines(text);
    if (kept.size() > text.size()) std::abort();
    if (text.find(':') == std::string_view::npos && text.find("\xA3\xBA") == std::string_view::npos && kept != text)
        std::abort();
    return 0;
}
