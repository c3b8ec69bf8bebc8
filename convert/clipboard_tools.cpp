/*
 * Ties the clipboard commands to the main window's menu and makes the timer that drives the
 * catcher. The timer gets its period only when the catcher is switched on, so this binding must
 * run before that command.
 */
#include "convert/clipboard_tools.h"

#include "app/globals.h"
#include "convert/convert_state.h"
#include "platform/menu_commands.h"
#include "platform/timer.h"

namespace {

// The variant is a template argument, so each menu item gets a function that takes no parameter.
template <QqVariant V> void copyQqCommand() { cmdCopyQqCommand(V); }

}  // namespace

void bindClipboardTools(int mainWindow) {
    auto& c = G().convert;
    // A second call keeps the existing timer.
    if (!c.clipboardMonitorTimer) c.clipboardMonitorTimer = timer::create(onClipboardMonitorTimer);
    bindMenuCommands(mainWindow, {
        {"转换为赏金任务命令", copyQqCommand<QqVariant::Bounty>},
        {"转换为城池换防命令", copyQqCommand<QqVariant::Garrison>},
        {"转换为新关卡分享命令", copyQqCommand<QqVariant::Share>},
        {"转换为游戏升级关卡命令", copyQqCommand<QqVariant::Upgrade>},
        {"转换为游戏BOSS关卡命令", copyQqCommand<QqVariant::Boss>},
        {"计算当前关卡在QQ群推箱子中的级别", cmdShowQqGrade},
        {"打开剪辑板中QQ群机器人发送的加密文件", cmdOpenClipboardQqLevel},
        {"导出TovikforQQ群机器人使用关卡集", cmdExportQqLevelSet},
        {"当前关卡转大字符并置剪辑板_适合小关", cmdCopyBigCharacterLevel},
        {"开启剪辑板网页关卡捕快", cmdStartClipboardCatcher},
        {"关闭剪辑板网页关卡捕快", cmdStopClipboardCatcher},
        {"记事本打开qvpolice.txt处理完成关卡集", cmdOpenCatcherFile},
    });
}
