/*
 * Turns the saved settings into running state at start. The lines are read in one go, then each
 * entry goes through a chain of key comparisons that sets global state, ticks or clears the
 * matching menu item, or calls a feature's command. Entries take effect in file order, so of two
 * lines with the same key the later is applied last. A key that no branch names is passed over
 * without a message. The menu items are reached through G().mainWindow, which must be loaded
 * before this runs.
 */
#include "root/settings_apply.h"

#include <cmath>

#include "app/globals.h"
#include "app/kept_writes.h"
#include "app/settings.h"
#include "display/background.h"
#include "display/ruler.h"
#include "display/side_menu.h"
#include "display/skin.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "playback/options.h"

namespace {

// The caption is what finds the item, so the text must match the menu's exactly, shortcut suffix
// included.
void setMenuCheck(const char* captionUtf8, bool on) { ui::setChecked(G().mainWindow, gbk(captionUtf8), on); }

void failBrokenSettings() {
    ui::hideWindow(G().mainWindow);
    ui::messageBox(gbk("配置文件错误,程序将自动修复\r\n\r\n错误产生原因可能是:\r\n1 在多开程序的模式下修改了配置文件,"
                       "引起冲突\r\n2 手动更改了程序配置文件,而程序无法识别\r\n3 磁盘不可读写造成配制操作无法完成\r\n4 "
                       "重启程序后将恢复默认模式"),
                   gbk("请查看说明后重新启动程序"), ui::Icon::None, ui::Buttons::Ok);
    // Removed before the program is ended: placed after that call it might never run, and the same
    // broken line would stop the next start too.
    files::removeFile(settingsFilePath());
    rt::endProgram();
}

// Keys are compared exactly, case included. Most on/off keys count as on only when
// settingsEqualsOne accepts the value; anything else is off.
void applySetting(const std::string& key, const std::string& value) {
    auto& a = G().app;
    const std::string run = files::runDir();
    // A file inside the run directory is stored relative to it; older files
    // hold whole paths, and those still name their files.
    if (key == "skin") {
        // A stored skin that no longer exists gives way to qv.bmp in the run directory, so the
        // start always has a path to cut from.
        const std::string stored = pathOfSettingsValue(value);
        cutSkinAtStart(files::fileExists(stored) ? stored : run + "\\qv.bmp");
    } else if (key == "back") {
        const std::string stored = pathOfSettingsValue(value);
        const std::string path = files::fileExists(stored) ? stored : run + "\\bj.jpg";
        // A picture that cannot be read is handed on as empty bytes, so a bad file does not stop
        // the remaining settings.
        setBackgroundFile(readBackgroundFile(path).value_or(std::string()));
        showBackgroundPicture();
    } else if (key == "mode") {
        a.windowMode = settingsInteger(value);
    } else if (key == "skmo") {
        // The tick is the reverse of the flag: 0 stores 0 and ticks the item, any other number
        // stores 1 and clears it.
        bool on = settingsNumber(value) != 0.0;
        a.settingSkmo = on ? 1 : 0;
        setMenuCheck("自动选择默认皮肤_选中取消选择", !on);
    } else if (key == "mapon") {
        // Only a 1 runs the command; other values leave the ruler as it is.
        if (settingsEqualsOne(value)) cmdRulerOn();
    } else if (key == "music") {
        if (settingsEqualsOne(value)) {
            startBackgroundMusic();
            setMenuCheck("背景音乐播放_选中开启_F8键", true);
        } else {
            setMenuCheck("背景音乐播放_选中开启_F8键", false);
        }
    } else if (key == "sound") {
        a.settingSound = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("游戏音效驱动_选中开启_F8键", a.settingSound);
    } else if (key == "movespeed") {
        a.applyingSettings = 1;
        double v = settingsNumber(value);
        // A value other than 1, 2 or 3, such as 2.5, calls no command and leaves the speed as it
        // was.
        if (v == 1.0) cmdSetMoveSpeed(MoveSpeed::Fast);
        else if (v == 2.0) cmdSetMoveSpeed(MoveSpeed::Medium);
        else if (v == 3.0) cmdSetMoveSpeed(MoveSpeed::Slow);
    } else if (key == "trace") {
        a.settingTrace = settingsInteger(value);
    } else if (key == "leadicon") {
        a.settingLeadIcon = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("显示点中主角图示可走位置_选中开启_F9键", a.settingLeadIcon);
    } else if (key == "boxicon") {
        a.settingBoxIcon = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("显示点中箱子图示可推位置_选中开启_F9键", a.settingBoxIcon);
    } else if (key == "floor") {
        // The three menu items act as one choice, so each branch sets all of them and leaves just
        // one ticked. The value 0 keeps backgroundTileChoice as it was, and a value other than 0,
        // 1 or 2 changes nothing.
        double v = settingsNumber(value);
        if (v == 1.0) {
            a.backgroundFromSkin = 1;
            a.backgroundTileChoice = 1;
            setMenuCheck("使用皮肤地板当背景_Ctrl+4键", true);
            setMenuCheck("使用皮肤背景当背景_Ctrl+5键", false);
            setMenuCheck("使用背景文件当背景_Ctrl+6键", false);
        } else if (v == 0.0) {
            a.backgroundFromSkin = 0;
            setMenuCheck("使用皮肤地板当背景_Ctrl+4键", false);
            setMenuCheck("使用皮肤背景当背景_Ctrl+5键", false);
            setMenuCheck("使用背景文件当背景_Ctrl+6键", true);
        } else if (v == 2.0) {
            a.backgroundFromSkin = 1;
            a.backgroundTileChoice = 2;
            setMenuCheck("使用皮肤地板当背景_Ctrl+4键", false);
            setMenuCheck("使用皮肤背景当背景_Ctrl+5键", true);
            setMenuCheck("使用背景文件当背景_Ctrl+6键", false);
        }
    } else if (key == "textcolor") {
        double v = settingsNumber(value);
        static const int colours[] = {0x000000, 0xFFFFFF, 0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF};
        // The value counts from 1: 3 picks index 2, 0xFFFF00. The range and whole-number tests
        // come before the cast, so 0, 7 or 2.5 never reaches the array.
        if (v >= 1.0 && v <= 6.0 && v == std::trunc(v)) setInfoTextColour(colours[static_cast<int>(v) - 1]);
    } else if (key == "rotation") {
        a.settingRotation = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("主角行走自动旋转方向_选中旋转", a.settingRotation);
    } else if (key == "quickmove") {
        if (settingsEqualsOne(value)) {
            G().app.settingQuickMove = 1;
            setMenuCheck("瞬移极速_不适合箱号与录制动画_Ctrl+Q", true);
            // Turning the mode on also locks the box numbers; the other branch leaves that lock
            // untouched.
            G().play.boxNumbersLocked = 1;
        } else {
            G().app.settingQuickMove = 0;
            setMenuCheck("瞬移极速_不适合箱号与录制动画_Ctrl+Q", false);
        }
    } else if (key == "adaptwindows") {
        a.settingAdaptWindows = settingsEqualsOne(value) ? 1 : 0;
    } else if (key == "storage") {
        // openFirstCollection skips the resume when this is 0, so the settings must be applied
        // before the first collection is opened.
        a.settingStorage = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("启动程序开启记忆进度-2", a.settingStorage);
    } else if (key == "user") {
        a.settingUser = value;
    }
}

}  // namespace

void readSettingsFile() {
    // The whole file is read before any line is applied: a key whose command
    // rewrites the file ("mapon") must not change what is still to be read.
    files::FileError error;
    const std::vector<SettingsLine> lines = readSettingsLines(error);
    // A file that cannot be read is not an empty one: the game runs on its
    // defaults and leaves the file as it is.
    if (error && !error.missing()) reportUnreadableKeptFile(KeptFile::Settings, settingsFilePath(), error);
    for (const SettingsLine& l : lines) {
        // Entries above a broken line have already been applied when it is met.
        if (l.kind == SettingsLineKind::Broken) failBrokenSettings();
        if (l.kind == SettingsLineKind::Entry) applySetting(l.key, l.value);
    }
}
