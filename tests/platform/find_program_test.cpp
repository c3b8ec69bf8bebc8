// A program in one of the game's folders, which players may share, is taken
// only when no other user may change it or a folder above it; else the
// search path's is, and the one passed over is said with the part of its
// real path that others may change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "support/players.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// The program's name in every case (a name no system has).
const std::string kProgram = "prog";

class FindProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "tovik-find-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        base = templ;
        ::chmod(base.c_str(), 0755);
        if (const char* p = std::getenv("PATH")) savedPath = p;
        // The search path holds a program of the same name, as the system's.
        folder("system", 0755);
        program("system/prog", 0755);
        setenv("PATH", at("system").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    std::string at(const std::string& rel) const { return base + "/" + rel; }
    std::string real(const std::string& rel) const { return fs::canonical(at(rel)).string(); }
    void folder(const std::string& rel, mode_t mode) const {
        fs::create_directories(at(rel));
        ::chmod(at(rel).c_str(), mode);
    }
    void program(const std::string& rel, mode_t mode) const {
        std::ofstream(at(rel)) << "#!/bin/sh\nexit 0\n";
        ::chmod(at(rel).c_str(), mode);
    }
    void link(const std::string& rel, const std::string& target) const { fs::create_symlink(at(target), at(rel)); }
    void linkOf(const Player& player, const std::string& rel, const std::string& target) const {
        link(rel, target);
        if (::lchown(at(rel).c_str(), player.uid, player.gid) != 0) ADD_FAILURE() << "lchown " << rel;
    }

    struct Case {
        const char* what;
        std::function<void()> make;  // makes "tools" holding "prog", inside the case's folder
        const char* taken;           // the real path started, relative; nullptr: passed over
        const char* othersMayChange;  // what the passing over names, relative
    };
    // Each case in a folder of its own under `within`, looked up in its "tools".
    void check(const std::string& within, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            prefix = within + "/" + c.what;
            c.make();
            proc::PassedOver passedOver{"stale", "stale"};
            const std::string found = proc::findProgram(kProgram, files::fromNative(at(prefix + "/tools")), &passedOver);
            if (c.taken) {
                EXPECT_EQ(found, real(prefix + "/" + c.taken));
                EXPECT_EQ(passedOver.program, "");
                EXPECT_EQ(passedOver.othersMayChange, "");
            } else {
                EXPECT_EQ(found, at("system/prog")) << "the search path's is taken instead";
                EXPECT_EQ(fs::path(passedOver.program), fs::path(at(prefix + "/tools/prog")));
                // Named as the walk met it: a link as itself, in its folder's real path.
                const std::string rel = c.othersMayChange;
                const fs::path unsafe = at(rel.empty() ? prefix : prefix + "/" + rel);
                EXPECT_EQ(passedOver.othersMayChange, (fs::canonical(unsafe.parent_path()) / unsafe.filename()).string());
            }
        }
    }
    // A path of the current case's folder.
    std::string in(const std::string& rel) const { return prefix + "/" + rel; }

    std::string base, savedPath, prefix;
};

TEST_F(FindProgram, AProgramIsTakenOnlyWhenNobodyElseMayChangeItsRealPath) {
    folder("cases", 0755);
    check("cases",
          {
              {"own", [&] { folder(in("tools"), 0755); program(in("tools/prog"), 0755); }, "tools/prog", nullptr},
              {"group may write it", [&] { folder(in("tools"), 0755); program(in("tools/prog"), 0775); }, nullptr,
               "tools/prog"},
              {"others may write it", [&] { folder(in("tools"), 0755); program(in("tools/prog"), 0757); }, nullptr,
               "tools/prog"},
              // The shared run directory's folders, and the run directory above an own folder.
              {"in a shared folder", [&] { folder(in("tools"), 02775); program(in("tools/prog"), 0755); }, nullptr,
               "tools"},
              {"below a shared folder",
               [&] {
                   folder(in(""), 02775);
                   folder(in("tools"), 0755);
                   program(in("tools/prog"), 0755);
               },
               nullptr, ""},
              // As in /tmp: nobody else may rename or remove what is the player's there.
              {"below a sticky folder",
               [&] {
                   folder(in(""), 01777);
                   folder(in("tools"), 0755);
                   program(in("tools/prog"), 0755);
               },
               "tools/prog", nullptr},
              {"in a sticky folder", [&] { folder(in("tools"), 01777); program(in("tools/prog"), 0755); }, "tools/prog",
               nullptr},
              // An own link is followed: what counts, and what starts, is the real path.
              {"own link from a shared folder to an own program",
               [&] {
                   folder(in("own"), 0755);
                   program(in("own/prog"), 0755);
                   folder(in("tools"), 02775);
                   link(in("tools/prog"), in("own/prog"));
               },
               "own/prog", nullptr},
              {"link to a program in a shared folder",
               [&] {
                   folder(in("shared"), 02775);
                   program(in("shared/prog"), 0755);
                   folder(in("tools"), 0755);
                   link(in("tools/prog"), in("shared/prog"));
               },
               nullptr, "shared"},
              {"the folder a link to a shared one",
               [&] {
                   folder(in("shared"), 02775);
                   program(in("shared/prog"), 0755);
                   link(in("tools"), in("shared"));
               },
               nullptr, "shared"},
          });
}

TEST_F(FindProgram, AProgramOrFolderOfAnotherUserIsPassedOver) {
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    folder("cases", 0755);
    check("cases", {
                       {"their program",
                        [&] {
                            folder(in("tools"), 0755);
                            program(in("tools/prog"), 0755);
                            giveTo(at(in("tools/prog")), kPlayerB, 0755);
                        },
                        nullptr, "tools/prog"},
                       {"their folder",
                        [&] {
                            folder(in("tools"), 0755);
                            program(in("tools/prog"), 0755);
                            giveTo(at(in("tools")), kPlayerB, 0755);
                        },
                        nullptr, "tools"},
                       {"their folder above",
                        [&] {
                            folder(in("tools"), 0755);
                            program(in("tools/prog"), 0755);
                            giveTo(at(in("")), kPlayerB, 0755);
                        },
                        nullptr, ""},
                       // A link of theirs could be pointed anywhere: it is not followed, even to an own program.
                       {"their link to an own program",
                        [&] {
                            folder(in("own"), 0755);
                            program(in("own/prog"), 0755);
                            folder(in("tools"), 02775);
                            linkOf(kPlayerB, in("tools/prog"), in("own/prog"));
                        },
                        nullptr, "tools/prog"},
                       {"an own link to their link",
                        [&] {
                            folder(in("own"), 0755);
                            program(in("own/prog"), 0755);
                            folder(in("theirs"), 0755);
                            linkOf(kPlayerB, in("theirs/prog"), in("own/prog"));
                            folder(in("tools"), 0755);
                            link(in("tools/prog"), in("theirs/prog"));
                        },
                        nullptr, "theirs/prog"},
                   });
}

// As a player who is not root: the player's own program is taken, root's
// too, another player's is not.
TEST_F(FindProgram, ThePlayersOwnIsTheEffectiveUsersOwn) {
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* name;
        uid_t owner;
        bool taken;
    } cases[] = {{"mine", kPlayerA.uid, true}, {"roots", 0, true}, {"theirs", kPlayerB.uid, false}};
    folder("tools", 0755);
    giveTo(at("tools"), kPlayerA, 0755);
    for (const auto& c : cases) {
        program(std::string("tools/") + c.name, 0755);
        if (::chown(at(std::string("tools/") + c.name).c_str(), c.owner, kSharedGroup) != 0) FAIL() << c.name;
        program(std::string("system/") + c.name, 0755);
    }
    std::vector<std::string> inFolder;
    for (const auto& c : cases) inFolder.push_back(real(std::string("tools/") + c.name));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!becomePlayer(kPlayerA, 022, at("home"))) std::_Exit(100);
        int wrong = 0;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::string found = proc::findProgram(cases[i].name, files::fromNative(at("tools")));
            if ((found == inFolder[i]) != cases[i].taken) wrong |= 1 << i;
        }
        std::_Exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "could not become the player";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(WEXITSTATUS(status) & (1 << i), 0) << cases[i].name << (cases[i].taken ? " was passed over" : " was taken");
}

}  // namespace
