/*
 * Puts texts about the current level in a message box or on the clipboard, building them anew from
 * the level and the move history at each call.
 */
#include "play/level_info_commands.h"

#include "app/globals.h"
#include "app/level_info.h"
#include "display/notice.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/menu_commands.h"
#include "platform/ui.h"
#include "play/play_state.h"

void cmdShowLevelInfo() {
    ui::messageBox(levelInfoText(G().play.history()), gbk("Tovik推箱子_关卡相关信息"), ui::Icon::Information);
}

// No history is passed, so the text does not depend on the moves played.
void cmdCopyLevelText() {
    clip::setText(levelBoardText());
    showNotice(gbk("关卡已复制到剪辑板"), 4);
}

void cmdCopyLevelWithSolution() {
    clip::setText(levelClipText(G().play.history()));
    showNotice(gbk("关卡资讯和答案已经复制到剪辑板"), 4);
}

// The menu texts must match the items' names exactly.
void bindLevelInfoCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
        {"显示当前关卡资讯_F2键", cmdShowLevelInfo},
        {"复制当前关卡文本信息_Ctrl+D键", cmdCopyLevelText},
        {"复制当前关卡信息和解法答案_Ctrl+L键", cmdCopyLevelWithSolution},
        {"导出当前游戏关卡集重置作者标题", cmdExportCollectionResetHeaders},
    });
}
