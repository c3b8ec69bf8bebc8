/*
 * Turns boards into the robot's level codes and back, and builds the command, export and
 * big-character texts. Encoding goes from a board to cell characters, then to letters drawn from
 * seven alphabets in rotation, with an X marking the row width. Decoding takes the width from that
 * X, maps the letters back through the same rotation and cuts the cells into rows, so both
 * directions depend on the same tables.
 */
#include "convert/robot_code.h"

#include <array>

#include "platform/codepage.h"
#include "platform/digest.h"

namespace {

// Cell characters by their index in the code (1..7).
constexpr std::string_view kIndexChars = "@$.+*#-";

// QqCodeAlphabets: the letter of cell index i (1..7) in alphabet a is
// kAlphabets[a - 1][i - 1]. Shared with the robot game; never change it.
constexpr std::array<std::string_view, 7> kAlphabets{
    "QwErTyU", "aSdFgHj", "KlZcVbN", "mPoIuYt", "ReWqAzS", "hDcFvGb", "nJmKlOp",
};

// The digest positions (1-based) of the check characters, in their order.
constexpr std::array<std::size_t, 5> kCheckPositions{7, 19, 2, 28, 13};

constexpr std::string_view kCodeHead = "sokoban=";

// The alphabet of the k-th letter (1-based).
std::string_view alphabetOf(std::size_t k) { return kAlphabets[k % 7]; }

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// The grade is the smallest g for which (g + 7) squared holds the area: a board of 10 by 10 has
// 100 cells, more than 81 but not more than 100, so its grade is 3.
int qqGradeOf(long rows, long cols) {
    const long long area = static_cast<long long>(rows) * cols;
    if (area <= 36) return 0;
    for (int g = 1; g <= 15; ++g)
        if (area <= static_cast<long long>(g + 7) * (g + 7)) return g;
    return 0;
}

// The rows are joined without a break, so the width has to travel separately, as the X of the
// code.
std::string qqCellString(const core::Board& board) { return core::levelTextOf(board, core::FloorChar::Dash, ""); }

// Three walls with width 3 take the sixth letter of the second, third and fourth alphabets, H, b
// and Y, and give sokoban=HbXY.
std::string qqLevelCodeOf(std::string_view cells, long width) {
    std::string letters;
    letters.reserve(cells.size());
    for (std::size_t k = 1; k <= cells.size(); ++k) {
        const std::size_t index = kIndexChars.find(cells[k - 1]);
        // A character that is no cell character is written as floor, the seventh letter.
        letters += alphabetOf(k)[index == std::string_view::npos ? 6 : index];
    }
    // The cap keeps substr in range when there are fewer letters than the width asks for.
    const std::size_t before = width > 1 ? std::min(letters.size(), static_cast<std::size_t>(width - 1)) : 0;
    return std::string(kCodeHead) + letters.substr(0, before) + "X" + letters.substr(before);
}

std::string decodeQqLevelCode(std::string_view text) {
    text = trimmed(text);
    if (!text.starts_with(kCodeHead)) return {};
    // Every "sokoban=" becomes a blank, and blanks and the width marks go.
    std::string letters;
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, kCodeHead.size(), kCodeHead) == 0) {
            i += kCodeHead.size();
            continue;
        }
        const char ch = text[i++];
        if (ch == ' ') continue;
        if (ch == 'X') {
            // The X stands just before the width-th letter, so the width is one more than the
            // letters read so far; a later X is dropped. No alphabet contains an X, so it cannot
            // be mistaken for a cell.
            if (width == 0) width = letters.size() + 1;
            continue;
        }
        letters += ch;
    }
    // The missing X is tested first, since a remainder by zero is undefined.
    if (width == 0 || letters.size() % width != 0) return {};
    const std::size_t rows = letters.size() / width;
    // A head with only an X after it passes the remainder test with no letters, hence the test for
    // zero rows.
    if (rows == 0 || rows > static_cast<std::size_t>(core::kMaxBoardRows) || width > static_cast<std::size_t>(kMaxQqLevelWidth))
        return {};

    // A letter outside its alphabet repeats the cell before it.
    std::string cells;
    cells.reserve(letters.size());
    // Stays 0 until a letter is recognised; unknown letters before that add no cell, so cells can
    // end up shorter than letters.
    std::size_t index = 0;
    for (std::size_t k = 1; k <= letters.size(); ++k) {
        const std::size_t j = alphabetOf(k).find(letters[k - 1]);
        if (j != std::string_view::npos) index = j + 1;
        if (index != 0) cells += kIndexChars[index - 1];
    }
    std::string level;
    level.reserve(cells.size() + 2 * rows);
    for (std::size_t r = 0; r < rows; ++r) {
        // Capped because substr throws when it starts past the end of a shortened cells; the empty
        // row is then refused for want of a wall.
        const std::size_t from = std::min(cells.size(), r * width);
        const std::string_view row = std::string_view(cells).substr(from, width);
        if (row.find('#') == std::string_view::npos) return {};
        level.append(row);
        level += "\r\n";
    }
    return level;
}

std::string computeQqCheckCode(std::string_view code) {
    const std::string digest = digest::md5Hex(code);
    std::string check;
    for (std::size_t position : kCheckPositions) check += digest[position - 1];
    return check;
}

std::string qqCommandText(QqVariant variant, int grade, const std::string& code) {
    switch (variant) {
    case QqVariant::Bounty: return gbk("#赏金[") + code + "]";
    case QqVariant::Share: return gbk("#分享[") + code + "]";
    case QqVariant::Garrison: return gbk("#换防[") + code + "]";
    case QqVariant::Upgrade:
        return gbk("#管理升级关卡[1,") + std::to_string(grade) + "," + code + "," + computeQqCheckCode(code) + "]";
    case QqVariant::Boss:
        return gbk("#管理BOSS关卡[2,") + std::to_string(grade) + "," + code + "," + computeQqCheckCode(code) + "]";
    }
    return {};
}

std::string qqExportText(const LineTable& levelLines, int levelCount) {
    std::string out;
    for (int n = 1; n <= levelCount; ++n) {
        out += "Level\r\n";
        for (const std::string& line : levelLines.lines(n)) {
            // A level's board lines end at its first empty line.
            if (line.empty()) break;
            out += line + "\r\n";
        }
    }
    return out;
}

std::string bigCharacterText(const core::Board& board) {
    // Full-width symbols by CellCode: floor, player, box, goal, player on
    // goal, box on goal, wall.
    static const std::array<std::string, 7> symbols{gbk("　"), gbk("☆"), gbk("□"), gbk("⊙"),
                                                    gbk("★"), gbk("█"), gbk("※")};
    std::string out;
    out.reserve(static_cast<std::size_t>(board.rows()) * static_cast<std::size_t>(2 * board.cols() + 2));
    for (int r = 1; r <= board.rows(); ++r) {
        for (int c = 1; c <= board.cols(); ++c) {
            const int code = board(r, c);
            // A code outside the table is drawn as floor instead of indexing past the array.
            out += symbols[code >= core::kFloor && code <= core::kWall ? static_cast<std::size_t>(code) : 0];
        }
        out += "\r\n";
    }
    return out;
}
