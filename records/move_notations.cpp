/*
 * Writes move texts as arrows, direction words, keypad digits or run lengths, and boards as rows
 * of characters. The first three share convert, which steps through GBK characters and looks up a
 * symbol by direction. runLengthText compares plain bytes and keeps the letters. mf8BoardText puts
 * a size line and an end tag around the rows from rowsOf.
 */
#include "records/move_notations.h"

#include "core/moves.h"
#include "platform/codepage.h"

namespace {

// The symbols of one notation by direction: up, down, left, right.
struct Notation {
    const char* up;
    const char* down;
    const char* left;
    const char* right;
};

std::string convert(std::string_view moves, const Notation& n) {
    // The order must follow the direction numbers 1 to 4, since symbols[d - 1] picks the entry.
    const std::string* symbols[] = {&gbk(n.up), &gbk(n.down), &gbk(n.left), &gbk(n.right)};
    std::string out;
    for (std::size_t i = 0; i < moves.size();) {
        // A two-byte character is passed as a whole, because its second byte can equal a move
        // letter such as "u".
        const int len = core::gbkCharLength(moves, i);
        // Walk and push letters alike; digits and every other character give nothing.
        const int d = len == 1 ? core::readHistoryLetter(moves[i]).direction : core::kNoDirection;
        if (d != core::kNoDirection) out += *symbols[d - 1];
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

std::string arrowText(std::string_view moves) { return convert(moves, {"↑", "↓", "←", "→"}); }
std::string chineseDirectionText(std::string_view moves) { return convert(moves, {"上", "下", "左", "右"}); }
std::string numpadText(std::string_view moves) { return convert(moves, {"8", "2", "4", "6"}); }

std::string runLengthText(std::string_view history) {
    std::string out;
    for (std::size_t i = 0; i < history.size();) {
        std::size_t j = i + 1;
        while (j < history.size() && history[j] == history[i]) ++j;
        if (j - i > 1) out += std::to_string(j - i);
        out += history[i];
        i = j;
    }
    return out;
}

namespace {

// Seven characters and the closing NUL fill the array; a cell's value is its index, so it must lie
// in 0 to 6.
std::string rowsOf(const core::Board& board, const char (&chars)[8]) {
    std::string out;
    out.reserve(static_cast<std::size_t>(board.rows()) * static_cast<std::size_t>(board.cols() + 2));
    for (int r = 1; r <= board.rows(); ++r) {
        for (int c = 1; c <= board.cols(); ++c) out += chars[board(r, c)];
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string boardRowsText(const core::Board& board) { return core::levelTextOf(board, core::FloorChar::Dash, "\r\n"); }

std::string mf8BoardText(const core::Board& board) {
    return "[soko=" + std::to_string(board.cols()) + "," + std::to_string(board.rows()) + "]\r\n" +
           rowsOf(board, "_a$.x*H") + "[/soko]\r\n";
}
