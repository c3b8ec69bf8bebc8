// The web filter of clipboard texts: any text yields levels that parse, each
// a board the game opens with one player.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/clipboard_levels.h"
#include "app/level_text.h"
#include "core/board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string out = filterClipboardLevelRuns(text, [](int n) { return "Title: " + std::to_string(n); });
    const CollectionText levels = parseCollection(out, true);
    for (int n = 1; n <= levels.levelCount; ++n) {
        const auto rows = levels.levelLines.lines(n);
        int players = 0;
        for (const std::string& row : rows)
            players += static_cast<int>(std::count_if(row.begin(), row.end(), [](char c) { return c == '@' || c == '+'; }));
        if (players != 1 || core::boardFromLevelLines(rows).problem != core::LevelProblem::None) std::abort();
    }
    return 0;
}
