/*
 * Carries out the option items of the main menu: a command changes the state that playback,
 * animation or sound reads and, for stored options, writes the settings key. The menu check is
 * flipped first by the toggles and its new state then decides the value. Items are found by
 * caption, so the captions here and in bindOptionCommands must stay identical.
 */
#include "playback/options.h"

#include "app/globals.h"
#include "play/play_state.h"
#include "app/reverse_refusals.h"
#include "app/settings.h"
#include "display/display_state.h"
#include "platform/menu_commands.h"
#include "platform/codepage.h"
#include "platform/sound.h"
#include "playback/playback_state.h"

namespace {

const std::string& instantModeItem() { return gbk("瞬移极速_不适合箱号与录制动画_Ctrl+Q"); }
const std::string& continuousItem() { return gbk("载入答案时不执行单步播放_选中连续播放"); }

}  // namespace

void cmdSetMoveSpeed(MoveSpeed speed) {
    auto& a = G().app;
    // The three arrays are indexed by MoveSpeed and must keep its order: Medium is index 1, which
    // gives a period of 100 ms and the stored value "2".
    static const char* items[] = {"自动移动速度快", "自动移动速度中", "自动移动速度慢"};
    static const int periods[] = {1, 100, 500};
    static const char* values[] = {"1", "2", "3"};
    int i = static_cast<int>(speed);
    a.settingMoveSpeed = periods[i];
    for (int k = 0; k < 3; ++k) ui::setChecked(G().mainWindow, gbk(items[k]), k == i);
    // A nonzero applyingSettings suppresses the write for one call only; it is cleared below, so
    // the next choice is stored.
    if (a.applyingSettings == 0) updateSettingsKey("movespeed", values[i]);
    a.applyingSettings = 0;
}

void cmdToggleInstantMode() {
    const ui::WindowId w = G().mainWindow;
    if (refusedInReverseMode(RefusedInReverse::InstantMode)) return;
    const bool on = ui::toggleChecked(w, instantModeItem());
    // Only switching on is refused here. The check has already flipped, so it is taken back, and
    // the global and the settings key stay untouched.
    if (on && G().display.boxNumbersOn == 1) {
        ui::messageBox(gbk("请关闭箱子号显示功能后,再选择极速移动功能"), gbk("显示调整"));
        ui::setChecked(w, instantModeItem(), false);
        return;
    }
    G().app.settingQuickMove = on ? 1 : 0;
    G().play.boxNumbersLocked = on ? 1 : 0;
    updateSettingsKey("quickmove", on ? "1" : "0");
}

void cmdSetMoveAnimation(MoveAnimation animation) {
    auto& trace = G().app.settingTrace;
    // This number is the duration performStep hands to fadeObject, and it is stored as it is, not
    // as an on/off flag.
    trace = animation == MoveAnimation::On ? 350 : 1;
    updateSettingsKey("trace", std::to_string(trace));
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

void cmdToggleContinuousPlayback() { ui::toggleChecked(G().mainWindow, continuousItem()); }

// The menu check itself holds this option; there is no global beside it.
bool continuousPlaybackOn() { return ui::isChecked(G().mainWindow, continuousItem()); }

void startBackgroundMusic() {
    const auto& list = G().app.musicPlaylist;
    sound::playMusicList(std::vector<std::string>(list.begin(), list.end()));
    G().playback.musicPlaying = 1;
}

void stopBackgroundMusic() {
    sound::stopMusic();
    G().playback.musicPlaying = 0;
}

void bindOptionCommands(ui::WindowId w) {
    bindMenuCommands(w, {
        {"自动移动速度快", [] { cmdSetMoveSpeed(MoveSpeed::Fast); }},
        {"自动移动速度中", [] { cmdSetMoveSpeed(MoveSpeed::Medium); }},
        {"自动移动速度慢", [] { cmdSetMoveSpeed(MoveSpeed::Slow); }},
        {"瞬移极速_不适合箱号与录制动画_Ctrl+Q", cmdToggleInstantMode},
        {"开启移动动画", [] { cmdSetMoveAnimation(MoveAnimation::On); }},
        {"关闭移动动画", [] { cmdSetMoveAnimation(MoveAnimation::Off); }},
        {"游戏音效驱动_选中开启_F8键", cmdToggleSoundEffects},
        {"背景音乐播放_选中开启_F8键", cmdToggleMusic},
        {"载入答案时不执行单步播放_选中连续播放", cmdToggleContinuousPlayback},
    });
}
