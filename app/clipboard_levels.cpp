#include "app/clipboard_levels.h"

#include <algorithm>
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

constexpr std::size_t kRunBufferLines = 100;

void showNoClipboardText() {
    ui::messageBox(gbk("剪辑板中未发现数据文本，请再复制一遍！"), gbk("打开失败"), ui::Icon::Information);
}

// The bytes of the line other than half- and full-width spaces (and tabs,
// when asked).
std::size_t bytesBesidesBlanks(const std::string_view line, bool tabsToo) {
    const std::string& wideSpace = gbk("　");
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
    const std::string& wideSpace = gbk("　");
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

// A run of level lines, with the key lines that belong to its level.
struct Run {
    std::vector<std::string> lines;  // the first kRunBufferLines rows
    std::size_t rows = 0;            // rows joined, more than kRunBufferLines when it had more
    bool endedByLine = false;        // a line ended it, not the end of the text
    std::vector<std::string> keys;

    bool overlong() const { return rows > kRunBufferLines; }
    void add(const std::string& row) {
        if (++rows <= kRunBufferLines) lines.push_back(row);
    }
    void dropLastRow() {
        if (rows-- <= kRunBufferLines) lines.pop_back();
    }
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
        if (readsAsBoardLine(line)) out += spacesAsBlanks(line);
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
            std::vector<std::string>& keys = runs[i].keys;
            if (keysBefore) {
                keys = keyGroups[i];
                continue;
            }
            // A heading before the first level can belong to nothing else.
            if (i == 0) keys = keyGroups[0];
            keys.insert(keys.end(), keyGroups[i + 1].begin(), keyGroups[i + 1].end());
        }
    }

    std::string out;
    int written = 0;
    for (const Run& run : runs) {
        if (run.overlong() || run.lines.size() < 4) continue;
        // A copy may stop inside a level: at the end of the text only a
        // level the game could open counts.
        if (catcher && !run.endedByLine && core::boardFromLevelLines(run.lines).problem != core::LevelProblem::None)
            continue;
        for (const std::string& l : run.lines) out += l + "\r\n";
        out += trailer(++written) + "\r\n";
        for (const std::string& k : run.keys) out += k + "\r\n";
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
