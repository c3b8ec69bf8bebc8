// Icon files (ICO and CUR, with BMP or PNG images inside) as the picture
// reader decodes them: refused, or a picture within the limits.
#include <cstdint>
#include <string>

#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Every input is read as an icon (its first byte chooses ICO or CUR): the
    // directory header comes first.
    if (bytes.empty()) return 0;
    const std::string icon = std::string("\0\0", 2) + ((data[0] & 1) ? '\2' : '\1') + '\0' + bytes.substr(1);
    fuzz_pictures::decodeAndCheck(icon);
    return 0;
}
