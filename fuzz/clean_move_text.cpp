// The cleaning of clipboard move text: line breaks, ASCII and full-width
// blanks go, other double-byte characters stay whole, and outside instant
// mode only a text of "LRUDlrud" is accepted.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "playback/playback_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ClipboardMoveText instant = cleanMoveText(text, true);
    const ClipboardMoveText normal = cleanMoveText(text, false);
    if (!instant.accepted || instant.text != normal.text) std::abort();
    if (instant.text.size() > text.size()) std::abort();
    if (normal.accepted && normal.text.find_first_not_of("LRUDlrud") != std::string::npos) std::abort();
    // Cleaning is done once: the cleaned text cleans to itself.
    if (cleanMoveText(instant.text, true).text != instant.text) std::abort();
    return 0;
}
