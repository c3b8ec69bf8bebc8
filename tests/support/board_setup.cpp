/*
 * Fills the live globals from slash-separated text, so a test can start from a given position.
 * Text is split into rows, which become either a board with a fresh move state or the stored lines
 * of a collection, or both. Stored lines and levels count from 1, while the vectors they come from
 * count from 0.
 */
#include "support/board_setup.h"

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "app/solution_records.h"
#include "core/board.h"
#include "platform/files.h"
#include "play/play_state.h"

namespace testing_support {

namespace {

// Keeps empty rows: "a//b" gives three, and empty text gives one. At the last row slash is npos,
// and the huge length is cut to what remains.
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
    // An empty collection still gets room for one level, while levelCount stays 0.
    a.levelLines.redim(std::max<long>(1, a.levelCount), kMaxBoardLines);
    a.levelExtraLines.redim(std::max<long>(1, a.levelCount), kMaxExtraLines);
    for (int n = 1; n <= a.levelCount; ++n) {
        const auto rows = splitRows(levels[static_cast<std::size_t>(n - 1)]);
        for (std::size_t r = 0; r < rows.size() && r < kMaxBoardLines; ++r) a.levelLines(n, static_cast<long>(r + 1)) = rows[r];
    }
    a.collectionFileName = fileName;
}

namespace {

// The level load's builder; a test board need not pass its checks, and may be
// wider than a level may be, as a board the editor grows is.
core::Board testBoardOf(const std::vector<std::string>& rows) {
    core::LevelBoard level = core::boardFromLevelLines(rows);
    // Other problems are ignored and the board is used as built; only a board that is too wide is
    // put together by hand below.
    if (level.problem != core::LevelProblem::TooWide) return std::move(level.board);
    std::size_t height = 0, width = 0;
    // The height ends at the first empty row or at the row limit, and the width is that of the
    // longest row counted.
    while (height < rows.size() && height < static_cast<std::size_t>(core::kMaxBoardRows) && !rows[height].empty())
        width = std::max(width, rows[height++].size());
    core::Board b(static_cast<int>(height), static_cast<int>(width));
    for (std::size_t r = 0; r < height; ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            b.set(static_cast<int>(r) + 1, static_cast<int>(c) + 1, core::cellCodeOf(rows[r][c]));
    b.numberBoxes();
    // Filling the inside needs a player on the board, so a board without one skips it.
    if (b.playerOnBoard()) b.fillInside();
    return b;
}

}  // namespace

void setBoard(const std::string& text) {
    auto& g = G();
    g.app.board = testBoardOf(splitRows(text));
    auto& p = g.play;
    // Moves recorded on an earlier board would not fit this one, so the history starts empty.
    p.history() = core::History();
    G().app.levelSolved = 0;
    p.playerFacing = 1;
    p.stepIsNew = 1;
}

std::string boardText() {
    std::string out;
    for (const std::string& line : core::levelLinesOf(G().app.board, true)) out += (out.empty() ? "" : "/") + line;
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
        // The bound includes rows.size(), so a trailing "/" still stores an empty last line; after
        // the last row start is size + 1, which ends the loop.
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
    // Comes last, once the board, the level's number and the collection's path are all in place
    // for the lookup.
    lookUpLevelRecord();
}

}  // namespace testing_support
