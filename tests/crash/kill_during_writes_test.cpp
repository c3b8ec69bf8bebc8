// Every writer of the game (the settings, resume, slot, level-memory, slot
// level and clipboard collection files, the solution records and a
// collection import, the spreadsheet, BOX and robot exports, the competition
// level file, the editor's appended levels, the web-level catcher's file),
// killed with SIGKILL at random moments, alone and two at once on one run
// directory: after every kill each file holds one whole version (alone, its
// old or its new one; an appended file every finished block and at most one
// more, whole), and the records database opens with every record whose write
// had finished and whole imports only.
// The kills are dealt out in four runs of their own, one test each: a run
// under the sanitizers takes minutes. Longer runs by hand: test_crash
// --kills=1000 (250 kills a test).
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
#include <ostream>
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
#include "root/globals.h"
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

// The kills of one test: the kth of them (1 on) kills the writers at the
// moments and steps the kth kill of an unbroken run of them would.
struct KillRun {
    int first, last;
};
void PrintTo(const KillRun& run, std::ostream* os) { *os << "kills " << run.first << " to " << run.last; }

// killCount() kills in four runs.
std::vector<KillRun> killRuns() {
    constexpr int kRuns = 4;
    std::vector<KillRun> runs;
    for (int i = 0; i < kRuns; ++i) {
        const KillRun run{i * killCount() / kRuns + 1, (i + 1) * killCount() / kRuns};
        if (run.first <= run.last) runs.push_back(run);
    }
    return runs;
}

std::string readNative(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One writer of a round: where its versions start, the step it starts at,
// when it is killed, and the last finished version of each kind of write.
struct Writer {
    long first = 0;
    int firstStep = 0;
    std::chrono::microseconds killAfter{};
    std::map<char, long> acks;
    bool acked(char kind) const { return acks.contains(kind); }
    // The version of `kind` it was writing when it was killed.
    long unfinished(char kind) const { return acked(kind) ? acks.at(kind) + 1 : first; }
};

// Starts every writer on the run directory at once, kills each after its
// delay, and fills in each one's finished versions.
void runAndKill(const std::string& dir, std::vector<Writer>& writers) {
    struct Running {
        pid_t pid;
        int out;
        std::string text;
    };
    std::vector<Running> running;
    for (const Writer& w : writers) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            const std::string v = std::to_string(w.first), step = std::to_string(w.firstStep);
            ::execl(TOVIK_CRASH_WRITER, TOVIK_CRASH_WRITER, dir.c_str(), v.c_str(), step.c_str(),
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(fds[1]);
        running.push_back({pid, fds[0], ""});
    }
    char buf[4096];
    // Wait for every "ready", then let them write, each for its delay.
    for (Running& r : running)
        while (r.text.find('\n') == std::string::npos) {
            const ssize_t n = ::read(r.out, buf, sizeof buf);
            if (n <= 0) break;
            r.text.append(buf, static_cast<std::size_t>(n));
        }
    std::vector<std::size_t> order(writers.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return writers[a].killAfter < writers[b].killAfter; });
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i : order) {
        std::this_thread::sleep_until(start + writers[i].killAfter);
        ::kill(running[i].pid, SIGKILL);
    }
    for (std::size_t i = 0; i < running.size(); ++i) {
        Running& r = running[i];
        for (ssize_t n; (n = ::read(r.out, buf, sizeof buf)) > 0;) r.text.append(buf, static_cast<std::size_t>(n));
        ::close(r.out);
        int status = 0;
        ::waitpid(r.pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer " << i << " ended on its own (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << "): " << r.text.substr(r.text.size() > 200 ? r.text.size() - 200 : 0);
        writers[i].acks.clear();
        std::istringstream lines(r.text);
        char kind;
        long v;
        while (lines >> kind >> v)
            if (kind != '-') writers[i].acks[kind] = v;
    }
}

// The number of an import's rows that the store holds.
int importRowsHeld(recstore::RecordStore& store, long v) {
    int held = 0;
    for (int i = 1; i <= kImportRows; ++i) held += store.findFirstByKey(importKey(v, i)) != 0 ? 1 : 0;
    return held;
}

// Far apart, so that no two writers of one round ever write the same version.
constexpr long kVersionsPerWriter = 100000;

// A run directory holding version 0 of every file and an empty records
// database, and the rounds of kills on it.
class KillDuringWrites : public testing::TestWithParam<KillRun> {
protected:
    struct WholeFile {
        char kind;
        std::string file;
        std::function<std::string(long)> text;
        // Written from the sheet table, which every writer changes: with two
        // writers, one may write the version the other has just put there.
        bool fromSharedTable = false;
    };
    // The files that grow by appends (the editor's saves, the catcher's
    // ticks): each holds every finished block, each writer's in order, and
    // at most the next one of each writer whole, never a block cut short.
    struct AppendLog {
        char kind;
        const char* file;
        std::function<std::string(long)> block;
        std::string held;
        int landed = 0;
    };

    void SetUp() override {
        files::setRunDirNative(dir.native());
        initGlobals();
        initExcelRowTemplates();
        db = files::runDir() + "\\qvtxz.edb";
        for (const recstore::Column& c : convertDbColumns()) sheetHeader.push_back(c.name);
        ASSERT_TRUE(recstore::RecordStore::create(db, databasePassword(), solutionRecordColumns()));
        ::mkdir((dir.native() + "/save").c_str(), 0755);
        {
            const std::string table = files::runDir() + "\\" + kSheetTable;
            ASSERT_TRUE(recstore::RecordStore::create(table, "", convertDbColumns()));
            recstore::RecordStore store;
            ASSERT_EQ(store.open(table, ""), recstore::OpenResult::Ok);
            for (const SheetRow& row : sheetRows(0)) ASSERT_TRUE(store.appendRecord({row.begin(), row.end()}));
        }
        for (const auto& f : wholeFiles) {
            held[f.kind] = 0;
            dir.write(f.file, f.text(0));
        }
    }
    void TearDown() override { freeGlobals(); }

    // The rounds of `run`, each of `writerCount` writers at once, each killed
    // at its own random moment. With one writer each file is its old or its
    // new version; with more it is a whole version one of them wrote.
    void killRounds(const KillRun& run, std::size_t writerCount) {
        std::mt19937 rng(20261214);
        std::uniform_int_distribution<int> delayUs(0, 120000);
        long next = 1;
        std::map<char, int> landed;  // kills that found a file at a new version
        for (int k = 1; k <= run.last; ++k) {
            std::vector<Writer> writers(writerCount);
            for (std::size_t w = 0; w < writerCount; ++w) {
                writers[w].first = next + static_cast<long>(w) * kVersionsPerWriter;
                // Runs start at each writer in turn (the writer takes the step modulo its count).
                writers[w].firstStep = k + static_cast<int>(w) * 5;
                writers[w].killAfter = std::chrono::microseconds(delayUs(rng));
            }
            if (k < run.first) continue;  // another test's kill
            runAndKill(dir.native(), writers);
            if (HasFailure()) return;
            for (const auto& f : wholeFiles) {
                // The versions the file may hold: each writer's last finished
                // one and the one it was writing; the old one only if no
                // writer finished this file.
                std::set<long> versions;
                bool anyFinished = false;
                for (const Writer& w : writers) {
                    anyFinished = anyFinished || w.acked(f.kind);
                    const bool anyOfRound = writerCount > 1 && f.fromSharedTable;
                    const long from = w.acked(f.kind) && !anyOfRound ? w.acks.at(f.kind) : w.first;
                    for (long v = from; v <= w.unfinished(f.kind); ++v) versions.insert(v);
                }
                if (!anyFinished) versions.insert(held[f.kind]);
                const std::string bytes = readNative(dir.native() + "/" + f.file);
                std::optional<long> v;
                for (long candidate : versions)
                    if (bytes == f.text(candidate)) v = candidate;
                ASSERT_TRUE(v) << "kill " << k << ": " << f.file << " is none of the " << versions.size()
                               << " whole versions " << *versions.begin() << ".." << *versions.rbegin() << " ("
                               << bytes.size() << " bytes)";
                if (*v != held[f.kind]) ++landed[f.kind];
                held[f.kind] = *v;
            }
            for (AppendLog& log : logs) {
                // Read block by block: a writer's next block or a block cut
                // short or lost.
                const std::string bytes = readNative(dir.native() + "/" + log.file);
                ASSERT_TRUE(bytes.starts_with(log.held)) << "kill " << k << ": " << log.file << " lost its old blocks";
                std::vector<long> nextBlock;
                for (const Writer& w : writers) nextBlock.push_back(w.first);
                for (std::size_t at = log.held.size(); at < bytes.size();) {
                    std::size_t w = 0;
                    while (w < writers.size() && bytes.compare(at, log.block(nextBlock[w]).size(), log.block(nextBlock[w])) != 0)
                        ++w;
                    ASSERT_LT(w, writers.size()) << "kill " << k << ": " << log.file << " holds a block cut short at byte "
                                                 << at << " of " << bytes.size();
                    at += log.block(nextBlock[w]++).size();
                }
                for (std::size_t w = 0; w < writers.size(); ++w) {
                    ASSERT_GE(nextBlock[w], writers[w].unfinished(log.kind))
                        << "kill " << k << ": " << log.file << " lost a finished block of writer " << w;
                    ASSERT_LE(nextBlock[w], writers[w].unfinished(log.kind) + 1) << "kill " << k;
                    if (nextBlock[w] > writers[w].first) held[log.kind] = std::max(held[log.kind], nextBlock[w] - 1);
                }
                if (bytes != log.held) ++log.landed;
                log.held = bytes;
            }

            // What the killed writers left half done goes at the next start.
            files::removeLeftoverTemporaries();
            for (const char* folder : {"", "/save", "/xsb"})
                for (const auto& e : std::filesystem::directory_iterator(dir.native() + folder))
                    ASSERT_EQ(e.path().filename().string().find(".tmp~"), std::string::npos)
                        << "kill " << k << ": " << e.path() << " left behind";

            recstore::RecordStore store;
            ASSERT_EQ(store.open(db, databasePassword()), recstore::OpenResult::Ok) << "kill " << k;
            for (const Writer& w : writers) {
                if (w.acked('D'))
                    for (long v = w.first; v <= w.acks.at('D'); ++v) records.insert(v);
                if (w.acked('I'))
                    for (long v = w.first; v <= w.acks.at('I'); ++v) imports.insert(v);
                if (store.findFirstByKey(recordKey(w.unfinished('D'))) != 0) records.insert(w.unfinished('D'));
                // An import killed on its way left all its rows or none.
                const int importHeld = importRowsHeld(store, w.unfinished('I'));
                ASSERT_TRUE(importHeld == 0 || importHeld == kImportRows)
                    << "kill " << k << ": import " << w.unfinished('I') << " left " << importHeld << " rows";
                if (importHeld == kImportRows) imports.insert(w.unfinished('I'));
            }
            ASSERT_EQ(store.recordCount(), static_cast<int>(records.size() + imports.size() * kImportRows))
                << "kill " << k;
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
            for (const Writer& w : writers)
                for (const auto& [kind, v] : w.acks) next = std::max(next, v + 2);
        }
        // Every finished record and import, not only the last ones.
        recstore::RecordStore store;
        ASSERT_EQ(store.open(db, databasePassword()), recstore::OpenResult::Ok);
        for (long v : records) EXPECT_NE(store.findFirstByKey(recordKey(v)), 0) << "record " << v << " lost";
        for (long v : imports) EXPECT_EQ(importRowsHeld(store, v), kImportRows) << "import " << v;
        std::cout << "kills " << run.first << " to " << run.last << " of " << writerCount << " writer(s), " << records.size() << " records, "
                  << imports.size() << " imports of " << kImportRows << " rows;";
        for (const auto& f : wholeFiles) std::cout << " " << f.kind << ":" << landed[f.kind];
        for (const AppendLog& log : logs) std::cout << " " << log.kind << ":" << log.landed;
        std::cout << " (kills that found the file at a new version)\n";
    }

    testing_support::TempRunDir dir;
    std::string db;
    std::vector<std::string> sheetHeader;
    const WholeFile wholeFiles[10] = {
        {'S', "qvtxz.ski", settingsText},
        {'R', "ing.sav", resumeText},
        {'P', "save/file1.sav", crash_writes::slotText},
        {'M', kLevelMemoryFile, levelMemoryText},
        {'L', kSlotLevelFile, slotLevelText},
        {'C', kClipboardFile, clipboardCollectionText},
        {'X', kSheetFile, [this](long v) { return sheetText(v, sheetHeader); }, true},
        {'B', kBoxFile, boxText},
        {'Q', kCompetitionFile, competitionText},
        {'K', kQqFile, qqText},
    };
    AppendLog logs[2] = {{'E', kEditorFile, editorBlock, "", 0}, {'W', kCatcherFile, catcherRecords, "", 0}};
    // The version each file held after the last kill, and the finished
    // records and imports.
    std::map<char, long> held;
    std::set<long> records, imports;
};

TEST_P(KillDuringWrites, EveryFileIsOldOrNewAndEveryFinishedRecordSurvives) { killRounds(GetParam(), 1); }

// Two games on one run directory, each killed at its own moment: every file
// still holds one whole version, every finished record and block is kept.
TEST_P(KillDuringWrites, TwoWritersAtOnceLeaveEveryFileOneWholeVersion) { killRounds(GetParam(), 2); }

INSTANTIATE_TEST_SUITE_P(Runs, KillDuringWrites, ::testing::ValuesIn(killRuns()),
                         [](const ::testing::TestParamInfo<KillRun>& i) {
                             return "Kills" + std::to_string(i.param.first) + "To" + std::to_string(i.param.last);
                         });

}  // namespace
