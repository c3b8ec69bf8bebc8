#include "support/board_setup.h"

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "app/solution_records.h"
#include "display/sprites.h"
#include "platform/files.h"

namespace testing_support {

namespace {
constexpr char kChars[] = " @$.+*#";

std::vector<std::string> splitRows(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = text.find('/', start);
        rows.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return rows;
}

}  // namespace

void setCollection(const std::vector<std::string>& levels, const std::string& fileName) {
    auto& a = G().app;
    a.levelCount = static_cast<int>(levels.size());
    a.levelLines.redim(std::max<long>(1, a.levelCount), kMaxBoardLines);
    a.levelExtraLines.redim(std::max<long>(1, a.levelCount), kMaxExtraLines);
    for (int n = 1; n <= a.levelCount; ++n) {
        const auto rows = splitRows(levels[static_cast<std::size_t>(n - 1)]);
        for (std::size_t r = 0; r < rows.size() && r < kMaxBoardLines; ++r) a.levelLines(n, static_cast<long>(r + 1)) = rows[r];
    }
    a.collectionFileName = fileName;
}

void setBoard(const std::string& text) {
    std::vector<std::string> rows = splitRows(text);
    std::size_t cols = 0;
    for (const auto& r : rows) cols = std::max(cols, r.size());
    auto& g = G();
    auto& a = g.app;
    a.boardRows = static_cast<int>(rows.size());
    a.boardCols = static_cast<int>(cols);
    a.board.redim(a.boardRows, a.boardCols);
    a.boxCount = 0;
    std::vector<std::string> tags;
    for (int r = 1; r <= a.boardRows; ++r) {
        for (int c = 1; c <= a.boardCols; ++c) {
            char ch = c <= static_cast<int>(rows[r - 1].size()) ? rows[r - 1][c - 1] : ' ';
            int code = 0;
            for (int k = 0; k < 7; ++k)
                if (kChars[k] == ch) code = k;
            a.board(r, c) = code;
            if (code == kPlayer || code == kPlayerOnGoal) {
                a.playerRow = r;
                a.playerCol = c;
            }
            if (code == kBox || code == kBoxOnGoal) tags.push_back(cellTag(r, c));
        }
    }
    a.boxCount = static_cast<int>(tags.size());
    g.display.boxTags.redim(std::max<long>(1, a.boxCount + 1), 2);
    for (int n = 1; n <= a.boxCount; ++n) {
        g.display.boxTags(n, 1) = std::to_string(n);
        g.display.boxTags(n, 2) = tags[n - 1];
    }
    auto& p = g.play;
    p.moveHistory.redim(1);
    p.moveCount = p.pushCount = p.committedMoveCount = p.committedPushCount = p.redoLimit = 0;
    p.levelSolved = 0;
    p.playerFacing = 1;
    p.stepIsNew = 1;
}

std::string boardText() {
    const auto& a = G().app;
    std::string out;
    for (int r = 1; r <= a.boardRows; ++r) {
        if (r > 1) out += '/';
        for (int c = 1; c <= a.boardCols; ++c) out += kChars[a.board(r, c)];
    }
    return out;
}

void putLevel(const std::string& rows, int number, int count) {
    setBoard(rows);
    auto& a = G().app;
    a.levelLines.redim(count, kMaxBoardLines);
    a.levelExtraLines.redim(count, kMaxExtraLines);
    for (int n = 1; n <= count; ++n) {
        int i = 1;
        std::size_t start = 0;
        while (start <= rows.size()) {
            std::size_t end = rows.find('/', start);
            if (end == std::string::npos) end = rows.size();
            a.levelLines(n, i++) = rows.substr(start, end - start);
            start = end + 1;
        }
    }
    a.levelCount = count;
    a.currentLevel = number;
    a.collectionPath = files::runDir() + "\\levels.txt";
    lookUpLevelRecord();
}

}  // namespace testing_support
