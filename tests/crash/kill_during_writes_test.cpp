// The writers of the settings file, the resume file, the save slots and the
// solution records, killed with SIGKILL at random moments: after every kill
// each file holds its old or its new content, whole, and the records
// database opens with every record whose write had finished.
// Longer run by hand: test_crash --kills=1000
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/solution_records.h"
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
std::map<char, long> runAndKill(const std::string& dir, long first, std::chrono::microseconds delay) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string v = std::to_string(first);
        ::execl(TOVIK_CRASH_WRITER, TOVIK_CRASH_WRITER, dir.c_str(), v.c_str(), static_cast<char*>(nullptr));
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

// The version among the allowed ones whose text the file holds.
std::optional<long> versionHeld(const std::string& bytes, long older, long newer, std::string (*text)(long)) {
    if (bytes == text(older)) return older;
    if (bytes == text(newer)) return newer;
    return std::nullopt;
}

TEST(KillDuringWrites, EveryFileIsOldOrNewAndEveryFinishedRecordSurvives) {
    testing_support::TempRunDir dir;
    files::setRunDirNative(dir.native());
    const std::string db = files::runDir() + "\\qvtxz.edb";
    ASSERT_TRUE(recstore::RecordStore::create(db, databasePassword(), solutionRecordColumns()));
    ::mkdir((dir.native() + "/save").c_str(), 0755);
    dir.write("qvtxz.ski", settingsText(0));
    dir.write("ing.sav", resumeText(0));
    dir.write("save/file1.sav", crash_writes::slotText(0));

    // The version each file held after the last kill, and the finished records.
    std::map<char, long> held = {{'S', 0}, {'R', 0}, {'P', 0}};
    std::set<long> records;
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    long next = 1;
    const int kills = killCount();
    for (int k = 1; k <= kills; ++k) {
        const long first = next;
        const auto acks = runAndKill(dir.native(), first, std::chrono::microseconds(delayUs(rng)));
        auto older = [&](char kind) { return acks.contains(kind) ? acks.at(kind) : held[kind]; };
        auto newer = [&](char kind) { return acks.contains(kind) ? acks.at(kind) + 1 : first; };
        const struct {
            char kind;
            const char* file;
            std::string (*text)(long);
        } files[] = {{'S', "qvtxz.ski", settingsText}, {'R', "ing.sav", resumeText},
                     {'P', "save/file1.sav", crash_writes::slotText}};
        for (const auto& f : files) {
            const auto v = versionHeld(readNative(dir.native() + "/" + f.file), older(f.kind), newer(f.kind), f.text);
            ASSERT_TRUE(v) << "kill " << k << ": " << f.file << " is neither version " << older(f.kind) << " nor "
                           << newer(f.kind);
            held[f.kind] = *v;
        }
        if (acks.contains('D'))
            for (long v = first; v <= acks.at('D'); ++v) records.insert(v);

        recstore::RecordStore store;
        ASSERT_EQ(store.open(db, databasePassword()), recstore::OpenResult::Ok) << "kill " << k;
        const long unfinished = acks.contains('D') ? acks.at('D') + 1 : first;
        if (store.findFirstByKey(recordKey(unfinished)) != 0) records.insert(unfinished);
        ASSERT_EQ(store.recordCount(), static_cast<int>(records.size())) << "kill " << k;
        for (long v : records.empty() ? std::set<long>{} : std::set<long>{*records.begin(), *records.rbegin()}) {
            const int r = store.findFirstByKey(recordKey(v));
            ASSERT_NE(r, 0) << "kill " << k << ": record " << v << " lost";
            EXPECT_EQ(store.readBytes(r, recFirstLurd), movesOf(v)) << "kill " << k << ": record " << v;
        }
        store.close();
        next = std::max({held['S'], held['R'], held['P'], records.empty() ? 0L : *records.rbegin()}) + 1;
    }
    // Every finished record, not only the ends.
    recstore::RecordStore store;
    ASSERT_EQ(store.open(db, databasePassword()), recstore::OpenResult::Ok);
    for (long v : records) EXPECT_NE(store.findFirstByKey(recordKey(v)), 0) << "record " << v << " lost";
    std::cout << kills << " kills, " << records.size() << " records\n";
}

}  // namespace
