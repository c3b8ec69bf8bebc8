#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "platform/runtime.h"
#include "support/game_fixture.h"
#include "support/memory_limit.h"
#include "support/processes.h"

using testing_support::TempRunDir;

namespace {

// The writer stops at the limit, whatever it meant to write (the bound of
// LibreOffice's conversions).
TEST(ProcessRun, AFileSizeLimitHoldsEveryFileTheProgramWrites) {
    TempRunDir dir;
    const proc::RunResult r = proc::run("/bin/sh", {"-c", "head -c 100000 /dev/zero > big; echo small > small"},
                                        dir.gamePath(""), {.fileBytes = 4096});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(std::filesystem::file_size(dir.native() + "/big"), 4096u);
    EXPECT_EQ(dir.read("small"), "small\n");
}

// The game's error output sent to a file (a log) larger than the limit is
// none of the program's files: the program's messages reach the log, and the
// program goes on.
TEST(ProcessRun, AFileSizeLimitLeavesTheGamesOwnErrorOutputAlone) {
    TempRunDir dir;
    const std::string log = dir.native() + "/log";
    dir.write("log", "");
    std::filesystem::resize_file(log, 100000);
    const int ownError = ::dup(STDERR_FILENO);
    const int logFd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(logFd, 0);
    ::dup2(logFd, STDERR_FILENO);
    const proc::RunResult r = proc::run("/bin/sh", {"-c", "head -c 100000 /dev/zero > big; echo said >&2; echo small > small"},
                                        dir.gamePath(""), {.fileBytes = 4096});
    ::dup2(ownError, STDERR_FILENO);
    ::close(ownError);
    ::close(logFd);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(dir.native() + "/big"), 4096u);
    EXPECT_EQ(dir.read("small"), "small\n");
    const std::string written = dir.read("log").substr(100000);
    EXPECT_NE(written.find("said\n"), std::string::npos) << written;
}

// The game's error output, for as long as the object lives, is the given
// descriptor.
class OwnErrorOutput {
public:
    explicit OwnErrorOutput(int fd) : saved_(::dup(STDERR_FILENO)) { ::dup2(fd, STDERR_FILENO); }
    ~OwnErrorOutput() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    OwnErrorOutput(const OwnErrorOutput&) = delete;
    OwnErrorOutput& operator=(const OwnErrorOutput&) = delete;

private:
    int saved_;
};

// Whatever a program writes, none of it is kept: a gigabyte on its standard
// output or on its error output (passed on to the game's, here /dev/null)
// leaves the game within a few hundred megabytes, and the program runs to
// its end.
TEST(ProcessRun, NothingAProgramWritesIsKept) {
    TempRunDir dir;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    for (const char* stream : {"", " >&2"}) {
        SCOPED_TRACE(*stream ? "error output" : "standard output");
        std::filesystem::remove(dir.native() + "/ended");
        proc::RunResult r;
        {
            const OwnErrorOutput quiet(null);
            const testing_support::MemoryLimit limit(300u << 20);
            r = proc::run("/bin/sh", {"-c", std::string("head -c 1000000000 /dev/zero") + stream + "; touch ended"},
                          dir.gamePath(""), {.processorMs = 60000, .idleMs = 60000});
        }
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(dir.exists("ended"));
    }
    ::close(null);
}

// The game's error output a pipe that nobody reads and that is full (a
// launcher's log that stalled), one whose reader has gone, a terminal whose
// reader has stalled, whose buffer the messages fill (a frozen terminal
// window, an ssh link that stalls), or a socket that nobody reads: a
// program's messages and the game's own are lost there, while the program
// and the game go on to the end, with or without a file size limit. Should the run wait on the
// output, it is drained after 20 seconds so that the test ends.
TEST(ProcessRun, AnErrorOutputThatTakesNothingNeitherHoldsNorEndsTheGame) {
    using testing_support::StalledOutput;
    TempRunDir dir;
    for (const StalledOutput::Kind kind : StalledOutput::kKinds) {
        for (const std::int64_t fileBytes : {std::int64_t{-1}, std::int64_t{1} << 20}) {
            SCOPED_TRACE(std::string(StalledOutput::name(kind)) + ", file size limit " + std::to_string(fileBytes));
            std::filesystem::remove(dir.native() + "/ended");
            const StalledOutput output(kind);
            ASSERT_GE(output.writer(), 0);
            std::atomic<bool> returned{false}, drained{false};
            std::thread watchdog([&] {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!returned && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (returned || output.reader() < 0) return;
                drained = true;
                ::fcntl(output.reader(), F_SETFL, O_NONBLOCK);
                char buffer[4096];
                while (!returned)
                    if (::read(output.reader(), buffer, sizeof buffer) <= 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            proc::RunResult r;
            {
                const OwnErrorOutput stalled(output.writer());
                r = proc::run("/bin/sh", {"-c", "echo said >&2; yes 'a warning' | head -c 200000 >&2; touch ended"},
                              dir.gamePath(""), {.processorMs = 60000, .idleMs = 60000, .fileBytes = fileBytes});
                for (int i = 0; i < 3000; ++i) rt::writeToErrorOutput("a message of the game's own\n");
            }
            returned = true;
            watchdog.join();
            EXPECT_FALSE(drained) << "the game waited on its error output";
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_TRUE(dir.exists("ended"));
        }
    }
}

// The game's error output a file (a desktop session's log, a launcher's):
// of a program that writes a megabyte to its error output, the first 64 KB
// reach it, then one line that says how much was left out. A program that
// says little is passed on whole, with no such line.
TEST(ProcessRun, AProgramsErrorOutputReachesTheGamesOwnUpTo64KB) {
    TempRunDir dir;
    const std::string leftOut = "\n(sh: 934464 more bytes of its error output left out)\n";
    std::string lines;
    while (lines.size() < 65536) lines += "123456789\n";
    struct Case {
        const char* what;
        std::string script;
        std::string passedOn, line;  // what reaches the log of the program's bytes, and after them
    };
    const Case cases[] = {
        {"a megabyte", "head -c 1000000 /dev/zero | tr '\\0' x >&2", std::string(65536, 'x'), leftOut},
        {"a megabyte of lines, a limit ending it",
         "i=0; while [ $i -lt 100000 ]; do echo 123456789; i=$((i + 1)); done >&2; sleep 30", lines.substr(0, 65536),
         leftOut},
        {"a few lines", "echo one >&2; echo two >&2", "one\ntwo\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("log", "");
        const int log = ::open((dir.native() + "/log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(log, 0);
        {
            const OwnErrorOutput toLog(log);
            proc::run("/bin/sh", {"-c", c.script}, dir.gamePath(""), {.processorMs = 60000, .idleMs = 1000});
        }
        ::close(log);
        const std::string logged = dir.read("log");
        EXPECT_EQ(logged.size(), c.passedOn.size() + c.line.size());
        EXPECT_TRUE(logged.starts_with(c.passedOn)) << "the log does not start with the program's first bytes";
        EXPECT_EQ(logged.substr(std::min(logged.size(), c.passedOn.size())), c.line);
    }
}

// The SIGPIPE bit of a /proc status's mask of ignored signals (SigIgn, hex).
bool ignoresSigPipe(const std::string& status) {
    const std::size_t at = status.find("SigIgn:");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no SigIgn in " << status;
        return false;
    }
    return (std::stoull(status.substr(at + 7), nullptr, 16) >> (SIGPIPE - 1)) & 1;
}

// What a shell command writes to the file "reported" of the run directory
// in a program started by each way the game starts one: run, started and
// watched, and the desktop's opener (a stand-in xdg-open first on the
// search path); by the way's name.
std::vector<std::pair<std::string, std::string>> reportsOfEveryStarter(const TempRunDir& dir, const std::string& command) {
    const std::string report = command + " > '" + dir.native() + "/reported'";
    const std::string bin = dir.native() + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n" << report << "\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    const std::pair<const char*, std::function<void()>> starters[] = {
        {"run", [&] { EXPECT_EQ(proc::run("/bin/sh", {"-c", report}, dir.gamePath("")).exitCode, 0); }},
        {"started and watched",
         [&] {
             bool ended = false;
             ASSERT_TRUE(proc::startWatched("/bin/sh", {"-c", report}, dir.gamePath(""), [&] { ended = true; }));
             for (int i = 0; i < 1000 && !ended; ++i) rt::pumpFor(10);
             EXPECT_TRUE(ended);
         }},
        {"the desktop's opener", [&] { EXPECT_TRUE(proc::openWithDesktop(dir.gamePath("page.htm"))); }},
    };
    std::vector<std::pair<std::string, std::string>> reports;
    for (const auto& [what, start] : starters) {
        SCOPED_TRACE(what);
        std::filesystem::remove(dir.native() + "/reported");
        start();
        EXPECT_TRUE(dir.exists("reported"));
        reports.emplace_back(what, dir.exists("reported") ? dir.read("reported") : "");
    }
    setenv("PATH", path.c_str(), 1);
    return reports;
}

// The game ignores SIGPIPE, so that a write to its error output after the
// reader has gone loses the message and not the game; ignored signals stay
// ignored across exec, and every program the game starts gets it back at its
// default (a program that ignored it would write on to a reader that has
// gone).
TEST(ProcessRun, TheGameIgnoresSigPipeAndTheProgramsItStartsGetItBack) {
    std::ifstream own("/proc/self/status");
    EXPECT_TRUE(ignoresSigPipe(std::string(std::istreambuf_iterator<char>(own), {})));

    TempRunDir dir;
    for (const auto& [what, status] : reportsOfEveryStarter(dir, "grep SigIgn /proc/self/status")) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(ignoresSigPipe(status));
    }
}

// Whether the flags of an open file (a /proc fdinfo's "flags:", octal) hold
// O_NONBLOCK.
bool nonBlocking(const std::string& fdinfo) {
    const std::size_t at = fdinfo.find("flags:");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no flags in " << fdinfo;
        return false;
    }
    return (std::stoul(fdinfo.substr(at + 6), nullptr, 8) & O_NONBLOCK) != 0;
}

// The game's error output a terminal (or a pipe), given to it blocking: the
// game writes through a description of its own, opened non-blocking, that
// takes fd 2's place; the one it was given, which the shell shares, stays
// blocking, and so does the error output of every program the game starts
// (those that share the game's get the one it was given).
TEST(ProcessRun, TheErrorOutputTheGameWasGivenStaysAsItWasForTheShellAndThePrograms) {
    TempRunDir dir;
    const testing_support::StalledOutput terminal(testing_support::StalledOutput::Terminal);
    ASSERT_GE(terminal.writer(), 0);
    const OwnErrorOutput given(terminal.writer());
    rt::writeToErrorOutput("said\n");
    EXPECT_TRUE(::fcntl(STDERR_FILENO, F_GETFL) & O_NONBLOCK);
    EXPECT_FALSE(::fcntl(terminal.writer(), F_GETFL) & O_NONBLOCK);
    for (const auto& [what, fdinfo] : reportsOfEveryStarter(dir, "cat /proc/self/fdinfo/2")) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(nonBlocking(fdinfo));
    }
}

// What the game's error output did not take (a full pipe) is lost; once it
// takes bytes again, a line says how many were lost before what comes next.
TEST(ProcessRun, WhatTheErrorOutputDidNotTakeIsCountedOnceItTakesAgain) {
    const testing_support::StalledOutput pipe(testing_support::StalledOutput::FullPipe);
    ASSERT_GE(pipe.writer(), 0);
    const OwnErrorOutput full(pipe.writer());
    rt::writeToErrorOutput("lost\n");
    rt::writeToErrorOutput("lost too\n");
    const auto drain = [&] {
        std::string read;
        ::fcntl(pipe.reader(), F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe.reader(), buffer, sizeof buffer)) > 0;) read.append(buffer, n);
        return read;
    };
    EXPECT_EQ(drain().find("lost"), std::string::npos);
    rt::writeToErrorOutput("next\n");
    EXPECT_EQ(drain(), "(14 bytes of messages left out here: the error output took no more)\nnext\n");
}

TEST(ProcessRun, TheProgramGetsTheVariablesGivenBesideTheGamesOwn) {
    TempRunDir dir;
    const proc::RunResult r = proc::run("/bin/sh", {"-c", "echo \"$TOVIK_GIVEN $HOME\" > seen"}, dir.gamePath(""), {},
                                        {{"TOVIK_GIVEN", "given"}});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(dir.read("seen"), std::string("given ") + std::getenv("HOME") + "\n");
}

// Memory is counted over every process the program started: a child that
// fills memory ends the program, the child with it, and the run says why.
// A program within the limit runs to its end.
TEST(ProcessRun, AMemoryLimitHoldsTheProgramWithEveryProcessItStarted) {
    TempRunDir dir;
    const proc::RunLimits limits{.processorMs = 60000, .memoryBytes = 64 << 20};
    const proc::RunResult filled = proc::run(
        "/bin/sh", {"-c", "sh -c 'echo $$ > child; x=$(yes | head -c 1000000000); echo \"$x\"' >/dev/null; touch ended"},
        dir.gamePath(""), limits);
    ASSERT_TRUE(filled.started);
    EXPECT_TRUE(filled.memoryExceeded);
    EXPECT_FALSE(filled.processorTimeExceeded || filled.hung);
    EXPECT_FALSE(dir.exists("ended"));
    pid_t child = 0;
    ASSERT_TRUE(std::ifstream(dir.native() + "/child") >> child);
    EXPECT_TRUE(testing_support::processEnds(child)) << child << " still runs";

    const proc::RunResult small = proc::run("/bin/sh", {"-c", "x=$(yes | head -c 1000000); touch ended"},
                                            dir.gamePath(""), limits);
    EXPECT_FALSE(small.memoryExceeded);
    EXPECT_EQ(small.exitCode, 0);
    EXPECT_TRUE(dir.exists("ended"));
}

// A program's processes in a run directory that holds "burn": `sh burn T Z`
// uses T clock ticks (10 ms) of processor time of its own, sleeps Z seconds
// and ends. Every such process, and every one the program writes to
// "pids", must be gone once run returns.
class ProcessorLimits : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("burn", "echo $$ >> pids\n"
                          "t=$1\n"
                          "z=$2\n"
                          "while :; do\n"
                          "    read -r s < /proc/$$/stat\n"
                          "    set -- ${s##*) }\n"
                          "    [ $((${12} + ${13})) -ge \"$t\" ] && break\n"
                          "    i=0\n"
                          "    while [ $i -lt 1000 ]; do i=$((i + 1)); done\n"
                          "done\n"
                          "sleep \"$z\"\n");
    }
    // Runs the script with the limits. The processes it leaves without a
    // parent come to this process, as on a desktop they come to its service
    // manager, and are reaped at once: the first process of some containers
    // leaves them unreaped, and a process not reaped is one of the group yet.
    proc::RunResult run(const std::string& script, const proc::RunLimits& limits) {
        std::filesystem::remove(dir.native() + "/pids");
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        QTimer reaper;
        QObject::connect(&reaper, &QTimer::timeout, [&] { reapListed(); });
        reaper.start(10);
        const proc::RunResult r = proc::run("/bin/sh", {"-c", script}, dir.gamePath(""), limits);
        reapListed();
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        return r;
    }
    void reapListed() {
        std::ifstream pids(dir.native() + "/pids");
        for (pid_t pid = 0; pids >> pid;) ::waitpid(pid, nullptr, WNOHANG);
    }
    void expectEveryProcessEnded() {
        std::ifstream pids(dir.native() + "/pids");
        int count = 0;
        for (pid_t pid = 0; pids >> pid; ++count) EXPECT_TRUE(testing_support::processEnds(pid)) << pid << " still runs";
        EXPECT_GT(count, 0);
    }
    TempRunDir dir;
};

// The processor time of a program is that of every process it started, also
// of those that ended: reaped by one of its own (which then holds their time)
// or by the system, their parent gone; none counted twice. At the limit the
// program is ended with all of them, and the run says why.
TEST_F(ProcessorLimits, ProcessorTimeCountsEveryProcessTheProgramStartedOnce) {
    struct Case {
        const char* what;
        std::string script;  // each child ends having used 300 ms
        int limitMs;
        bool exceeded;
    };
    const Case cases[] = {
        {"reaped by the program", "sleep 30 & echo $! >> pids; for i in 1 2 3 4; do sh burn 30 0; done; sleep 10; touch ended",
         600, true},
        {"reaped by the system",
         "sleep 30 & echo $! >> pids; for i in 1 2 3; do sh -c 'sh burn 30 0.35 &'; sleep 0.7; done; sleep 10; touch ended",
         600, true},
        {"seen whole before they were reaped", "for i in 1 2 3; do sh burn 30 0.35; done; touch ended", 1200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.native() + "/ended");
        const proc::RunResult r = run(c.script, {.processorMs = c.limitMs});
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.processorTimeExceeded, c.exceeded);
        EXPECT_FALSE(r.hung || r.memoryExceeded);
        EXPECT_EQ(dir.exists("ended"), !c.exceeded);
        EXPECT_EQ(r.exitCode, c.exceeded ? -1 : 0);
        expectEveryProcessEnded();
    }
}

// A program that uses no processor time for the idle limit waits for
// something that never comes: it is ended with the processes it started. One
// that works in short bursts between pauses, using a little of a processor
// over every idle limit, runs to its end.
TEST_F(ProcessorLimits, AProgramThatUsesNoProcessorTimeIsEndedAsHung) {
    QElapsedTimer clock;
    clock.start();
    const proc::RunResult hung = run("sleep 30 & echo $! >> pids; echo $$ >> pids; wait", {.processorMs = 60000, .idleMs = 500});
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_TRUE(hung.started);
    EXPECT_TRUE(hung.hung);
    EXPECT_FALSE(hung.processorTimeExceeded || hung.memoryExceeded);
    expectEveryProcessEnded();

    const proc::RunResult working =
        run("for i in 1 2 3 4 5 6; do sh burn 3 0.3; done; touch ended", {.processorMs = 60000, .idleMs = 1000});
    EXPECT_FALSE(working.hung);
    EXPECT_EQ(working.exitCode, 0);
    EXPECT_TRUE(dir.exists("ended"));
}

// A program that crawls along, a tick of processor time now and then, is
// neither hung nor soon over its processor time: at the clock limit it is
// ended with the processes it started, and the run says why. (Should the
// limit not act, it ends by itself after half a minute.)
TEST_F(ProcessorLimits, AProgramThatCrawlsIsEndedAtTheClockLimit) {
    const proc::RunResult r = run("sleep 60 & echo $! >> pids; echo $$ >> pids\n"
                                  "i=0; while [ $i -lt 30 ]; do sh burn 1 1; i=$((i + 1)); done; touch ended",
                                  {.processorMs = 60000, .idleMs = 60000, .clockMs = 1500});
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.clockTimeExceeded);
    EXPECT_FALSE(r.processorTimeExceeded || r.hung || r.memoryExceeded);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_FALSE(dir.exists("ended"));
    expectEveryProcessEnded();
}

}  // namespace
