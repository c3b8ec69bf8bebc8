// Files on a folder players share (support/players.h): what each writer of
// files.h makes takes the player's umask, what it replaces keeps its mode and
// group, a file the player may not read is never replaced or emptied, and
// every failure says why; the record store tells a file it may not read
// from a wrong password, and a database it may not write from a full disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/record_store.h"
#include "support/game_fixture.h"
#include "support/players.h"

using namespace testing_support;

namespace {

// Each writer that makes or replaces a file, writing "new" to it; what a
// file that held "old" holds afterwards.
struct Writer {
    const char* name;
    std::function<bool(const std::string& gamePath, files::FileError* error)> write;
    const char* after;
};

class FileModes : public ::testing::Test {
protected:
    void SetUp() override { shareFolder(dir.native()); }
    std::string at(const std::string& name) const { return dir.native() + "/" + name; }
    std::vector<Writer> writers() const {
        return {
            {"writeBytesAtomic", [](const std::string& p, files::FileError* e) { return files::writeBytesAtomic(p, "new", e); },
             "new"},
            {"copyFile",
             [this](const std::string& p, files::FileError* e) {
                 asRoot([&] {
                     dir.write("copied-from", "new");
                     ::chmod(at("copied-from").c_str(), 0644);  // whatever the umask the player has set
                 });
                 return files::copyFile(dir.gamePath("copied-from"), p, e);
             },
             "new"},
            {"appendBytesWhole", [](const std::string& p, files::FileError* e) { return files::appendBytesWhole(p, "new", e); },
             "oldnew"},
            {"appendBytes", [](const std::string& p, files::FileError* e) { return files::appendBytes(p, "new", e); },
             "oldnew"},
            {"AppendLog",
             [](const std::string& p, files::FileError* e) {
                 files::AppendLog log;
                 return log.create(p, e) && log.append("new", e);
             },
             "new"},
        };
    }
    TempRunDir dir;
};

}  // namespace

// 0666 less the umask, as other programs make their files.
TEST_F(FileModes, AFileTheGameMakesTakesThePlayersUmask) {
    for (const mode_t umask : {002, 022, 077}) {
        for (const Writer& w : writers()) {
            SCOPED_TRACE(std::string(w.name) + " under umask 0" + std::to_string(umask));
            const std::string name = std::string("made-") + w.name + std::to_string(umask);
            const mode_t was = ::umask(umask);
            const bool written = w.write(dir.gamePath(name), nullptr);
            ::umask(was);
            ASSERT_TRUE(written);
            EXPECT_EQ(modeOf(at(name)).mode, 0666 & ~umask);
        }
        const std::string store = "made" + std::to_string(umask) + ".edb";
        const mode_t was = ::umask(umask);
        EXPECT_TRUE(recstore::RecordStore::create(dir.gamePath(store), "", {{"key"}}));
        ::umask(was);
        EXPECT_EQ(modeOf(at(store)).mode, 0666 & ~umask);
    }
}

// The second player replaces the first player's file, group-writable: it
// keeps its mode (0664, 0660, and 0644 too) and its group, whatever the
// second player's umask; one of a group the second player is not in keeps
// its mode and takes the player's group, which is no failure. Root keeps
// the owner too.
TEST_F(FileModes, AFileASaveReplacesKeepsItsModeAndGroup) {
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        mode_t mode;
        gid_t group;
        FileMode after;  // written by the second player
    } cases[] = {
        {0664, kSharedGroup, {0664, kPlayerB.uid, kSharedGroup}},
        {0660, kSharedGroup, {0660, kPlayerB.uid, kSharedGroup}},
        {0666, 61005, {0666, kPlayerB.uid, kSharedGroup}},
    };
    for (const auto& c : cases) {
        for (const Writer& w : writers()) {
            if (std::string(w.name) == "appendBytes") continue;  // adds in place: the file stays the first player's
            SCOPED_TRACE(std::string(w.name) + " over " + describe({c.mode, kPlayerA.uid, c.group}));
            dir.write("theirs", "old");
            ASSERT_EQ(::chown(at("theirs").c_str(), kPlayerA.uid, c.group), 0);
            ASSERT_EQ(::chmod(at("theirs").c_str(), c.mode), 0);
            {
                const ActingAs second(kPlayerB, 077);
                files::FileError error;
                EXPECT_TRUE(w.write(dir.gamePath("theirs"), &error)) << error.code;
            }
            EXPECT_EQ(dir.read("theirs"), w.after);
            EXPECT_EQ(modeOf(at("theirs")), c.after);
        }
    }
    dir.write("theirs", "old");
    giveTo(at("theirs"), kPlayerA, 0640);
    ASSERT_TRUE(files::writeBytesAtomic(dir.gamePath("theirs"), "new"));
    EXPECT_EQ(modeOf(at("theirs")), (FileMode{0640, kPlayerA.uid, kSharedGroup}));
}

// A file the player may not read is neither replaced nor emptied nor added
// to, whichever writer comes; each says it failed reading (EACCES), and a
// read tells it from a missing file.
TEST_F(FileModes, AFileThePlayerMayNotReadIsNeverWrittenOver) {
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    dir.write("theirs", "old");
    giveTo(at("theirs"), kPlayerA, 0620);  // the group may write it, not read it
    const ActingAs second(kPlayerB, 002);
    for (const Writer& w : writers()) {
        if (std::string(w.name) == "appendBytes") continue;  // adds without reading, to a file it may write
        SCOPED_TRACE(w.name);
        files::FileError error;
        EXPECT_FALSE(w.write(dir.gamePath("theirs"), &error));
        EXPECT_EQ(error.code, EACCES);
        EXPECT_TRUE(error.reading);
        EXPECT_EQ(error.cause(), gbk("没有读取权限"));
    }
    files::FileError error;
    EXPECT_FALSE(files::readBytes(dir.gamePath("theirs"), error));
    EXPECT_EQ(error.code, EACCES);
    EXPECT_FALSE(error.missing());
    EXPECT_FALSE(files::readFileBytes(dir.gamePath("theirs"), error));
    EXPECT_FALSE(error.missing());
    EXPECT_FALSE(files::readBytes(dir.gamePath("nothing/here"), error));
    EXPECT_TRUE(error.missing());
    EXPECT_FALSE(files::readBytes(dir.gamePath("none"), error));
    EXPECT_TRUE(error.missing());
    asRoot([&] {
        EXPECT_EQ(dir.read("theirs"), "old");
        EXPECT_EQ(modeOf(at("theirs")), (FileMode{0620, kPlayerA.uid, kSharedGroup}));
    });
}

// The solution database of the first player's: one the second player may
// not read is Unreadable with its cause, not Refused as a wrong password; one
// the second player may read but not write opens, and a write names the
// missing permission; a wrong password is still Refused.
TEST_F(FileModes, TheRecordStoreTellsAFileItMayNotReadFromAWrongPassword) {
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    const std::string path = dir.gamePath("store.edb");
    ASSERT_TRUE(recstore::RecordStore::create(path, "secret", {{"key"}, {"value"}}));
    recstore::RecordStore store;
    giveTo(at("store.edb"), kPlayerA, 0600);
    {
        const ActingAs second(kPlayerB, 002);
        files::FileError why;
        EXPECT_EQ(store.open(path, "secret", &why), recstore::OpenResult::Unreadable);
        EXPECT_EQ(why.code, EACCES);
        EXPECT_EQ(why.cause(), gbk("没有读取权限"));
        EXPECT_EQ(store.open(dir.gamePath("none.edb"), "secret", &why), recstore::OpenResult::Missing);
    }
    giveTo(at("store.edb"), kPlayerA, 0644);
    {
        const ActingAs second(kPlayerB, 002);
        EXPECT_EQ(store.open(path, "wrong"), recstore::OpenResult::Refused);
        ASSERT_EQ(store.open(path, "secret"), recstore::OpenResult::Ok);
        EXPECT_FALSE(store.beginBatch());
        EXPECT_EQ(store.lastWriteError().code, EACCES);
        EXPECT_EQ(store.lastWriteError().cause(), gbk("没有写入权限"));
        store.close();
    }
    giveTo(at("store.edb"), kPlayerA, 0664);
    {
        const ActingAs second(kPlayerB, 002);
        ASSERT_EQ(store.open(path, "secret"), recstore::OpenResult::Ok);
        EXPECT_TRUE(store.appendRecord({"k", "v"}));
        store.close();
    }
}
