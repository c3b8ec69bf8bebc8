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
