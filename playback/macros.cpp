/*
 * Keeps a numbered list of move texts and plays one of them on the current board. A text enters
 * through the clipboard reader shared with direct playback, and its number in macroList is also
 * the number of its pop-up item. macroCount, the list size and the visible items therefore have to
 * change together, as they do when a macro is added or the set is cleared.
 */
#include "playback/macros.h"

#include "app/reverse_refusals.h"
#include "platform/menu_commands.h"

#include "app/globals.h"
#include "playback/playback.h"
#include "playback/playback_commands.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "playback/playback_state.h"

namespace {

// The caption is the key by which the menu item is found, so it must match the item's text
// exactly.
std::string macroItemCaption(int n) { return gbk("按宏指令序列") + std::to_string(n) + gbk("行走"); }

}  // namespace

void showMacroMenuItems(int n) {
    const int w = G().mainWindow;
    // Hiding all the items first makes the result independent of what was shown before: with n =
    // 2, items 1 to 5 go and 1 and 2 come back.
    for (int k = 1; k <= kMaxMacros; ++k) ui::setVisible(w, macroItemCaption(k), false);
    for (int k = 1; k <= n; ++k) ui::setVisible(w, macroItemCaption(k), true);
}

void cmdAddClipboardMacro() {
    auto& pb = G().playback;
    const ClipboardMoveText moves = readClipboardMoveText();
    // The letters are tested only while instant mode is off; see cleanMoveText.
    if (!moves.accepted) {
        ui::messageBox(gbk("剪辑板中的LURD格式答案不合规则"), gbk("无法加入宏指令序列"), ui::Icon::Error);
        return;
    }
    if (pb.macroCount == kMaxMacros) {
        ui::messageBox(gbk("请清除指令集后保存"), gbk("本关卡的指令集已经保存满"), ui::Icon::Error);
        return;
    }
    pb.macroCount += 1;
    // The list counts from 1 and must grow before the new last entry is assigned; the earlier
    // entries keep their numbers.
    pb.macroList.resizeKeep(pb.macroCount);
    pb.macroList(pb.macroCount) = moves.text;
    ui::messageBox(gbk("此指令序列为第 ") + std::to_string(pb.macroCount) + gbk("条\r\n内容=") + moves.text,
                   gbk("加入宏指令序列成功"), ui::Icon::Information);
    showMacroMenuItems(pb.macroCount);
}

void cmdPlayMacro(int n) { playMacro(n); }

void playMacro(int n) {
    auto& g = G();
    if (refusedInReverseMode(RefusedInReverse::MacroPlay)) return;
    // Only visible items reach here, and item n is visible only with an entry n.
    if (!g.playback.macroList.inRange(n)) return;
    // No reload: the macro continues from the present position, and it runs at once when instant
    // mode is on.
    startPlayback(g.playback.macroList(n), false, true, g.app.settingMoveSpeed);
}

void cmdClearMacros() {
    auto& pb = G().playback;
    if (pb.macroCount == 0) {
        ui::messageBox(gbk("本关卡不存在宏指令序列"), gbk("无需清除"), ui::Icon::Information);
        return;
    }
    pb.macroCount = 0;
    // Emptying the list as well makes playMacro's range test refuse every number.
    pb.macroList.redim(0);
    ui::messageBox(gbk("本关卡的宏指令已经全部清除"), gbk("操作成功"), ui::Icon::None);
    showMacroMenuItems(0);
}

void cmdShowMacros() {
    const auto& pb = G().playback;
    if (pb.macroCount == 0) {
        ui::messageBox(gbk("请查看说明后操作,指令集更换关卡后将自动清空"), gbk("本关卡不存在宏指令集或已删除"),
                       ui::Icon::Error);
        return;
    }
    std::string text;
    for (int i = 1; i <= pb.macroCount; ++i)
        text += gbk("【第") + std::to_string(i) + gbk("条指令】\r\n内容=") + pb.macroList(i) + "\r\n";
    ui::messageBox(text, gbk("显示宏指令"), ui::Icon::None);
}

void cmdShowMacroHelp() {
    ui::messageBox(gbk("1 宏指令是Tovik推箱子中LURD行走指令的数据库\r\n"
                       "2 使用宏指令可以减少重复的行走操作\r\n"
                       "3 宏指定必须先输入后才可使用\r\n"
                       "4 输入操作可以在任何文本编辑框中,或者答案中复制片段LURD指令集\r\n"
                       "5 程序将指定给这个指令集赋予序列号\r\n"
                       "6 如果存在宏指令,行走过程中点击鼠标右键将自动出现指令集序列\r\n"
                       "7 选择指定的指令集,游戏将安装序列中保存的LURD指令行走\r\n"),
                   gbk("宏指令行走操作说明"), ui::Icon::None);
}

void bindMacroCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
                                     {"宏指令行走操作说明", cmdShowMacroHelp},
                                     {"将复制的剪辑板LURD指令加入宏指令序列", cmdAddClipboardMacro},
                                     {"显示保存的宏LURD指令序列集", cmdShowMacros},
                                     {"清除所有宏指令序列集", cmdClearMacros},
                                 });
}
