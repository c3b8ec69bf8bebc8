// The web filter of clipboard texts: any text yields level runs that parse.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/clipboard_levels.h"
#include "app/level_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string out = filterClipboardLevelRuns(text, [](int n) { return "Title: " + std::to_string(n); });
    parseCollection(out, true);
    return 0;
}
