// Every writer of the game (the settings, resume, slot, level-memory, slot
// level and clipboard collection files, the solution records and a
// collection import, the spreadsheet, BOX and robot exports, the competition
// level file, the editor's appended levels, the web-level catcher's file),
// killed with SIGKILL at random moments: after every kill each file holds
// its old or its new content, whole (an appended file every finished block
// and at most one more, whole), and the records database
// opens with every record whose write had finished and whole imports only.
// Longer run by hand: test_crash --kills=1000
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/default_files.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "convert/excel_rows.h"
#include "crash/crash_writes.h"
#include "support/game_fixture.h"
#include "platform/files.h"
#include "platform/record_store.h"

namespace {

using namespace crash_writes;

int killCount() {
    for (const std::string& arg : testing::internal::GetArgvs())
        if (arg.starts_with("--kills=")) return std::atoi(arg.c_str() + 8);
    return 60;
}

std::string readNative(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the writer from `first`, kills it after `delay`, and returns the last
// finished version of each kind of write.
std::map<char, long> runAndKill(const std::string& dir, long first, int firstStep, std::chrono::microseconds delay) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string v = std::to_string(first), step = std::to_string(firstStep);
        ::execl(TOVIK_CRASH_WRITER, TOVIK_CRASH_WRITER, dir.c_str(), v.c_str(), step.c_str(),
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // Wait for "ready", then let it write for the delay.
    while (out.find('\n') == std::string::npos) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own: " << out;
    std::map<char, long> acks;
    std::istringstream lines(out);
    char kind;
    long v;
    while (lines >> kind >> v)
        if (kind != '-') acks[kind] = v;
    return acks;
}

// The number of an import's rows that the store holds.
int importRowsHeld(recstore::RecordStore& store, long v) {
    int held = 0;
    for (int i = 1; i <= kImportRows; ++i) held += store.findFirstByKey(importKey(v, i)) != 0 ? 1 : 0;
    return held;
}

TEST(KillDuringWrites, EveryFileIsOldOrNewAndEveryFinishedRecordSurvives) {
    testing_support::TempRunDir dir;
    files::setRunDirNative(dir.native());
    initGlobals();
    initExcelRowTemplates();
    std::vector<std::string> sheetHeader;
    for (const recstore::Column& c : convertDbColumns()) sheetHeader.push_back(c.name);
    const std::string db = files::runDir() + "\\qvtxz.edb";
    ASSERT_TRUE(recstore::RecordStore::create(db, databasePassword(), solutionRecordColumns()));
    ::mkdir((dir.native() + "/save").c_str(), 0755);
    {
        const std::string table = files::runDir() + "\\" + kSheetTable;
        ASSERT_TRUE(recstore::RecordStore::create(table, "", convertDbColumns()));
        recstore::RecordStore store;
        ASSERT_EQ(store.open(table, ""), recstore::OpenResult::Ok);
        for (const SheetRow& row : sheetRows(0)) ASSERT_TRUE(store.appendRecord({row.begin(), row.end()}));
    }
    const auto sheet = [&](long v) { return sheetText(v, sheetHeader); };
    const struct {
        char kind;
        std::string file;
        std::function<std::string(long)> text;
    } files[] = {
        {'S', "qvtxz.ski", settingsText},
        {'R', "ing.sav", resumeText},
        {'P', "save/file1.sav", crash_writes::slotText},
        {'M', kLevelMemoryFile, levelMemoryText},
        {'L', kSlotLevelFile, slotLevelText},
        {'C', kClipboardFile, clipboardCollectionText},
        {'X', kSheetFile, sheet},
        {'B', kBoxFile, boxText},
        {'Q', kCompetitionFile, competitionText},
        {'K', kQqFile, qqText},
    };
    // The version each file held after the last kill, and the finished
    // records and imports.
    std::map<char, long> held;
    for (const auto& f : files) {
        held[f.kind] = 0;
        dir.write(f.file, f.text(0));
    }
    std::set<long> records, imports;
    // The files that grow by appends (the editor's saves, the catcher's
    // ticks): each holds every finished block in order, and at most the next
    // one whole, never a block cut short.
    struct AppendLog {
        char kind;
        const char* file;
        std::function<std::string(long)> block;
        std::string held;
        int landed = 0;
    };
    AppendLog logs[] = {{'E', kEditorFile, editorBlock, "", 0}, {'W', kCatcherFile, catcherRecords, "", 0}};
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> delayUs(0, 120000);
    long next = 1;
    std::map<char, int> landed;  // kills that found a file at its new version
    const int kills = killCount();
    for (int k = 1; k <= kills; ++k) {
        const long first = next;
        // Runs start at each writer in turn (the writer takes the step modulo its count).
        const auto acks = runAndKill(dir.native(), first, k, std::chrono::microseconds(delayUs(rng)));
        auto older = [&](char kind) { return acks.contains(kind) ? acks.at(kind) : held[kind]; };
        auto newer = [&](char kind) { return acks.contains(kind) ? acks.at(kind) + 1 : first; };
        for (const auto& f : files) {
            const std::string bytes = readNative(dir.native() + "/" + f.file);
            std::optional<long> v;
            if (bytes == f.text(older(f.kind))) v = older(f.kind);
            else if (bytes == f.text(newer(f.kind))) v = newer(f.kind);
            ASSERT_TRUE(v) << "kill " << k << ": " << f.file << " is neither version " << older(f.kind) << " nor "
                           << newer(f.kind) << " (" << bytes.size() << " bytes)";
            if (*v != held[f.kind]) ++landed[f.kind];
            held[f.kind] = *v;
        }
        for (AppendLog& log : logs) {
            std::string finished = log.held;
            if (acks.contains(log.kind))
                for (long v = first; v <= acks.at(log.kind); ++v) finished += log.block(v);
            const long nextBlock = acks.contains(log.kind) ? acks.at(log.kind) + 1 : first;
            const std::string withNext = finished + log.block(nextBlock);
            const std::string bytes = readNative(dir.native() + "/" + log.file);
            ASSERT_TRUE(bytes == finished || bytes == withNext)
                << "kill " << k << ": " << log.file << " holds a block cut short or lost one (" << bytes.size()
                << " bytes, " << finished.size() << " finished)";
            if (bytes != log.held) ++log.landed;
            log.held = bytes;
            if (bytes == withNext) held[log.kind] = nextBlock;
            else if (acks.contains(log.kind)) held[log.kind] = acks.at(log.kind);
        }
        if (acks.contains('D'))
            for (long v = first; v <= acks.at('D'); ++v) records.insert(v);
        if (acks.contains('I'))
            for (long v = first; v <= acks.at('I'); ++v) imports.insert(v);

        // What the killed writer left half done goes at the next start.
        files::removeLeftoverTemporaries();
        for (const char* folder : {"", "/save", "/xsb"})
            for (const auto& e : std::filesystem::directory_iterator(dir.native() + folder))
                ASSERT_EQ(e.path().filename().string().find(".tmp~"), std::string::npos)
                    << "kill " << k << ": " << e.path() << " left behind";

        recstore::RecordStore store;
        ASSERT_EQ(store.open(db, databasePassword()), recstore::OpenResult::Ok) << "kill " << k;
        const long unfinished = acks.contains('D') ? acks.at('D') + 1 : first;
        if (store.findFirstByKey(recordKey(unfinished)) != 0) records.insert(unfinished);
        // An import killed on its way left all its rows or none.
        const long unfinishedImport = acks.contains('I') ? acks.at('I') + 1 : first;
        const int importHeld = importRowsHeld(store, unfinishedImport);
        ASSERT_TRUE(importHeld == 0 || importHeld == kImportRows)
            << "kill " << k << ": import " << unfinishedImport << " left " << importHeld << " rows";
        if (importHeld == kImportRows) imports.insert(unfinishedImport);
        ASSERT_EQ(store.recordCount(), static_cast<int>(records.size() + imports.size() * kImportRows)) << "kill " << k;
        for (long v : records.empty() ? std::set<long>{} : std::set<long>{*records.begin(), *records.rbegin()}) {
            const int r = store.findFirstByKey(recordKey(v));
            ASSERT_NE(r, 0) << "kill " << k << ": record " << v << " lost";
            EXPECT_EQ(store.readBytes(r, recFirstLurd), movesOf(v)) << "kill " << k << ": record " << v;
        }
        if (!imports.empty()) {
            ASSERT_EQ(importRowsHeld(store, *imports.rbegin()), kImportRows) << "kill " << k;
        }
        store.close();
        next = std::max(records.empty() ? 0L : *records.rbegin(), imports.empty() ? 0L : *imports.rbegin()) + 1;
        for (const auto& [kind, v] : held) next = std::max(next, v + 1);
    }
    // Every finished record and import, not only the last ones.
    recstore::RecordStore store;
    ASSERT_EQ(store.open(db, databasePassword()), recstore::OpenResult::Ok);
    for (long v : records) EXPECT_NE(store.findFirstByKey(recordKey(v)), 0) << "record " << v << " lost";
    for (long v : imports) EXPECT_EQ(importRowsHeld(store, v), kImportRows) << "import " << v;
    std::cout << kills << " kills, " << records.size() << " records, " << imports.size() << " imports of "
              << kImportRows << " rows;";
    for (const auto& f : files) std::cout << " " << f.kind << ":" << landed[f.kind];
    for (const AppendLog& log : logs) std::cout << " " << log.kind << ":" << log.landed;
    std::cout << " (kills that found the file at its new version)\n";
    freeGlobals();
}

}  // namespace
