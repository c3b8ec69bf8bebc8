#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/globals.h"
#include "convert/convert_state.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "playback/playback_state.h"
#include "root/globals.h"
#include "support/game_fixture.h"

using testing_support::GameTest;

class StartupTest : public GameTest {};

TEST_F(StartupTest, EmptyRunDirectoryComesUpWithDefaults) {
    boot();
    auto& g = G();
    EXPECT_EQ(cp::gbkToUtf8(ui::caption(g.mainWindow)).substr(0, 21), "Tovik推箱子Ver3.95");
    EXPECT_EQ(g.app.baseCaption, gbk("Tovik推箱子Ver3.95"));
    EXPECT_EQ(dir.read("qvtxz.ski"), defaultSettingsText());
    EXPECT_EQ(g.app.settingSound, 1);
    EXPECT_EQ(g.app.settingMoveSpeed, 1);
    EXPECT_EQ(g.app.windowMode, 6);
    EXPECT_EQ(g.app.settingStorage, 1);
    EXPECT_EQ(g.app.progressAutosave, 1);
    EXPECT_EQ(g.play.stepIsNew, 1);
    EXPECT_EQ(g.display.previewPageSize, 20);
    EXPECT_EQ(g.display.afterimageTransparency, 40);
    EXPECT_EQ(g.playback.recordingStepInterval, 500);
    EXPECT_EQ(g.app.musicPlaylist(8), files::runDir() + "\\music\\music8.mid");
    EXPECT_EQ(g.convert.excelRowTemplates(3), "</td>");
    // The "skin" and "back" paths of the defaults do not exist: fallbacks.
    EXPECT_EQ(g.display.skinPath, files::runDir() + "\\qv.bmp");
    // The menus start hidden; the first level of the default collection then
    // applies the default display mode 6: menu bar and side menu shown. The
    // optional collections stay hidden.
    EXPECT_EQ(g.app.currentLevel, 1);
    for (const char* m : {"窗口", "游戏", "进度", "功能", "分享"}) EXPECT_TRUE(ui::isVisible(g.mainWindow, gbk(m))) << m;
    EXPECT_FALSE(ui::isVisible(g.mainWindow, gbk("Tovik原创随心集")));
}

// A game killed while it saved left its temporary file: the next start
// removes it and leaves the file it was writing as it was.
TEST_F(StartupTest, TheStartRemovesWhatAKilledSaveLeft) {
    const pid_t killed = ::fork();
    if (killed == 0) ::_exit(0);
    ASSERT_GT(killed, 0);
    ::waitpid(killed, nullptr, 0);
    std::filesystem::create_directories(dir.native() + "/save");
    dir.write("save/file1.sav", "old");
    const std::string leftover = "save/file1.sav." + std::to_string(killed) + ".5e1f00d2.tmp~";
    dir.write(leftover, "hal");
    boot();
    EXPECT_FALSE(dir.exists(leftover));
    EXPECT_EQ(dir.read("save/file1.sav"), "old");
}

TEST_F(StartupTest, OptionalCollectionMenusFollowTheirFiles) {
    dir.write("baijia.txz", "#####\n");
    boot();
    EXPECT_TRUE(ui::isVisible(G().mainWindow, gbk("Tovik原创随心集")));
    EXPECT_FALSE(ui::isVisible(G().mainWindow, gbk("Tovik原创动物世界集")));
}

TEST_F(StartupTest, BeforeTheFirstCollectionTheBoardIsEmpty) {
    initGlobals();
    auto& a = G().app;
    EXPECT_EQ(a.levelCount, 0);
    EXPECT_EQ(a.currentLevel, 0);
    EXPECT_EQ(a.board.rows(), 1);
    EXPECT_EQ(a.board(1, 1), 0);
    EXPECT_EQ(a.levelSolutions.size(), 10);
    EXPECT_EQ(G().display.rulerColumnLabels.rows(), 100);
    EXPECT_EQ(G().display.rulerColumnLabels.cols(), 3);
    freeGlobals();
}
