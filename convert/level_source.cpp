/*
 * Splits a level's stored lines into what the converters need: its board, the board's width and
 * its key values.
 */
#include "convert/level_source.h"

#include <algorithm>

std::vector<std::string> boardLinesOf(std::span<const std::string> lines) {
    std::vector<std::string> board;
    for (const std::string& line : lines) {
        if (line.empty()) break;
        board.push_back(line);
    }
    return board;
}

std::size_t boardWidthOf(const std::vector<std::string>& board) {
    // Lines of 5, 7 and 6 bytes give 7; an empty board gives 0.
    std::size_t w = 0;
    for (const std::string& line : board) w = std::max(w, line.size());
    return w;
}

LevelKeys exportKeysOf(std::span<const std::string> extraLines) { return readKeyLines(extraLines, false); }
