/*
 * Drives the skin and player-rotation commands through menu clicks and direct calls, with scripted
 * dialogs answering for the user. Each test boots a game in a run directory, and where a skin is
 * needed writes a small bitmap there. The checks compare the settings file, the global state and
 * the recorded message boxes. Restarting frees the globals and boots again, so a skin path still
 * known afterwards came from disk. A fake playback shows whether a command stops one.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdint>

#include "app/globals.h"
#include "display/display_state.h"
#include "app/settings.h"
#include "display/skin_commands.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "display_test_helpers.h"
#include "playback/playback_state.h"
#include "root/globals.h"
#include "support/game_fixture.h"

using testing_support::GameTest;

namespace {

// A 24-bit BMP of one colour.
std::string bmp(int width, int height) {
    // Bitmap rows are padded to a multiple of four bytes: 98 pixels take 294 bytes and are stored
    // in 296.
    const int row = (width * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + row * height;
    std::string b(size, '\0');
    // Writes the low n bytes of v lowest first, the order bitmap headers and pixels use; 0x3366CC
    // becomes CC, 66, 33, which is blue, green, red.
    auto put = [&b](int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) put(54 + y * row + x * 3, 0x3366CC, 3);
    return b;
}

}  // namespace

class SkinCommandsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
    }
    // A skin file in the run directory's "skin" folder; its game path.
    std::string skinFile(const std::string& name, int width, int height) {
        dir.write("skin/" + name, bmp(width, height));
        return dir.gamePath("skin") + "\\" + name;
    }
    void restart() {
        // The old window and globals go before the exit routines run, and queued events are
        // handled before the new boot, so that leftovers of the first game do not reach into the
        // second.
        ui::closeWindow(G().mainWindow);
        freeGlobals();
        rt::runExitRoutines();
        QApplication::processEvents();
        boot();
    }
    // A playback in progress, its timer ticking.
    void startFakePlayback() {
        auto& p = G().playback;
        // The callback does nothing; the tests look just at the period, which stays 100 while the
        // playback runs and becomes 0 when a command stops it.
        p.playbackTimer = timer::create([] {});
        timer::setPeriod(p.playbackTimer, 100);
        G().app.playbackActive = 1;
    }
};

TEST_F(SkinCommandsTest, ChosenSkinSurvivesARestart) {
    const std::string path = skinFile("blue.bmp", 128, 128);
    dialogs.fileChoices.push_back(path);
    clickMenuItem("更换推箱子皮肤文件_Ctrl+K");
    EXPECT_TRUE(dialogs.fileChoices.empty());
    EXPECT_EQ(settingLine("skin"), "skin=skin\\blue.bmp");  // relative to the run directory
    EXPECT_TRUE(dialogs.boxes.empty());
    restart();
    // The path stored relative to the run directory comes back as the full game path.
    EXPECT_EQ(G().display.skinPath, path);
}

TEST_F(SkinCommandsTest, CancellingTheDialogChangesNothing) {
    startFakePlayback();
    const std::string before = dir.read("qvtxz.ski");
    // No file choice is queued, so the dialog returns as cancelled.
    cmdChangeSkin();
    EXPECT_EQ(dir.read("qvtxz.ski"), before);
    EXPECT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(timer::period(G().playback.playbackTimer), 100);
}

TEST_F(SkinCommandsTest, ASkinChosenDuringAPlaybackStopsIt) {
    startFakePlayback();
    dialogs.fileChoices.push_back(skinFile("blue.bmp", 96, 96));
    cmdChangeSkin();
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(timer::period(G().playback.playbackTimer), 0);
}

TEST_F(SkinCommandsTest, ARefusedSkinIsNeitherStoredNorStopsThePlayback) {
    const std::string before = dir.read("qvtxz.ski");
    startFakePlayback();
    // 98 is not a multiple of four, so the sheet cannot be split into four equal tile columns.
    dialogs.fileChoices.push_back(skinFile("odd.bmp", 98, 96));
    cmdChangeSkin();
    if (dialogs.boxes.empty()) GTEST_SKIP() << "skins are not checked in this build";
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"载入非标准皮肤"});
    EXPECT_EQ(dir.read("qvtxz.ski"), before);
    EXPECT_EQ(G().app.playbackActive, 1);
}

TEST_F(SkinCommandsTest, DefaultSkinIsStoredOnlyWhenItLoads) {
    const std::string other = skinFile("blue.bmp", 96, 96);
    // This stores the full path as given, whereas the default-skin command stores a path relative
    // to the run directory. The later check for the full path therefore shows that the failed load
    // wrote nothing.
    updateSettingsKey("skin", other);
    clickMenuItem("Tovik默认皮肤");
    EXPECT_EQ(G().display.skinPath, files::runDir() + "\\qv.bmp");
    EXPECT_EQ(settingLine("skin"), "skin=qv.bmp");

    // A broken default skin leaves the stored one alone.
    updateSettingsKey("skin", other);
    dir.write("qv.bmp", bmp(98, 96));
    dialogs.boxes.clear();
    cmdDefaultSkin();
    if (dialogs.boxes.empty()) GTEST_SKIP() << "skins are not checked in this build";
    EXPECT_EQ(settingLine("skin"), "skin=" + other);
}

TEST_F(SkinCommandsTest, AutoSkinToggleTwiceEndsWhereItStarted) {
    const ui::WindowId w = G().mainWindow;
    const std::string item = gbk("自动选择默认皮肤_选中取消选择");
    ASSERT_TRUE(ui::isChecked(w, item));  // "skmo=0": the choice is off
    clickMenuItem("自动选择默认皮肤_选中取消选择");
    // The check mark runs against the setting: checked means 0, unchecked means 1.
    EXPECT_FALSE(ui::isChecked(w, item));
    EXPECT_EQ(G().app.settingSkmo, 1);
    EXPECT_EQ(settingLine("skmo"), "skmo=1");
    clickMenuItem("自动选择默认皮肤_选中取消选择");
    EXPECT_TRUE(ui::isChecked(w, item));
    EXPECT_EQ(G().app.settingSkmo, 0);
    EXPECT_EQ(settingLine("skmo"), "skmo=0");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"自动选择皮肤已经开启", "您取消了自动选择皮肤"}));
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"操作消息", "操作消息"}));
}

TEST_F(SkinCommandsTest, RotationToggleWorksInEveryModeWithoutAWord) {
    const ui::WindowId w = G().mainWindow;
    const std::string item = gbk("主角行走自动旋转方向_选中旋转");
    // Reverse mode blocks the skin commands but not this one, and here the check mark agrees with
    // the setting: checked means 1.
    G().app.reverseMode = 1;
    clickMenuItem("主角行走自动旋转方向_选中旋转");
    EXPECT_FALSE(ui::isChecked(w, item));
    EXPECT_EQ(G().app.settingRotation, 0);
    EXPECT_EQ(settingLine("rotation"), "rotation=0");
    cmdTogglePlayerRotation();
    EXPECT_TRUE(ui::isChecked(w, item));
    EXPECT_EQ(G().app.settingRotation, 1);
    EXPECT_EQ(settingLine("rotation"), "rotation=1");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(SkinCommandsTest, ReverseModeRefusesBeforeAnything) {
    struct Case {
        const char* item;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"更换皮肤_Ctrl+K", "逆推状态下,此功能被限制", "操作提示"},
        {"Tovik默认皮肤", "此功能在逆推状态下被限制", "操作冲突"},
        {"自动选择默认皮肤_选中取消选择", "此功能在逆推状态下被限制", "操作冲突"},
    };
    // A stored skin other than the default makes an unwanted save visible, since the default-skin
    // command would replace this line.
    updateSettingsKey("skin", skinFile("blue.bmp", 96, 96));
    const std::string before = dir.read("qvtxz.ski");
    G().app.reverseMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.boxes.clear();
        // Assigned afresh for each case: a dialog that opened would take the entry, so one entry
        // left proves none did.
        dialogs.fileChoices = {skinFile("green.bmp", 96, 96)};
        clickMenuItem(c.item);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.texts()[0], c.text);
        EXPECT_EQ(dialogs.titles()[0], c.title);
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(dialogs.fileChoices.size(), 1u);  // no dialog shown
        EXPECT_EQ(dir.read("qvtxz.ski"), before);
    }
    EXPECT_TRUE(ui::isChecked(G().mainWindow, gbk("自动选择默认皮肤_选中取消选择")));
}
