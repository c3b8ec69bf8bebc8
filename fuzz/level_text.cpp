// Level text and collections: any bytes parse to a consistent set of levels.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/level_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CollectionText c = parseCollection(bytes, true);
    if (c.levelCount != countLevels(bytes)) std::abort();
    if (c.levelLines.rows() != c.levelCount || c.levelExtraLines.rows() != c.levelCount) std::abort();
    for (long n = 1; n <= c.levelCount; ++n) {
        for (const std::string& line : c.levelLines.lines(n))
            if (!isLevelLine(line)) std::abort();
        const LevelKeys keys = readKeyLines(c.levelExtraLines.lines(n));
        if (keys.solutionCount < 0) std::abort();
    }
    return 0;
}
