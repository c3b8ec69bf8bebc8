#include "records/move_analysis.h"

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "play/play_state.h"
#include "platform/menu_commands.h"
#include "display/notice.h"
#include "playback/playback_commands.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "playback/playback_state.h"
#include "records/records_commands.h"

namespace {

// Runs a solution starter with the unmoved-box marking asked for. In
// instant-move mode the starter's run is over when it returns; a starter that
// refused leaves no request behind for some later run.
void analyseWith(void (*starter)()) {
    auto& g = G();
    if (refusedInReverseMode(RefusedInReverse::MoveAnalysis)) return;
    if (g.app.settingQuickMove == 0) {
        ui::messageBox(gbk("启动瞬移功能辅助设计分析关卡"), gbk("分析关卡需要瞬移功能启动"));
        return;
    }
    g.playback.markUnmovedBoxes = 1;
    starter();
    g.playback.markUnmovedBoxes = 0;
}

}  // namespace

std::string movesMadeText() { return std::string(G().play.movesToPosition()); }

void cmdCopyMovesToClipboard() {
    const std::string moves = movesMadeText();
    if (moves.empty()) {
        showNotice(gbk("还没走，哪里复制啊？汗！！"), 4);
        return;
    }
    clip::setText(moves);
    showNotice(gbk("LURD答案已经复制到剪辑板"), 4);
}

void cmdAnalyseOriginalSolution() { analyseWith(cmdPlayOriginalSolution); }
void cmdAnalyseClipboardMoves() { analyseWith(cmdPlayClipboardMoves); }

void bindMoveRecordCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
                                     {"复制当前LURD答案到剪辑板_Ctrl+C键", cmdCopyMovesToClipboard},
                                     {"破关档管理窗口", cmdOpenMoveRecordWindow},
                                     {"按原始答案行走并标注未移动箱子", cmdAnalyseOriginalSolution},
                                     {"按剪辑板LURD答案行走并标注未移动箱子", cmdAnalyseClipboardMoves},
                                 });
}
