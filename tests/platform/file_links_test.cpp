// Links in a run directory players share (support/players.h): a link the
// player made (a settings file kept in a dotfiles folder) is written through
// and stays a link; a link another player planted is never followed by any
// writer, reader or removal, whether it stands for a file or for a folder on
// the way; and a file a save replaces keeps its ACL entries.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/record_store.h"
#include "support/acl.h"
#include "support/game_fixture.h"
#include "support/players.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Each way of writing a file, writing "new"; what a file that held "old"
// holds afterwards. `whole`: it writes a new file and renames it over the
// name; otherwise it adds in place.
struct Writer {
    const char* name;
    std::function<bool(const std::string& gamePath, files::FileError* error)> write;
    const char* after;
    bool whole;
};

const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"writeBytesAtomic", [](const std::string& p, files::FileError* e) { return files::writeBytesAtomic(p, "new", e); },
         "new", true},
        {"copyFile",
         [](const std::string& p, files::FileError* e) {
             return files::copyFile(files::runDir() + "\\copied-from", p, e);
         },
         "new", true},
        {"appendBytesWhole", [](const std::string& p, files::FileError* e) { return files::appendBytesWhole(p, "new", e); },
         "oldnew", false},
        {"appendBytes", [](const std::string& p, files::FileError* e) { return files::appendBytes(p, "new", e); },
         "oldnew", false},
        {"AppendLog",
         [](const std::string& p, files::FileError* e) {
             files::AppendLog log;
             return log.create(p, e) && log.append("new", e);
         },
         "new", true},
    };
    return all;
}

// The run directory shared by the players' group and owned by root, as a
// family's folder is; the first player's own folder beside it, which the
// second player may not enter. The test acts as the first player.
class FileLinks : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
        shareFolder(dir.native());
        dir.write("copied-from", "new");
        ::chmod(at("copied-from").c_str(), 0644);
        own_ = dir.native() + "-home";
        fs::create_directory(own_);
        giveTo(own_, kPlayerA, 0700);
    }
    void TearDown() override {
        std::error_code ec;
        if (!own_.empty()) fs::remove_all(own_, ec);
    }
    std::string at(const std::string& name) const { return dir.native() + "/" + name; }
    std::string mine(const std::string& name) const { return own_ + "/" + name; }
    // A file of the first player's own, 0600.
    void ownFile(const std::string& name, const std::string& bytes) const {
        std::error_code ec;
        fs::remove(mine(name), ec);
        dir.write("../" + fs::path(own_).filename().string() + "/" + name, bytes);
        giveTo(mine(name), kPlayerA, 0600);
    }
    // A link at the name in the run directory to the target, made by the user.
    void link(const std::string& name, const std::string& target, uid_t by) const {
        std::error_code ec;
        fs::remove(at(name), ec);
        fs::create_symlink(target, at(name));
        ASSERT_EQ(::lchown(at(name).c_str(), by, kSharedGroup), 0);
    }
    std::string readMine(const std::string& name) const {
        return dir.read("../" + fs::path(own_).filename().string() + "/" + name);
    }

    TempRunDir dir;
    std::string own_;
};

}  // namespace

// The player keeps a file in a folder of their own and links it into the
// run directory: every writer writes that file, and the link stays. So does
// a link the folder's owner made, and a link to a folder on the way.
TEST_F(FileLinks, ALinkThePlayerMadeIsWrittenThroughAndKept) {
    fs::create_directory(mine("save"));
    giveTo(mine("save"), kPlayerA, 0700);
    const struct {
        const char* name;     // in the run directory
        const char* target;   // in the player's own folder
        const char* linked;   // the link that leads there
        uid_t by;
    } cases[] = {
        {"qvtxz.ski", "qvtxz.ski", "qvtxz.ski", kPlayerA.uid},
        {"剪辑板.xsb", "剪辑板.xsb", "剪辑板.xsb", 0},  // the folder's owner
        {"save/file1.sav", "save/file1.sav", "save", kPlayerA.uid},
    };
    for (const auto& c : cases) {
        for (const Writer& w : writers()) {
            SCOPED_TRACE(std::string(w.name) + " to " + c.name);
            ownFile(c.target, "old");
            link(c.linked, mine(c.linked), c.by);
            files::FileError error;
            {
                const ActingAs player(kPlayerA, 022);
                EXPECT_TRUE(w.write(dir.gamePath(c.name), &error)) << cp::gbkToUtf8(error.cause());
            }
            EXPECT_TRUE(fs::is_symlink(at(c.linked)));
            EXPECT_EQ(readMine(c.target), w.after);
            EXPECT_EQ(modeOf(mine(c.target)), (FileMode{0600, kPlayerA.uid, kSharedGroup}));
        }
    }
    // The database, which its library writes in place, opens through it too.
    ASSERT_TRUE(recstore::RecordStore::create(files::fromNative(mine("records.edb")), "secret", {{"key"}}));
    giveTo(mine("records.edb"), kPlayerA, 0600);
    link("records.edb", mine("records.edb"), kPlayerA.uid);
    const ActingAs player(kPlayerA, 022);
    recstore::RecordStore store;
    EXPECT_EQ(store.open(dir.gamePath("records.edb"), "secret"), recstore::OpenResult::Ok);
}

// The second player plants links in the shared folder to the first
// player's own files. No writer writes, empties or adds to those files: a
// whole-file write or a new log replaces the link with a file of the
// player's, an append is refused and says why; a read is refused as well,
// and a removal takes the link alone.
TEST_F(FileLinks, ALinkAnotherPlayerPlantedIsNeverFollowed) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        ownFile(".bashrc", "secret");
        link("qvpolice.txt", mine(".bashrc"), kPlayerB.uid);
        files::FileError error;
        bool written = false;
        {
            const ActingAs player(kPlayerA, 022);
            written = w.write(dir.gamePath("qvpolice.txt"), &error);
        }
        EXPECT_EQ(readMine(".bashrc"), "secret");
        if (w.whole) {
            EXPECT_TRUE(written) << cp::gbkToUtf8(error.cause());
            EXPECT_FALSE(fs::is_symlink(at("qvpolice.txt")));
            EXPECT_EQ(dir.read("qvpolice.txt"), "new");
            EXPECT_EQ(modeOf(at("qvpolice.txt")).uid, kPlayerA.uid);
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(error.code, files::FileError::kForeignLink);
            EXPECT_EQ(error.cause(), gbk("路径中有其他用户建立的符号链接，不会跟随"));
            EXPECT_TRUE(fs::is_symlink(at("qvpolice.txt")));
        }
    }

    link("qvtxz.ski", mine(".bashrc"), kPlayerB.uid);
    const ActingAs player(kPlayerA, 022);
    files::FileError error;
    EXPECT_FALSE(files::readBytes(dir.gamePath("qvtxz.ski"), error));
    EXPECT_EQ(error.code, files::FileError::kForeignLink);
    EXPECT_FALSE(error.missing());
    EXPECT_EQ(files::readRefusal(dir.gamePath("qvtxz.ski")).code, files::FileError::kForeignLink);
    recstore::RecordStore store;
    EXPECT_EQ(store.open(dir.gamePath("qvtxz.ski"), "secret", &error), recstore::OpenResult::Unreadable);
    EXPECT_EQ(error.code, files::FileError::kForeignLink);
    EXPECT_TRUE(files::removeFile(dir.gamePath("qvtxz.ski")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("qvtxz.ski"))));
    asRoot([&] { EXPECT_EQ(readMine(".bashrc"), "secret"); });
}

// The database's library makes its journal beside the database: a journal's
// name the second player linked to the first player's file is not written
// through either (the write is refused instead).
TEST_F(FileLinks, TheDatabasesJournalIsNotWrittenThroughALink) {
    ASSERT_TRUE(recstore::RecordStore::create(dir.gamePath("qvtxz.edb"), "secret", {{"key"}, {"value"}}));
    ::chown(at("qvtxz.edb").c_str(), 0, kSharedGroup);
    ::chmod(at("qvtxz.edb").c_str(), 0664);
    ownFile(".bashrc", "secret");
    link("qvtxz.edb-journal", mine(".bashrc"), kPlayerB.uid);
    {
        const ActingAs player(kPlayerA, 002);
        recstore::RecordStore store;
        ASSERT_EQ(store.open(dir.gamePath("qvtxz.edb"), "secret"), recstore::OpenResult::Ok);
        store.appendRecord({"k", "v"});
        store.close();
    }
    EXPECT_EQ(readMine(".bashrc"), "secret");
}

// bmp/ planted as a link to the first player's pictures: the folder is not
// listed, nothing in it is removed, written, made or cleaned away.
TEST_F(FileLinks, AFolderAnotherPlayerLinkedIsNeitherListedNorWrittenIn) {
    fs::create_directory(mine("pics"));
    const std::string leftover = "10001.gif." + std::to_string(999999999) + ".0123abcd.tmp~";
    for (const std::string name : {"10001.gif", "jietu.gif", "holiday.jpg", leftover.c_str()}) ownFile("pics/" + name, "picture");
    giveTo(mine("pics"), kPlayerA, 0700);
    link("bmp", mine("pics"), kPlayerB.uid);
    {
        const ActingAs player(kPlayerA, 022);
        EXPECT_EQ(files::listDirectory(dir.gamePath("bmp")), std::vector<std::string>{});
        EXPECT_FALSE(files::removeFile(dir.gamePath("bmp/10001.gif")));
        for (const Writer& w : writers()) {
            files::FileError error;
            EXPECT_FALSE(w.write(dir.gamePath("bmp/jietu.gif"), &error)) << w.name;
            EXPECT_EQ(error.code, files::FileError::kForeignLink) << w.name;
        }
        files::AtomicWrite frame(dir.gamePath("bmp/10002.gif"), files::Durability::Scratch);
        EXPECT_FALSE(frame.begin());
        EXPECT_FALSE(files::makeFolder(dir.gamePath("bmp/sub")));
        files::FileError error;
        EXPECT_EQ(files::realPath(dir.gamePath("bmp"), &error), "");
        EXPECT_EQ(error.code, files::FileError::kForeignLink);
        EXPECT_EQ(files::removeLeftoverTemporaries(), 0);
    }
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(mine("pics"))) kept.push_back(e.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"10001.gif", leftover, "holiday.jpg", "jietu.gif"}));
    for (const std::string& name : kept) EXPECT_EQ(readMine("pics/" + name), "picture") << name;
}

// setfacl -m u:nobody:rw on a saved file: every save that replaces the file
// (here the first player's, of a file root made) keeps the entry; a file
// without entries stays without, even in a folder whose default entries a
// new file takes.
TEST_F(FileLinks, AFileASaveReplacesKeepsItsAclEntries) {
    dir.write("save.sav", "old");
    ::chmod(at("save.sav").c_str(), 0644);
    if (!addUserAcl(at("save.sav"), 65534, 6)) GTEST_SKIP() << "the file system of " << dir.native() << " keeps no ACLs";
    fs::create_directory(at("plain"));
    ::chmod(at("plain").c_str(), 02775);
    ASSERT_TRUE(addDefaultUserAcl(at("plain"), 65533, 4));
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        dir.write("save.sav", "old");
        ASSERT_TRUE(addUserAcl(at("save.sav"), 65534, 6));
        const std::string entries = aclOf(at("save.sav"));
        ASSERT_NE(entries.find("user:65534:rw-"), std::string::npos) << entries;
        dir.write("plain/file.sav", "old");
        ::removexattr(at("plain/file.sav").c_str(), "system.posix_acl_access");
        ::chmod(at("plain/file.sav").c_str(), 0664);
        const mode_t before = modeOf(at("save.sav")).mode;
        {
            const ActingAs player(kPlayerA, 022);
            files::FileError error;
            ASSERT_TRUE(w.write(dir.gamePath("save.sav"), &error)) << cp::gbkToUtf8(error.cause());
            ASSERT_TRUE(w.write(dir.gamePath("plain/file.sav"), &error)) << cp::gbkToUtf8(error.cause());
        }
        EXPECT_EQ(dir.read("save.sav"), w.after);
        EXPECT_EQ(aclOf(at("save.sav")), entries);
        EXPECT_EQ(modeOf(at("save.sav")).mode, before);
        EXPECT_EQ(aclOf(at("plain/file.sav")), "");
        EXPECT_EQ(modeOf(at("plain/file.sav")).mode, 0664u);
    }
}
