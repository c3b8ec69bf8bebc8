// The model half of a load, an open, a resume and a slot: each file or level
// read into a value, with no window, no state of the game and no write.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/collection.h"
#include "app/level_load.h"
#include "app/progress.h"
#include "app/save_slots.h"
#include "platform/codepage.h"
#include "support/game_fixture.h"

namespace {

// The model's texts are GBK and the literals in these tests are compared as UTF-8, so a text goes
// through here before it meets its expected value.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

// A collection as openCollection leaves it in the model, without the file.
void openInModel(AppState& a, const std::string& text, const std::string& fileName = "a.txt") {
    // The true keeps the lines that are not board lines, which the tests below need for the title,
    // author, time and solution keys.
    CollectionText c = parseCollection(text, true);
    a.levelCount = c.levelCount;
    a.levelLines = std::move(c.levelLines);
    a.levelExtraLines = std::move(c.levelExtraLines);
    a.collectionFileName = fileName;
    // The captions that readLevelLoad builds begin with this text, so the expected captions below
    // do too.
    a.baseCaption = "Tovik";
}

// One player, one box and one goal inside a closed wall. It ends in a line break, so text added
// after it starts a line of its own. A second board needs a blank or key line in between, because
// board lines that follow each other directly belong to one level.
const std::string kGood = "#####\n#@$.#\n#####\n";

// A closed level of that many board lines.
std::string tallLevel(int lines) {
    // Two opening lines, lines - 3 middle ones and a closing wall add up to the number asked for:
    // 102 gives 2 + 99 + 1. The count must be at least 3, or the result is longer than asked.
    std::string t = "#####\n#@$.#\n";
    for (int i = 0; i < lines - 3; ++i) t += "#   #\n";
    return t + "#####\n";
}

std::string wideLevel(int width) {
    // The middle row is four characters, width - 5 spaces and a wall: for 102 that is 4 + 97 + 1.
    // A width below 5 would make the space count negative, and the cast would turn it into a huge
    // size.
    const std::string wall(static_cast<std::size_t>(width), '#');
    return wall + "\n#@$." + std::string(static_cast<std::size_t>(width - 5), ' ') + "#\n" + wall + "\n";
}

}  // namespace

// Two levels with different keys show that the lines after a board belong to that board alone.
// Rows, columns and box numbers count from 1, so the player in the second row and second column is
// at {2, 2}.
TEST(LevelLoadValue, AGoodLevelGivesItsBoardKeyLinesAndCaption) {
    AppState a;
    openInModel(a, kGood + "Title: first\nAuthor: me\n\n" +
                       "######\n#@$ .#\n# $ .#\n######\nTitle: second\nTime: 1999\nSolution: rr\nsolution: ll\n");
    const LevelLoad first = readLevelLoad(a, 1);
    EXPECT_EQ(first.result, LoadResult::Loaded);
    EXPECT_EQ(first.rejection, LevelRejection::None);
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.board.rows(), 3);
    EXPECT_EQ(first.board.cols(), 5);
    EXPECT_EQ(first.board.player(), (core::Cell{2, 2}));
    EXPECT_EQ(first.board.boxCell(1), (core::Cell{2, 3}));
    EXPECT_EQ(first.goalCount, 1);
    // The title comes back without the space after its colon, while author, time and solutions
    // keep theirs. A key the level does not have gives an empty text.
    EXPECT_EQ(first.keys.title, "first");
    EXPECT_EQ(first.keys.author, " me");
    EXPECT_EQ(first.keys.time, "");
    EXPECT_EQ(u8(first.solutionNote), "★箱子文件无解");
    EXPECT_EQ(u8(first.caption), "Tovik □总2关 □当前第1关");
    EXPECT_TRUE(first.refusal.text.empty());

    // The same state is read again for another level: the number asked for picks the board, and a
    // read needs no earlier one to be undone.
    const LevelLoad second = readLevelLoad(a, 2);
    EXPECT_EQ(second.result, LoadResult::Loaded);
    EXPECT_EQ(second.board.boxCount(), 2);
    EXPECT_EQ(second.keys.title, "second");
    EXPECT_EQ(second.keys.time, " 1999");
    // "Solution" and "solution" both count, so the key is matched without regard to the case of
    // its first letter, and the note reports the sum.
    EXPECT_EQ(second.keys.solutionCount, 2);
    EXPECT_EQ(second.keys.solutions[0], " rr");
    EXPECT_EQ(u8(second.solutionNote), "★箱子文件有2个答案");
    EXPECT_EQ(u8(second.caption), "Tovik □总2关 □当前第2关");
}

// A mismatch of boxes and goals does not refuse the level; it only replaces the level numbers in
// the caption with a warning. The '+' counts as a goal: two in the first row and one in the second
// make 3 against 2 boxes.
TEST(LevelLoadValue, GoalsThatDoNotMatchTheBoxesNameTheDesignFaultInTheCaption) {
    AppState a;
    openInModel(a, "######\n#@$.+#\n#$. @#\n######\n");
    const LevelLoad load = readLevelLoad(a, 1);
    EXPECT_EQ(load.result, LoadResult::Loaded);
    EXPECT_EQ(load.board.boxCount(), 2);
    EXPECT_EQ(load.goalCount, 3);
    EXPECT_EQ(u8(load.caption), "Tovik □ 关卡存在设计异常,请按F2键查看");
}

// A missing box and an oversized board share one message, which names the file and the level
// number; a missing player and an open wall have messages of their own. The separate rejection
// value is what tells the first two apart.
TEST(LevelLoadValue, RefusedLevelsSayWhyAndWithWhichMessage) {
    struct Case {
        const char* name;
        std::string level;
        LevelRejection why;
        const char* text;
        const char* title;
    };
    // The two open boards fail in different ways: in one the floor beside the goal runs out at the
    // right edge, in the other the player already stands on the outer row and column.
    const Case cases[] = {
        {"no box", "#####\n#@ .#\n#####\n", LevelRejection::NoBox, "错误的关卡数据发生在【a.txt】关卡文件第3关",
         "请检查关卡数据"},
        {"no player", "#####\n# $.#\n#####\n", LevelRejection::NoPlayer, "关卡未发现主角", "错误关卡"},
        {"reachable gap", "#####\n#@$. \n#####\n", LevelRejection::NotClosed, "关卡未封闭", "错误关卡"},
        {"player on the rim", "@$.#\n####\n", LevelRejection::NotClosed, "关卡未封闭", "错误关卡"},
        {"102 board lines", tallLevel(102), LevelRejection::BadData, "错误的关卡数据发生在【a.txt】关卡文件第3关",
         "请检查关卡数据"},
        {"102 columns", wideLevel(102), LevelRejection::BadData, "错误的关卡数据发生在【a.txt】关卡文件第3关",
         "请检查关卡数据"},
    };
    for (const auto& c : cases) {
        AppState a;
        // Two good levels go first, so the bad one is number 3 and the message must carry its real
        // number, not a default of 1. The blank lines keep the three boards apart.
        openInModel(a, kGood + "\n" + kGood + "\n" + c.level);
        const LevelLoad load = readLevelLoad(a, 3);
        EXPECT_EQ(load.result, LoadResult::Rejected) << c.name;
        EXPECT_EQ(load.rejection, c.why) << c.name;
        EXPECT_EQ(load.level, 3) << c.name;
        EXPECT_EQ(u8(load.refusal.text), c.text) << c.name;
        EXPECT_EQ(u8(load.refusal.title), c.title) << c.name;
        EXPECT_EQ(load.refusal.icon, ui::Icon::Error) << c.name;
        // A refused level gives no caption, so a caller has nothing to put in the title bar in
        // place of the present one.
        EXPECT_TRUE(load.caption.empty()) << c.name;
    }
}

// The limits are inclusive: 101 lines or 101 columns load, and the 102 of the refused cases above
// is the first size past them. The two directions are tried on separate levels, so that neither
// can hide a limit in the other.
TEST(LevelLoadValue, TheLargestBoardStillLoads) {
    AppState a;
    openInModel(a, tallLevel(101) + "\n" + wideLevel(101));
    const LevelLoad tall = readLevelLoad(a, 1);
    EXPECT_EQ(tall.result, LoadResult::Loaded);
    EXPECT_EQ(tall.board.rows(), 101);
    const LevelLoad wide = readLevelLoad(a, 2);
    EXPECT_EQ(wide.result, LoadResult::Loaded);
    EXPECT_EQ(wide.board.cols(), 101);
}

// With the third argument true, the level without a box loads, but the one without a player is
// still refused. The middle line reads the first level with false, to show that the flag and not
// the board makes the difference.
TEST(LevelLoadValue, AReplayReloadSkipsOnlyTheBoxCheck) {
    AppState a;
    openInModel(a, "#####\n#@ .#\n#####\n\n#####\n# $.#\n#####\n");
    EXPECT_EQ(readLevelLoad(a, 1, true).result, LoadResult::Loaded);
    EXPECT_EQ(readLevelLoad(a, 1, false).rejection, LevelRejection::NoBox);
    EXPECT_EQ(readLevelLoad(a, 2, true).rejection, LevelRejection::NoPlayer);
}

// A number outside the collection falls back to level 1, not to the nearest level: with two
// levels, 3 and 99 both give 1. Zero is the exception and loads nothing. With no collection the
// number comes back as asked, and NoLevel is not a rejection.
TEST(LevelLoadValue, LevelNumbersAndMissingCollections) {
    struct Case {
        const char* name;
        std::string collection;  // "" : none opened
        int asked;
        LoadResult result;
        int level;
    };
    const Case cases[] = {
        {"level 0 asks for nothing", kGood, 0, LoadResult::NoLevel, 0},
        {"below the collection", kGood + "\n" + kGood, -3, LoadResult::Loaded, 1},
        {"past the collection", kGood + "\n" + kGood, 3, LoadResult::Loaded, 1},
        {"far past it", kGood + "\n" + kGood, 99, LoadResult::Loaded, 1},
        {"in it", kGood + "\n" + kGood, 2, LoadResult::Loaded, 2},
        {"no collection opened", "", 1, LoadResult::NoLevel, 1},
    };
    for (const auto& c : cases) {
        AppState a;
        // Without this call the state stays as constructed, which is how a game with no collection
        // opened looks to the read.
        if (!c.collection.empty()) openInModel(a, c.collection);
        const LevelLoad load = readLevelLoad(a, c.asked);
        EXPECT_EQ(load.result, c.result) << c.name;
        EXPECT_EQ(load.level, c.level) << c.name;
        EXPECT_EQ(load.rejection, LevelRejection::None) << c.name;
    }
}

namespace {

// Each test gets a fresh fixture and so its own run directory. Cases looped over inside one test
// share that directory, so a file left by one case is still there for the next.
class FileValues : public ::testing::Test {
protected:
    testing_support::TempRunDir dir;
    std::string path(const std::string& nameUtf8) const { return dir.gamePath(nameUtf8); }
    // The files of the run directory and their bytes: a read leaves them as they are.
    std::map<std::string, std::string> runDirFiles() const {
        // The map is ordered by relative path, so two snapshots compare equal whatever order the
        // directory is walked in. Only regular files are recorded; a new empty directory would go
        // unnoticed.
        std::map<std::string, std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.native()))
            if (e.is_regular_file()) {
                const std::string rel = std::filesystem::relative(e.path(), dir.native()).string();
                found[rel] = dir.read(rel);
            }
        return found;
    }
};

}  // namespace

TEST_F(FileValues, ACollectionFileReadIntoAValue) {
    // The title line after each board also separates it from the next one, so no blank lines are
    // needed to get nine levels.
    std::string nine;
    for (int i = 1; i <= 9; ++i) nine += kGood + "title: level " + std::to_string(i) + "\n";
    dir.write("m.txt", nine);
    dir.write("剪辑板.xsb", nine);
    dir.write("words.txt", "just words\r\n\r\n");
    struct Case {
        const char* name;
        const char* file;
        const char* memory;  // the level memory file of m.txt (or of the clipboard collection)
        bool useMemory;
        CollectionRead::Outcome outcome;
        int remembered;
        const char* rememberedTitle;
    };
    // A remembered level counts only when it is a number from 1 to the level count: "7.9" is cut
    // to 7, while 0, "abc" and 99 of nine levels all give 0, meaning nothing remembered. The
    // clipboard collection ignores its memory file even when that holds a valid 7.
    const Case cases[] = {
        {"remembered", "m.txt", "7\r\n", true, CollectionRead::Outcome::Read, 7, "关卡集中的记忆保存第7关"},
        {"fraction", "m.txt", "7.9", true, CollectionRead::Outcome::Read, 7, "关卡集中的记忆保存第7关"},
        {"memory not asked for", "m.txt", "7\r\n", false, CollectionRead::Outcome::Read, 0, ""},
        {"zero", "m.txt", "0", true, CollectionRead::Outcome::Read, 0, ""},
        {"stale", "m.txt", "99", true, CollectionRead::Outcome::Read, 0, ""},
        {"no number", "m.txt", "abc", true, CollectionRead::Outcome::Read, 0, ""},
        {"no memory file", "m.txt", nullptr, true, CollectionRead::Outcome::Read, 0, ""},
        {"clipboard collection", "剪辑板.xsb", "7", true, CollectionRead::Outcome::Read, 0, ""},
        {"no level", "words.txt", nullptr, true, CollectionRead::Outcome::NoLevel, 0, ""},
        {"missing", "gone.txt", nullptr, true, CollectionRead::Outcome::FileMissing, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string memoryFile = std::string("save/") + c.file + ".num";
        // The null cases must remove the file, since an earlier case with the same collection may
        // have left one: "no memory file" follows "no number", which wrote "abc". Removing a file
        // that is not there is no error.
        if (c.memory) dir.write(memoryFile, c.memory);
        else std::filesystem::remove(std::filesystem::path(dir.native()) / memoryFile);
        // Taken after the case has set up its files, so any difference afterwards comes from the
        // read itself.
        const auto before = runDirFiles();
        const CollectionRead read = readCollectionFile(path(c.file), true, c.useMemory);
        EXPECT_EQ(runDirFiles(), before);
        EXPECT_EQ(read.outcome, c.outcome);
        // The path is filled in for failed reads too, so it is checked before the loop leaves
        // those cases.
        EXPECT_EQ(read.path, path(c.file));
        EXPECT_EQ(read.rememberedLevel, c.remembered);
        EXPECT_EQ(u8(read.rememberedTitle), c.rememberedTitle);
        if (c.outcome != CollectionRead::Outcome::Read) {
            EXPECT_EQ(read.text.levelCount, 0);
            continue;
        }
        EXPECT_TRUE(read.failure.text.empty());
        EXPECT_EQ(read.text.levelCount, 9);
        EXPECT_EQ(read.text.levelExtraLines(4, 1), "title: level 4");
        EXPECT_EQ(u8(read.fileName), c.file);
        // This depends on the collection, not on the useMemory argument: the case that did not ask
        // for memory still expects true.
        EXPECT_EQ(read.levelMemoryAllowed, std::string(c.file) != "剪辑板.xsb");
    }
}

// The two failures differ in weight: a missing file is an error, while a file without a level is
// only information and says that the present collection stays. The second message gives the file's
// native path, with a forward slash.
TEST_F(FileValues, ACollectionThatCannotBeOpenedSaysWhy) {
    dir.write("words.txt", "just words\r\n");
    const CollectionRead missing = readCollectionFile(path("gone.txt"), true, false);
    EXPECT_EQ(missing.outcome, CollectionRead::Outcome::FileMissing);
    EXPECT_EQ(u8(missing.failure.text), "很抱歉，我找不到关卡\r\n请更新程序，或与作者联系");
    EXPECT_EQ(u8(missing.failure.title), "打开关卡文件失败");
    EXPECT_EQ(missing.failure.icon, ui::Icon::Error);

    const CollectionRead empty = readCollectionFile(path("words.txt"), true, false);
    EXPECT_EQ(empty.outcome, CollectionRead::Outcome::NoLevel);
    EXPECT_EQ(u8(empty.failure.text), "文件中没有发现关卡，原来的关卡集没有改变：\r\n" + dir.native() + "/words.txt");
    EXPECT_EQ(u8(empty.failure.title), "打开关卡文件失败");
    EXPECT_EQ(empty.failure.icon, ui::Icon::Information);
}

// Dropping the extra lines leaves the board readable, and asking for one then gives an empty text.
TEST_F(FileValues, ExtraLinesAreKeptOnlyWhenAskedFor) {
    dir.write("k.txt", kGood + "Title: kept\n");
    EXPECT_EQ(readCollectionFile(path("k.txt"), true, false).text.levelExtraLines(1, 1), "Title: kept");
    EXPECT_EQ(readCollectionFile(path("k.txt"), false, false).text.levelExtraLines(1, 1), "");
}

TEST_F(FileValues, TheResumeFileReadIntoAValue) {
    // This must come before the loop, which writes ing.sav for each case and leaves it there. No
    // file gives no value at all, unlike an empty file, which gives a value marked unusable.
    EXPECT_FALSE(readResumeFile().has_value());
    dir.write("c.txt", kGood);
    dir.write("剪辑板.xsb", kGood);
    struct Case {
        const char* name;
        std::string file;
        std::string collection;
        int level;
        const char* moves;
        bool usable;
    };
    // Lines that are missing or hold no number become 0 or an empty text and do not spoil the
    // rest. The level is not held against the collection: c.txt has one level, yet 3 comes back as
    // usable. The clipboard collection is unusable although its file exists, and its level and
    // moves are still returned.
    const Case cases[] = {
        {"all three lines", path("c.txt") + "\r\n3\r\nrrUL\r\n", path("c.txt"), 3, "rrUL", true},
        {"LF lines, a fraction", path("c.txt") + "\n2.7\nr", path("c.txt"), 2, "r", true},
        {"path only", path("c.txt"), path("c.txt"), 0, "", true},
        {"no number", path("c.txt") + "\r\nx\r\nr\r\n", path("c.txt"), 0, "r", true},
        {"collection gone", path("gone.txt") + "\r\n3\r\nr\r\n", path("gone.txt"), 3, "r", false},
        {"clipboard collection", path("剪辑板.xsb") + "\r\n1\r\nr\r\n", path("剪辑板.xsb"), 1, "r", false},
        {"empty file", "", "", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("ing.sav", c.file);
        const auto before = runDirFiles();
        const std::optional<ResumeRead> read = readResumeFile();
        EXPECT_EQ(runDirFiles(), before);  // the presenter removes the file, not the read
        // An ASSERT, because the lines after it dereference the value.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->collectionPath, c.collection);
        EXPECT_EQ(read->level, c.level);
        EXPECT_EQ(read->moves, c.moves);
        EXPECT_EQ(read->collectionUsable, c.usable);
    }
}

TEST_F(FileValues, ASlotReadIntoAValue) {
    struct Case {
        const char* name;
        int slot;
        const char* file;  // save/file<slot>.sav; absent when nullptr
        bool usable;
        const char* failure;
        std::string levelText;
        std::optional<std::string> moveLine;
    };
    // Slots run from 1 to 5; 0 and 6 are unusable with no message, while a missing file in a valid
    // slot has one. What was read stays in content even when the slot is refused: the file with no
    // board still gives "move=rr".
    const Case cases[] = {
        {"as saved", 1, "#####\r\n#@$.#\r\n#####\r\nmove=R\r\n", true, "", "#####\r\n#@$.#\r\n#####\r\n", "move=R"},
        {"the last move line", 2, "#@$.#\r\nmove=r\r\ntitle: t\r\nmove=rr\r\n", true, "", "#@$.#\r\ntitle: t\r\n",
         "move=rr"},
        {"no move line", 3, "#####\r\n#@$.#\r\n#####\r\n", true, "", "#####\r\n#@$.#\r\n#####\r\n", std::nullopt},
        {"missing", 4, nullptr, false, "读取错误，没发现档案文件", "", std::nullopt},
        {"no board", 5, "move=rr\r\n", false, "读取错误，档案文件中没有关卡", "", "move=rr"},
        {"empty file", 5, "", false, "读取错误，档案文件中没有关卡", "\r\n", std::nullopt},
        {"slot 0", 0, nullptr, false, "", "", std::nullopt},
        {"slot 6", 6, nullptr, false, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null file only skips the write and removes nothing, so such a case needs a slot number
        // no earlier case has used, here 4, 0 and 6. Slot 5 is used twice, and the second write
        // replaces the first.
        if (c.file) dir.write("save/file" + std::to_string(c.slot) + ".sav", c.file);
        // The slot's level file is the presenter's to write.
        const auto before = runDirFiles();
        const SlotRead read = readProgressSlot(c.slot);
        EXPECT_EQ(runDirFiles(), before);
        EXPECT_EQ(read.usable, c.usable);
        EXPECT_EQ(u8(read.failure.text), c.failure);
        // An empty expected message means none is shown, so there is no title or icon to check.
        if (*c.failure) {
            EXPECT_EQ(u8(read.failure.title), "无效档案");
            EXPECT_EQ(read.failure.icon, ui::Icon::Error);
        }
        EXPECT_EQ(read.content.levelText, c.levelText);
        EXPECT_EQ(read.content.moveLine, c.moveLine);
    }
}
