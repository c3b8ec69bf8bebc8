#include <gtest/gtest.h>

#include "app/globals.h"
#include "display/display_state.h"
#include "app/settings.h"
#include "play/play_state.h"
#include "playback/options.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::ProgramEnded;
using testing_support::triggerMenuItem;

namespace {
// The text with every "key=..." line of the keys given their new value.
std::string withLines(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
    for (const auto& [key, value] : changes) {
        const std::size_t at = text.find("\r\n" + key + "=") + 2;
        text.replace(at, text.find("\r\n", at) - at, key + "=" + value);
    }
    return text;
}
}  // namespace

TEST(SettingsLine, SplitRules) {
    struct Case {
        const char* line;
        SettingsLineKind kind;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"", SettingsLineKind::Ignored, "", ""},
        {"no equals here", SettingsLineKind::Ignored, "", ""},
        {"sound=1", SettingsLineKind::Entry, "sound", "1"},
        {"skin=a.bmp=b.bmp", SettingsLineKind::Entry, "skin", "a.bmp"},
        {"mode=", SettingsLineKind::Broken, "", ""},
        {"=", SettingsLineKind::Broken, "", ""},
        {"mode==", SettingsLineKind::Entry, "mode", ""},
        {"=5", SettingsLineKind::Entry, "", "5"},
        {"Sound=1", SettingsLineKind::Entry, "Sound", "1"},
    };
    for (const auto& c : cases) {
        SettingsLine l = parseSettingsLine(c.line);
        EXPECT_EQ(l.kind, c.kind) << c.line;
        EXPECT_EQ(l.key, c.key) << c.line;
        EXPECT_EQ(l.value, c.value) << c.line;
    }
}

TEST(SettingsLine, NumberTexts) {
    struct Case {
        const char* text;
        double number;
        bool one;
    };
    const Case cases[] = {
        {"1", 1, true},   {"1.0", 1, true},  {"01", 1, true},     {"abc", 0, false}, {"", 0, false},
        {"2", 2, false},  {"350", 350, false}, {" 1", 1, true},   {"1x", 1, true},   {"-3", -3, false},
        {"0.5", 0.5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsNumber(c.text), c.number) << c.text;
        EXPECT_EQ(settingsEqualsOne(c.text), c.one) << c.text;
    }
}

class SettingsFileTest : public GameTest {};

TEST_F(SettingsFileTest, UpdateRewritesOnlyTheKeysLines) {
    dir.write("qvtxz.ski", "skin=x.bmp\r\n\r\nsound=1\nSound=1\r\nnoequals\r\nsound=0=junk\r\nlast=1");
    boot();
    ASSERT_TRUE(updateSettingsKey("sound", "0"));
    EXPECT_EQ(dir.read("qvtxz.ski"), "skin=x.bmp\r\n\r\nsound=0\r\nSound=1\r\nnoequals\r\nsound=0\r\nlast=1\r\n");
}

TEST_F(SettingsFileTest, UpdateAddsNoMissingKey) {
    boot();
    const std::string before = dir.read("qvtxz.ski");
    ASSERT_TRUE(updateSettingsKey("user", gbk("玩家")));
    EXPECT_EQ(dir.read("qvtxz.ski"), before);
    EXPECT_EQ(before, defaultSettingsText());
}

// A value the file could not give back whole is refused, and the message
// names the setting and the file it was not written to.
TEST_F(SettingsFileTest, ValuesWithLineBreaksOrEqualsSignsAreRefused) {
    boot();
    const std::string before = dir.read("qvtxz.ski");
    for (std::string bad : {std::string("a\r\nmode="), std::string("a\nb"), std::string("a\0b", 3), std::string("a=b")}) {
        dialogs.boxes.clear();
        EXPECT_FALSE(updateSettingsKey("skin", bad));
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_NE(dialogs.texts()[0].find("设置“skin”"), std::string::npos) << dialogs.texts()[0];
        EXPECT_NE(dialogs.boxes[0].text.find(files::displayPath(settingsFilePath())), std::string::npos);
        EXPECT_EQ(dialogs.titles()[0], "设置未保存");
        EXPECT_EQ(dir.read("qvtxz.ski"), before);
    }
}

// Settings changed from the menus on a full disk: the file cannot be
// written. The player is told once, in a box that names the file, not once a
// change; the game goes on with the changes, and the first rewrite after
// room returns stores them with its own. A full disk after that is told
// again.
TEST_F(SettingsFileTest, ChangesOnAFullDiskAreToldOnceAndStoredByTheNextWriteThatCanBeMade) {
    boot();
    const std::string before = dir.read("qvtxz.ski");
    ASSERT_EQ(before, defaultSettingsText());
    {
        const testing_support::FileSizeLimit full;
        triggerMenuItem("游戏音效驱动_选中开启_F8键");    // sound=1 -> 0
        triggerMenuItem("主角行走自动旋转方向_选中旋转");  // rotation=1 -> 0
        triggerMenuItem("游戏音效驱动_选中开启_F8键");    // sound back to 1
        triggerMenuItem("游戏音效驱动_选中开启_F8键");    // and to 0
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find(files::displayPath(settingsFilePath())), std::string::npos)
        << dialogs.texts()[0];
    EXPECT_EQ(dialogs.titles()[0], "设置未保存");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(dir.read("qvtxz.ski"), before);
    EXPECT_EQ(G().app.settingSound, 0);
    EXPECT_EQ(G().app.settingRotation, 0);

    triggerMenuItem("自动移动速度慢");  // movespeed=1 -> 3, with room
    EXPECT_EQ(dir.read("qvtxz.ski"), withLines(before, {{"sound", "0"}, {"rotation", "0"}, {"movespeed", "3"}}));
    EXPECT_EQ(dialogs.boxes.size(), 1u);

    {
        const testing_support::FileSizeLimit full;
        triggerMenuItem("主角行走自动旋转方向_选中旋转");
    }
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

// The start reads the settings and writes what a key's command writes
// ("mapon"): on a full disk that says nothing before the window is up, and
// the first change afterwards that cannot be written is told.
TEST_F(SettingsFileTest, TheStartSaysNothingOfAFullDisk) {
    boot();  // the default files are there
    dir.write("qvtxz.ski", "mapon=1.0\r\nsound=1\r\n");
    {
        const testing_support::FileSizeLimit full;
        restart();
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
        EXPECT_EQ(G().display.rulerOn, 1);
        triggerMenuItem("游戏音效驱动_选中开启_F8键");
        EXPECT_EQ(dialogs.boxes.size(), 1u);
    }
    triggerMenuItem("主角行走自动旋转方向_选中旋转");  // adds no line: the file has none
    EXPECT_EQ(dir.read("qvtxz.ski"), "mapon=1\r\nsound=0\r\n");
}

TEST_F(SettingsFileTest, ReaderAppliesTheKeys) {
    dir.write("qvtxz.ski",
              "mode=3.7\r\nskmo=5\r\nsound=1.0\r\ntrace=350\r\nleadicon=0\r\nboxicon=01\r\nfloor=1\r\n"
              "rotation=x\r\nquickmove=1\r\nadaptwindows=1\r\nstorage=0\r\nuser=" +
                  gbk("小明") + "\r\ntextcolor=3\r\nmovespeed=2\r\nmusic=0\r\n");
    dir.write("qv.txz", "");  // no level loads, so nothing consumes what the reader set
    boot();
    auto& a = G().app;
    EXPECT_EQ(a.windowMode, 3);
    EXPECT_EQ(a.settingSkmo, 1);
    EXPECT_FALSE(ui::isChecked(G().mainWindow, gbk("自动选择默认皮肤_选中取消选择")));
    EXPECT_EQ(a.settingSound, 1);
    EXPECT_EQ(a.settingTrace, 350);
    EXPECT_EQ(a.settingLeadIcon, 0);
    EXPECT_EQ(a.settingBoxIcon, 1);
    EXPECT_EQ(a.backgroundFromSkin, 1);
    EXPECT_EQ(a.backgroundTileChoice, 1);
    EXPECT_TRUE(ui::isChecked(G().mainWindow, gbk("使用皮肤地板当背景_Ctrl+4键")));
    EXPECT_FALSE(ui::isChecked(G().mainWindow, gbk("使用皮肤背景当背景_Ctrl+5键")));
    EXPECT_EQ(a.settingRotation, 0);
    EXPECT_EQ(G().app.settingQuickMove, 1);
    EXPECT_EQ(G().play.boxNumbersLocked, 1);
    EXPECT_EQ(a.settingAdaptWindows, 1);
    EXPECT_EQ(a.settingStorage, 0);
    EXPECT_EQ(a.settingUser, gbk("小明"));
    EXPECT_EQ(G().display.infoTextColour, 0xFFFF00);
    EXPECT_EQ(a.settingMoveSpeed, 100);
    EXPECT_TRUE(ui::isChecked(G().mainWindow, gbk("自动移动速度中")));
}

TEST_F(SettingsFileTest, MissingOrUnknownKeysLeaveDefaults) {
    dir.write("qvtxz.ski", "Sound=1\nSOUND=1\nfloor=9\n");
    boot();
    EXPECT_EQ(G().app.settingSound, 0);
    EXPECT_EQ(G().app.backgroundFromSkin, 0);
    EXPECT_EQ(G().app.settingMoveSpeed, 0);
}

TEST_F(SettingsFileTest, SpeedAtStartIsNotWrittenButTheNextChangeIs) {
    dir.write("qvtxz.ski", "movespeed=2\r\n");
    boot();
    EXPECT_EQ(dir.read("qvtxz.ski"), "movespeed=2\r\n");
    EXPECT_EQ(G().app.settingMoveSpeed, 100);
}

TEST_F(SettingsFileTest, UnknownSpeedDefersTheWriteByOneCommand) {
    dir.write("qvtxz.ski", "movespeed=7\r\n");
    boot();
    EXPECT_EQ(G().app.settingMoveSpeed, 0);
    EXPECT_EQ(G().app.applyingSettings, 1);
    cmdSetMoveSpeed(MoveSpeed::Slow);
    EXPECT_EQ(G().app.settingMoveSpeed, 500);
    EXPECT_EQ(dir.read("qvtxz.ski"), "movespeed=7\r\n");
    cmdSetMoveSpeed(MoveSpeed::Fast);
    EXPECT_EQ(dir.read("qvtxz.ski"), "movespeed=1\r\n");
}

TEST_F(SettingsFileTest, MaponRewritesTheFileWithoutDisturbingTheReader) {
    dir.write("qvtxz.ski", "mapon=1\nsound=1\ntrace=350\n");
    boot();
    EXPECT_EQ(G().display.rulerOn, 1);
    EXPECT_EQ(G().app.settingSound, 1);
    EXPECT_EQ(G().app.settingTrace, 350);
    EXPECT_EQ(dir.read("qvtxz.ski"), "mapon=1\r\nsound=1\r\ntrace=350\r\n");
}

TEST_F(SettingsFileTest, BrokenLineEndsTheProgramAndDeletesTheFile) {
    dir.write("qvtxz.ski", "sound=1\r\nmode=\r\ntrace=350\r\n");
    EXPECT_THROW(boot(), ProgramEnded);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "请查看说明后重新启动程序");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
    EXPECT_FALSE(dir.exists("qvtxz.ski"));
    EXPECT_EQ(G().app.settingSound, 1);  // applied before the broken line
    EXPECT_EQ(G().app.settingTrace, 0);  // not after it
}
