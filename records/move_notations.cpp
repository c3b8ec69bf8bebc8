#include "records/move_notations.h"

#include "platform/codepage.h"

namespace {

// The symbols of one notation in the order left, up, right, down.
struct Notation {
    const char* left;
    const char* up;
    const char* right;
    const char* down;
};

std::string convert(std::string_view moves, const Notation& n) {
    const std::string* symbols[] = {&gbk(n.left), &gbk(n.up), &gbk(n.right), &gbk(n.down)};
    std::string out;
    for (std::size_t i = 0; i < moves.size();) {
        const std::size_t len = cp::gbkCharLength(moves, i);
        if (len == 1) {
            switch (moves[i]) {
            case 'l': case 'L': out += *symbols[0]; break;
            case 'u': case 'U': out += *symbols[1]; break;
            case 'r': case 'R': out += *symbols[2]; break;
            case 'd': case 'D': out += *symbols[3]; break;
            default: break;
            }
        }
        i += len;
    }
    return out;
}

}  // namespace

std::string arrowText(std::string_view moves) { return convert(moves, {"←", "↑", "→", "↓"}); }
std::string chineseDirectionText(std::string_view moves) { return convert(moves, {"左", "上", "右", "下"}); }
std::string numpadText(std::string_view moves) { return convert(moves, {"4", "8", "6", "2"}); }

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

std::string rowsOf(int rows, int cols, const std::function<int(int, int)>& cell, const char (&chars)[8]) {
    std::string out;
    out.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols + 2));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            const int code = cell(r, c);
            out += code >= 0 && code <= 6 ? chars[code] : chars[0];
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string boardRowsText(int rows, int cols, const std::function<int(int, int)>& cell) {
    return rowsOf(rows, cols, cell, "-@$.+*#");
}

std::string mf8BoardText(int rows, int cols, const std::function<int(int, int)>& cell) {
    return "[soko=" + std::to_string(cols) + "," + std::to_string(rows) + "]\r\n" + rowsOf(rows, cols, cell, "_a$.x*H") +
           "[/soko]\r\n";
}
