// Pull texts of reverse mode on any level: the pull board of the level, the
// puller on the first cell it may finish on, then the text letter by letter
// as the replay plays it. Every step made is taken back to the same board;
// the pull answer converts to a push answer of moves only, and a pull game
// that ends solved converts to a push answer that solves the level.
// Input: level lines, then "|", then the pull text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/rules.h"
#include "records/reverse_rules.h"
#include "input_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto [level, text] = fuzz_input::splitAtBar(input);

    const std::string converted = reverse::convertPullTextToMoveText(text);
    if (converted.size() > text.size() || converted.find_first_not_of("udlrUDLR") != std::string::npos) std::abort();

    const std::vector<std::string> lines = fuzz_input::levelLines(level);
    const core::LevelBoard loaded = core::boardFromLevelLines(lines);
    if (loaded.problem != core::LevelProblem::None) return 0;
    const core::Board& forward = loaded.board;
    core::Board pull = reverse::pullBoardOf(forward);
    const core::Cell ghost = forward.player();
    core::Cell end;
    for (int r = 1; r <= pull.rows() && end.row == 0; ++r)
        for (int c = 1; c <= pull.cols() && end.row == 0; ++c)
            if (reverse::validPullerEnd(pull, forward, {r, c})) end = {r, c};
    if (end.row == 0) return 0;
    reverse::placePullerOnBoard(pull, ghost, end);
    const core::Board placed = pull;

    std::string made;
    for (char letter : text) {
        const int type = reverse::pullStepType(letter);
        if (type == 0) continue;
        const core::Board before = pull;
        const core::Change change = reverse::reverseStep(pull, type);
        if (!change.made()) {
            if (!(pull == before)) std::abort();
            continue;
        }
        // The take-back moves the puller the other way (as reverse undo does).
        static constexpr int kUndoType[] = {0, 2, 1, 4, 3, 6, 5, 8, 7};
        core::Board back = pull;
        if (!reverse::undoReverseStep(back, kUndoType[type]).made() || back.cells() != before.cells() ||
            !(back.player() == before.player()))
            std::abort();
        made += letter;
    }
    // (A level with more goals than boxes, or a second player sign, has no
    // pull game that mirrors its push game.)
    const bool mirrored = forward.boxCount() == forward.goalCount() &&
                          forward.count(core::kPlayer) + forward.count(core::kPlayerOnGoal) == 1;
    if (mirrored && reverse::isReverseSolved(pull, pull.player(), ghost)) {
        // Read backwards, the pull game is a push game from the level's start
        // that ends with every box on a goal.
        core::Board start = forward;
        const core::TextRun run = core::applyMoveText(start, reverse::convertPullTextToMoveText(made));
        if (run.failingPosition != 0 || !start.solved()) std::abort();
    }
    return 0;
}
