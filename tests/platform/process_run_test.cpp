#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "support/game_fixture.h"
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
    const proc::RunLimits limits{.timeMs = 60000, .memoryBytes = 64 << 20};
    const proc::RunResult filled = proc::run(
        "/bin/sh", {"-c", "sh -c 'echo $$ > child; x=$(yes | head -c 1000000000); echo \"$x\"' >/dev/null; touch ended"},
        dir.gamePath(""), limits);
    ASSERT_TRUE(filled.started);
    EXPECT_TRUE(filled.memoryExceeded);
    EXPECT_FALSE(filled.timedOut);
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

}  // namespace
