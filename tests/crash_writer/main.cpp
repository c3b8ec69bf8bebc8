// Writes the settings file, the resume file, save slot 1 and a solution
// record over and over, through the game's own writers, reporting each
// finished write on stdout ("S v", "R v", "P v", "D v"), until it is killed.
// Usage: crash_writer <run directory> <first version>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "app/progress.h"
#include "app/save_slots.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "crash/crash_writes.h"
#include "platform/files.h"

namespace {
void report(char kind, long v) {
    const std::string line = std::string(1, kind) + " " + std::to_string(v) + "\n";
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    files::setRunDirNative(argv[1]);
    initGlobals();
    auto& a = G().app;
    a.levelCount = 1;
    a.currentLevel = 1;
    a.levelLines.redim(1, 101);
    for (const auto& line : crash_writes::kBoard) a.levelLines.append(1, line);
    a.board = core::Board(3, 5);
    a.collectionPath = crash_writes::kCollectionPath;
    if (!openRecordsDb(files::runDir() + "\\qvtxz.edb")) return 4;
    a.recordsDbOpen = 1;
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
    }
}
