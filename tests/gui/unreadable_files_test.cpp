// Files of another player that this player may not read, in a folder both
// may write (support/players.h: the booted game's file accesses are the
// second player's): each is told with its path and cause, once, and never
// taken for an empty file nor written over or removed, while the game plays
// on. Skipped where the tests are not root.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/level_load.h"
#include "app/progress.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "convert/convert_state.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/players.h"

using namespace testing_support;

namespace {

std::string corridor(int n) {
    return "#" + std::string(n + 4, '#') + "\r\n#@" + std::string(n, ' ') + "$.#\r\n" + std::string(n + 5, '#') +
           "\r\nTitle: level " + std::to_string(n) + "\r\n\r\n";
}

constexpr const char* kCause = "原因：没有读取权限";

class UnreadableFiles : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
        shareFolder(dir.native());
        dir.write("qv.txz", corridor(1) + corridor(2) + corridor(3));
        dir.write("save/keep", "");
        shareFolder(dir.native() + "/save");
    }
    void TearDown() override {
        GameTest::TearDown();
        player.reset();
    }
    std::string at(const std::string& name) const { return dir.native() + "/" + name; }
    // A file of the first player's, theirs alone.
    void theirs(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        giveTo(at(name), kPlayerA, 0600);
    }
    // The second player's game in the folder.
    void bootAsSecondPlayer() {
        player.emplace(kPlayerB, 077);
        boot();
        area = mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
    }
    void clickMenuItem(const char* captionUtf8) {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QAction* a : top->findChildren<QAction*>())
                if (a->text() == QString::fromUtf8(captionUtf8)) return a->trigger();
        FAIL() << "no menu item " << captionUtf8;
    }
    std::string lastText() const { return dialogs.boxes.empty() ? "no box" : dialogs.texts().back(); }
    // The one box shown since `from`, whose text names the file and the cause.
    void expectToldOnce(std::size_t from, const std::string& name, const char* title, const char* words) {
        ASSERT_EQ(dialogs.boxes.size(), from + 1) << name << "\n" << lastText();
        const std::string text = dialogs.texts()[from];
        EXPECT_EQ(dialogs.titles()[from], title) << name;
        EXPECT_NE(text.find(words), std::string::npos) << text;
        EXPECT_NE(text.find(at(name)), std::string::npos) << text;
        EXPECT_NE(text.find(kCause), std::string::npos) << text;
    }
    // What the file holds, as the test reads it.
    std::string read(const std::string& name) const {
        std::string bytes;
        asRoot([&] { bytes = dir.read(name); });
        return bytes;
    }
    void expectUntouched(const std::string& name, const std::string& bytes) {
        EXPECT_EQ(read(name), bytes) << name;
        EXPECT_EQ(modeOf(at(name)), (FileMode{0600, kPlayerA.uid, kSharedGroup})) << name;
    }
    std::optional<ActingAs> player;
    QWidget* area = nullptr;
};

}  // namespace

// The settings the start could not read: told once, as the start reads
// them; the game runs on its defaults; no change of a setting writes the
// file over (one F8 left 1 of its 17 lines), nor tells it again; each change
// is kept, and once the first player lets the group read the file, the next
// change stores every one of them into what the file holds.
TEST_F(UnreadableFiles, SettingsAreToldOnceKeptFromAndStoredOnceTheyCanBeRead) {
    std::string settings = defaultSettingsText();
    settings.replace(settings.find("sound=1"), 7, "sound=0");
    theirs("qvtxz.ski", settings);
    bootAsSecondPlayer();
    expectToldOnce(0, "qvtxz.ski", "设置未保存", "无法读取配置文件");
    EXPECT_EQ(G().app.settingSound, 0);  // no line applied: the default
    clickMenuItem("游戏音效驱动_选中开启_F8键");
    clickMenuItem("主角行走自动旋转方向_选中旋转");
    clickMenuItem("游戏音效驱动_选中开启_F8键");
    EXPECT_EQ(dialogs.boxes.size(), 1u) << lastText();
    expectUntouched("qvtxz.ski", settings);
    EXPECT_EQ(G().app.settingRotation, 0);

    asRoot([&] { ::chmod(at("qvtxz.ski").c_str(), 0640); });  // the first player lets the group read it
    clickMenuItem("游戏音效驱动_选中开启_F8键");
    EXPECT_EQ(dialogs.boxes.size(), 1u) << lastText();
    std::string stored = settings;
    stored.replace(stored.find("sound=0"), 7, "sound=" + std::to_string(G().app.settingSound));
    stored.replace(stored.find("rotation=1"), 10, "rotation=0");
    EXPECT_EQ(read("qvtxz.ski"), stored);
    EXPECT_EQ(modeOf(at("qvtxz.ski")), (FileMode{0640, kPlayerB.uid, kSharedGroup}));
}

// The resume file the start could not read: told once; nothing is resumed,
// and neither the moves made nor a level loaded write it over or remove it.
TEST_F(UnreadableFiles, AResumeFileIsToldOnceAndNeitherWrittenOverNorRemoved) {
    const std::string resume = files::joinLinesCrLf({dir.gamePath("qv.txz"), "2", "R"});
    theirs("ing.sav", resume);
    bootAsSecondPlayer();
    expectToldOnce(0, "ing.sav", "进度未保存", "无法读取进度记忆文件");
    EXPECT_EQ(G().app.currentLevel, 1);
    pressKey(area, Qt::Key_Right);
    loadLevel(3);
    pressKey(area, Qt::Key_Right);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << lastText();
    expectUntouched("ing.sav", resume);
}

// A level memory that cannot be read reads as none; the loads that would
// write it are told once and kept.
TEST_F(UnreadableFiles, ALevelMemoryIsToldOnceAndNotWrittenOver) {
    theirs("save/qv.txz.num", "3\r\n");
    dir.write("qvtxz.ski", "storage=0\r\n");
    shareFolder(at("qvtxz.ski"), 0664);
    bootAsSecondPlayer();
    EXPECT_EQ(G().app.currentLevel, 1);
    EXPECT_TRUE(dialogs.boxes.empty()) << lastText();
    loadLevel(2);
    expectToldOnce(0, "save/qv.txz.num", "进度未保存", "无法读取关卡记忆文件");
    loadLevel(3);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << lastText();
    expectUntouched("save/qv.txz.num", "3\r\n");
}

// A slot, the clipboard collection and the catcher's file of the first
// player's: each command that reads or replaces one says which file cannot
// be read and why, and leaves it as it is.
TEST_F(UnreadableFiles, SlotsTheClipboardCollectionAndTheCatchersFileAreToldAndLeft) {
    const std::string slot = corridor(2) + "move=R\r\n";
    theirs("save/file1.sav", slot);
    theirs("剪辑板.xsb", corridor(3));
    theirs("qvpolice.txt", corridor(1));
    bootAsSecondPlayer();
    ASSERT_TRUE(dialogs.boxes.empty()) << lastText();
    const struct {
        const char* item;
        const char* file;
        std::size_t questions;  // boxes that ask before the command goes on
        const char* title;
        const char* words;
    } cases[] = {
        {"读取保存进度一", "save/file1.sav", 0, "无效档案", "读取错误，档案文件无法读取"},
        {"保存当前进度为档案一", "save/file1.sav", 1, "操作失败", "进度档案写入失败，原有的档案没有改变"},
        {"打开剪辑板关卡_Ctrl+V键_不包含过滤纠错", "剪辑板.xsb", 0, "写入失败", "读不出的文件不会被改写"},
        {"开启剪辑板网页关卡捕快", "qvpolice.txt", 1, "写入失败", "无法写入文件"},
    };
    clip::setText(corridor(2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.boxes.clear();
        clickMenuItem(c.item);
        expectToldOnce(c.questions, c.file, c.title, c.words);
    }
    EXPECT_EQ(G().convert.catcherOn, 0);
    expectUntouched("save/file1.sav", slot);
    expectUntouched("剪辑板.xsb", corridor(3));
    expectUntouched("qvpolice.txt", corridor(1));
}

// The solution database of the first player's, theirs alone: told at the
// start and in the database window as a file that cannot be read, with its
// cause, never as a wrong password; the file stays as it was.
TEST_F(UnreadableFiles, ADatabaseThatCannotBeReadIsNoWrongPassword) {
    ASSERT_TRUE(createRecordsDb(dir.gamePath("qvtxz.edb")));
    const std::string db = dir.read("qvtxz.edb");
    giveTo(at("qvtxz.edb"), kPlayerA, 0600);
    bootAsSecondPlayer();
    expectToldOnce(0, "qvtxz.edb", "数据库打开失败", "解答记录数据库无法读取");
    EXPECT_TRUE(whileModalOpen([&] { clickMenuItem("Pellow手关卡数据库管理_Ctrl+O键"); }, [](QWidget*) {}));
    expectToldOnce(1, "qvtxz.edb", "读取错误", "Pellow手数据库无法读取");
    for (const std::string& text : dialogs.texts()) EXPECT_EQ(text.find("密码不符"), std::string::npos) << text;
    expectUntouched("qvtxz.edb", db);
}

// A database the second player may read but not write: the game opens it,
// and a solve that cannot be stored says why.
TEST_F(UnreadableFiles, ASolveADatabaseRefusesNamesTheMissingPermission) {
    ASSERT_TRUE(createRecordsDb(dir.gamePath("qvtxz.edb")));
    giveTo(at("qvtxz.edb"), kPlayerA, 0644);
    bootAsSecondPlayer();
    ASSERT_TRUE(dialogs.boxes.empty()) << lastText();
    dialogs.answers = {ui::Answer::Ok, ui::Answer::No};
    pressKey(area, Qt::Key_Right);
    pressKey(area, Qt::Key_Right);  // the push that solves level 1
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.titles()[0], "记录写入失败");
    EXPECT_EQ(dialogs.texts()[0], "解答记录没能写入数据库，本次破解没有保存！\r\n原因：没有写入权限");
}
