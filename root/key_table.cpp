/*
 * Looks up a shortcut by group and key and runs its command, with a notice before or after it
 * where the row asks for one. The rows sit in one constexpr array that the compiler checks for
 * duplicates, so a linear search that stops at the first match finds the one possible row. The
 * small functions ahead of the array adapt commands that take an argument, or must choose between
 * on and off, to the parameterless pointers a row holds. Modes and modifiers are not tested here:
 * the caller decides which groups to try.
 */
#include "root/key_table.h"

#include <iterator>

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
#include "play/level_info_commands.h"
#include "play/level_navigation.h"
#include "play/play_state.h"
#include "play/marker_options.h"
#include "playback/options.h"
#include "playback/playback_commands.h"
#include "platform/codepage.h"
#include "platform/key_codes.h"
#include "platform/ui.h"
#include "records/records_commands.h"
#include "root/key_commands.h"

namespace {

// The rows that are more than one call.
void setSpeedFast() { cmdSetMoveSpeed(MoveSpeed::Fast); }
void setSpeedSlow() { cmdSetMoveSpeed(MoveSpeed::Slow); }
void toggleMusicAndSound() {
    cmdToggleMusic();
    cmdToggleSoundEffects();
}
// Only both settings at 1 count as on. A mix such as 1 and 0 takes the other branch, which calls
// the enabling command for both kinds of marker.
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
    G().app.settingQuickMove = 1;
    ui::setChecked(G().mainWindow, gbk("瞬移极速_不适合箱号与录制动画_Ctrl+Q"), true);
}
void toggleRuler() {
    if (G().display.rulerOn) cmdRulerOff();
    else cmdRulerOn();
}
// The visibility of the menu itself is the state, with no flag kept beside it, so the key picks
// the right direction even after another command has hidden or shown the bar.
void toggleMenuBar() {
    if (ui::isVisible(G().mainWindow, gbk("窗口"))) cmdHideMenuBar();
    else cmdShowMenuBar();
}
void toggleSideMenu() {
    if (ui::isVisible(G().mainWindow, gbk("菜单区"))) cmdHideSideMenu();
    else cmdShowSideMenu();
}
// The move animation for this run only: the settings file keeps its "trace".
void toggleTrace() {
    auto& t = G().app.settingTrace;
    // Flips between 350 and 1. Any other value goes to 350 first: 0 becomes 350, and the next
    // press makes it 1.
    t = t == 350 ? 1 : 350;
}
// A row stores a plain function pointer and has no place for an argument, so the number is fixed
// as a template parameter and each instance is a function of its own.
template <int N> void textColour() { cmdSetInfoTextColour(N); }
template <int N> void backgroundSource() { cmdSetBackgroundSource(N); }
// Returns the result of the save, which lets a row use it as its attempt and announce only a save
// that succeeded. The history is read when the key is pressed.
template <int N> bool saveSlot() { return saveProgressSlot(N, G().play.history()); }
template <int N> bool loadSlot() { return loadProgressSlot(N); }
// 5 and 6 are record fields, not key digits: Alt+2 plays field 5 and Alt+3 plays field 6.
void playBestMoves() { playBestSolutionByKey(5); }
void playBestPushes() { playBestSolutionByKey(6); }

// A row must fill run or attempt, because runKeyCommand calls one of them without a null check.
// Rows that give null for run name their attempt as the last member; the others leave it out and
// get the default nullptr. A row timed Before or After needs a notice text, while with None the
// text and its kind are not read. The order of the rows has no effect on lookup, as no two share
// both group and key.
constexpr KeyCommand kTable[] = {
    // Group A
    {KeyGroup::A, vk::function(1), cmdOpenHelp, nullptr, 0, NoticeTime::None},
    {KeyGroup::A, vk::function(2), cmdShowLevelInfo, nullptr, 0, NoticeTime::None},
    {KeyGroup::A, vk::kEquals, setSpeedFast, nullptr, 0, NoticeTime::None},
    {KeyGroup::A, vk::kMinus, setSpeedSlow, nullptr, 0, NoticeTime::None},
    // Group B
    {KeyGroup::B, vk::kEscape, nullptr, "关卡已初始化", 1, NoticeTime::After, restartLevel},
    {KeyGroup::B, vk::kEnter, cmdOpenCollectionFile, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::kPageUp, cmdPreviousLevel, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::kPageDown, cmdNextLevel, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(3), openClipboardTextWindow, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(4), enterLevelEditor, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(5), cmdOpenMoveRecordWindow, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(6), openSolutionRecords, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(7), openPreviewWindow, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(8), toggleMusicAndSound, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(9), toggleMarkers, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(10), cmdToggleBoxNumbers, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(11), fitLevelToWindow, nullptr, 0, NoticeTime::None},
    {KeyGroup::B, vk::function(12), cmdOpenHomepage, nullptr, 0, NoticeTime::None},
    // Group C: Ctrl
    {KeyGroup::C, vk::digit(8), copyQqUpgrade, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::digit(9), copyQqBoss, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('Q'), switchInstantMoveOn, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('C'), cmdCopyMovesToClipboard, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('V'), cmdOpenClipboardLevel, "如打开正常将显示剪辑板关卡", 4, NoticeTime::After},
    {KeyGroup::C, vk::letter('G'), nullptr, "按剪辑板中的LURD步骤行走", 4, NoticeTime::After, playClipboardMoves},
    {KeyGroup::C, vk::letter('D'), cmdCopyLevelText, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('L'), cmdCopyLevelWithSolution, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('R'), toggleRuler, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('K'), cmdChangeSkin, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('B'), cmdChangeBackgroundFile, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('M'), toggleMenuBar, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('O'), cmdOpenLevelDatabase, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('T'), toggleSideMenu, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::letter('S'), cmdTogglePlayerRotation, "主角行走旋转已设置成功", 4, NoticeTime::After},
    {KeyGroup::C, vk::letter('F'), toggleTrace, "已修改移动中的动画效果", 4, NoticeTime::After},
    {KeyGroup::C, vk::kHome, nullptr, "这是关卡集中的第一关", 4, NoticeTime::After, loadFirstLevel},
    {KeyGroup::C, vk::kEnd, nullptr, "这是关卡集中的最后一关", 4, NoticeTime::After, loadLastLevel},
    {KeyGroup::C, vk::digit(1), textColour<1>, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::digit(2), textColour<2>, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::digit(3), textColour<3>, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::digit(4), backgroundSource<1>, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::digit(5), backgroundSource<2>, nullptr, 0, NoticeTime::None},
    {KeyGroup::C, vk::digit(6), backgroundSource<0>, nullptr, 0, NoticeTime::None},
    // Group D: Alt
    {KeyGroup::D, vk::digit(1), cmdPopupPlayOriginalSolution, nullptr, 0, NoticeTime::None},
    {KeyGroup::D, vk::digit(2), playBestMoves, nullptr, 0, NoticeTime::None},
    {KeyGroup::D, vk::digit(3), playBestPushes, nullptr, 0, NoticeTime::None},
    {KeyGroup::D, vk::digit(4), cmdRecordOriginalSolution, nullptr, 0, NoticeTime::None},
    {KeyGroup::D, vk::digit(5), cmdRecordClipboardMoves, nullptr, 0, NoticeTime::None},
    {KeyGroup::D, vk::digit(6), cmdViewRecording, nullptr, 0, NoticeTime::None},
    {KeyGroup::D, vk::digit(7), nullptr, "已经截取完毕，可以使用ALT+8键查看", 4, NoticeTime::After, saveScreenshot},
    {KeyGroup::D, vk::digit(8), cmdViewScreenshot, nullptr, 0, NoticeTime::None},
    {KeyGroup::D, vk::digit(9), cmdClearRecordingCache, "等待清除制作碎片，不影响游戏", 4, NoticeTime::Before},
    // Group E: Shift
    {KeyGroup::E, vk::digit(1), nullptr, "保存当前进度为档案一", 4, NoticeTime::After, saveSlot<1>},
    {KeyGroup::E, vk::digit(2), nullptr, "保存当前进度为档案二", 4, NoticeTime::After, saveSlot<2>},
    {KeyGroup::E, vk::digit(3), nullptr, "保存当前进度为档案三", 4, NoticeTime::After, saveSlot<3>},
    {KeyGroup::E, vk::digit(4), nullptr, "读取进度一", 4, NoticeTime::After, loadSlot<1>},
    {KeyGroup::E, vk::digit(5), nullptr, "读取进度二", 4, NoticeTime::After, loadSlot<2>},
    {KeyGroup::E, vk::digit(6), nullptr, "读取进度三", 4, NoticeTime::After, loadSlot<3>},
};

// One key matches at most one row of a group.
constexpr bool rowsAreUnique() {
    // Compares each pair once: rows 0, 1 and 2 give the pairs 0-1, 0-2 and 1-2. The same key may
    // stand in different groups, as digit 1 does in C, D and E.
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        for (std::size_t j = i + 1; j < std::size(kTable); ++j)
            if (kTable[i].group == kTable[j].group && kTable[i].key == kTable[j].key) return false;
    return true;
}
// A repeated group and key stops the build. Without this the search would return the earlier row,
// and the later one could never run.
static_assert(rowsAreUnique());

}  // namespace

// The span views an array with static lifetime, so it and pointers to its rows stay valid for the
// whole run.
std::span<const KeyCommand> keyCommandTable() { return kTable; }

// A null result is ordinary: the handler passes in every key pressed, including those such as U
// that have no row in any group.
const KeyCommand* findKeyCommand(KeyGroup group, int key) {
    for (const KeyCommand& c : kTable)
        if (c.group == group && c.key == key) return &c;
    return nullptr;
}

// True means that a row matched, not that its command succeeded: a failed attempt still returns
// true, only without its After notice.
bool runKeyCommand(KeyGroup group, int key) {
    const KeyCommand* c = findKeyCommand(group, key);
    if (!c) return false;
    // A Before notice appears whatever the command then does, so it suits a text about waiting
    // rather than one that reports a result.
    if (c->noticeTime == NoticeTime::Before) showNotice(gbk(c->notice), c->noticeKind);
    // Starts as true because run returns nothing: a row with run and an After notice shows it each
    // time, as Ctrl+F does. Only an attempt can turn it false.
    bool done = true;
    // If a row filled both pointers, attempt would win and run would be skipped.
    if (c->attempt) done = c->attempt();
    else c->run();
    if (c->noticeTime == NoticeTime::After && done) showNotice(gbk(c->notice), c->noticeKind);
    return true;
}
