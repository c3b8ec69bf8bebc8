/*
 * Turns the levels of a collection into rows for the solution records. readImportLevel reduces a
 * level's board lines and the lines after them to one ImportLevel. planCollectionImport skips
 * boards whose key is already known, passes the first solution of the others through
 * importableMoves and builds the rows, without writing to the store. Each level it visits ends as
 * a duplicate, rejected or added. The menu command hands the planned rows to appendSolutionRows in
 * one call, reports the counts and reopens the collection.
 */
#include "records/collection_import.h"

#include <algorithm>
#include <unordered_set>

#include "app/collection.h"
#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "core/board.h"
#include "core/moves.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {

constexpr std::size_t kMaxSolutions = 10;
// Five empty lines in a row are passed over; the sixth ends the reading, whatever follows it.
constexpr int kEmptyLinesThatEndTheWalk = 6;
// Counted with the colon. Keys up to this length must match a known key whole; a longer one needs
// only to begin with "solution".
constexpr std::size_t kLongKey = 14;

bool isLurdLine(std::string_view line) {
    return !line.empty() && std::all_of(line.begin(), line.end(), core::isHistoryLetter);
}

// Works byte by byte, so the second byte of a GBK character can change too. That does no harm
// here, because the result is compared with ASCII keys and not kept.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view withoutLeadingSpaces(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return v;
}

}  // namespace

ImportLevel readImportLevel(std::span<const std::string> boardLines, std::span<const std::string> extraLines) {
    ImportLevel level;
    for (const std::string& line : boardLines) {
        // The board ends at its first empty line, so rows and cols describe only the lines above
        // it. cols is the longest line in bytes.
        if (line.empty()) break;
        level.boardText += line;
        level.boardText += "\r\n";
        ++level.rows;
        level.cols = std::max(level.cols, static_cast<int>(line.size()));
    }

    // A run of LURD lines grows the solution it belongs to; a solution key
    // line opens such a run too, so an answer wrapped over several lines
    // after its key stays one answer.
    bool runOpen = false;
    bool runKept = false;  // the open run's solution is in the list
    int emptyRun = 0;
    auto startSolution = [&](std::string_view text) {
        runOpen = true;
        // Past the limit a run is still opened but not kept. Its later lines are then dropped
        // instead of being joined to the tenth solution.
        runKept = level.solutions.size() < kMaxSolutions;
        if (runKept) level.solutions.emplace_back(text);
    };
    for (std::string_view line : extraLines) {
        if (line.empty()) {
            // An empty line leaves runOpen alone, so "rrU", an empty line and "dL" still make the
            // one solution "rrUdL".
            if (++emptyRun >= kEmptyLinesThatEndTheWalk) break;
            continue;
        }
        emptyRun = 0;
        if (isLurdLine(line)) {
            if (!runOpen) startSolution(line);
            else if (runKept) level.solutions.back() += line;
            continue;
        }
        // Any other line closes the run, even one without a colon, and LURD lines below it start a
        // new solution.
        runOpen = false;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string key = lowerAscii(line.substr(0, colon + 1));
        const std::string_view value = line.substr(colon + 1);
        if (key.size() > kLongKey) {
            // The value is what follows the first colon: "Solution (moves):rrU" has a key of 17
            // characters and gives "rrU".
            if (lowerAscii(line.substr(0, 8)) == "solution") startSolution(value);
        } else if (key == "title:") {
            // A later line with the same key replaces the earlier value. Leading blanks are
            // removed from the title alone; author and adapter keep theirs.
            level.title = withoutLeadingSpaces(value);
        } else if (key == "author:") {
            level.author = value;
        } else if (key == "author+:") {
            level.adapter = value;
        } else if (key == "solution:") {
            startSolution(value);
        }
    }
    // A key line with nothing after it (nor LURD lines below) is no answer.
    std::erase_if(level.solutions, [](const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; });
    return level;
}

std::string importableMoves(std::string_view solution) {
    std::string moves;
    moves.reserve(solution.size());
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const char c = solution[i];
        if (c == ' ' || c == '\t') continue;
        // The full-width blank of GBK.
        if (static_cast<unsigned char>(c) == 0xA1 && i + 1 < solution.size() &&
            static_cast<unsigned char>(solution[i + 1]) == 0xA1) {
            // Steps onto the second byte of the pair; the loop's own increment then passes it.
            ++i;
            continue;
        }
        // One foreign character voids the whole text: "rrU3" gives an empty string, not "rrU".
        if (!core::isHistoryLetter(c)) return {};
        moves += c;
    }
    return moves;
}

ImportPlan planCollectionImport(int levelCount, const LineTable& boards, const LineTable& extras,
                                const std::function<bool(const std::string&)>& keyStored, const std::string& date) {
    ImportPlan plan;
    plan.summary.levels = levelCount;
    std::unordered_set<std::string> keysAdded;
    for (int n = 1; n <= levelCount && n <= boards.rows(); ++n) {
        // The extras table may have fewer rows than the board table; such a level is read without
        // solutions or names.
        const std::span<const std::string> extra = n <= extras.rows() ? extras.lines(n) : std::span<const std::string>();
        const ImportLevel level = readImportLevel(boards.lines(n), extra);
        const std::string key = recordKey(level.boardText);
        // keysAdded catches a board repeated within this collection, which keyStored cannot know
        // about because nothing is written yet.
        if (keysAdded.contains(key) || keyStored(key)) {
            ++plan.summary.duplicates;
            continue;
        }
        // The first solution is the row's; one that is no move text, or a
        // board the loader would refuse as too tall or too wide, does not fit.
        const bool tooLarge = boards.overflowed(n) || level.cols > core::kMaxBoardCols;
        const std::string moves =
            level.solutions.empty() || tooLarge ? std::string() : importableMoves(level.solutions.front());
        if (moves.empty()) {
            ++plan.summary.rejected;
            continue;
        }
        // The move count takes every letter, the push count just those that move a box: "rrUUl"
        // has 5 moves and 2 pushes.
        const int pushes = static_cast<int>(
            std::count_if(moves.begin(), moves.end(), [](char c) { return core::readHistoryLetter(c).withBox; }));
        SolutionRow row = newSolutionRow(key, level.boardText, static_cast<int>(moves.size()), pushes, moves, level.rows,
                                         level.cols, date);
        row[recAuthor] = level.author;
        row[recAdapter] = level.adapter;
        row[recSource] = level.title;
        plan.rows.push_back(std::move(row));
        // Only an added board is remembered. A rejected one is not, so a later copy of it that has
        // a usable solution can still be added.
        keysAdded.insert(key);
        ++plan.summary.added;
    }
    return plan;
}

ImportPlan planCollectionImport(std::string_view collectionBytes,
                                const std::function<bool(const std::string&)>& keyStored, const std::string& date) {
    const CollectionText c = parseCollection(collectionBytes, true);
    return planCollectionImport(c.levelCount, c.levelLines, c.levelExtraLines, keyStored, date);
}

std::string importSummaryText(const ImportSummary& s) {
    return gbk("此关卡集共有") + std::to_string(s.levels) + gbk("个关卡\r\n其中成功导入答案关卡") + std::to_string(s.added) +
           gbk("个\r\n文件中不符合条件导入关卡") + std::to_string(s.rejected) + gbk("个\r\n文件中发现重复关卡") +
           std::to_string(s.duplicates) + gbk("个");
}

void cmdImportCollectionToDb() {
    auto& g = G();
    auto& a = g.app;
    // The closing reopen would pull the board from under a playback.
    if (g.app.playbackActive == 1) {
        ui::messageBox(gbk("正在播放答案，请停止播放后再导入"), gbk("操作冲突"), ui::Icon::Error);
        return;
    }
    if (refusedInReverseMode(RefusedInReverse::CollectionImport)) return;
    if (a.recordsDbOpen != 1) {
        ui::messageBox(gbk("Pellow手数据库没有打开，无法导入答案"), gbk("导入失败"), ui::Icon::Error);
        return;
    }
    // The whole plan is made before the first write, so the lookup sees the store as it was. A row
    // number of 0 means that the key is not stored.
    ImportPlan plan = planCollectionImport(
        a.levelCount, a.levelLines, a.levelExtraLines,
        [](const std::string& key) { return findSolutionRow(key) != 0; }, recordDateText());
    // With no rows to add the write is skipped and the summary is shown all the same.
    if (!plan.rows.empty() && !appendSolutionRows(plan.rows)) {
        ui::messageBox(gbk("写入Pellow手数据库失败，本次没有导入任何答案"), gbk("导入失败"), ui::Icon::Error);
    } else {
        ui::messageBox(importSummaryText(plan.summary), gbk("导入信息"));
    }
    // Runs after a failed write as well as after a successful one.
    if (!a.collectionReopenPath.empty()) openCollection(a.collectionReopenPath);
}
