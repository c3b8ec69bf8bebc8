#include "app/clipboard_levels.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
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

// The most lines a written level has: no level of the game is taller.
constexpr int kLevelLines = 100;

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

// A level line of a lone "#" and blanks: the top or bottom row of a level
// whose room ends in a single cell (a diamond's tips), or no level row at all.
bool isLoneWallLine(const std::string& line) {
    return line.find('#') != std::string::npos && !isCandidateLine(line) && isLevelLine(line);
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

bool isPlayerChar(char c) { return c == '@' || c == '+'; }

// A row of a run: the line it is, and whether it is a lone "#", which is a
// row of a level only where that level is closed with it.
struct Row {
    std::size_t line = 0;
    bool lone = false;
};

// A run of rows, with the catcher's key lines that belong to it.
struct Run {
    std::vector<Row> rows;
    int levelRows = 0;  // the rows that are no lone "#"
    // It began one empty line under a run of rows one under the other that
    // this empty line ended: should its rows come one empty line apart, the
    // two are one run (a level of one paragraph per row right under a
    // preformatted one, the line between them a single break).
    bool mayJoinRunAbove = false;
    std::vector<std::string> keysBefore, keysAfter;  // as they stood in the text

    void add(Row row) {
        rows.push_back(row);
        if (!row.lone) ++levelRows;
    }
    Row takeLast() {
        const Row row = rows.back();
        rows.pop_back();
        if (!row.lone) --levelRows;
        return row;
    }
};

// The marks of the floods, for the rows near the one under way: a ring of
// rows, each slot holding the row whose line it names. A flood reaches at
// most kLevelLines - 3 rows above or below the row it starts on, and floods
// start in reading order, so a row whose slot a later row takes is out of
// every later flood's reach; a row of a later run takes its slot afresh.
class FloodMarks {
public:
    int& at(std::size_t row, std::size_t line, std::size_t col) {
        if (slots_.empty()) slots_.resize(kSlots);
        Slot& slot = slots_[row % kSlots];
        if (slot.line != line) {
            slot.line = line;
            slot.marks.fill(0);
        }
        return slot.marks[col];
    }

private:
    static constexpr std::size_t kSlots = 4 * kLevelLines;
    struct Slot {
        std::size_t line = static_cast<std::size_t>(-1);
        std::array<int, core::kMaxBoardCols> marks{};
    };
    std::vector<Slot> slots_;
};

// The room of a player: the cells a flood from the player takes over every
// cell but a wall ("#"), a cell past the end of a row being floor, as the
// level load's own flood takes them.
struct Room {
    bool closed = false;              // a level of the game could hold it: see flood()
    std::size_t top = 0, bottom = 0;  // its outermost rows
};

// The rows of a run seen one way: every row, or the rows that are no lone "#".
class RunView {
public:
    RunView(const std::vector<std::string>& lines, const std::vector<Row>& rows, bool withLoneRows)
        : lines_(lines), rows_(rows) {
        viewRow_.assign(rows.size(), kNone);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!withLoneRows && rows[i].lone) continue;
            viewRow_[i] = order_.size();
            order_.push_back(i);
        }
    }
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t size() const { return order_.size(); }
    const std::string& text(std::size_t r) const { return lines_[rows_[order_[r]].line]; }
    // Where the row stands among all rows of the run.
    std::size_t runRow(std::size_t r) const { return order_[r]; }
    // Where the run's row stands in this view; kNone when it is left out.
    std::size_t viewRow(std::size_t runRow) const { return viewRow_[runRow]; }
    bool isWall(std::size_t r, std::size_t c) const {
        const std::string& row = text(r);
        return c < row.size() && row[c] == '#';
    }

    // The room of the player at (row, col), closed when it lies clear of the
    // first and the last row and the first column, within a board of
    // kLevelLines rows and kMaxBoardCols columns with its rim, and holds no
    // other player. A flood that runs into the cells of an earlier one is in
    // that one's room, which was not closed (a closed room holds one
    // player): it stops there. So every cell is flooded once at most.
    Room flood(std::size_t row, std::size_t col, FloodMarks& marks, int id) const {
        constexpr std::size_t span = kLevelLines - 3;           // bottom - top at most: the rim rows besides
        constexpr std::size_t width = core::kMaxBoardCols - 1;  // columns 1 to width - 1, the rim at width at most
        Room room{true, row, row};
        int players = 0;
        queue_.clear();
        auto reach = [&](std::size_t r, std::size_t c) {
            if (isWall(r, c)) return;
            room.top = std::min(room.top, r);
            room.bottom = std::max(room.bottom, r);
            if (c == 0 || c >= width || r == 0 || r + 1 >= size() || room.bottom - room.top > span) {
                room.closed = false;
                return;
            }
            int& mark = marks.at(r, rows_[order_[r]].line, c);
            if (mark == id) return;
            if (mark != 0) {
                room.closed = false;
                return;
            }
            mark = id;
            const std::string& t = text(r);
            if (c < t.size() && isPlayerChar(t[c])) ++players;
            queue_.emplace_back(r, c);
        };
        reach(row, col);
        for (std::size_t head = 0; room.closed && head < queue_.size(); ++head) {
            const auto [r, c] = queue_[head];
            reach(r - 1, c);
            reach(r + 1, c);
            if (c > 0) reach(r, c - 1);
            reach(r, c + 1);
        }
        room.closed = room.closed && players == 1;
        return room;
    }

private:
    const std::vector<std::string>& lines_;
    const std::vector<Row>& rows_;
    std::vector<std::size_t> order_, viewRow_;
    mutable std::vector<std::pair<std::size_t, std::size_t>> queue_;
};

// The levels of a run, each the lines it is written with: for every player
// in reading order the rows of its room with the rows of walls above and
// under it, when they make a board the game opens (closed, with a box) with
// that one player and lie below the level before. Rows of no such board
// (a rule of walls, the rest of a level the copy begins or ends inside) are
// no level. A lone "#" is a row of a level that is closed with it as its top
// or bottom row; elsewhere it is left out (a run that holds one is flooded
// with it, and without it where that finds no level).
class LevelCutter {
public:
    std::vector<std::vector<std::size_t>> levelsOf(const std::vector<std::string>& lines,
                                                   const std::vector<Row>& rows) {
        const bool hasLoneRows = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.lone; });
        const RunView all(lines, rows, true);
        std::optional<RunView> levelRows;  // made when a flood with the lone rows finds no level
        std::vector<std::vector<std::size_t>> levels;
        std::size_t below = 0;  // the first run row after the last level found
        std::vector<std::string_view> piece;
        for (std::size_t r = 0; r < all.size(); ++r) {
            const std::string& text = all.text(r);
            for (std::size_t c = 0; c < text.size(); ++c) {
                if (!isPlayerChar(text[c])) continue;
                ++id_;
                const RunView* view = &all;
                Room room = all.flood(r, c, allMarks_, id_);
                if (!room.closed && hasLoneRows) {
                    if (!levelRows) levelRows.emplace(lines, rows, false);
                    view = &*levelRows;
                    room = levelRows->flood(levelRows->viewRow(r), c, levelRowMarks_, id_);
                }
                if (!room.closed) continue;
                const std::size_t first = room.top - 1, last = room.bottom + 1;
                if (view->runRow(first) < below) continue;
                piece.clear();
                int players = 0;
                for (std::size_t p = first; p <= last; ++p) {
                    piece.push_back(view->text(p));
                    players += static_cast<int>(std::count_if(piece.back().begin(), piece.back().end(), isPlayerChar));
                }
                // Another level beside this one in the same rows is no part of it.
                if (players != 1 || core::boardFromLevelLines(piece).problem != core::LevelProblem::None) continue;
                std::vector<std::size_t>& level = levels.emplace_back();
                for (std::size_t p = first; p <= last; ++p) level.push_back(rows[view->runRow(p)].line);
                below = view->runRow(last) + 1;
            }
        }
        return levels;
    }

private:
    // Flood marks of every row, and of the rows that are no lone "#", kept
    // from run to run; a flood's number is its mark.
    FloodMarks allMarks_, levelRowMarks_;
    int id_ = 0;
};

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
    const std::vector<std::string> lines = files::splitLines(text);
    std::vector<Run> runs;
    // keyGroups[i]: the catcher's key lines between run i - 1 and run i; the
    // last group follows the last run.
    std::vector<std::vector<std::string>> keyGroups(1);
    // The last run takes rows while open. A line with words but no "#" (a
    // heading) shuts it; so does an empty line after rows that stood one
    // under the other. A page with one paragraph per row puts an empty line
    // before every row: a run whose second row came after one is such a
    // copy, and only two empty lines in a row or a heading shut it, while its
    // rows keep coming one empty line apart: a row right under the one before
    // leaves the rows before that one as a run of their own and starts a run
    // of the two, which an empty line shuts again. The next row after a shut
    // run starts a run of its own, and a line that ends a run still ends the
    // shut one.
    enum class Last { None, Open, Shut } last = Last::None;
    bool spaced = false;                  // the open run's rows came each after an empty line
    bool shutByOneEmpty = false;          // the shut run stood one row under the other, and one empty line shut it
    int emptyLines = 0;                   // since the open run's last row
    std::size_t lastRow = 0;              // the line of the open run's last row
    std::optional<std::size_t> loneWall;  // a lone "#" since the last run, for the top of the next
    auto endRun = [&] {
        last = Last::None;
        loneWall.reset();
    };
    auto startRun = [&](std::size_t at) {
        runs.emplace_back();
        keyGroups.emplace_back();
        last = Last::Open;
        spaced = false;
        // A lone "#" right above the row, or one empty line above it.
        if (loneWall && (*loneWall + 1 == at || (*loneWall + 2 == at && isEmptyLine(lines[at - 1]))))
            runs.back().add({*loneWall, true});
        loneWall.reset();
    };
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (catcher && isKeyLine(line)) {
            endRun();
            keyGroups.back().push_back(line);
            continue;
        }
        if (isEmptyLine(line)) {
            ++emptyLines;
            if (last == Last::Open && (emptyLines >= 2 || (!spaced && runs.back().levelRows >= 2))) {
                last = Last::Shut;
                shutByOneEmpty = emptyLines == 1;
            }
            continue;
        }
        if (line.find('#') == std::string::npos) {
            if (last == Last::Open) last = Last::Shut;
            shutByOneEmpty = false;
            loneWall.reset();
            continue;
        }
        if (isLoneWallLine(line)) {
            // Where a row of the open run would stand it is one, else it may
            // top the next run; it neither ends a run nor tells how the
            // rows are spaced.
            if (last != Last::Open) {
                loneWall = at;
            } else if (spaced ? emptyLines == 1 : emptyLines == 0 && lastRow + 1 == at) {
                runs.back().add({at, true});
                emptyLines = 0;
                lastRow = at;
            }
            continue;
        }
        if (!isCandidateLine(line)) continue;
        if (!isLevelLine(line)) {
            endRun();
            continue;
        }
        if (last != Last::Open) {
            const bool underShutRun = last == Last::Shut && shutByOneEmpty && emptyLines == 1;
            startRun(at);
            runs.back().mayJoinRunAbove = underShutRun;
        } else if (runs.back().levelRows == 1 && emptyLines == 1) {
            spaced = true;
            // One paragraph per row right under rows one under the other:
            // the row between them may be the top of either level, so the
            // two are one run, cut into levels as one.
            if (runs.back().mayJoinRunAbove) {
                Run below = std::move(runs.back());
                runs.pop_back();
                keyGroups.pop_back();
                for (const Row& row : below.rows) runs.back().add(row);
            }
        } else if (spaced && lastRow + 1 == at) {
            // A row right under the one before: the copy is spaced no more.
            // The rows before the previous one stand alone; that one starts
            // a run with this one, its rows one under the other.
            const Row previous = runs.back().takeLast();
            startRun(at);
            runs.back().add(previous);
        }
        emptyLines = 0;
        lastRow = at;
        runs.back().add({at, false});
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
    const std::vector<std::string> none;
    LevelCutter cutter;
    for (const Run& run : runs) {
        // A run of several levels: each is written, its key lines with the
        // first level or the last as they stood before or after the run.
        const std::vector<std::vector<std::size_t>> levels = cutter.levelsOf(lines, run.rows);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            for (std::size_t l : levels[i]) out += lines[l] + "\r\n";
            out += trailer(++written) + "\r\n";
            for (const std::string& k : i == 0 ? run.keysBefore : none) out += k + "\r\n";
            for (const std::string& k : i + 1 == levels.size() ? run.keysAfter : none) out += k + "\r\n";
        }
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
