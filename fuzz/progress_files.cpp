// The resume file, the save slot files and the level memory files as read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/progress.h"
#include "app/save_slots.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Resume file: collection path, level number, moves.
    auto lines = files::splitLines(bytes);
    if (lines.size() < 3) lines.resize(3);
    levelNumberOf(lines[1]);
    // Level memory file.
    levelNumberOf(bytes);
    // Slot file.
    const SlotContent slot = splitSlotText(bytes);
    if (slot.moveLine && slot.moveLine->rfind("move=", 0) != 0) std::abort();
    return 0;
}
