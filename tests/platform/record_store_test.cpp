/*
 * Exercises an encrypted, SQLite-backed store of numbered records through its public calls,
 * looking at the raw file where the calls cannot tell. The fixture gives each test its own
 * directory, a path in it and a store that is not yet open; create must build the file before open
 * can succeed. Records and columns count from 1, and removing a record moves the later ones down.
 * Tests that close and reopen check what reached the file, and those with a second connection
 * check what one sees of the other's changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/record_store.h"
#include "support/game_fixture.h"

using recstore::ColumnKind;
using recstore::OpenResult;
using recstore::RecordStore;

namespace {

const std::string kPassword = "qvtxzk202607";
// Column numbers follow this order: 1 is the key that findFirstByKey searches, 2 the bytes, 3 the
// note.
const std::vector<recstore::Column> kColumns = {
    {"key", ColumnKind::Text, 32}, {"data", ColumnKind::Bytes, 0}, {"note", ColumnKind::Text, 0}};

class RecordStoreTest : public ::testing::Test {
protected:
    // Order matters: path is built from dir, and members are destroyed in reverse, so the store
    // goes before its directory.
    testing_support::TempRunDir dir;
    std::string path = dir.gamePath("store.edb");
    RecordStore store;

    // Returns void because the ASSERT macros need it. A failed one leaves only this helper, and
    // the calling test runs on.
    void openNew(const std::string& password = kPassword) {
        ASSERT_TRUE(RecordStore::create(path, password, kColumns));
        ASSERT_EQ(store.open(path, password), OpenResult::Ok);
    }
    void appendKeys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            // A new record goes last, so recordCount() right after append is its number.
            ASSERT_TRUE(store.append());
            ASSERT_TRUE(store.writeText(store.recordCount(), 1, k));
        }
    }
    std::vector<std::string> keys() {
        std::vector<std::string> k;
        for (int i = 1; i <= store.recordCount(); ++i) k.push_back(store.readText(i, 1));
        return k;
    }
};

TEST_F(RecordStoreTest, ValuesComeBackByteForByte) {
    openNew();
    // The explicit length 15 keeps the bytes after the NUL, where a plain literal would end at
    // "with". The quoted SQL must come back as data, and the 100000 letters must survive even in
    // the key column, declared with 32.
    const std::string values[] = {
        "",
        gbk("Pellow手有解"),
        std::string("with\0nul\r\nbytes", 15),
        "it's \"quoted\"; DROP TABLE records; --",
        "'); DELETE FROM records; --",
        std::string(100000, 'R'),
    };
    for (const std::string& v : values) {
        ASSERT_TRUE(store.append());
        const int r = store.recordCount();
        ASSERT_TRUE(store.writeText(r, 1, v));
        ASSERT_TRUE(store.writeBytes(r, 2, v));
        ASSERT_TRUE(store.writeText(r, 3, v));
    }
    store.close();
    ASSERT_EQ(store.open(path, kPassword), OpenResult::Ok);
    ASSERT_EQ(store.recordCount(), 6);
    for (int i = 0; i < 6; ++i) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(store.readText(i + 1, c), values[i]) << "record " << i + 1 << " column " << c;
            EXPECT_EQ(store.readBytes(i + 1, c), values[i]);
        }
    }
}

// Reads outside the table give "", the same as an empty value, while writes and removals there
// return false and change nothing.
TEST_F(RecordStoreTest, NewRecordsAreEmptyAndOutOfRangeIsHarmless) {
    openNew();
    EXPECT_EQ(store.recordCount(), 0);
    ASSERT_TRUE(store.append());
    EXPECT_EQ(store.readText(1, 2), "");
    EXPECT_EQ(store.readText(2, 1), "");
    EXPECT_EQ(store.readText(1, 4), "");
    EXPECT_EQ(store.readText(0, 1), "");
    EXPECT_FALSE(store.writeText(2, 1, "x"));
    EXPECT_FALSE(store.writeText(1, 0, "x"));
    EXPECT_FALSE(store.remove(2));
    EXPECT_EQ(store.recordCount(), 1);
}

TEST_F(RecordStoreTest, DeletingRenumbersAndAppendsGoLast) {
    openNew();
    appendKeys({"a", "b", "c", "d"});
    ASSERT_TRUE(store.remove(2));
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c", "d"}));
    ASSERT_TRUE(store.remove(3));  // the last one: its rowid is handed out again
    appendKeys({"e"});
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c", "e"}));
    store.close();
    ASSERT_EQ(store.open(path, kPassword), OpenResult::Ok);
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c", "e"}));
}

TEST_F(RecordStoreTest, KeyLookupGivesTheLowestRecordNumber) {
    openNew();
    appendKeys({"x", "k", "y", "k", "K"});
    EXPECT_EQ(store.findFirstByKey("k"), 2);
    EXPECT_EQ(store.findFirstByKey("K"), 5);  // no case folding
    EXPECT_EQ(store.findFirstByKey("z"), 0);
    EXPECT_EQ(store.findFirstByKey(""), 0);
    // Keys x, k, y, k, K become x, y, k, K, so the second k moves from 4 to 3 and K from 5 to 4.
    ASSERT_TRUE(store.remove(2));
    EXPECT_EQ(store.findFirstByKey("k"), 3);
    EXPECT_EQ(store.findFirstByKey("K"), 4);
    // A key written as bytes is still a key.
    ASSERT_TRUE(store.append());
    ASSERT_TRUE(store.writeBytes(5, 1, "b"));
    EXPECT_EQ(store.findFirstByKey("b"), 5);
}

TEST_F(RecordStoreTest, ChangesThroughASecondConnectionRenumber) {
    openNew();
    appendKeys({"a", "b", "c"});
    RecordStore window;  // the database window opens the file on its own
    ASSERT_EQ(window.open(path, kPassword), OpenResult::Ok);
    ASSERT_TRUE(window.remove(1));
    // The removal went through the other connection, so a count or numbering remembered by this
    // one would still say 3 and put "c" at 3.
    EXPECT_EQ(store.recordCount(), 2);
    EXPECT_EQ(store.findFirstByKey("c"), 2);
    EXPECT_EQ(store.readText(1, 1), "b");
    ASSERT_TRUE(store.writeText(2, 3, "note"));
    EXPECT_EQ(window.readText(2, 3), "note");
}

// A second game on the same run directory holds the write lock while its
// batch runs: our write waits for it and lands, whether it appends a record,
// writes a column or runs a batch that reads before it writes.
TEST_F(RecordStoreTest, AWriteWaitsForAnotherConnectionsBatch) {
    openNew();
    appendKeys({"a"});
    RecordStore other;
    ASSERT_EQ(other.open(path, kPassword), OpenResult::Ok);
    const struct {
        const char* what;
        std::function<bool()> write;
    } writes[] = {
        {"append", [&] { return store.appendRecord({"s"}); }},
        {"column", [&] { return store.writeText(1, 3, "note"); }},
        {"batch", [&] {
             if (!store.beginBatch()) return false;
             const bool ok = store.findFirstByKey("a") == 1 && store.appendRecord({"t"});
             // A batch left open after a failure would keep its hold on the file and block the
             // other connection in later steps.
             if (!ok) store.rollbackBatch();
             return ok && store.commitBatch();
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(other.beginBatch());
        ASSERT_TRUE(other.appendRecord({"o"}));
        // Until get() returns, only the new thread uses store and this one uses only other.
        auto ours = std::async(std::launch::async, w.write);
        // Gives the write time to run into the held lock; committing at once could let it through
        // without any wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(other.commitBatch());
        EXPECT_TRUE(ours.get());
    }
    // Each round adds "o" first, then the waiting write: "o", "s" for append, "o" alone for the
    // column, "o", "t" for the batch.
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "o", "s", "o", "o", "t"}));
    EXPECT_EQ(store.readText(1, 3), "note");
}

TEST_F(RecordStoreTest, RolledBackBatchLeavesNoRecord) {
    openNew();
    appendKeys({"a"});
    ASSERT_TRUE(store.beginBatch());
    appendKeys({"b"});
    store.rollbackBatch();
    EXPECT_EQ(store.recordCount(), 1);
    // The next append takes number 2, which the rolled back "b" had held.
    appendKeys({"c"});
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(RecordStoreTest, TheFileIsEnciphered) {
    openNew();
    appendKeys({"plainly-visible-key"});
    store.close();
    const std::string bytes = dir.read("store.edb");
    // An empty file would pass all three checks below.
    ASSERT_GT(bytes.size(), 512u);
    EXPECT_NE(bytes.substr(0, 15), "SQLite format 3");
    EXPECT_EQ(bytes.find("plainly-visible-key"), std::string::npos);
    EXPECT_EQ(bytes.find("CREATE TABLE"), std::string::npos);
}

TEST_F(RecordStoreTest, WithoutAPasswordTheFileIsPlain) {
    openNew("");
    store.close();
    EXPECT_EQ(dir.read("store.edb").substr(0, 15), "SQLite format 3");
    EXPECT_EQ(store.open(path, ""), OpenResult::Ok);
    // open is given no column list, so the count comes from the file itself.
    EXPECT_EQ(store.columnCount(), 3);
}

TEST_F(RecordStoreTest, RefusedFilesAreLeftAsTheyWere) {
    openNew();
    appendKeys({"a"});
    store.close();
    const std::string stored = dir.read("store.edb");
    // The wrong password is as long as the right one, 12 characters, so length alone does not give
    // it away.
    EXPECT_EQ(store.open(path, "wrongpw00000"), OpenResult::Refused);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.recordCount(), 0);
    EXPECT_FALSE(store.append());
    EXPECT_EQ(store.open(path, ""), OpenResult::Refused);
    EXPECT_EQ(dir.read("store.edb"), stored);
    // SQLite keeps its rollback journal under this name; one left here would mean a refused open
    // had started to write.
    EXPECT_FALSE(dir.exists("store.edb-journal"));

    dir.write("junk.edb", std::string(3000, 'j'));
    EXPECT_EQ(store.open(dir.gamePath("junk.edb"), kPassword), OpenResult::Refused);
    EXPECT_EQ(dir.read("junk.edb"), std::string(3000, 'j'));

    // A file that is not there is told apart from a refused one, and open must not create it, as
    // SQLite does by default.
    EXPECT_EQ(store.open(dir.gamePath("none.edb"), kPassword), OpenResult::Missing);
    EXPECT_FALSE(dir.exists("none.edb"));
}

TEST_F(RecordStoreTest, CreateReplacesAnOlderFile) {
    openNew("");
    appendKeys({"old"});
    store.close();
    ASSERT_TRUE(RecordStore::create(path, "", kColumns));
    ASSERT_EQ(store.open(path, ""), OpenResult::Ok);
    EXPECT_EQ(store.recordCount(), 0);
    EXPECT_FALSE(dir.exists("store.edb.new"));
}

// Two games making one store at once (the conversion table at every start):
// each builds in a temporary file of its own and touches no other file.
TEST_F(RecordStoreTest, CreateBuildsInATemporaryFileOfItsOwn) {
    dir.write("store.edb.new", "another game's store");
    // This write to the same path stays uncommitted, so its temporary file exists while create
    // runs.
    files::AtomicWrite other(path);
    ASSERT_TRUE(other.begin());
    ASSERT_TRUE(other.write("another game's half"));
    ASSERT_TRUE(RecordStore::create(path, "", kColumns));
    EXPECT_EQ(dir.read("store.edb.new"), "another game's store");
    std::vector<std::string> temporaries;
    for (const auto& e : std::filesystem::directory_iterator(dir.native()))
        if (e.path().filename().string().ends_with(".tmp~")) temporaries.push_back(e.path().string());
    // One name left shows both that create cleaned up its own temporary and that it spared the
    // other's.
    EXPECT_EQ(temporaries, std::vector<std::string>{other.temporaryPath()});
    ASSERT_EQ(store.open(path, ""), OpenResult::Ok);
    EXPECT_EQ(store.recordCount(), 0);
}

TEST_F(RecordStoreTest, ChineseFileAndColumnNames) {
    const std::string cnPath = dir.gamePath("转换数据库.edb");
    // The second name holds double quotes, which SQL uses around identifiers, so they must be
    // escaped for the table to be made.
    ASSERT_TRUE(RecordStore::create(cnPath, "", {{gbk("关卡数据"), ColumnKind::Bytes, 0},
                                                 {gbk("作者\"名称\""), ColumnKind::Text, 100}}));
    EXPECT_TRUE(dir.exists("转换数据库.edb"));
    ASSERT_EQ(store.open(cnPath, ""), OpenResult::Ok);
    ASSERT_TRUE(store.append());
    ASSERT_TRUE(store.writeText(1, 2, gbk("作者")));
    EXPECT_EQ(store.readText(1, 2), gbk("作者"));
}

}  // namespace
