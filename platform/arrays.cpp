#include "platform/arrays.h"

namespace rt {
void throwIndexError(const char* what, long index, long size) {
    throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " outside 1.." +
                            std::to_string(size));
}
}  // namespace rt
