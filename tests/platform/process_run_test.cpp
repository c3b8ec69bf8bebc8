#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/process.h"
#include "support/game_fixture.h"

using testing_support::TempRunDir;

namespace {

// The writer stops at the limit, whatever it meant to write (the bound of
// LibreOffice's conversions).
TEST(ProcessRun, AFileSizeLimitHoldsEveryFileTheProgramWrites) {
    TempRunDir dir;
    const proc::RunResult r = proc::run("/bin/sh", {"-c", "head -c 100000 /dev/zero > big; echo small > small"},
                                        dir.gamePath(""), -1, 4096);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(std::filesystem::file_size(dir.native() + "/big"), 4096u);
    EXPECT_EQ(dir.read("small"), "small\n");
}

TEST(ProcessRun, TheProgramGetsTheVariablesGivenBesideTheGamesOwn) {
    TempRunDir dir;
    const proc::RunResult r = proc::run("/bin/sh", {"-c", "echo \"$TOVIK_GIVEN $HOME\" > seen"}, dir.gamePath(""), -1, -1,
                                        {{"TOVIK_GIVEN", "given"}});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(dir.read("seen"), std::string("given ") + std::getenv("HOME") + "\n");
}

}  // namespace
