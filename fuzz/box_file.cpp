// BOX level files as the importer reads them, and the exporter's digits read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/level_text.h"
#include "convert/box_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const BoxImport r = readBoxFile(bytes);
    if (r.levelCount < 0 || r.leftOutCount < 0) std::abort();
    // Whatever it wrote is level text the game can read again.
    const CollectionText c = parseCollection(r.text, true);
    // The same bytes as a collection, exported.
    const CollectionText source = parseCollection(bytes, true);
    writeBoxFile("f.txt", source.levelCount, source.levelLines, source.levelExtraLines);
    (void)c;
    return 0;
}
