#pragma once
// How the targets that take a level and more cut their input.
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_input {

// The level part of an input, split at LF into lines (a last line without a
// break counts, and so does an empty one).
inline std::vector<std::string> levelLines(std::string_view level) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= level.size();) {
        const std::size_t nl = level.find('\n', start);
        lines.emplace_back(level.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

// An input of a level, "|" and a text: the two parts (no text without a "|").
struct LevelAndText {
    std::string_view level, text;
};
inline LevelAndText splitAtBar(std::string_view input) {
    const std::size_t bar = input.find('|');
    return {input.substr(0, bar), bar == std::string_view::npos ? std::string_view() : input.substr(bar + 1)};
}

}  // namespace fuzz_input
