#pragma once
// Code pages. Every text inside the game is GBK bytes; UTF-8 exists only at the
// edges (Qt, file names, the terminal), and these functions are the crossing.
#include <optional>
#include <string>
#include <string_view>

namespace cp {

// Undecodable bytes become '?', so a broken text never stops a conversion.
std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);
std::string big5ToGbk(std::string_view big5);
std::string utf8ToBig5(std::string_view utf8);

// Text from outside read strictly: nothing when a byte sequence is not valid
// in its code page (the conversions above write '?' and go on). Characters
// that GBK lacks still become '?'. gbkChecked keeps the bytes as they are;
// a four-byte character of GB18030 becomes '?'.
std::optional<std::string> gbkChecked(std::string_view gbk);
std::optional<std::string> utf8ToGbkChecked(std::string_view utf8);
std::optional<std::string> big5ToGbkChecked(std::string_view big5);

// A GBK text written in the UTF-8 source: gbk("推箱子"). Converted once and kept.
const std::string& gbk(std::string_view utf8Literal);

// Length in bytes of the GBK character that starts at pos (1 or 2).
inline std::size_t gbkCharLength(std::string_view s, std::size_t pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    return (c >= 0x81 && c <= 0xFE && pos + 1 < s.size()) ? 2 : 1;
}

}  // namespace cp

using cp::gbk;
