// The core's rules on any board and any move text: a run either fails and
// leaves the board as it was, or ends where the same letters stepped one by
// one end, names exactly the cells that changed, and is taken back letter by
// letter to the start. Input: level lines, then "|", then the move text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules.h"
#include "input_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto [level, text] = fuzz_input::splitAtBar(input);
    const std::vector<std::string> lines = fuzz_input::levelLines(level);
    const core::Board start = core::boardFromLevelLines(lines).board;
    if (core::boardFromLevelLines(core::levelLinesOf(start, true)).board.cells() != start.cells()) std::abort();

    core::Board instant = start;
    const core::TextRun run = core::applyMoveText(instant, text);
    core::Board stepped = start;
    int failing = 0;
    for (int pos = 1; pos <= static_cast<int>(text.size()) && failing == 0;) {
        const core::MoveChar mc = core::moveCharAt(text, pos);
        if (mc.direction != 0 && !core::leavesBoard(stepped, mc.direction) && !core::step(stepped, mc.direction).made())
            failing = pos;
        pos += mc.length;
    }
    if (run.failingPosition != failing) std::abort();
    if (failing != 0) {
        if (!(instant == start)) std::abort();
        return 0;
    }
    if (!(instant == stepped)) std::abort();
    std::size_t listed = 0;
    for (int r = 1; r <= start.rows(); ++r)
        for (int c = 1; c <= start.cols(); ++c)
            if (start(r, c) != instant(r, c) || start.boxNumberAt(r, c) != instant.boxNumberAt(r, c)) {
                if (listed >= run.changed.size() || !(run.changed[listed] == core::Cell{r, c})) std::abort();
                ++listed;
            }
    if (listed != run.changed.size()) std::abort();
    for (auto it = run.letters.rbegin(); it != run.letters.rend(); ++it)
        if (!core::takeBackLetter(instant, *it).made()) std::abort();
    if (!(instant == start)) std::abort();
    return 0;
}
