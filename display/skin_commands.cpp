#include "display/skin_commands.h"

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "app/settings.h"
#include "display/display_state.h"
#include "platform/menu_commands.h"
#include "display/skin.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

const std::string& autoSkinItem() { return gbk("自动选择默认皮肤_选中取消选择"); }
const std::string& rotationItem() { return gbk("主角行走自动旋转方向_选中旋转"); }

}  // namespace

constinit Hook<void()> playbackStop{"playbackStop"};

void cmdChangeSkin() {
    const std::string path =
        ui::openFileDialog(gbk("标准推箱子皮肤文件加载"), gbk("BMP_皮肤文件|*.bmp"), files::runDir() + "\\skin\\");
    if (!path.empty()) applySkinFile(path);
}

void applySkinFile(const std::string& path) {
    // A name the settings file cannot hold would leave a skin in use that
    // the next start does not know.
    if (!isStorableSettingsPath(path)) {
        showUnusedFileMessage(path);
        return;
    }
    auto& d = G().display;
    d.skinLoadFailed = 0;
    loadSkin(path);
    if (d.skinLoadFailed != 0) return;
    // The sprites were rebuilt from the board as it stands: a running
    // playback cannot go on from there, so it ends, timer and all.
    playbackStop();
    updateSettingsKey("skin", settingsPathValue(path));
}

void cmdPopupChangeSkin() {
    if (refusedInReverseMode(RefusedInReverse::PopupSkin)) return;
    cmdChangeSkin();
}

void cmdDefaultSkin() {
    if (refusedInReverseMode(RefusedInReverse::DefaultSkin)) return;
    // Stored as "qv.bmp", whatever the run directory's path holds.
    const std::string path = files::runDir() + "\\qv.bmp";
    auto& d = G().display;
    d.skinLoadFailed = 0;
    loadSkin(path);
    // A refused default skin (missing or broken file) must not be recorded.
    if (d.skinLoadFailed == 0) updateSettingsKey("skin", settingsPathValue(path));
}

void cmdToggleAutoSkin() {
    if (refusedInReverseMode(RefusedInReverse::AutoSkin)) return;
    const ui::WindowId w = G().mainWindow;
    // The item is checked while the automatic choice is off.
    const bool off = !ui::isChecked(w, autoSkinItem());
    ui::setChecked(w, autoSkinItem(), off);
    G().app.settingSkmo = off ? 0 : 1;
    updateSettingsKey("skmo", off ? "0" : "1");
    ui::messageBox(off ? gbk("您取消了自动选择皮肤") : gbk("自动选择皮肤已经开启"), gbk("操作消息"));
}

void cmdTogglePlayerRotation() {
    const ui::WindowId w = G().mainWindow;
    const bool on = !ui::isChecked(w, rotationItem());
    ui::setChecked(w, rotationItem(), on);
    G().app.settingRotation = on ? 1 : 0;
    updateSettingsKey("rotation", on ? "1" : "0");
}

void bindSkinCommands(ui::WindowId w) {
    bindMenuCommands(w, {
        {"更换推箱子皮肤文件_Ctrl+K", cmdChangeSkin},
        {"更换皮肤_Ctrl+K", cmdPopupChangeSkin},
        {"Tovik默认皮肤", cmdDefaultSkin},
        {"自动选择默认皮肤_选中取消选择", cmdToggleAutoSkin},
        {"主角行走自动旋转方向_选中旋转", cmdTogglePlayerRotation},
    });
}
