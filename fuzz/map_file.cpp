// MAP single-level files.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/slc_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const MapImport r = readMapFile(bytes);
    // Only rows of whole cells: never more bytes out than cells in, plus line ends.
    if (r.text.size() > 3 * size + 2) std::abort();
    return 0;
}
