// Move texts (LURD) as the executors read them: every position is reached,
// every step moves forward within the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "playback/move_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int pos = 1;
    while (pos <= static_cast<int>(text.size())) {
        const MoveChar c = moveCharAt(text, pos);
        if (c.length < 1 || c.length > 2 || c.direction < 0 || c.direction > 4) std::abort();
        pos += c.length;
    }
    return 0;
}
