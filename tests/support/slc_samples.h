#pragma once
// An SLC collection laid out the way the collection sites publish theirs:
// many levels, UTF-8 names with entities, a description and comments.
#include <string>
#include <vector>

namespace testing_support {

struct SlcSample {
    std::string bytes;
    std::vector<std::vector<std::string>> boards;  // the rows of each level
    std::vector<std::string> titles;               // UTF-8, as decoded
    std::string author;                            // UTF-8, as decoded
};
SlcSample publicStyleSlc(int levels);

}  // namespace testing_support
