#pragma once
// Code pages. Every text inside the game is GBK bytes; UTF-8 exists only at the
// edges (Qt, file names, the terminal), and these functions are the crossing.
#include <optional>
#include <string>
#include <string_view>

namespace cp {

// Undecodable bytes become '?', so a broken text never stops a conversion.
// gbkToUtf8 reads GB18030, which reads every GBK text as GBK does (the lone
// byte 0x80, GBK's euro sign, included) and also the four-byte characters
// GBK lacks: a path of the disk shows as it is (see utf8ToGb18030).
std::string gbkToUtf8(std::string_view gbk);
// Characters GBK lacks become '?': the game's own texts stay GBK.
std::string utf8ToGbk(std::string_view utf8);
// Every character, those GBK has written as GBK writes them (the euro sign
// aside) and the rest in GB18030's four bytes: the form of a path of the
// disk and of what the player types or pastes inside the game, which
// gbkToUtf8 gives back whole. Bytes that are no UTF-8 become '?'.
std::string utf8ToGb18030(std::string_view utf8);
// True when the bytes are UTF-8 (the form every name of the disk must have
// to be named inside the game).
bool isUtf8(std::string_view bytes);
// The characters of a game text (GBK, and GB18030's four bytes for what GBK
// lacks: what a player typed or pasted) that GBK cannot write, each once, in
// the order they first come, as game text: for a message that names them
// where the text must go out in GBK alone.
std::string charactersGbkLacks(std::string_view text);
// A game text as GBK writes it (the euro sign as GBK's 0x80), for a peer that
// reads GBK alone; a character GBK lacks becomes '?', so charactersGbkLacks
// is asked first.
std::string gb18030ToGbk(std::string_view text);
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

// Length in bytes of the GB18030 character that starts at pos, as its
// decoder reads it: 2 for a lead byte and a second byte, 4 for the four
// bytes (lead, digit, lead, digit) of a character GBK lacks, which a path
// may hold, else 1.
inline std::size_t gb18030CharLength(std::string_view s, std::size_t pos) {
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    auto lead = [](unsigned c) { return c >= 0x81 && c <= 0xFE; };
    auto digit = [](unsigned c) { return c >= 0x30 && c <= 0x39; };
    if (!lead(at(pos))) return 1;
    const unsigned next = at(pos + 1);
    if ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFE)) return 2;
    return digit(next) && lead(at(pos + 2)) && digit(at(pos + 3)) ? 4 : 1;
}

}  // namespace cp

using cp::gbk;
