#include "records/reverse_mode.h"

#include "app/globals.h"
#include "display/sprites.h"
#include "play/mouse_control.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/reverse_rules.h"
#include "records/reverse_view.h"
#include "records/reverse_playback.h"

namespace {

const std::string& startItem() { return gbk("启动逆推功能"); }
const std::string& confirmItem() { return gbk("逆推设置_主角结束位置设置完成"); }
const std::string& finishItem() { return gbk("结束逆推回到正推"); }

const std::string& windowFitsLevelItem() { return gbk("窗口自动适应关卡-支持关卡模拟不支持全方位皮肤"); }

void setReverseCaption(const char* suffix) {
    auto& g = G();
    ui::setCaption(g.mainWindow, g.app.baseCaption + gbk(suffix));
}

// The forward position as a board value.
core::Board forwardBoard() {
    const auto& a = G().app;
    core::Board b(a.boardRows, a.boardCols);
    for (int r = 1; r <= a.boardRows; ++r)
        for (int c = 1; c <= a.boardCols; ++c)
            if (const int code = a.board(r, c); code != core::kFloor) b.set(r, c, code);
    return b;
}

}  // namespace

void showReversePopupItems(bool reverse) {
    const ui::WindowId w = G().mainWindow;
    ui::setVisible(w, startItem(), !reverse);
    ui::setVisible(w, confirmItem(), reverse);
    ui::setVisible(w, finishItem(), reverse);
}

void cmdShowReverseHelp() {
    ui::messageBox(gbk("注意:在逆推状态下,有关正推的相关操作将被限制\r\n\r\n1 本功能适用于对推箱子具有一定基础技能的玩家\r\n"
                       "2 启动逆推,游戏将呈现虚拟过关状态或当前状态的逆状态\r\n3 逆状态中,目标点和箱子位置置换\r\n"
                       "4 窗口将显示逆推字样,此时地图在空白位置呈现主角的虚影,你可以设置结束的主角位置\r\n"
                       "5 接下来,你就可以开始逆推(拉箱子)了\r\n6 关卡过关并且主角走到虚影位置,逆推解关成功完成\r\n"
                       "7 解关后,程序自动回到正推状态,并自动完成逆推部分\r\n"),
                   gbk("关于逆推辅助解关功能"));
}

void cmdStartReverseMode() {
    auto& g = G();
    auto& a = g.app;
    auto& r = g.records;
    if (!ui::isChecked(g.mainWindow, windowFitsLevelItem())) {
        ui::messageBox(gbk("1 请在 窗口自动适应关卡模式下开启逆推功能\r\n2 关闭箱子号功能(为了显示)"), gbk("操作提醒"),
                       ui::Icon::Error);
        return;
    }
    if (r.reverseMode == 1) {
        ui::messageBox(gbk("注意:逆推功能已经开启"), gbk("错误的操作"), ui::Icon::Error);
        return;
    }
    // A forward playback would go on moving the forward board under the pull game.
    if (g.playback.playbackActive == 1) {
        ui::messageBox(gbk("此功能在逆推状态下被限制"), gbk("操作冲突"), ui::Icon::Error);
        return;
    }
    // Without a level on the board there is nothing to play backwards.
    if (a.boardRows < 1 || a.boardCols < 1 || g.display.cellSize < 1) return;
    r.reverseMode = 1;
    dropClickSelection();

    r.reverseStartBoard = forwardBoard();
    r.reverseStartBoard.fillInside();
    r.reverseBoard = reverse::pullBoardOf(r.reverseStartBoard);
    clearGameArea();
    r.pullTargetMarkers.redim(0);
    g.display.playerSprite = 0;
    r.reversePlayerSprite = 0;
    r.reversePlayerRow = a.playerRow;
    r.reversePlayerCol = a.playerCol;
    r.reversePullText.clear();
    composeGhostTemplate();
    r.reverseGhostSprite = drawPullBoard(r.reverseBoard, {a.playerRow, a.playerCol});
    r.reverseEndConfirmed = 0;
    r.reverseEndChosen = 0;

    setReverseCaption(" -- -> R 逆推状态 设置主角位置");
    ui::messageBox(gbk("1 在关卡内确定主角结束位置,最好靠在第一个逆推的箱子旁边\r\n2 你设置的地方必须是关卡的空位\r\n"
                       "3 此空位必须在关卡的围墙内\r\n4 设置主角的地方尽可能有足够的空间逆推箱子\r\n"
                       "5 最重要一点,设置完成后,请在逆推菜单中或右键菜单中选中设置主角位置设置完成选项\r\n"
                       "6 你还可以查看程序标题的提示"),
                   gbk("启动逆推 现在设置主角结束位置"));
    showReversePopupItems(true);
    r.pullerPlaceCount = 0;
}

void placePuller(int row, int col) {
    auto& g = G();
    auto& r = g.records;
    r.reverseEndChosen = reverse::validPullerEnd(r.reverseBoard, r.reverseStartBoard, {row, col}) ? 1 : 0;
    r.pullerPlaceCount += 1;
    removePullerSprite();
    if (r.reverseEndChosen == 1) {
        r.reversePlayerRow = row;
        r.reversePlayerCol = col;
        // The plain player picture, also on a goal.
        r.reversePlayerSprite = placeSprite(tmpl::player(), row, col);
        ui::setCaption(g.mainWindow, std::to_string(r.pullerPlaceCount) + gbk("  此地方可以放置逆推主角"));
    } else {
        ui::setCaption(g.mainWindow, std::to_string(r.pullerPlaceCount) + gbk("  逆推主角不允许放置在这地方"));
    }
}

void cmdConfirmReverseEnd() {
    auto& g = G();
    auto& r = g.records;
    // Once confirmed (or outside reverse mode) a second confirmation would
    // throw away the pulls made and could write the puller over a box.
    if (r.reverseMode != 1 || r.reverseEndConfirmed == 1) return;
    if (r.reverseEndChosen == 0) {
        refuseUnconfirmedEnd();
        return;
    }
    reverse::placePullerOnBoard(r.reverseBoard, {g.app.playerRow, g.app.playerCol},
                                {r.reversePlayerRow, r.reversePlayerCol});
    r.reverseEndConfirmed = 1;
    ui::setVisible(g.mainWindow, confirmItem(), false);
    r.reversePullText.clear();
    setReverseCaption(" -- -> R 逆推状态");
}

void refuseUnconfirmedEnd() {
    ui::messageBox(gbk("1 您还没在关卡内确定主角结束位置\r\n2 你设置的地方不是关卡的空位\r\n3 此空位没有在关卡的围墙内\r\n"
                       "4 设置完成别忘记再点我一下 哦"),
                   gbk("亲 ,设置出错了,原因可能是:"), ui::Icon::Error);
}

void reverseStep(int type) {
    auto& r = G().records;
    const core::Change ch = reverse::reverseStep(r.reverseBoard, type);
    if (!ch.made()) return;
    showPullStep(r.reverseBoard, ch);
    r.reversePlayerRow = ch.playerTo.row;
    r.reversePlayerCol = ch.playerTo.col;
    r.reversePullText += reverse::pullTextLetter(type);
}

bool isReverseSolved() {
    const auto& g = G();
    const auto& r = g.records;
    return reverse::isReverseSolved(r.reverseBoard, {r.reversePlayerRow, r.reversePlayerCol},
                                    {g.app.playerRow, g.app.playerCol});
}

void onReverseModeClick(int row, int col) {
    if (G().records.reverseEndConfirmed == 0) placePuller(row, col);
}

void undoLastReverseStep(int distance) {
    auto& text = G().records.reversePullText;
    if (distance >= 0 || text.empty()) return;
    static constexpr int kUndoType[] = {0, 2, 1, 4, 3, 6, 5, 8, 7};  // by step type: the move back
    if (const int type = reverse::pullStepType(text.back())) undoReverseStep(kUndoType[type]);
    text.pop_back();
}

// The pull game has no take-back yet.
void undoReverseStep(int) {}

void clearPullTargetMarkers() {
    auto& markers = G().records.pullTargetMarkers;
    for (int id : markers)
        if (id != 0) anim::destroyObject(gameAreaBox(), id);
    markers.redim(0);
}

void leaveReverseModeForLevelLoad() {
    auto& g = G();
    auto& r = g.records;
    r.pullTargetMarkers.redim(0);  // the load destroys every object of gameArea
    stopReversePlayback();  // a reverse replay must never step on the next level
    if (r.reverseMode != 1) return;
    r.reverseMode = 0;
    ui::setCaption(g.mainWindow, g.app.baseCaption);
    showReversePopupItems(false);
}

void bindReverseMode(int mainWindow) {
    struct Item {
        const char* caption;
        void (*command)();
    };
    static constexpr Item kItems[] = {
        {"逆推操作说明", cmdShowReverseHelp},
        {"启动逆推", cmdStartReverseMode},
        {"启动逆推功能", cmdStartReverseMode},
        {"主角位置完成设置", cmdConfirmReverseEnd},
        {"逆推设置_主角结束位置设置完成", cmdConfirmReverseEnd},
        {"当前逆推答案保存到剪辑板", cmdCopyPullText},
        {"当前逆推答案转为LURD答案复制到剪辑板", cmdCopyPullTextAsLurd},
        {"在当前状态下按剪辑板逆推答案拉箱移动", cmdReplayClipboardPulls},
        {"关闭逆推", cmdCloseReverseMode},
        {"结束逆推回到正推", finishReverseMode},
    };
    for (const Item& item : kItems)
        ui::bind(mainWindow, gbk(item.caption), ui::Event::Click, [command = item.command](const ui::EventArgs&) {
            command();
        });
    createReverseTimers();
}
