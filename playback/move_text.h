#pragma once
// How the executors read a move text: GBK character by character, so that
// the trail byte of a Chinese character is never taken for a move letter.
#include <string_view>

#include "platform/codepage.h"

// 1 up, 2 down, 3 left, 4 right for "u" "U" "1", "d" "D" "2", "l" "L" "3",
// "r" "R" "4"; 0 for every other byte.
constexpr int directionOfMoveChar(char c) {
    switch (c) {
    case 'u': case 'U': case '1': return 1;
    case 'd': case 'D': case '2': return 2;
    case 'l': case 'L': case '3': return 3;
    case 'r': case 'R': case '4': return 4;
    default: return 0;
    }
}

// The character of `text` at the 1-based byte position `pos`: its direction
// (0 for a double-byte character or any other byte) and its length in bytes.
struct MoveChar {
    int direction;
    int length;
};
inline MoveChar moveCharAt(std::string_view text, int pos) {
    if (pos < 1 || pos > static_cast<int>(text.size())) return {0, 1};
    const auto i = static_cast<std::size_t>(pos - 1);
    const int len = static_cast<int>(cp::gbkCharLength(text, i));
    return {len == 1 ? directionOfMoveChar(text[i]) : 0, len};
}
