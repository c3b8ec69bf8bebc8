#include "app/clipboard_levels.h"

#include <utility>
#include <vector>

#include "app/clipboard_level_cutter.h"
#include "app/collection.h"
#include "app/level_text.h"
#include "app/player_message.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/menu_commands.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

void showNoClipboardText() {
    ui::messageBox(gbk("剪辑板中未发现数据文本，请再复制一遍！"), gbk("打开失败"), ui::Icon::Information);
}

// The bytes of the line other than half- and full-width spaces (and tabs,
// when asked), counted up to `enough`.
std::size_t bytesBesidesBlanks(const std::string_view line, bool tabsToo, std::size_t enough) {
    static const std::string& wideSpace = gbk("　");
    std::size_t others = 0;
    for (std::size_t i = 0; i < line.size() && others < enough;) {
        const std::size_t n = cp::gbkCharLength(line, i);
        const bool blank = n == 1 ? line[i] == ' ' || (tabsToo && line[i] == '\t')
                                  : line[i] == wideSpace[0] && line[i + 1] == wideSpace[1];
        if (!blank) others += n;
        i += n;
    }
    return others;
}

// Holds "#" and at least two bytes besides half- and full-width spaces.
bool isCandidateLine(std::string_view line) {
    return line.find('#') != std::string::npos && bytesBesidesBlanks(line, false, 2) >= 2;
}

// A level line of a lone "#" and blanks: the top or bottom row of a level
// whose room ends in a single cell (a diamond's tips), or no level row at all.
bool isLoneWallLine(std::string_view line) {
    return line.find('#') != std::string::npos && !isCandidateLine(line) && isLevelLine(line);
}

// An empty line, or one of blanks alone: what a page gives between its
// paragraphs.
bool isEmptyLine(std::string_view line) { return bytesBesidesBlanks(line, true, 1) == 0; }

// The clipboard's text into `text`; false, after the message, when it holds
// none.
bool haveClipboardText(std::string& text) {
    text = clipboardLevelText();
    if (text.empty()) {
        // An end signal ends the wait for the clipboard's owner: the program
        // is ending, and nothing is said. A text too long to read has been
        // told as such.
        if (!rt::endRequested() && !clip::lastTextTooLong()) showNoClipboardText();
        return false;
    }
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

// A run of rows, with the catcher's key lines that belong to it.
struct Run {
    std::vector<RunRow> rows;
    int levelRows = 0;  // the rows that are no lone "#"
    // It began one empty line under a run of rows one under the other that
    // this empty line ended: should its rows come one empty line apart, the
    // two are one run (a level of one paragraph per row right under a
    // preformatted one, the line between them a single break).
    bool mayJoinRunAbove = false;
    // Its first rows are lone "#" lines that stood one empty line apart over
    // the next: rows of it only if its rows come one empty line apart.
    std::size_t spacedLoneTop = 0;
    std::vector<std::string> keysBefore, keysAfter;  // as they stood in the text

    void add(RunRow row) {
        rows.push_back(row);
        if (!row.lone) ++levelRows;
    }
    RunRow takeLast() {
        const RunRow row = rows.back();
        rows.pop_back();
        if (!row.lone) --levelRows;
        return row;
    }
};

}  // namespace

void showFileWriteFailure(const std::string& path, const files::FileError& error) {
    const std::string why = !error          ? gbk("请检查磁盘空间和写入权限。")
                            : error.reading ? causeLine(error) + gbk("，读不出的文件不会被改写。")
                                            : causeLine(error);
    ui::messageBox(gbk("无法写入文件：") + files::displayPath(path) + "\r\n" + why, gbk("写入失败"), ui::Icon::Error);
}

bool writeFileOrSayWhy(const std::string& path, const std::string& bytes) {
    files::FileError error;
    if (files::writeBytesAtomic(path, bytes, &error)) return true;
    showFileWriteFailure(path, error);
    return false;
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
    const std::vector<std::string_view> lines = files::splitLineViews(text);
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
    // Lone "#" lines since the last run, each right under the one before or
    // one empty line under it: the top of the next run where they stand
    // right over its first row, or one empty line over it.
    std::vector<std::size_t> loneWalls;
    // How far the line `at` stands under the line `above`: 1 right under it,
    // 2 one empty line under it, 0 otherwise.
    auto stacked = [&](std::size_t above, std::size_t at) -> std::size_t {
        if (above + 1 == at) return 1;
        return above + 2 == at && isEmptyLine(lines[at - 1]) ? 2 : 0;
    };
    auto endRun = [&] {
        last = Last::None;
        loneWalls.clear();
    };
    auto startRun = [&](std::size_t at) {
        runs.emplace_back().rows.reserve(16);
        keyGroups.emplace_back();
        last = Last::Open;
        spaced = false;
        // The lone "#" lines stacked right above the row, or each one empty
        // line above the next.
        const std::size_t gap = loneWalls.empty() ? 0 : stacked(loneWalls.back(), at);
        if (gap != 0) {
            std::size_t from = loneWalls.size() - 1;
            while (from > 0 && loneWalls[from] - loneWalls[from - 1] == gap) --from;
            for (std::size_t i = from; i < loneWalls.size(); ++i) runs.back().add({loneWalls[i], true});
            if (gap == 2) runs.back().spacedLoneTop = loneWalls.size() - from;
        }
        loneWalls.clear();
    };
    // The open run's second row came one empty line after its first.
    auto becomeSpaced = [&] {
        spaced = true;
        // One paragraph per row right under rows one under the other: the
        // row between them may be the top of either level, so the two are one
        // run, cut into levels as one.
        if (runs.back().mayJoinRunAbove) {
            Run below = std::move(runs.back());
            runs.pop_back();
            keyGroups.pop_back();
            for (const RunRow& row : below.rows) runs.back().add(row);
        }
    };
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        if (catcher && isKeyLine(line)) {
            endRun();
            keyGroups.back().emplace_back(line);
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
            loneWalls.clear();
            continue;
        }
        if (isLoneWallLine(line)) {
            // Where a row of the open run would stand it is one, else it may
            // top the next run; it never ends a run. One empty line after the
            // run's first row, it tells that the rows are spaced, as a second
            // row would (a room of one cell drawn as a diamond: "#", "#*#",
            // "#").
            if (last != Last::Open) {
                if (!loneWalls.empty() && stacked(loneWalls.back(), at) == 0) loneWalls.clear();
                loneWalls.push_back(at);
                continue;
            }
            if (!spaced && runs.back().levelRows == 1 && emptyLines == 1) {
                becomeSpaced();
            } else if (!(spaced ? emptyLines == 1 : emptyLines == 0 && lastRow + 1 == at)) {
                continue;
            }
            runs.back().add({at, true});
            emptyLines = 0;
            lastRow = at;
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
            becomeSpaced();
        } else if (runs.back().levelRows == 1 && runs.back().spacedLoneTop > 0) {
            // Rows one under the other: the lone "#" lines an empty line
            // apart above them are no rows of theirs.
            Run& run = runs.back();
            run.rows.erase(run.rows.begin(), run.rows.begin() + static_cast<std::ptrdiff_t>(run.spacedLoneTop));
            run.spacedLoneTop = 0;
        } else if (spaced && lastRow + 1 == at) {
            // A row right under the one before: the copy is spaced no more.
            // The rows before the previous one stand alone; that one starts
            // a run with this one, its rows one under the other.
            const RunRow previous = runs.back().takeLast();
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
            for (std::size_t l : levels[i]) out.append(lines[l]).append("\r\n");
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
    if (!writeFileOrSayWhy(path, bytes)) return;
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
    if (!writeFileOrSayWhy(path, levels)) return;
    ui::messageBox(gbk("过滤并初始化关卡完成!"), gbk("保存完毕"), ui::Icon::Information);
}

void bindClipboardCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
        {"打开剪辑板关卡_Ctrl+V键_不包含过滤纠错", cmdOpenClipboardLevel},
        {"过滤并打开含关卡复制数据_网页复制增强", cmdOpenFilteredClipboardLevels},
        {"过滤并保存含关卡复制数据_网页复制增强", cmdSaveFilteredClipboardLevels},
    });
}
