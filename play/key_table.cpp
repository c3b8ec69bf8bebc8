/*
 * Maps key codes to commands through one constant table, split into groups that the key handler
 * picks by modifier and game state. A press is looked up by group and key code; the row found
 * gives the function to call and, for some rows, a notice to show before or after it. Functions
 * that can fail report it, and their notice is then held back. The small functions at the top
 * exist because a row holds a plain function without parameters, so fixed arguments and on/off
 * choices must be wrapped.
 */
#include "play/key_table.h"

#include <array>

#include "app/collection.h"
#include "app/globals.h"
#include "app/level_commands.h"
#include "app/save_slots.h"
#include "convert/clipboard_tools.h"
#include "display/display_commands.h"
#include "display/display_state.h"
#include "display/notice.h"
#include "display/ruler.h"
#include "editor/editor_entry.h"
#include "online/external.h"
#include "play/key_handling.h"
#include "play/level_navigation.h"
#include "play/level_info_commands.h"
#include "play/marker_options.h"
#include "play/play_state.h"
#include "playback/options.h"
#include "playback/playback_commands.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/records_commands.h"

namespace {

// The rows that are more than one call.
void setSpeedFast() { cmdSetMoveSpeed(MoveSpeed::Fast); }
void setSpeedSlow() { cmdSetMoveSpeed(MoveSpeed::Slow); }
void toggleMusicAndSound() {
    cmdToggleMusic();
    cmdToggleSoundEffects();
}
// Both options are brought to the same state. With reach markers on and push-target markers off,
// the first press turns both on and the second turns both off.
void toggleMarkers() {
    if (G().app.settingLeadIcon == 1 && G().app.settingBoxIcon == 1) {
        cmdDisableMarkers();
    } else {
        cmdEnableReachMarkers();
        cmdEnablePushTargetMarkers();
    }
}
void fitLevelToWindow() {
    cmdLevelFitsWindow();
    ui::maximizeWindow(G().mainWindow);
}
void copyQqUpgrade() { cmdCopyQqCommand(QqVariant::Upgrade); }
void copyQqBoss() { cmdCopyQqCommand(QqVariant::Boss); }
// The key turns instant move on, leaving the settings file, the box-number
// lock and the menu's own refusal aside.
void switchInstantMoveOn() {
    // Writes the setting and the menu check mark directly, so pressing the key again changes
    // nothing: it is no toggle.
    G().app.settingQuickMove = 1;
    ui::setChecked(G().mainWindow, gbk("瞬移极速_不适合箱号与录制动画_Ctrl+Q"), true);
}
void toggleRuler() {
    if (G().display.rulerOn) cmdRulerOff();
    else cmdRulerOn();
}
void toggleMenuBar() {
    // The window's own visibility decides, so no separate flag has to be kept in step with it.
    if (ui::isVisible(G().mainWindow, gbk("窗口"))) cmdHideMenuBar();
    else cmdShowMenuBar();
}
void toggleSideMenu() {
    if (ui::isVisible(G().mainWindow, gbk("菜单区"))) cmdHideSideMenu();
    else cmdShowSideMenu();
}
// The move animation for this run only: the settings file keeps its "trace".
void toggleTrace() {
    // A reference, so the assignment below changes the global setting itself. 350 becomes 1 and
    // every other value becomes 350: a stored 200 goes to 350 at the first press and to 1 at the
    // second.
    auto& t = G().app.settingTrace;
    t = t == 350 ? 1 : 350;
}
// The number is a template argument because the table calls its functions without arguments:
// textColour<2> is a function of its own that passes 2.
template <int N> void textColour() { cmdSetInfoTextColour(N); }
template <int N> void backgroundSource() { cmdSetBackgroundSource(N); }
// The bool goes back to runKeyCommand, which shows the "saved" notice only when it is true. The
// moves are read at the key press, so the slot gets the game as it stands then.
template <int N> bool saveSlot() { return saveProgressSlot(N, G().play.history()); }
template <int N> bool loadSlot() { return loadProgressSlot(N); }
void playBestMoves() { playBestSolutionByKey(5); }
void playBestPushes() { playBestSolutionByKey(6); }

using G_ = KeyGroup;
using T_ = NoticeTime;

// The columns are group, key code, function, notice text, notice kind, notice time and, last, an
// optional function that reports success. A row fills exactly one of the two function columns;
// with both empty, runKeyCommand would call a null pointer. A row whose time is not None needs a
// notice text. The order of the rows has no effect.
constexpr std::array kTable{
    // Group A
    KeyCommand{G_::A, 112, cmdOpenHelp, nullptr, 0, T_::None},
    KeyCommand{G_::A, 113, cmdShowLevelInfo, nullptr, 0, T_::None},
    KeyCommand{G_::A, 187, setSpeedFast, nullptr, 0, T_::None},
    KeyCommand{G_::A, 189, setSpeedSlow, nullptr, 0, T_::None},
    // Group B
    KeyCommand{G_::B, 27, nullptr, "关卡已初始化", 1, T_::After, restartLevel},
    KeyCommand{G_::B, 13, cmdOpenCollectionFile, nullptr, 0, T_::None},
    KeyCommand{G_::B, 33, cmdPreviousLevel, nullptr, 0, T_::None},
    KeyCommand{G_::B, 34, cmdNextLevel, nullptr, 0, T_::None},
    KeyCommand{G_::B, 114, openClipboardTextWindow, nullptr, 0, T_::None},
    KeyCommand{G_::B, 115, enterLevelEditor, nullptr, 0, T_::None},
    KeyCommand{G_::B, 116, cmdOpenMoveRecordWindow, nullptr, 0, T_::None},
    KeyCommand{G_::B, 117, openSolutionRecords, nullptr, 0, T_::None},
    KeyCommand{G_::B, 118, openPreviewWindow, nullptr, 0, T_::None},
    KeyCommand{G_::B, 119, toggleMusicAndSound, nullptr, 0, T_::None},
    KeyCommand{G_::B, 120, toggleMarkers, nullptr, 0, T_::None},
    KeyCommand{G_::B, 121, cmdToggleBoxNumbers, nullptr, 0, T_::None},
    KeyCommand{G_::B, 122, fitLevelToWindow, nullptr, 0, T_::None},
    KeyCommand{G_::B, 123, cmdOpenHomepage, nullptr, 0, T_::None},
    // Group C: Ctrl
    KeyCommand{G_::C, 56, copyQqUpgrade, nullptr, 0, T_::None},
    KeyCommand{G_::C, 57, copyQqBoss, nullptr, 0, T_::None},
    KeyCommand{G_::C, 81, switchInstantMoveOn, nullptr, 0, T_::None},
    KeyCommand{G_::C, 67, cmdCopyMovesToClipboard, nullptr, 0, T_::None},
    KeyCommand{G_::C, 86, cmdOpenClipboardLevel, "如打开正常将显示剪辑板关卡", 4, T_::After},
    KeyCommand{G_::C, 71, nullptr, "按剪辑板中的LURD步骤行走", 4, T_::After, playClipboardMoves},
    KeyCommand{G_::C, 68, cmdCopyLevelText, nullptr, 0, T_::None},
    KeyCommand{G_::C, 76, cmdCopyLevelWithSolution, nullptr, 0, T_::None},
    KeyCommand{G_::C, 82, toggleRuler, nullptr, 0, T_::None},
    KeyCommand{G_::C, 75, cmdChangeSkin, nullptr, 0, T_::None},
    KeyCommand{G_::C, 66, cmdChangeBackgroundFile, nullptr, 0, T_::None},
    KeyCommand{G_::C, 77, toggleMenuBar, nullptr, 0, T_::None},
    KeyCommand{G_::C, 79, cmdOpenLevelDatabase, nullptr, 0, T_::None},
    KeyCommand{G_::C, 84, toggleSideMenu, nullptr, 0, T_::None},
    KeyCommand{G_::C, 83, cmdTogglePlayerRotation, "主角行走旋转已设置成功", 4, T_::After},
    KeyCommand{G_::C, 70, toggleTrace, "已修改移动中的动画效果", 4, T_::After},
    KeyCommand{G_::C, 36, nullptr, "这是关卡集中的第一关", 4, T_::After, loadFirstLevel},
    KeyCommand{G_::C, 35, nullptr, "这是关卡集中的最后一关", 4, T_::After, loadLastLevel},
    KeyCommand{G_::C, 49, textColour<1>, nullptr, 0, T_::None},
    KeyCommand{G_::C, 50, textColour<2>, nullptr, 0, T_::None},
    KeyCommand{G_::C, 51, textColour<3>, nullptr, 0, T_::None},
    KeyCommand{G_::C, 52, backgroundSource<1>, nullptr, 0, T_::None},
    KeyCommand{G_::C, 53, backgroundSource<2>, nullptr, 0, T_::None},
    KeyCommand{G_::C, 54, backgroundSource<0>, nullptr, 0, T_::None},
    // Group D: Alt
    KeyCommand{G_::D, 49, cmdPopupPlayOriginalSolution, nullptr, 0, T_::None},
    KeyCommand{G_::D, 50, playBestMoves, nullptr, 0, T_::None},
    KeyCommand{G_::D, 51, playBestPushes, nullptr, 0, T_::None},
    KeyCommand{G_::D, 52, cmdRecordOriginalSolution, nullptr, 0, T_::None},
    KeyCommand{G_::D, 53, cmdRecordClipboardMoves, nullptr, 0, T_::None},
    KeyCommand{G_::D, 54, cmdViewRecording, nullptr, 0, T_::None},
    KeyCommand{G_::D, 55, nullptr, "已经截取完毕，可以使用ALT+8键查看", 4, T_::After, saveScreenshot},
    KeyCommand{G_::D, 56, cmdViewScreenshot, nullptr, 0, T_::None},
    KeyCommand{G_::D, 57, cmdClearRecordingCache, "等待清除制作碎片，不影响游戏", 4, T_::Before},
    // Group E: Shift
    KeyCommand{G_::E, 49, nullptr, "保存当前进度为档案一", 4, T_::After, saveSlot<1>},
    KeyCommand{G_::E, 50, nullptr, "保存当前进度为档案二", 4, T_::After, saveSlot<2>},
    KeyCommand{G_::E, 51, nullptr, "保存当前进度为档案三", 4, T_::After, saveSlot<3>},
    KeyCommand{G_::E, 52, nullptr, "读取进度一", 4, T_::After, loadSlot<1>},
    KeyCommand{G_::E, 53, nullptr, "读取进度二", 4, T_::After, loadSlot<2>},
    KeyCommand{G_::E, 54, nullptr, "读取进度三", 4, T_::After, loadSlot<3>},
};

// One key matches at most one row of a group.
constexpr bool rowsAreUnique() {
    // Compares every pair of rows once. The same key may appear in several groups: 49 stands in C,
    // D and E, which are Ctrl+1, Alt+1 and Shift+1.
    for (std::size_t i = 0; i < kTable.size(); ++i)
        for (std::size_t j = i + 1; j < kTable.size(); ++j)
            if (kTable[i].group == kTable[j].group && kTable[i].key == kTable[j].key) return false;
    return true;
}
// A duplicate stops the build; without this, the lookup would return the earlier row and the later
// one would never run.
static_assert(rowsAreUnique());

}  // namespace

// The view points at a constant with static lifetime, so callers may keep it.
std::span<const KeyCommand> keyCommandTable() { return kTable; }

// Returns a pointer into the table, not to be freed, or null when the group has no such key.
const KeyCommand* findKeyCommand(KeyGroup group, int key) {
    for (const KeyCommand& c : kTable)
        if (c.group == group && c.key == key) return &c;
    return nullptr;
}

// The result says whether the group has a row for the key, not whether its command succeeded.
bool runKeyCommand(KeyGroup group, int key) {
    const KeyCommand* c = findKeyCommand(group, key);
    if (!c) return false;
    // Shown before the outcome is known, so this kind of notice can announce work but not report
    // success.
    if (c->noticeTime == NoticeTime::Before) showNotice(gbk(c->notice), c->noticeKind);
    // Functions in the `run` column return nothing and count as done, so their After notice is
    // shown every time.
    bool done = true;
    if (c->attempt) done = c->attempt();
    else c->run();
    // Esc in a collection without levels shows how this works: restartLevel returns false, the
    // "level initialised" notice stays away, and the function still returns true because the key
    // was found.
    if (c->noticeTime == NoticeTime::After && done) showNotice(gbk(c->notice), c->noticeKind);
    return true;
}
