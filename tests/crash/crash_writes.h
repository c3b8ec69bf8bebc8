#pragma once
// What the crash writer writes in version v of each file, shared by the
// writer and the test that kills it.
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/globals.h"
#include "app/level_text.h"
#include "convert/box_format.h"
#include "convert/clipboard_tools.h"
#include "convert/convert_state.h"
#include "convert/robot_code.h"
#include "convert/sheet_export.h"
#include "editor/editor_grid.h"
#include "online/competition_replies.h"

namespace crash_writes {

inline constexpr const char* kCollectionPath = "C:\\levels\\crash.txt";
inline const std::string kBoard[] = {"#####", "#@$.#", "#####"};

// Moves of version v: long enough that a kill often lands inside a write.
inline std::string movesOf(long v) {
    static const char letters[] = "lurdLURD";
    std::string m(20000, 'u');
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = letters[(v * 7 + static_cast<long>(i) * 3 + i / 97) % 8];
    return m;
}

inline std::string settingsText(long v) {
    std::string text = "a=1\r\nuser=v" + std::to_string(v) + "\r\n";
    for (int i = 0; i < 300; ++i) text += "pad" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
    return text;
}

inline std::string resumeText(long v) {
    return std::string(kCollectionPath) + "\r\n" + std::to_string(v) + "\r\n" + movesOf(v) + "\r\n";
}

inline std::string slotText(long v) {
    std::string text;
    for (const auto& line : kBoard) text += line + "\r\n";
    return text + "move=" + movesOf(v) + "\r\n";
}

inline std::string recordKey(long v) { return "key" + std::to_string(v); }

// The rows one import adds, in one transaction, and their keys.
inline constexpr int kImportRows = 40;
inline std::string importKey(long v, int i) { return "imp" + std::to_string(v) + "-" + std::to_string(i); }

// A collection of `count` levels, each titled with the version.
inline std::string collectionText(long v, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        for (const auto& line : kBoard) text += line + "\r\n";
        text += "Title: v" + std::to_string(v) + " level " + std::to_string(i) + "\r\nAuthor: crash\r\n\r\n";
    }
    return text;
}

inline std::string levelMemoryText(long v) { return std::to_string(v) + "\r\n"; }
inline std::string slotLevelText(long v) { return collectionText(v, 1); }
inline std::string clipboardCollectionText(long v) { return collectionText(v, 60); }

inline std::string boxText(long v) {
    const CollectionText c = parseCollection(collectionText(v, 80), true);
    return writeBoxFile("crash.txt", static_cast<int>(c.levelCount), c.levelLines, c.levelExtraLines).bytes;
}

// The table the spreadsheet export reads: fixed rows, the first field of the
// first naming the version.
inline constexpr int kSheetRows = 200;
inline std::vector<SheetRow> sheetRows(long v) {
    std::vector<SheetRow> rows;
    for (int r = 1; r <= kSheetRows; ++r)
        rows.push_back({"#####|#@$.#|#####", "5", "3", "1", "author " + std::to_string(r), "", "title", "2026"});
    rows[0][0] = "v" + std::to_string(v);
    return rows;
}
// Needs the globals and initExcelRowTemplates().
inline std::string sheetText(long v, const std::vector<std::string>& header) {
    return excelWorkbookText(G().convert.excelRowTemplates, header, sheetRows(v));
}

inline CompetitionLevel competitionLevel(long v) {
    CompetitionLevel level;
    level.kind = LevelReplyKind::Level;
    level.rows.assign(std::begin(kBoard), std::end(kBoard));
    level.title = "v" + std::to_string(v);
    level.author = "crash";
    return level;
}
inline std::string competitionText(long v) { return competitionLevelFileText(competitionLevel(v), false); }

// The robot export of the open collection: level 1 is kBoard, the number of
// levels follows the version.
inline int qqLevelCount(long v) { return static_cast<int>(v % 50) + 1; }
inline std::string qqText(long v) {
    LineTable lines;
    lines.redim(qqLevelCount(v), 101);
    for (int n = 1; n <= qqLevelCount(v); ++n)
        for (const auto& line : kBoard) lines.append(n, line);
    return qqExportText(lines, qqLevelCount(v));
}

// The block the editor's save appends for version v: a level whose width
// follows the version, after a header naming it.
inline std::string editorBlock(long v) {
    std::vector<std::string> lines = {std::string(static_cast<std::size_t>(5 + v % 40), '#'),
                                      "#@$." + std::string(static_cast<std::size_t>(v % 40), ' ') + "#",
                                      std::string(static_cast<std::size_t>(5 + v % 40), '#')};
    const core::Board grid = editor::editorGridOf(core::boardFromLevelLines(lines).board);
    return editor::editedLevelAppendText(grid, "edited v" + std::to_string(v), true);
}

// A copied web page of version v for the catcher: a few levels, each closed
// by a text line holding a "#", among other words; large enough that a kill
// often lands inside the append.
inline std::string catcherClipboardText(long v) {
    std::string text = "Levels of page " + std::to_string(v) + "\n";
    const int levels = 2 + static_cast<int>(v % 4);
    for (int n = 1; n <= levels; ++n) {
        const std::size_t width = static_cast<std::size_t>(20 + (v + n) % 30);
        text += std::string(width, '#') + "\n";
        for (int r = 0; r < 40; ++r) text += "#" + std::string(width - 2, r == 20 ? '$' : ' ') + "#\n";
        text += "#@" + std::string(width - 3, '.') + "#\n" + std::string(width, '#') + "\n";
        text += "Level #" + std::to_string(n) + " by someone\n";
    }
    return text;
}
inline std::string catcherRecords(long v) { return catcherRecordsOf(catcherClipboardText(v)); }

// Where each file lies in the run directory (native, UTF-8), as the game's own
// path functions give them for the collection "crash.txt".
inline constexpr const char* kLevelMemoryFile = "save/crash.txt.num";
inline constexpr const char* kSlotLevelFile = "save/进度一关卡.xsb";
inline constexpr const char* kClipboardFile = "剪辑板.xsb";
inline constexpr const char* kCompetitionFile = "xsb/比赛主关.xsb";
inline constexpr const char* kSheetFile = "export.xls";
inline constexpr const char* kBoxFile = "export.box";
inline constexpr const char* kQqFile = "QQ群关卡转换";
inline constexpr const char* kSheetTable = "sheet.tbl";
inline constexpr const char* kEditorFile = "edited.xsb";
inline constexpr const char* kCatcherFile = "qvpolice.txt";

}  // namespace crash_writes
