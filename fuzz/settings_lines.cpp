// Settings file lines: the split rule and the number reading of any line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : files::splitLines(bytes)) {
        const SettingsLine l = parseSettingsLine(line);
        if (l.kind == SettingsLineKind::Entry) {
            if (l.key.find('=') != std::string::npos || l.value.find('=') != std::string::npos) std::abort();
            settingsNumber(l.value);
            settingsEqualsOne(l.value);
            isStorableSettingsValue(l.value);
        }
    }
    return 0;
}
