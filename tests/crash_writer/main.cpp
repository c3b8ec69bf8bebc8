// Writes every file the game writes, over and over, through the game's own
// writers: the settings file, the resume file, save slot 1 and a solution
// record, the level-memory file, slot 1's level file, the clipboard
// collection, an import of rows into the records, the spreadsheet and BOX
// exports, the competition level file, the robot export and the editor's
// save. Each finished write is reported on stdout ("S v", "R v", "P v",
// "D v", "M v", "L v", "C v", "I v", "X v", "B v", "Q v", "K v", "E v")
// until the writer is killed.
// Usage: crash_writer <run directory> <first version>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/clipboard_levels.h"
#include "app/default_files.h"
#include "app/globals.h"
#include "app/progress.h"
#include "app/save_slots.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "convert/excel_rows.h"
#include "convert/clipboard_tools.h"
#include "convert/sheet_export.h"
#include "crash/crash_writes.h"
#include "online/competition.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/record_store.h"

namespace {
void report(char kind, long v) {
    const std::string line = std::string(1, kind) + " " + std::to_string(v) + "\n";
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

std::string inRunDir(const char* nameUtf8) { return files::runDir() + "\\" + cp::utf8ToGbk(nameUtf8); }

// The game's own paths must be the files the test reads.
bool samePlace(const std::string& gamePath, const char* nameUtf8) {
    return files::toNative(gamePath) == files::toNative(inRunDir(nameUtf8));
}

void setCollection(int levelCount) {
    auto& a = G().app;
    a.levelCount = levelCount;
    a.levelLines.redim(levelCount, 101);
    for (int n = 1; n <= levelCount; ++n)
        for (const auto& line : crash_writes::kBoard) a.levelLines.append(n, line);
}
}  // namespace

int main(int argc, char** argv) {
    using namespace crash_writes;
    if (argc != 3) return 2;
    files::setRunDirNative(argv[1]);
    initGlobals();
    initExcelRowTemplates();
    auto& a = G().app;
    setCollection(1);
    a.currentLevel = 1;
    a.board = core::Board(3, 5);
    a.collectionPath = kCollectionPath;
    a.collectionFileName = "crash.txt";
    if (!openRecordsDb(files::runDir() + "\\qvtxz.edb")) return 4;
    a.recordsDbOpen = 1;
    if (!samePlace(levelMemoryFilePath(), kLevelMemoryFile) || !samePlace(slotLevelFilePath(1), kSlotLevelFile) ||
        !samePlace(clipboardCollectionPath(), kClipboardFile) ||
        !samePlace(competitionLevelPath(false), kCompetitionFile))
        return 8;
    report('-', 0);  // ready
    for (long v = std::atol(argv[2]);; ++v) {
        if (!updateSettingsKey("user", "v" + std::to_string(v))) return 5;
        report('S', v);
        a.currentLevel = static_cast<int>(v);
        writeResumeFile(crash_writes::movesOf(v));
        a.currentLevel = 1;
        report('R', v);
        const std::string moves = crash_writes::movesOf(v);
        auto& p = G().play;
        p.moveHistory = moves;
        p.moveCount = static_cast<int>(moves.size());
        if (!files::writeBytesAtomic(saveSlotFilePath(1), slotText())) return 6;
        report('P', v);
        a.levelRecordKey = crash_writes::recordKey(v);
        if (!addLevelRecord(static_cast<int>(v), static_cast<int>(v), moves)) return 7;
        report('D', v);

        writeLevelMemory(static_cast<int>(v));
        report('M', v);
        // As loading slot 1 writes its level file, and opening clipboard text
        // the clipboard collection.
        if (!files::writeBytesAtomic(slotLevelFilePath(1), slotLevelText(v))) return 9;
        report('L', v);
        if (!files::writeBytesAtomic(clipboardCollectionPath(), clipboardCollectionText(v))) return 10;
        report('C', v);
        // The collection import's write: its rows in one transaction.
        std::vector<SolutionRow> rows;
        for (int i = 1; i <= kImportRows; ++i)
            rows.push_back(newSolutionRow(importKey(v, i), boardText(1), 1, 1, "R", 3, 5, "2026-12-14"));
        if (!appendSolutionRows(rows)) return 11;
        report('I', v);
        {
            recstore::RecordStore table;
            if (table.open(inRunDir(kSheetTable), "") != recstore::OpenResult::Ok) return 12;
            if (!table.writeText(1, 1, sheetRows(v)[0][0])) return 12;
        }
        if (!writeExcelWorkbook(inRunDir(kSheetTable), inRunDir(kSheetFile))) return 13;
        report('X', v);
        // As the BOX export and the competition download write their files.
        if (!files::writeBytesAtomic(inRunDir(kBoxFile), boxText(v))) return 14;
        report('B', v);
        if (!files::makeFolder(files::folderOf(competitionLevelPath(false))) ||
            !files::writeBytesAtomic(competitionLevelPath(false), competitionText(v)))
            return 15;
        report('Q', v);
        setCollection(qqLevelCount(v));
        cmdExportQqLevelSet();
        setCollection(1);
        report('K', v);
        // As the editor's save appends a level to the chosen file.
        if (!files::appendBytes(inRunDir(kEditorFile), editorBlock(v))) return 16;
        report('E', v);
    }
}
