/*
 * Runs the pull game on the live globals, from the start command to the ways out of it. Starting
 * derives two boards from the forward position, placement clicks choose the puller's cell, and the
 * confirmation writes the puller onto reverseBoard. After that a click yields a path text, not a
 * move: the timers of reverse playback feed its letters back into reverseStep. The board, the
 * puller's cell and reversePullText describe one state, so a step or take-back has to change all
 * three. The forward board is left as it was, which is why its player cell can serve as the
 * ghost's cell throughout.
 */
#include "records/reverse_mode.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "display/sprites.h"
#include "play/mouse_control.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "records/records_state.h"
#include "records/reverse_playback.h"
#include "records/reverse_rules.h"
#include "records/reverse_view.h"

namespace {

// These captions are also the keys of the pop-up items: showReversePopupItems finds the items by
// them and bindReverseMode binds the same texts, so a change here must be made there too.
const std::string& startItem() { return gbk("启动逆推功能"); }
const std::string& confirmItem() { return gbk("逆推设置_主角结束位置设置完成"); }
const std::string& finishItem() { return gbk("结束逆推回到正推"); }

const std::string& windowFitsLevelItem() { return gbk("窗口自动适应关卡-支持关卡模拟不支持全方位皮肤"); }

// Builds on baseCaption, not on the caption now shown, so that successive suffixes replace each
// other instead of piling up.
void setReverseCaption(const char* suffix) {
    auto& g = G();
    ui::setCaption(g.mainWindow, g.app.baseCaption + gbk(suffix));
}

const std::string& pullMarkerTemplate() { return gbk("箱子标示1"); }

// Walks chosen by a click play at this pace, whatever the move speed.
constexpr int kReverseWalkPeriod = 50;

// The obstacles of the pull board for the searches: walls and boxes; the
// puller's own cell is free.
void fillReverseObstacleGrid() {
    auto& r = G().records;
    const core::Board& b = r.reverseBoard;
    r.reverseObstacleGrid.reset(b.rows(), b.cols());
    for (int row = 1; row <= b.rows(); ++row)
        for (int col = 1; col <= b.cols(); ++col) {
            const int code = b(row, col);
            if (code == core::kWall || core::hasBox(code)) r.reverseObstacleGrid.setBlocked(row, col, true);
        }
    // Done after the loop, so that nothing marked there can block the cell the search starts from.
    r.reverseObstacleGrid.setBlocked(r.reversePlayerRow, r.reversePlayerCol, false);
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

// The checks all come before the mode flag is set, so a refused start leaves boards, sprites and
// caption as they were.
void cmdStartReverseMode() {
    auto& g = G();
    auto& a = g.app;
    auto& r = g.records;
    if (!ui::isChecked(g.mainWindow, windowFitsLevelItem())) {
        ui::messageBox(gbk("1 请在 窗口自动适应关卡模式下开启逆推功能\r\n2 关闭箱子号功能(为了显示)"), gbk("操作提醒"),
                       ui::Icon::Error);
        return;
    }
    if (G().app.reverseMode == 1) {
        ui::messageBox(gbk("注意:逆推功能已经开启"), gbk("错误的操作"), ui::Icon::Error);
        return;
    }
    // A forward playback would go on moving the forward board under the pull game.
    if (g.app.playbackActive == 1) {
        ui::messageBox(gbk("此功能在逆推状态下被限制"), gbk("操作冲突"), ui::Icon::Error);
        return;
    }
    // Without a level on the board there is nothing to play backwards.
    if (a.board.empty() || g.display.cellSize < 1) return;
    G().app.reverseMode = 1;
    dropClickSelection();

    // The inside is filled on a copy, so a.board keeps its codes; validPullerEnd later tests
    // clicks against it. In reverseBoard boxes and goals trade places: a forward box at (2,3) and
    // goal at (2,5) become a goal at (2,3) and a box at (2,5).
    r.reverseStartBoard = a.board;
    r.reverseStartBoard.fillInside();
    r.reverseBoard = reverse::pullBoardOf(r.reverseStartBoard);
    clearGameArea();
    // The area has just been cleared, so the old handles are dropped without destroying anything
    // through them.
    r.pullTargetMarkers.redim(0);
    g.display.playerSprite = 0;
    r.reversePlayerSprite = 0;
    r.reversePlayerRow = a.playerRow();
    r.reversePlayerCol = a.playerCol();
    r.reversePullText.clear();
    // Must come before drawPullBoard, which lays this template over the forward player's cell.
    composeGhostTemplate();
    r.reverseGhostSprite = drawPullBoard(r.reverseBoard, {a.playerRow(), a.playerCol()});
    // Two stages: reverseEndChosen says the last placement click was valid, reverseEndConfirmed
    // says the puller is on the board. Clicks go on placing the puller until the second is 1.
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

// The latest click decides, and reverseBoard is not touched yet. A refused click also withdraws an
// earlier good one: after (3,4) and then a wall, reversePlayerRow and reversePlayerCol still hold
// 3 and 4, but reverseEndChosen is 0 and the confirmation refuses.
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
        showPullerAt({row, col});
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
    if (G().app.reverseMode != 1 || r.reverseEndConfirmed == 1) return;
    if (r.reverseEndChosen == 0) {
        refuseUnconfirmedEnd();
        return;
    }
    reverse::placePullerOnBoard(r.reverseBoard, {g.app.playerRow(), g.app.playerCol()},
                                {r.reversePlayerRow, r.reversePlayerCol});
    r.reverseEndConfirmed = 1;
    ui::setVisible(g.mainWindow, confirmItem(), false);
    // The answer counts from the confirmed cell, so it has to be empty before the first step.
    r.reversePullText.clear();
    setReverseCaption(" -- -> R 逆推状态");
}

void refuseUnconfirmedEnd() {
    ui::messageBox(gbk("1 您还没在关卡内确定主角结束位置\r\n2 你设置的地方不是关卡的空位\r\n3 此空位没有在关卡的围墙内\r\n"
                       "4 设置完成别忘记再点我一下 哦"),
                   gbk("亲 ,设置出错了,原因可能是:"), ui::Icon::Error);
}

namespace {

// The sprites and the puller's cell follow a step or take-back made on the
// pull board; false when nothing was made.
bool followPullChange(const core::Change& ch, bool takenBack) {
    auto& r = G().records;
    // A forbidden step stops here, before the sprites and the puller's cell, so they keep matching
    // the unchanged board.
    if (!ch.made()) return false;
    showPullChange(r.reverseBoard, ch, takenBack);
    r.reversePlayerRow = ch.playerTo.row;
    r.reversePlayerCol = ch.playerTo.col;
    return true;
}

}  // namespace

// The letter is added only when the step was made, so reversePullText holds just the steps the
// board has taken. Type 7, a pull to the left, adds "z"; if it is blocked, the text stays as it
// is.
void reverseStep(int type) {
    auto& r = G().records;
    if (followPullChange(reverse::reverseStep(r.reverseBoard, type), false))
        r.reversePullText += reverse::pullTextLetter(type);
}

bool isReverseSolved() {
    const auto& g = G();
    const auto& r = g.records;
    return reverse::isReverseSolved(r.reverseBoard, {r.reversePlayerRow, r.reversePlayerCol},
                                    {g.app.playerRow(), g.app.playerCol()});
}

void onReverseModeClick(int row, int col) {
    auto& r = G().records;
    if (r.reverseEndConfirmed == 0) {
        placePuller(row, col);
        return;
    }
    // The marker list doubles as the state of the click: with markers shown a free cell means
    // "pull the box there", without them "walk there". A click on an unmarked free cell then just
    // removes the markers, and walking takes a second click.
    const bool markersShown = r.pullTargetMarkers.size() > 0;
    switch (r.reverseBoard.at(row, col, core::kWall)) {
        case core::kBox:
        case core::kBoxOnGoal:
            clearPullTargetMarkers();
            showPullTargets(row, col);
            break;
        case core::kFloor:
        case core::kGoal:
            if (markersShown) playPullToCell(row, col);
            else walkPullerTo(row, col);
            break;
        // The puller's present cell can be a target for the box, because the puller moves away
        // during the chain; without markers there is nowhere to walk.
        case core::kPlayer:
        case core::kPlayerOnGoal:
            if (markersShown) playPullToCell(row, col);
            break;
        default:
            break;  // a wall: the markers stay
    }
}

void walkPullerTo(int row, int col) {
    auto& r = G().records;
    fillReverseObstacleGrid();
    const std::string walk =
        G().play.pathSearch.findReverseWalkPath(r.reverseObstacleGrid, r.reversePlayerRow, r.reversePlayerCol, row, col);
    // An empty walk text starts nothing, so playbackActive stays untouched.
    startReverseWalk(walk, kReverseWalkPeriod);
}

// The caller clears the old markers first, since redim here would lose their handles while the
// pictures stay. The nodes are kept in pullSearchNodes for the click that picks a marker.
void showPullTargets(int boxRow, int boxCol) {
    auto& g = G();
    auto& r = g.records;
    fillReverseObstacleGrid();
    g.play.pathSearch.findPullTargets(r.reverseObstacleGrid, r.reversePlayerRow, r.reversePlayerCol, boxRow, boxCol,
                                      r.pullSearchNodes);
    std::vector<GridCell> cells;
    pullTargetCells(r.pullSearchNodes, r.reverseBoard.rows(), r.reverseBoard.cols(), cells);
    r.pullTargetMarkers.redim(static_cast<long>(cells.size()));
    // The offset d centres the 20-pixel marker: with cells of 50 pixels d is 15, and a marker in
    // column 3 starts at 2 * 50 + 15 = 115. In cells smaller than 20 pixels d turns negative and
    // the marker overlaps its neighbours evenly.
    const int size = g.display.cellSize, d = (size - 20) / 2;
    for (std::size_t i = 0; i < cells.size(); ++i)
        r.pullTargetMarkers(static_cast<long>(i) + 1) = anim::copyTemplate(
            gameAreaBox(), pullMarkerTemplate(), (cells[i].col - 1) * size + d, (cells[i].row - 1) * size + d);
}

void playPullToCell(int row, int col) {
    auto& g = G();
    auto& r = g.records;
    clearPullTargetMarkers();
    const auto& nodes = r.pullSearchNodes;
    // The first node with the box on the clicked cell wins. Nodes are numbered from 1, hence index
    // 4 is passed as node 5.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].boxRow != row || nodes[i].boxCol != col) continue;
        // The grid of the search: the board has not changed since its click.
        startReverseWalk(g.play.pathSearch.pullChainText(r.reverseObstacleGrid, nodes, static_cast<int>(i) + 1),
                         g.app.settingMoveSpeed);
        return;
    }
}

void undoLastReverseStep(int distance) {
    auto& text = G().records.reversePullText;
    if (distance >= 0 || text.empty()) return;
    // The take-back goes the opposite way with the same kind of step: "d" gives type 1, a walk up,
    // and "x", a pull down, gives type 5, which moves up and pushes the box back.
    if (const int type = reverse::takeBackType(text.back())) undoReverseStep(type);
    text.pop_back();
}

void undoReverseStep(int type) {
    followPullChange(reverse::undoReverseStep(G().records.reverseBoard, type), true);
}

void clearPullTargetMarkers() {
    auto& markers = G().records.pullTargetMarkers;
    anim::destroyObjects(gameAreaBox(), std::vector<int>(markers.begin(), markers.end()));
    // An empty list is what makes the next click count as a walk. The search nodes survive, and
    // playPullToCell reads them right after this call.
    markers.redim(0);
}

// Unlike cmdCloseReverseMode, this neither redraws the forward board nor touches the clipboard.
// The markers and timers are dealt with before the mode test, so they are reset even when reverse
// mode is off.
void leaveReverseModeForLevelLoad() {
    auto& g = G();
    auto& r = g.records;
    r.pullTargetMarkers.redim(0);  // the load destroys every object of gameArea
    stopReversePlayback();  // a reverse replay must never step on the next level
    if (G().app.reverseMode != 1) return;
    G().app.reverseMode = 0;
    ui::setCaption(g.mainWindow, g.app.baseCaption);
    showReversePopupItems(false);
}

void bindReverseMode(int mainWindow) {
    struct Item {
        const char* caption;
        void (*command)();
    };
    // Several captions share a command because the menu and the pop-up name the same action
    // differently.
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
    // The function pointer is copied into the handler, since the loop variable is gone by the time
    // a click arrives.
    for (const Item& item : kItems)
        ui::bind(mainWindow, gbk(item.caption), ui::Event::Click, [command = item.command](const ui::EventArgs&) {
            command();
        });
    createReverseTimers();
    // The pull-target marker: a 20-pixel picture centred in its cell.
    anim::Template t;
    t.picture = pic::Picture::fromBytes(res::bytes("markers/push_target.png").value_or(std::string()));
    // Must agree with the 20 that showPullTargets uses to centre the marker.
    t.width = t.height = 20;
    anim::setTemplate(mainWindow, pullMarkerTemplate(), t);
}
