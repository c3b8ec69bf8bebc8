#include "app/clipboard_levels.h"

#include <algorithm>
#include <span>
#include <vector>

#include "app/collection.h"
#include "app/level_text.h"
#include "core/board.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/menu_commands.h"
#include "platform/ui.h"

namespace {

// The most lines a written level has: no level of the game is taller, and a
// run of more that is not cut into levels would be a board cut in two.
constexpr std::size_t kLevelLines = 100;
// The most rows a run takes. A page of many levels, one paragraph a row and
// apart by margins alone, is one run; a run of more is dropped whole, which
// bounds what it holds and the search for its levels.
constexpr std::size_t kRunLines = 5000;

void showNoClipboardText() {
    ui::messageBox(gbk("剪辑板中未发现数据文本，请再复制一遍！"), gbk("打开失败"), ui::Icon::Information);
}

// The bytes of the line other than half- and full-width spaces (and tabs,
// when asked).
std::size_t bytesBesidesBlanks(const std::string_view line, bool tabsToo) {
    static const std::string& wideSpace = gbk("　");
    std::size_t others = 0;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = cp::gbkCharLength(line, i);
        const bool blank = line[i] == ' ' || (tabsToo && line[i] == '\t') || line.compare(i, n, wideSpace) == 0;
        if (!blank) others += n;
        i += n;
    }
    return others;
}

// Holds "#" and at least two bytes besides half- and full-width spaces.
bool isCandidateLine(const std::string& line) {
    return line.find('#') != std::string::npos && bytesBesidesBlanks(line, false) >= 2;
}

// An empty line, or one of blanks alone: what a page gives between its
// paragraphs.
bool isEmptyLine(std::string_view line) { return bytesBesidesBlanks(line, true) == 0; }

// The clipboard's text into `text`; false, after the message, when it holds
// none.
bool haveClipboardText(std::string& text) {
    if (!clip::hasText()) {
        showNoClipboardText();
        return false;
    }
    text = clipboardLevelText();
    return true;
}

// The line with each tab and each full-width space (GBK A1 A1) a blank.
std::string spacesAsBlanks(std::string_view line) {
    static const std::string& wideSpace = gbk("　");
    std::string s;
    s.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = cp::gbkCharLength(line, i);
        if (line[i] == '\t' || line.compare(i, n, wideSpace) == 0) s += ' ';
        else s.append(line, i, n);
        i += n;
    }
    return s;
}

bool readsAsBoardLine(std::string_view line) { return isBoardLine(spacesAsBlanks(line)); }

// A run of level lines, with the catcher's key lines that belong to it.
struct Run {
    std::vector<std::string> lines;  // the first kRunLines rows
    std::size_t rows = 0;            // rows joined, more than kRunLines when it had more
    bool endedByLine = false;        // a line ended it, not the end of the text
    std::vector<std::string> keysBefore, keysAfter;  // as they stood in the text

    bool overlong() const { return rows > kRunLines; }
    void add(const std::string& row) {
        if (++rows <= kRunLines) lines.push_back(row);
    }
    void dropLastRow() {
        if (rows-- <= kRunLines) lines.pop_back();
    }
};

// How far the room of a player reaches: the cells a flood from the player
// takes over every cell but a wall ("#"), a cell past the end of a row being
// floor. A piece of the rows closes the room when it holds those cells
// inside its rim, as the level load's own flood finds.
struct Room {
    bool fits = false;        // it keeps within the rows allowed and within a level's size
    int top = 0, bottom = 0;  // its outermost rows
};

bool isPlayerChar(char c) { return c == '@' || c == '+'; }
bool isBoxChar(char c) { return c == '$' || c == '*'; }

// Level lines as the cells of a flood: row r, column c.
bool isWallAt(const std::vector<std::string>& rows, int r, int c) {
    const std::string& row = rows[static_cast<std::size_t>(r)];
    return static_cast<std::size_t>(c) < row.size() && row[static_cast<std::size_t>(c)] == '#';
}

// The room of the player at (row, col), which fits only within rows
// first..last, clear of the first column, and within a board of kLevelLines
// rows and kMaxBoardCols columns with its rim. The flood stops once it does
// not fit, so it takes at most the cells of such a board. `seen` and `mark`
// (a number of its own for every flood) spare clearing the marks.
Room roomOf(const std::vector<std::string>& rows, int row, int col, int first, int last, std::vector<int>& seen, int mark) {
    constexpr int span = static_cast<int>(kLevelLines) - 3;  // bottom - top at most: the rim rows besides
    constexpr int width = core::kMaxBoardCols - 1;            // columns 1 to width - 1, the rim at width at most
    seen.resize((2 * span + 1) * width);
    Room room{true, row, row};
    std::vector<std::pair<int, int>> queue;
    // Only cells of rows first..last (never the run's first or last row) are
    // queued, so the neighbours looked at are rows of the run.
    auto reach = [&](int r, int c) {
        if (isWallAt(rows, r, c)) return;
        room.top = std::min(room.top, r);
        room.bottom = std::max(room.bottom, r);
        if (c == 0 || c >= width || r < first || r > last || room.bottom - room.top > span) {
            room.fits = false;
            return;
        }
        int& cell = seen[(r - row + span) * width + c];
        if (cell == mark) return;
        cell = mark;
        queue.emplace_back(r, c);
    };
    reach(row, col);
    for (std::size_t head = 0; room.fits && head < queue.size(); ++head) {
        const auto [r, c] = queue[head];
        reach(r - 1, c);
        reach(r + 1, c);
        reach(r, c - 1);
        reach(r, c + 1);
    }
    return room;
}

// Where the levels of a run start when it holds more than one player and
// can be cut into consecutive pieces that are each a board the game opens
// (closed, with a box) with one player, of at most kLevelLines lines; each
// cut as early as the pieces after it allow. Empty when it cannot be cut so.
//
// Piece k holds player k: it starts after the row of player k - 1 and above
// the top of player k's room, and ends under the bottom of that room, at the
// latest on the row of player k + 1. (It is then wide enough for the room:
// the wall right of the room stands in a row of the room.) The search goes
// from the last row up and keeps, for every row where a piece could start,
// the end of that piece: each row is looked at once with at most
// kLevelLines ends, and each room flooded once.
std::vector<std::size_t> levelStarts(const std::vector<std::string>& rows) {
    const int n = static_cast<int>(rows.size());
    std::vector<int> players;              // the row of each player, in reading order
    std::vector<int> boxRowsAbove(n + 1);  // rows with a box above row r
    for (int r = 0; r < n; ++r) {
        const std::string& row = rows[r];
        const auto inRow = std::count_if(row.begin(), row.end(), isPlayerChar);
        if (inRow > 1) return {};  // no cut parts two players in one row
        if (inRow == 1) players.push_back(r);
        boxRowsAbove[r + 1] = boxRowsAbove[r] + (std::any_of(row.begin(), row.end(), isBoxChar) ? 1 : 0);
    }
    const int count = static_cast<int>(players.size());
    if (count < 2) return {};
    std::vector<Room> rooms;
    std::vector<int> seen;
    for (int k = 0; k < count; ++k) {
        const std::string& row = rows[players[k]];
        const int col = static_cast<int>(std::find_if(row.begin(), row.end(), isPlayerChar) - row.begin());
        // Clear of the rows that are the rims of the pieces beside.
        const int first = k == 0 ? 1 : players[k - 1] + 2;
        const int last = k + 1 == count ? n - 2 : players[k + 1] - 2;
        rooms.push_back(roomOf(rows, players[k], col, first, last, seen, k + 1));
        if (!rooms.back().fits) return {};
    }
    // end[s]: where the piece that starts at row s ends, when the rows from
    // s on can be cut; 0 when they cannot. end[n] marks the end of the run.
    std::vector<int> end(n + 1);
    end[n] = n;
    for (int s = n - 1, k = count - 1; s >= 0; --s) {
        while (k > 0 && players[k - 1] >= s) --k;
        const Room& room = rooms[k];
        if (s > players[k] || s >= room.top) continue;
        const bool lastPiece = k + 1 == count;
        const int lowest = lastPiece ? n : room.bottom + 2;
        const int highest = std::min(lastPiece ? n : players[k + 1], s + static_cast<int>(kLevelLines));
        std::size_t cols = 0;
        for (int r = s; r < lowest - 1; ++r) cols = std::max(cols, rows[r].size());
        for (int e = lowest; e <= highest; ++e) {
            cols = std::max(cols, rows[e - 1].size());
            if (cols > static_cast<std::size_t>(core::kMaxBoardCols)) break;
            if (boxRowsAbove[e] > boxRowsAbove[s] && end[e] != 0) {
                end[s] = e;
                break;
            }
        }
    }
    if (end[0] == 0) return {};
    std::vector<std::size_t> starts;
    for (int s = 0; s < n; s = end[s]) {
        // Each piece is what the level load reads as a level.
        const std::span<const std::string> piece(rows.data() + s, static_cast<std::size_t>(end[s] - s));
        if (core::boardFromLevelLines(piece).problem != core::LevelProblem::None) return {};
        starts.push_back(static_cast<std::size_t>(s));
    }
    return starts;
}

}  // namespace

void showFileWriteFailure(const std::string& path) {
    ui::messageBox(gbk("无法写入文件：") + files::displayPath(path) + gbk("\r\n请检查磁盘空间和写入权限。"), gbk("写入失败"),
                   ui::Icon::Error);
}

std::string clipboardCollectionPath() { return files::runDir() + "\\" + gbk("剪辑板.xsb"); }

// A no-break space is a blank in a line that reads as a board line, and in a
// line of nothing else (a page's empty paragraph), which must stay an empty
// line to the filters rather than become a word.
std::string clipboardLevelText() {
    return levelLineSpacesAsBlanks(clip::text([](std::string_view line) { return readsAsBoardLine(line) || isEmptyLine(line); }));
}

std::string levelLineSpacesAsBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
        const std::string_view line(text.data() + start, stop - start);
        const std::string blanks = spacesAsBlanks(line);
        if (isBoardLine(blanks)) out += blanks;
        else out += line;
        out.append(text, stop, end + 1 - stop);  // the line break, if any
        start = end + 1;
    }
    return out;
}

std::string filterClipboardLevelRuns(const std::string& text, const std::function<std::string(int)>& trailer,
                                     RunRules rules) {
    const bool catcher = rules == RunRules::Catcher;
    std::vector<Run> runs;
    // keyGroups[i]: the catcher's key lines between run i - 1 and run i; the
    // last group follows the last run.
    std::vector<std::vector<std::string>> keyGroups(1);
    // The last run takes level lines while open. A line with words but no
    // "#" (a heading) shuts it; so does an empty line after rows that stood
    // one under the other. A page with one paragraph per row puts an empty
    // line before every row: a run whose second row came after one is such a
    // copy, and only two empty lines in a row or a heading shut it, while its
    // rows keep coming one empty line apart: a row right under the one before
    // leaves the rows before that one as a run of their own and starts a run
    // of the two, which an empty line shuts again. The next level line after
    // a shut run starts a run of its own, and a line that ends a run still
    // ends the shut one; the catcher counts a run shut at the end of the text
    // as open there.
    enum class Last { None, Open, Shut } last = Last::None;
    bool spaced = false;  // the open run's rows came each after an empty line
    int emptyLines = 0;   // since the open run's last row
    std::size_t lastRow = 0;  // where the open run's last row stands in the text
    auto endRun = [&] {
        if (last != Last::None) runs.back().endedByLine = true;
        last = Last::None;
    };
    auto startRun = [&] {
        endRun();
        runs.emplace_back();
        keyGroups.emplace_back();
        last = Last::Open;
        spaced = false;
    };
    const std::vector<std::string> lines = files::splitLines(text);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (catcher && isKeyLine(line)) {
            endRun();
            keyGroups.back().push_back(line);
            continue;
        }
        if (isEmptyLine(line)) {
            ++emptyLines;
            if (last == Last::Open && (emptyLines >= 2 || (!spaced && runs.back().rows >= 2))) last = Last::Shut;
            continue;
        }
        if (line.find('#') == std::string::npos) {
            if (last == Last::Open) last = Last::Shut;
            continue;
        }
        // A lone "#", blanks around it or not, neither joins nor ends a run.
        if (!isCandidateLine(line)) continue;
        if (!isLevelLine(line)) {
            endRun();
            continue;
        }
        if (last != Last::Open) {
            startRun();
        } else if (runs.back().rows == 1 && emptyLines == 1) {
            spaced = true;
        } else if (spaced && lastRow + 1 == at) {
            // A row right under the one before: the copy is spaced no more.
            // The rows before the previous one stand alone; that one starts
            // a run with this one, its rows one under the other.
            runs.back().dropLastRow();
            startRun();
            runs.back().add(lines[lastRow]);
        }
        emptyLines = 0;
        lastRow = at;
        // The buffer never grows past its size: a run that would is no level
        // this game can hold, and is dropped when it ends.
        runs.back().add(line);
    }
    if (catcher && !runs.empty()) {
        const bool keysBefore = !keyGroups.front().empty() && keyGroups.back().empty();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (keysBefore) {
                runs[i].keysBefore = keyGroups[i];
                continue;
            }
            // A heading before the first level can belong to nothing else.
            if (i == 0) runs[i].keysBefore = keyGroups[0];
            runs[i].keysAfter = keyGroups[i + 1];
        }
    }

    std::string out;
    int written = 0;
    auto write = [&](std::span<const std::string> level, const std::vector<std::string>& keysBefore,
                     const std::vector<std::string>& keysAfter) {
        for (const std::string& l : level) out += l + "\r\n";
        out += trailer(++written) + "\r\n";
        for (const std::string& k : keysBefore) out += k + "\r\n";
        for (const std::string& k : keysAfter) out += k + "\r\n";
    };
    const std::vector<std::string> none;
    for (const Run& run : runs) {
        if (run.overlong()) continue;
        // A run of several levels: each is written, its key lines with the
        // first level or the last as they stood before or after the run.
        const std::vector<std::size_t> starts = levelStarts(run.lines);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : run.lines.size();
            write(std::span(run.lines).subspan(starts[i], end - starts[i]), i == 0 ? run.keysBefore : none,
                  i + 1 == starts.size() ? run.keysAfter : none);
        }
        if (!starts.empty() || run.lines.size() > kLevelLines || run.lines.size() < 4) continue;
        // A copy may stop inside a level: at the end of the text only a
        // level the game could open counts.
        if (catcher && !run.endedByLine && core::boardFromLevelLines(run.lines).problem != core::LevelProblem::None)
            continue;
        write(run.lines, run.keysBefore, run.keysAfter);
    }
    return out;
}

// Rewrites the clipboard collection with the bytes and opens it. A file left
// from before is not opened in place of text that could not be written, and
// a text without a level leaves both the file and the open collection.
void openAsClipboardCollection(const std::string& bytes) {
    if (countLevels(bytes) == 0) {
        ui::messageBox(gbk("剪辑板中没有发现关卡，原来的关卡集没有改变"), gbk("打开失败"), ui::Icon::Information);
        return;
    }
    const std::string path = clipboardCollectionPath();
    if (!files::writeBytesAtomic(path, bytes)) {
        showFileWriteFailure(path);
        return;
    }
    openCollection(path);
}

void cmdOpenClipboardLevel() {
    std::string text;
    if (haveClipboardText(text)) openAsClipboardCollection(text);
}

void cmdOpenFilteredClipboardLevels() {
    std::string text;
    if (haveClipboardText(text))
        openAsClipboardCollection(filterClipboardLevelRuns(text, [](int) { return gbk("剪辑板还原"); }));
}

void cmdSaveFilteredClipboardLevels() {
    std::string text;
    if (!haveClipboardText(text)) return;
    const std::string path = ui::saveFileDialog(gbk("转换剪辑板中含关卡数据为关卡集"), "*.txt|*.txt", "", "txt");
    if (path.empty()) return;
    const std::string levels = filterClipboardLevelRuns(
        text, [](int n) { return gbk("由Tovik推箱子还原 第 ") + std::to_string(n) + gbk(" 关"); });
    if (!files::writeBytesAtomic(path, levels)) {
        showFileWriteFailure(path);
        return;
    }
    ui::messageBox(gbk("过滤并初始化关卡完成!"), gbk("保存完毕"), ui::Icon::Information);
}

void bindClipboardCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
        {"打开剪辑板关卡_Ctrl+V键_不包含过滤纠错", cmdOpenClipboardLevel},
        {"过滤并打开含关卡复制数据_网页复制增强", cmdOpenFilteredClipboardLevels},
        {"过滤并保存含关卡复制数据_网页复制增强", cmdSaveFilteredClipboardLevels},
    });
}
