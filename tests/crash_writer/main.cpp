// Writes every file the game writes, over and over, through the game's own
// writers: the settings file, the resume file, save slot 1 and a solution
// record, the level-memory file, slot 1's level file, the clipboard
// collection, an import of rows into the records, the spreadsheet and BOX
// exports, the competition level file, the robot export, the editor's save
// and the web-level catcher's append. Each finished write is reported on
// stdout ("S v", "R v", "P v", "D v", "M v", "L v", "C v", "I v", "X v",
// "B v", "Q v", "K v", "E v", "W v")
// until the writer is killed.
// Usage: crash_writer <run directory> <first version> <first step>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iterator>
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
#include "platform/ui.h"
#include "play/play_state.h"
#include "root/globals.h"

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
    if (argc != 4) return 2;
    files::setRunDirNative(argv[1]);
    // A write the game could not make tells the player in a box: here it
    // ends the writer, and the test names the exit code.
    ui::setMessageBoxHook([](const ui::MessageBoxCall&) -> ui::Answer { std::_Exit(14); });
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
        !samePlace(competitionLevelPath(false), kCompetitionFile) || !samePlace(catcherFilePath(), kCatcherFile))
        return 8;
    // Each step writes one file at version v and returns the exit code of
    // its failure, 0 when it finished.
    struct Step {
        char kind;
        std::function<int(long)> write;
    };
    const Step steps[] = {
        {'S', [](long v) { return updateSettingsKey("user", "v" + std::to_string(v)) ? 0 : 5; }},
        {'R',
         [&a](long v) {
             a.currentLevel = static_cast<int>(v);
             const bool written = writeResumeFile(crash_writes::movesOf(v));
             a.currentLevel = 1;
             return written ? 0 : 15;
         }},
        {'P',
         [](long v) {
             const std::string moves = crash_writes::movesOf(v);
             auto& p = G().play;
             p.moveHistory = moves;
             p.moveCount = static_cast<int>(moves.size());
             p.committedMoveCount = p.moveCount;  // every move stands on the board
             return files::writeBytesAtomic(saveSlotFilePath(1), slotText(G().play.history())) ? 0 : 6;
         }},
        {'D',
         [&a](long v) {
             a.levelRecordKey = crash_writes::recordKey(v);
             return addLevelRecord(static_cast<int>(v), static_cast<int>(v), crash_writes::movesOf(v)) ? 0 : 7;
         }},
        {'M', [](long v) { return writeLevelMemory(static_cast<int>(v)) ? 0 : 16; }},
        // As loading slot 1 writes its level file, and opening clipboard text
        // the clipboard collection.
        {'L', [](long v) { return files::writeBytesAtomic(slotLevelFilePath(1), slotLevelText(v)) ? 0 : 9; }},
        {'C', [](long v) { return files::writeBytesAtomic(clipboardCollectionPath(), clipboardCollectionText(v)) ? 0 : 10; }},
        // The collection import's write: its rows in one transaction.
        {'I',
         [](long v) {
             std::vector<SolutionRow> rows;
             for (int i = 1; i <= kImportRows; ++i)
                 rows.push_back(newSolutionRow(importKey(v, i), boardText(1), 1, 1, "R", 3, 5, "2026-12-14"));
             return appendSolutionRows(rows) ? 0 : 11;
         }},
        {'X',
         [](long v) {
             {
                 recstore::RecordStore table;
                 if (table.open(inRunDir(kSheetTable), "") != recstore::OpenResult::Ok) return 12;
                 if (!table.writeText(1, 1, sheetRows(v)[0][0])) return 12;
             }
             return writeExcelWorkbook(inRunDir(kSheetTable), inRunDir(kSheetFile)) ? 0 : 13;
         }},
        // As the BOX export and the competition download write their files.
        {'B', [](long v) { return files::writeBytesAtomic(inRunDir(kBoxFile), boxText(v)) ? 0 : 14; }},
        {'Q',
         [](long v) {
             return files::makeFolder(files::folderOf(competitionLevelPath(false))) &&
                            files::writeBytesAtomic(competitionLevelPath(false), competitionText(v))
                        ? 0
                        : 15;
         }},
        {'K',
         [](long v) {
             setCollection(qqLevelCount(v));
             cmdExportQqLevelSet();
             setCollection(1);
             return 0;
         }},
        // As the editor's save appends a level to the chosen file.
        {'E', [](long v) { return files::appendBytes(inRunDir(kEditorFile), editorBlock(v)) ? 0 : 16; }},
        // As a tick of the web-level catcher appends the levels of one copy.
        {'W', [](long v) { return files::appendBytesWhole(catcherFilePath(), catcherRecords(v)) ? 0 : 17; }},
    };
    constexpr std::size_t kSteps = std::size(steps);
    // Each run starts at the step the test names, so that kills land in every
    // writer alike and not mostly in the first ones.
    const std::size_t start = static_cast<std::size_t>(std::atol(argv[3])) % kSteps;
    report('-', 0);  // ready
    for (long v = std::atol(argv[2]);; ++v) {
        for (std::size_t i = 0; i < kSteps; ++i) {
            const Step& step = steps[(start + i) % kSteps];
            if (const int failed = step.write(v)) return failed;
            report(step.kind, v);
        }
    }
}
