/*
 * Searches, replaces and cuts GBK text without ever splitting a two-byte character. matchesAt
 * compares at one position, gbkFind walks the text character by character and calls it, and the
 * cutting functions build on the byte positions gbkFind returns. Positions and lengths are in
 * bytes throughout.
 */
#include "online/text_cut.h"

#include "core/moves.h"
#include "platform/codepage.h"

namespace {

// needle matches text at pos (a character boundary)?
bool matchesAt(const std::string& text, std::size_t pos, const std::string& needle, bool matchCase) {
    // Rules out a needle longer than what is left, so the byte accesses below stay inside the
    // text.
    if (pos + needle.size() > text.size()) return false;
    std::size_t i = 0;
    while (i < needle.size()) {
        // Advances by the needle's characters. Case is ignored only for single-byte ones; the
        // bytes of a two-byte character must be equal, since its second byte may look like a
        // letter.
        const std::size_t len = cp::gbkCharLength(needle, i);
        if (len == 1 && !matchCase) {
            if (core::lowerAscii(text[pos + i]) != core::lowerAscii(needle[i])) return false;
            // A single-byte character of the needle must meet one in the text.
            if (cp::gbkCharLength(text, pos + i) != 1) return false;
        } else {
            if (text.compare(pos + i, len, needle, i, len) != 0) return false;
            if (len == 1 && cp::gbkCharLength(text, pos + i) != 1) return false;
        }
        i += len;
    }
    return true;
}

// Lets a marker be written without a literal quote: "id=#引号" searches for id=".
std::string withQuotes(const std::string& marker) { return gbkReplaceAll(marker, gbk("#引号"), "\""); }

}  // namespace

std::size_t gbkFind(const std::string& text, const std::string& needle, std::size_t from, bool matchCase) {
    // An empty needle is found at from itself, even when that is the end of the text.
    if (needle.empty()) return from <= text.size() ? from : std::string::npos;
    // Starts at 0 even when from is larger, because character boundaries can only be told by
    // walking from the start; from may point into the middle of a character.
    for (std::size_t pos = 0; pos < text.size(); pos += cp::gbkCharLength(text, pos))
        if (pos >= from && matchesAt(text, pos, needle, matchCase)) return pos;
    return std::string::npos;
}

bool gbkContains(const std::string& text, const std::string& needle, bool matchCase) {
    return gbkFind(text, needle, 0, matchCase) != std::string::npos;
}

std::string gbkReplaceAll(const std::string& text, const std::string& from, const std::string& to, bool matchCase) {
    // An empty pattern would match everywhere without moving pos, and the loop would not end.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (matchesAt(text, pos, from, matchCase)) {
            out += to;
            // Continues behind the match and does not look at the output again, so to may contain
            // from. Replacing "aa" by "b" in "aaa" gives "ba".
            pos += from.size();
            continue;
        }
        const std::size_t len = cp::gbkCharLength(text, pos);
        out.append(text, pos, len);
        pos += len;
    }
    return out;
}

std::string textBetween(const std::string& text, const std::string& left, const std::string& right, std::size_t start,
                        bool matchCase) {
    // The placeholders are expanded first, because the size of l must be that of the text really
    // matched.
    const std::string l = withQuotes(left);
    const std::string r = withQuotes(right);
    const std::size_t a = gbkFind(text, l, start, matchCase);
    if (a == std::string::npos) return {};
    // The right marker is sought behind the left one. In "[a][b]" with "[" and "]", start 0 gives
    // from 1 and b 2, so "a"; start 3 gives "b".
    const std::size_t from = a + l.size();
    const std::size_t b = gbkFind(text, r, from, matchCase);
    if (b == std::string::npos) return {};
    return text.substr(from, b - from);
}

std::string textBefore(const std::string& text, const std::string& marker) {
    const std::size_t p = gbkFind(text, marker);
    // A marker at the very start also gives "", so a caller that must tell the two cases apart has
    // to check with gbkContains first.
    return p == std::string::npos ? std::string() : text.substr(0, p);
}

std::string trimSpaces(const std::string& text) {
    // Only the space character is removed; tabs and line ends stay. A plain byte search will do,
    // as 0x20 is no trail byte in GBK.
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const std::size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}
