// Pictures whose header declares more than a megapixel (the inputs the
// `pictures` target skips for speed), decoded whole: refused beyond the edge
// and pixel limits, else decoded within them whatever the file holds after
// its header.
#include <cstdint>
#include <string>

#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const pic::PictureSize declared = pic::declaredSize(bytes);
    if (static_cast<long long>(declared.width) * declared.height <= 1024 * 1024) return 0;
    fuzz_pictures::decodeAndCheck(bytes);
    return 0;
}
