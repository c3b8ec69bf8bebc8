#pragma once
// The move alphabet: the four directions and every way the game writes a
// step. History letters "udlr" walk and "UDLR" push; the searches write the
// digits "1" up, "2" down, "3" left, "4" right; a move text (a solution, a
// playback) may use any of the twelve; reverse mode writes "udlr" for its
// walks and "s" "x" "z" "y" for its pulls up, down, left, right.
#include <array>
#include <string>
#include <string_view>

namespace core {

enum Direction : int { kNoDirection = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

struct Move {
    int rowStep, colStep;
    char walk, push, pull, digit;
};

// Index 0 is direction 1 (up), then down, left, right.
inline constexpr std::array<Move, 4> kMoves{{
    {-1, 0, 'u', 'U', 's', '1'},
    {+1, 0, 'd', 'D', 'x', '2'},
    {0, -1, 'l', 'L', 'z', '3'},
    {0, +1, 'r', 'R', 'y', '4'},
}};

constexpr const Move& moveOf(int direction) { return kMoves.at(static_cast<std::size_t>(direction - 1)); }
constexpr int opposite(int direction) {
    constexpr int kOpposite[] = {0, kDown, kUp, kRight, kLeft};
    return direction >= 1 && direction <= 4 ? kOpposite[direction] : 0;
}

// The history letter of a step: "udlr" a walk, "UDLR" a push.
constexpr char historyLetter(int direction, bool push) { return push ? moveOf(direction).push : moveOf(direction).walk; }

// A letter read back: its direction (0 when the letter is none of the kind)
// and whether it moves a box.
struct Letter {
    int direction = 0;
    bool withBox = false;
};

// "udlr" and "UDLR".
constexpr Letter readHistoryLetter(char c) {
    for (int d = 1; d <= 4; ++d) {
        if (c == moveOf(d).walk) return {d, false};
        if (c == moveOf(d).push) return {d, true};
    }
    return {};
}

// "udlr" and "UDLR": the letters of a move history and of a LURD answer.
constexpr bool isHistoryLetter(char c) { return readHistoryLetter(c).direction != 0; }

// Reverse mode: "udlr" walks and "sxzy" pulls, by the player's direction.
constexpr char reverseLetter(int direction, bool pull) { return pull ? moveOf(direction).pull : moveOf(direction).walk; }
constexpr Letter readReverseLetter(char c) {
    for (int d = 1; d <= 4; ++d) {
        if (c == moveOf(d).walk) return {d, false};
        if (c == moveOf(d).pull) return {d, true};
    }
    return {};
}
// The history letter of the forward step that a reverse-mode letter, read
// backwards, is: the walk "u" is the walk "d", the pull "s" the push "D";
// 0 for any other character.
constexpr char forwardLetterOf(char reverse) {
    const Letter l = readReverseLetter(reverse);
    return l.direction == 0 ? 0 : historyLetter(opposite(l.direction), l.withBox);
}

// Direction of a move-text byte: "u" "U" "1", "d" "D" "2", "l" "L" "3",
// "r" "R" "4"; 0 for every other byte.
constexpr int directionOfMoveChar(char c) {
    switch (c) {
    case 'u': case 'U': case '1': return kUp;
    case 'd': case 'D': case '2': return kDown;
    case 'l': case 'L': case '3': return kLeft;
    case 'r': case 'R': case '4': return kRight;
    default: return kNoDirection;
    }
}

// Length in bytes of the GBK character that starts at byte i (1 or 2): a
// lead byte 0x81..0xFE with a byte after it starts a double-byte character.
constexpr int gbkCharLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    return c >= 0x81 && c <= 0xFE && i + 1 < text.size() ? 2 : 1;
}

// The character of a move text at the 1-based byte position `pos`: its
// direction (0 for a double-byte character, so that a trail byte is never
// taken for a letter, or any other byte) and its length in bytes.
struct MoveChar {
    int direction;
    int length;
};
constexpr MoveChar moveCharAt(std::string_view text, int pos) {
    if (pos < 1 || pos > static_cast<int>(text.size())) return {0, 1};
    const auto i = static_cast<std::size_t>(pos - 1);
    const int len = gbkCharLength(text, i);
    return {len == 1 ? directionOfMoveChar(text[i]) : 0, len};
}

// An ASCII letter in lower case; any other byte as it is.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes of the blank at byte i of a text: a space, a tab or the full-width
// space (GBK A1 A1); 0 for any other character.
constexpr std::size_t blankLengthAt(std::string_view t, std::size_t i) {
    if (t[i] == ' ' || t[i] == '\t') return 1;
    const bool wide = i + 1 < t.size() && static_cast<unsigned char>(t[i]) == 0xA1 &&
                      static_cast<unsigned char>(t[i + 1]) == 0xA1;
    return wide ? 2 : 0;
}

// Bytes of the colon at byte i of a text, i the start of a character: ":" or
// the full-width colon a Chinese keyboard types (GBK A3 BA); 0 for any other
// character.
constexpr std::size_t keyColonLengthAt(std::string_view t, std::size_t i) {
    if (t[i] == ':') return 1;
    const bool wide = i + 1 < t.size() && static_cast<unsigned char>(t[i]) == 0xA3 &&
                      static_cast<unsigned char>(t[i + 1]) == 0xBA;
    return wide ? 2 : 0;
}

// A solution copied with its key in front: "Solution: R", in any case, with
// or without blanks, or with a note before the colon as the long solution
// keys of a level file have ("Solution (12/3): R"); the colon ASCII or
// full-width. The text after the key and the blanks that follow it, so that
// the letters of the word itself are never read as moves; a text without
// such a key comes back whole. Leading blanks and line breaks before the key
// go with it, and so does a key repeated right after it.
constexpr std::string_view withoutSolutionKey(std::string_view text) {
    constexpr std::string_view word = "solution";
    for (;;) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (const std::size_t n = blankLengthAt(text, i)) i += n;
            else if (text[i] == '\r' || text[i] == '\n') ++i;
            else break;
        }
        if (text.size() - i < word.size()) return text;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (lowerAscii(text[i + k]) != word[k]) return text;
        i += word.size();
        // Character by character: the full-width colon's bytes may also end
        // one character and start the next.
        std::size_t colon = 0;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n' && (colon = keyColonLengthAt(text, i)) == 0)
            i += static_cast<std::size_t>(gbkCharLength(text, i));
        if (colon == 0) return text;
        i += colon;
        while (i < text.size())
            if (const std::size_t n = blankLengthAt(text, i)) i += n;
            else break;
        text.remove_prefix(i);
    }
}

// A copied answer as a move text: the key lines of a level file ("Title:",
// "Author:", "Author+:", "Time:") dropped wherever they stand, line break and
// all, and a "Solution" key dropped from the start of any line
// (withoutSolutionKey), the answer after it kept; either colon counts. The
// words of the keys hold move letters ("l", "u", "r", "d"). A text without
// such keys comes back byte for byte.
std::string withoutKeyLines(std::string_view text);

}  // namespace core
