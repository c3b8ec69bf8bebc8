#include "playback/options.h"

#include "app/globals.h"
#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/sound.h"
#include "platform/ui.h"

void cmdSetMoveSpeed(MoveSpeed speed) {
    auto& a = G().app;
    static const char* items[] = {"自动移动速度快", "自动移动速度中", "自动移动速度慢"};
    static const int periods[] = {1, 100, 500};
    static const char* values[] = {"1", "2", "3"};
    int i = static_cast<int>(speed);
    a.settingMoveSpeed = periods[i];
    for (int k = 0; k < 3; ++k) ui::setChecked(G().mainWindow, gbk(items[k]), k == i);
    if (a.applyingSettings == 0) updateSettingsKey("movespeed", values[i]);
    a.applyingSettings = 0;
}

void startBackgroundMusic() {
    const auto& list = G().app.musicPlaylist;
    sound::playMusicList(std::vector<std::string>(list.begin(), list.end()));
    G().playback.musicPlaying = 1;
}

void stopBackgroundMusic() {
    sound::stopMusic();
    G().playback.musicPlaying = 0;
}

void cmdToggleSoundEffects() {
    const bool on = ui::toggleChecked(G().mainWindow, gbk("游戏音效驱动_选中开启_F8键"));
    G().app.settingSound = on ? 1 : 0;
    updateSettingsKey("sound", on ? "1" : "0");
}

void cmdToggleMusic() {
    const bool on = ui::toggleChecked(G().mainWindow, gbk("背景音乐播放_选中开启_F8键"));
    if (on) startBackgroundMusic();
    else stopBackgroundMusic();
    updateSettingsKey("music", on ? "1" : "0");
}

void cmdToggleInstantMode() {
    auto& g = G();
    if (g.records.reverseMode != 0) {
        ui::messageBox(gbk("此功能在逆推状态下被限制"), gbk("操作冲突"), ui::Icon::Error);
        return;
    }
    const std::string item = gbk("瞬移极速_不适合箱号与录制动画_Ctrl+Q");
    if (ui::toggleChecked(g.mainWindow, item)) {
        // Instant moves cannot show numbered boxes.
        if (g.play.boxNumbersOn == 1) {
            ui::messageBox(gbk("请关闭箱子号显示功能后,再选择极速移动功能"), gbk("显示调整"));
            ui::toggleChecked(g.mainWindow, item);
            return;
        }
        g.playback.settingQuickMove = 1;
        g.play.boxNumbersLocked = 1;
        updateSettingsKey("quickmove", "1");
    } else {
        g.playback.settingQuickMove = 0;
        g.play.boxNumbersLocked = 0;
        updateSettingsKey("quickmove", "0");
    }
}
