#include "core/moves.h"

namespace core {

namespace {

// A line that opens with a key of a level file other than the solution's,
// in any case, blanks allowed before the key and before its colon.
bool isLevelKeyLine(std::string_view line) {
    std::string key;  // lower-cased
    bool blankAfterKey = false;
    for (std::size_t i = 0; i < line.size();) {
        if (keyColonLengthAt(line, i) != 0)
            return key == "title" || key == "author" || key == "author+" || key == "time";
        if (const std::size_t n = blankLengthAt(line, i)) {
            blankAfterKey = !key.empty();
            i += n;
            continue;
        }
        // A second word, a double-byte character or a word longer than every
        // key: no key.
        if (blankAfterKey || gbkCharLength(line, i) != 1 || key.size() == 7) return false;
        key += lowerAscii(line[i]);
        ++i;
    }
    return false;
}

}  // namespace

std::string withoutKeyLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        const std::string_view line = text.substr(start, end - start);
        if (!isLevelKeyLine(line)) out += withoutSolutionKey(line);
        start = end;
    }
    return out;
}

}  // namespace core
