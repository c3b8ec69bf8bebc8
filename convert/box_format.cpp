#include "convert/box_format.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "convert/level_source.h"
#include "core/board.h"
#include "play/level_navigation.h"
#include "platform/files.h"

namespace {

constexpr std::array<char, 8> kDigitCells = {'-', '#', '-', '.', '$', '*', '@', '+'};

bool startsWithKey(std::string_view line, std::string_view key) {
    if (line.size() < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        char k = key[i];
        if (k >= 'A' && k <= 'Z') k = static_cast<char>(k - 'A' + 'a');
        if (c != k) return false;
    }
    return true;
}

// The number after the key, fraction dropped, held within a range where the
// width times the height cannot overflow.
std::int64_t sizeAfterKey(std::string_view line, std::size_t keyLength) {
    const double v = std::trunc(leadingNumber(std::string(line.substr(keyLength))));
    if (!(v > -1e9)) return -1;
    if (v > 1e9) return 1000000000;
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::string boxDigitsOf(const std::vector<std::string>& board, std::size_t width) {
    std::string digits;
    for (std::string row : board) {
        row.resize(width, '-');
        const std::size_t first = row.find('#');
        const std::size_t last = row.rfind('#');
        for (std::size_t m = 0; m < width; ++m) {
            switch (row[m]) {
            case '-':
            case ' ':
            case '_':
                digits += (first != std::string::npos && first <= m && m <= last) ? '2' : '0';
                break;
            case '#': digits += '1'; break;
            case '.': digits += '3'; break;
            case '$': digits += '4'; break;
            case '*': digits += '5'; break;
            case '@': digits += '6'; break;
            case '+': digits += '7'; break;
            default: break;
            }
        }
    }
    return digits;
}

BoxExport writeBoxFile(const std::string& collectionFileName, int levelCount, const LineTable& levelLines,
                       const LineTable& levelExtraLines) {
    std::string out = "[Name]\r\nGameName=" + collectionFileName + "\r\n";
    for (int n = 1; n <= levelCount; ++n) {
        const std::vector<std::string> board = boardLinesOf(levelLines.lines(n));
        const std::size_t w = boardWidthOf(board);
        if (w > static_cast<std::size_t>(core::kMaxBoardCols)) return {{}, n};
        const LevelKeys keys = exportKeysOf(levelExtraLines.lines(n));
        out += "[Level " + std::to_string(n) + "]\r\n";
        out += "MapWidth=" + std::to_string(w) + "\r\n";
        out += "MapHeight=" + std::to_string(board.size()) + "\r\n";
        out += "MapData=" + boxDigitsOf(board, w) + "\r\n";
        out += "Title=" + keys.title + "\r\n";
        out += "Author=" + keys.author + "\r\n";
    }
    return {out, 0};
}

BoxImport readBoxFile(std::string_view bytes) {
    BoxImport r;
    // Sizes carry over to a level that lacks its own lines, as they stand.
    std::int64_t w = 0, h = 0;
    int number = 0;           // "MapWidth=" lines seen: the level's number in the file
    int leftOutNumber = 0;    // the last level left out
    bool inLeftOut = false;   // the key lines that follow belong to a level left out
    for (const std::string& line : files::splitLines(std::string(bytes))) {
        if (startsWithKey(line, "MapWidth=")) {
            w = sizeAfterKey(line, 9);
            ++number;
            inLeftOut = false;
        } else if (startsWithKey(line, "MapHeight=")) {
            h = sizeAfterKey(line, 10);
        } else if (startsWithKey(line, "MapData=")) {
            // Blanks after the digits (an editor's, a copy's) are no data.
            const std::string_view mapData = std::string_view(line).substr(0, line.find_last_not_of(" \t") + 1);
            const std::int64_t cells = w * h;
            if (w <= 0 || h <= 0 || static_cast<std::int64_t>(mapData.size()) > cells + 8) {
                r.rejected = true;
                break;
            }
            // A level larger than a board: its rows would be longer lines,
            // or more of them, than a level may have. Its data is this line
            // alone, so the next level starts after it whatever the sizes.
            inLeftOut = w > core::kMaxBoardCols || h > core::kMaxBoardRows;
            if (inLeftOut) {
                if (leftOutNumber != number) ++r.leftOutCount;
                leftOutNumber = number;
                continue;
            }
            const std::string_view data = mapData.substr(8);
            const auto width = static_cast<std::size_t>(w);
            for (std::size_t start = 0; start < data.size(); start += width) {
                for (char c : data.substr(start, width))
                    if (c >= '0' && c <= '7') r.text += kDigitCells[static_cast<std::size_t>(c - '0')];
                r.text += "\r\n";
            }
            r.text += "Level " + std::to_string(number) + "\r\n";
        } else if (inLeftOut) {
            continue;
        } else if (startsWithKey(line, "Title=")) {
            r.text += line.substr(0, 5) + ":" + line.substr(6) + "\r\n";
        } else if (startsWithKey(line, "Author=")) {
            r.text += line.substr(0, 6) + ":" + line.substr(7) + "\r\n";
        }
    }
    r.levelCount = number - r.leftOutCount;
    return r;
}
