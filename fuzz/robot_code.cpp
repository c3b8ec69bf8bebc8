// The robot-code decoder: any text is refused or gives one level of at most
// 101 rows, each a board line no wider than a level may be.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/level_text.h"
#include "convert/robot_code.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string level = decodeQqLevelCode(text);
    if (level.empty()) return 0;
    const auto rows = files::splitLines(level);
    if (rows.empty() || rows.size() > 101) std::abort();
    for (const std::string& row : rows)
        if (!isBoardLine(row) || static_cast<long>(row.size()) > kMaxQqLevelWidth) std::abort();
    if (parseCollection(level, true).levelCount != 1) std::abort();
    return 0;
}
