// SLC and XML collections: the reader with its name decoding, and the
// parser's reformatted copy read the same way.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/slc_format.h"
#include "platform/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const SlcImport r = readSlcFile(bytes);
    if (r.levelCount < 0) std::abort();
    if (const auto copy = xml::reformatDocument(bytes, "\r\n")) readSlcFile(*copy);
    return 0;
}
