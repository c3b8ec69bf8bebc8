// The install list is complete: tools/check-packages passes on it and fails,
// naming the package, as soon as one the build or the game needs is taken out.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "setup/command_run.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The list without the lines that are exactly `drop`.
fs::path listWithout(const fs::path& list, const std::string& drop, const std::string& name) {
    const fs::path out = fs::temp_directory_path() / ("tovik-" + name + "-" + std::to_string(::getpid()));
    std::ifstream in(list);
    std::ofstream o(out);
    for (std::string line; std::getline(in, line);)
        if (line != drop) o << line << "\n";
    return out;
}

CommandRun runCheck(const std::string& env) {
    return runCommand(env + " '" TOVIK_SOURCE_DIR "/tools/check-packages' '" TOVIK_BUILD_DIR "' 2>&1");
}

const fs::path kList = fs::path(TOVIK_SOURCE_DIR) / "tools" / "debian-packages.txt";
const fs::path kNeeds = fs::path(TOVIK_SOURCE_DIR) / "tools" / "runtime-needs.txt";

// The check is a shell script, which the sanitizers do not watch, and
// tools/test --sanitize runs it on the sanitized build folder itself before
// building: a sanitized suite leaves these cases to the plain one.
class PackageList : public testing::Test {
protected:
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        GTEST_SKIP() << "sanitized build: tools/test --sanitize has run tools/check-packages on it";
#endif
    }
};

}  // namespace

TEST_F(PackageList, TheListBringsEverythingTheBuildAndTheGameUse) {
    const CommandRun r = runCheck("");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(PackageList, APackageTakenOutOfTheListIsNamed) {
    // One of each kind of need: CMake package files, a pkg-config module, a
    // program the game starts, a file it reads, the desktop opener. The five
    // checks are independent and each reads the whole package database, so
    // they run side by side.
    const std::array<const char*, 5> packages{"libqt6opengl6-dev", "libsqlcipher-dev", "gifsicle",
                                              "fonts-wqy-microhei", "xdg-utils"};
    std::vector<std::future<CommandRun>> runs;
    for (const char* pkg : packages) {
        ASSERT_NE(readFile(kList).find(std::string("\n") + pkg + "\n"), std::string::npos) << pkg << " is not in the list";
        runs.push_back(std::async(std::launch::async, [pkg] {
            const fs::path list = listWithout(kList, pkg, pkg);
            CommandRun r = runCheck("TOVIK_PACKAGE_LIST='" + list.string() + "'");
            fs::remove(list);
            return r;
        }));
    }
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const std::string pkg = packages[i];
        SCOPED_TRACE(pkg);
        const CommandRun r = runs[i].get();
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("package " + pkg + " is not brought"), std::string::npos) << r.output;
    }
}

TEST_F(PackageList, AProgramTheCodeStartsMustBeInTheRunTimeList) {
    const fs::path needs = listWithout(kNeeds, "program gifsicle", "needs");
    const CommandRun r = runCheck("TOVIK_RUNTIME_NEEDS='" + needs.string() + "'");
    fs::remove(needs);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("the code asks for program gifsicle"), std::string::npos) << r.output;
}
