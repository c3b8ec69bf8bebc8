// .xls compound files: the cells libfreexl would make for them, counted from
// the bytes before libfreexl is given a file (sheet::xlsDeclaredCells).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/xls_cells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint64_t> cells = sheet::xlsDeclaredCells(bytes);
    // Only a compound file has a workbook stream to count.
    if (cells && !bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) std::abort();
    if (sheet::xlsDeclaredCells(bytes) != cells) std::abort();
    return 0;
}
