#pragma once
// The plain reading of a collection, line by line into strings, as the game
// first read it: the reference the reader that keeps the file's bytes and
// finds its levels 64 bytes at a time is held to.
#include <string>
#include <string_view>
#include <vector>

namespace literal {

struct Level {
    std::vector<std::string> board, extra;
    bool overflow = false;
};

inline bool boardLine(std::string_view line) {
    bool wall = false;
    for (char c : line) {
        if (std::string_view(" -_@$.+*#").find(c) == std::string_view::npos) return false;
        wall |= c == '#';
    }
    return wall;
}

inline std::vector<Level> readCollection(std::string_view bytes, bool keepExtraLines, std::size_t boardWidth,
                                         std::size_t extraWidth) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < bytes.size()) {
        const std::size_t lf = bytes.find('\n', p);
        std::string line(bytes.substr(p, lf == std::string_view::npos ? std::string_view::npos : lf - p));
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        p = lf + 1;
    }
    std::vector<Level> levels;
    bool previousBoard = false;
    for (const std::string& line : lines) {
        const bool board = boardLine(line);
        if (board && !previousBoard) levels.emplace_back();
        if (board) {
            if (levels.back().board.size() < boardWidth)
                levels.back().board.push_back(line);
            else
                levels.back().overflow = true;
        } else if (!levels.empty() && keepExtraLines && levels.back().extra.size() < extraWidth) {
            levels.back().extra.push_back(line);
        }
        previousBoard = board;
    }
    return levels;
}

}  // namespace literal
