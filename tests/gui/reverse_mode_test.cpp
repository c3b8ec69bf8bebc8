#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "app/collection.h"
#include "app/solution_records.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "display/sprites.h"
#include "playback/playback.h"
#include "platform/anim_box.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "records/records_state.h"
#include "records/reverse_mode.h"
#include "records/reverse_playback.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::pressKey;
using testing_support::triggerMenuItem;

namespace {

// Level 1: the player, a box and a goal in a row (the pull game: goal at
// column 4, box at column 6). Level 2: the forward player on a goal.
const char* const kLevels =
    "#######\r\n"
    "#@ $ .#\r\n"
    "#######\r\n"
    "\r\n"
    "######\r\n"
    "#+$  #\r\n"
    "#  .$#\r\n"
    "######\r\n";

const char* const kNoEndCell =
    "1 您还没在关卡内确定主角结束位置\r\n2 你设置的地方不是关卡的空位\r\n3 此空位没有在关卡的围墙内\r\n"
    "4 设置完成别忘记再点我一下 哦";

class ReverseMode : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("r.txt", kLevels);
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        openCollection(dir.gamePath("r.txt"));
        ASSERT_EQ(G().app.currentLevel, 1);
        dialogs.boxes.clear();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        GameTest::TearDown();
    }
    void click(int row, int col) {
        const int s = G().display.cellSize;
        testing_support::clickMouse(area, Qt::LeftButton, (col - 1) * s + s / 2, (row - 1) * s + s / 2);
    }
    std::string caption() const { return ui::caption(G().mainWindow); }
    std::string base() const { return G().app.baseCaption; }
    // The tags of gameArea's objects standing on a cell.
    std::multiset<std::string> tagsAt(int row, int col) const {
        std::multiset<std::string> out;
        const int s = G().display.cellSize, box = gameAreaBox();
        for (int i = 0; i < anim::objectCount(box); ++i) {
            const int id = anim::objectAt(box, i);
            const auto info = anim::objectInfo(box, id);
            if (info.left == (col - 1) * s && info.top == (row - 1) * s) out.insert(anim::objectTag(box, id));
        }
        return out;
    }
    int objectsAt(int row, int col) const { return static_cast<int>(tagsAt(row, col).size()); }
    bool cellShows(int id, int row, int col) const {
        const int s = G().display.cellSize;
        if (!anim::objectExists(gameAreaBox(), id)) return false;
        const auto info = anim::objectInfo(gameAreaBox(), id);
        return info.left == (col - 1) * s && info.top == (row - 1) * s;
    }
    // Reverse mode started, the puller placed on (row, col) and confirmed.
    void startAndConfirm(int row, int col) {
        triggerMenuItem("启动逆推");
        ASSERT_EQ(G().app.reverseMode, 1);
        click(row, col);
        ASSERT_EQ(G().records.reverseEndChosen, 1);
        triggerMenuItem("主角位置完成设置");
        ASSERT_EQ(G().records.reverseEndConfirmed, 1);
        objectsAfterConfirm = anim::objectCount(gameAreaBox());
        dialogs.boxes.clear();
    }
    // Exactly one message box since the last clear, with this text and title.
    void expectOneBox(const char* text, const char* title, ui::Icon icon) {
        ASSERT_EQ(dialogs.boxes.size(), 1u) << text;
        EXPECT_EQ(dialogs.boxes[0].text, gbk(text));
        EXPECT_EQ(dialogs.boxes[0].title, gbk(title));
        EXPECT_EQ(dialogs.boxes[0].icon, icon);
        dialogs.boxes.clear();
    }
    void turnWheelTowardsPlayer() { testing_support::turnWheel(area, -1); }
    int objectsAfterConfirm = 0;
    bool popupShows(const char* item) const { return ui::isVisible(G().mainWindow, gbk(item)); }
    void expectForwardPopup() const {
        EXPECT_TRUE(popupShows("启动逆推功能"));
        EXPECT_FALSE(popupShows("逆推设置_主角结束位置设置完成"));
        EXPECT_FALSE(popupShows("结束逆推回到正推"));
    }
    QWidget* area = nullptr;
};

TEST_F(ReverseMode, StartSwapsBoxesAndGoalsShowsTheGhostAndAsksForTheEndCell) {
    expectForwardPopup();
    triggerMenuItem("启动逆推");
    auto& r = G().records;
    ASSERT_EQ(G().app.reverseMode, 1);
    EXPECT_EQ(caption(), base() + gbk(" -- -> R 逆推状态 设置主角位置"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, gbk("启动逆推 现在设置主角结束位置"));
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
    // The forward box at column 4 is a goal now (untagged), the forward goal at
    // column 6 a box tagged column first: "6#2".
    EXPECT_EQ(tagsAt(2, 4), std::multiset<std::string>{""});
    EXPECT_EQ(tagsAt(2, 6), std::multiset<std::string>{"6#2"});
    EXPECT_EQ(objectsAt(2, 3), 0);  // no floor sprite
    EXPECT_TRUE(cellShows(r.reverseGhostSprite, 2, 2));
    EXPECT_EQ(objectsAt(2, 2), 1);  // the ghost alone: no puller until a placement
    EXPECT_EQ(r.reverseBoard(2, 4), 3);
    EXPECT_EQ(r.reverseBoard(2, 6), 2);
    EXPECT_EQ(r.reverseBoard(2, 2), 1);
    // The forward game stands still.
    EXPECT_EQ(G().app.board(2, 4), 2);
    EXPECT_EQ(G().app.board(2, 6), 3);
    EXPECT_FALSE(popupShows("启动逆推功能"));
    EXPECT_TRUE(popupShows("逆推设置_主角结束位置设置完成"));
    EXPECT_TRUE(popupShows("结束逆推回到正推"));
}

TEST_F(ReverseMode, StartIsRefusedDuringAPlaybackTwiceAndOutsideWindowFitsLevel) {
    startPlayback("rrrrrr", false, false, 1000);
    triggerMenuItem("启动逆推");
    expectOneBox("此功能在逆推状态下被限制", "操作冲突", ui::Icon::Error);
    EXPECT_EQ(G().app.reverseMode, 0);
    stopPlayback();

    triggerMenuItem("启动逆推");
    dialogs.boxes.clear();
    triggerMenuItem("启动逆推功能");
    expectOneBox("注意:逆推功能已经开启", "错误的操作", ui::Icon::Error);

    loadLevel(1);
    triggerMenuItem("关卡自动适应窗口-支持全方位皮肤");
    dialogs.boxes.clear();
    triggerMenuItem("启动逆推");
    expectOneBox("1 请在 窗口自动适应关卡模式下开启逆推功能\r\n2 关闭箱子号功能(为了显示)", "操作提醒", ui::Icon::Error);
    EXPECT_EQ(G().app.reverseMode, 0);
}

TEST_F(ReverseMode, PlacementClicksCountInTheCaptionAndConfirmationNeedsAValidCell) {
    triggerMenuItem("启动逆推");
    auto& r = G().records;
    dialogs.boxes.clear();
    triggerMenuItem("主角位置完成设置");  // nothing placed yet
    expectOneBox(kNoEndCell, "亲 ,设置出错了,原因可能是:", ui::Icon::Error);
    EXPECT_EQ(r.reverseEndConfirmed, 0);

    click(2, 3);
    EXPECT_EQ(caption(), gbk("1  此地方可以放置逆推主角"));
    EXPECT_TRUE(cellShows(r.reversePlayerSprite, 2, 3));
    click(2, 6);  // a box of the pull game
    EXPECT_EQ(caption(), gbk("2  逆推主角不允许放置在这地方"));
    EXPECT_FALSE(anim::objectExists(gameAreaBox(), r.reversePlayerSprite));
    click(1, 3);  // a wall
    EXPECT_EQ(caption(), gbk("3  逆推主角不允许放置在这地方"));
    dialogs.boxes.clear();
    triggerMenuItem("逆推设置_主角结束位置设置完成");
    expectOneBox(kNoEndCell, "亲 ,设置出错了,原因可能是:", ui::Icon::Error);
    EXPECT_EQ(r.reverseEndConfirmed, 0);
    EXPECT_EQ(r.reverseBoard(2, 2), 1);  // nothing written while choosing

    click(2, 4);  // a goal of the pull game: the plain player picture
    EXPECT_EQ(caption(), gbk("4  此地方可以放置逆推主角"));
    dialogs.boxes.clear();
    triggerMenuItem("逆推设置_主角结束位置设置完成");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(r.reverseEndConfirmed, 1);
    EXPECT_EQ(caption(), base() + gbk(" -- -> R 逆推状态"));
    EXPECT_EQ(r.reverseBoard(2, 4), 4);
    EXPECT_EQ(r.reverseBoard(2, 2), 0);
    EXPECT_TRUE(cellShows(r.reverseGhostSprite, 2, 2));  // the ghost stays
    EXPECT_FALSE(popupShows("逆推设置_主角结束位置设置完成"));
}

TEST_F(ReverseMode, KeysAreRefusedAndStepsAndTheSolvedTestFollowThePullRules) {
    startAndConfirm(2, 5);
    auto& r = G().records;
    pressKey(area, Qt::Key_Left);
    expectOneBox("对不起,逆推状态,某些按键被禁止", "操作限制", ui::Icon::None);
    EXPECT_EQ(r.reverseBoard(2, 5), 1);

    reverseStep(7);  // pull left: the puller onto the goal, the box follows
    EXPECT_EQ(r.reverseBoard(2, 4), 4);
    EXPECT_EQ(r.reverseBoard(2, 5), 2);
    EXPECT_EQ(tagsAt(2, 5), std::multiset<std::string>{"5#2"});
    EXPECT_EQ(tagsAt(2, 6), std::multiset<std::string>{});
    EXPECT_TRUE(cellShows(r.reversePlayerSprite, 2, 4));
    EXPECT_FALSE(isReverseSolved());
    reverseStep(5);  // pull up into a wall: nothing
    reverseStep(7);  // the box onto the goal
    EXPECT_EQ(r.reverseBoard(2, 4), 5);
    EXPECT_EQ(tagsAt(2, 4), (std::multiset<std::string>{"", "4#2"}));  // the goal stays under the box
    EXPECT_FALSE(isReverseSolved());  // the puller is not home yet
    reverseStep(3);
    EXPECT_TRUE(isReverseSolved());
    EXPECT_EQ(r.reversePullText, "zzl");
    // The forward board never moved.
    EXPECT_EQ(testing_support::boardText(), "#######/#@ $ .#/#######");
}

TEST_F(ReverseMode, ASecondConfirmationMidGameIsIgnored) {
    startAndConfirm(2, 5);
    auto& r = G().records;
    reverseStep(7);
    const auto before = r.reverseBoard;
    click(2, 3);  // a click after the confirmation places nothing
    triggerMenuItem("主角位置完成设置");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(r.reversePullText, "z");
    EXPECT_TRUE(r.reverseBoard == before);
    EXPECT_EQ(caption(), base() + gbk(" -- -> R 逆推状态"));
}

TEST_F(ReverseMode, AForwardPlayerOnAGoalLeavesABoxUnderTheGhost) {
    loadLevel(2);
    triggerMenuItem("启动逆推");
    auto& r = G().records;
    EXPECT_EQ(r.reverseBoard(2, 2), 2);
    EXPECT_EQ(tagsAt(2, 2), (std::multiset<std::string>{"", "2#2"}));  // the box and the ghost over it
    EXPECT_TRUE(cellShows(r.reverseGhostSprite, 2, 2));
    click(2, 2);
    EXPECT_EQ(r.reverseEndChosen, 0);
    click(2, 4);
    triggerMenuItem("主角位置完成设置");
    EXPECT_EQ(r.reverseEndConfirmed, 1);
    EXPECT_EQ(r.reverseBoard(2, 4), 1);
    EXPECT_EQ(r.reverseBoard(2, 2), 2);
    // Pull the box off the ghost's cell: the puller walks onto the goal
    // beside it and pulls right.
    reverseStep(3);
    EXPECT_EQ(r.reverseBoard(2, 3), 4);
    reverseStep(8);
    EXPECT_EQ(r.reverseBoard(2, 3), 5);
    EXPECT_EQ(r.reverseBoard(2, 2), 0);
    EXPECT_EQ(r.reverseBoard(2, 4), 1);
}

TEST_F(ReverseMode, EscPageDownAndAnyLoadLeaveReverseModeCleanly) {
    struct Case {
        const char* name;
        void (*leave)(QWidget*);
        int level;
    } cases[] = {
        {"Esc", [](QWidget* a) { pressKey(a, Qt::Key_Escape); }, 1},
        {"PageDown", [](QWidget* a) { pressKey(a, Qt::Key_PageDown); }, 2},
        {"a level load", [](QWidget*) { loadLevel(1); }, 1},
    };
    for (const auto& c : cases) {
        loadLevel(1);
        startAndConfirm(2, 5);
        reverseStep(7);
        G().records.pullTargetMarkers.redim(1);
        G().records.pullTargetMarkers(1) = anim::copyTemplate(gameAreaBox(), tmpl::goal(), 0, 0);
        c.leave(area);
        EXPECT_EQ(G().app.reverseMode, 0) << c.name;
        EXPECT_EQ(G().app.currentLevel, c.level) << c.name;
        EXPECT_EQ(G().records.pullTargetMarkers.size(), 0) << c.name;
        EXPECT_EQ(caption().find(gbk("逆推")), std::string::npos) << c.name;
        expectForwardPopup();
        // Only forward sprites: the reverse tag of the pulled box is gone.
        const int box = gameAreaBox();
        for (int i = 0; i < anim::objectCount(box); ++i) {
            const int id = anim::objectAt(box, i);
            EXPECT_NE(anim::objectTag(box, id), "5#2") << c.name;
            EXPECT_NE(id, G().records.reverseGhostSprite) << c.name;
            EXPECT_NE(id, G().records.reversePlayerSprite) << c.name;
        }
        EXPECT_TRUE(dialogs.boxes.empty()) << c.name;
    }
}

TEST_F(ReverseMode, ThePullBoardAsThePlayerSeesIt) {
    loadLevel(2);
    triggerMenuItem("启动逆推");
    click(2, 4);
    const QImage shot = QImage::fromData(QByteArray::fromStdString(anim::captureBmp(gameAreaBox())), "BMP");
    ASSERT_FALSE(shot.isNull());
    if (const char* out = std::getenv("TOVIK_SHOTS")) shot.save(QString::fromUtf8(out) + "/reverse_board.png");
    const int s = G().display.cellSize;
    // The ghost's frame, blended over the box beneath: blue.
    const QColor frame = shot.pixelColor(s, s);
    EXPECT_GT(frame.blue(), frame.red() + 60);
}

// The reverse timers, the replay of pulls from the clipboard and the ways out.

TEST_F(ReverseMode, PullsReplayedFromTheClipboardSolveAndTheForwardPlaybackRecordsTheSolve) {
    ASSERT_EQ(G().app.recordsDbOpen, 1);
    startAndConfirm(2, 5);
    auto& r = G().records;
    clip::setText("zz");
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    ASSERT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(timer::period(r.reverseReplayTimer), G().app.settingMoveSpeed);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(r.reversePullText, "zz");
    EXPECT_EQ(G().app.reverseMode, 1);  // the puller is not home yet
    EXPECT_TRUE(dialogs.boxes.empty());

    clip::setText("l");
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    ASSERT_TRUE(playToEnd());
    ASSERT_TRUE(playToEnd());  // the forward playback the solved pull game started
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].text, gbk("lurd答案已经保存在剪辑板\r\n回到正推状态"));
    EXPECT_EQ(dialogs.boxes[0].title, gbk("结束逆推"));
    EXPECT_EQ(clip::text(), "rRR");
    EXPECT_EQ(G().app.reverseMode, 0);
    EXPECT_EQ(caption().find(gbk("逆推")), std::string::npos);
    expectForwardPopup();
    // The forward game made the moves and recorded them.
    auto& db = *G().app.recordsDb;
    ASSERT_EQ(db.recordCount(), 1);
    EXPECT_EQ(db.readBytes(1, recFirstLurd), "rRR");
    EXPECT_EQ(db.readText(1, recBestMoves), "3/2");
}

TEST_F(ReverseMode, TheCopyCommandsGiveThePullTextAndItsPushes) {
    startAndConfirm(2, 5);
    triggerMenuItem("当前逆推答案转为LURD答案复制到剪辑板");
    expectOneBox("对不起,由于逆退操作,没有答案产生", "无法复制答案", ui::Icon::Error);
    for (int type : {7, 7, 3}) reverseStep(type);
    triggerMenuItem("当前逆推答案保存到剪辑板");
    EXPECT_EQ(clip::text(), "zzl");
    triggerMenuItem("当前逆推答案转为LURD答案复制到剪辑板");
    EXPECT_EQ(clip::text(), "rRR");
    // Esc reloads the level silently; the clipboard and the pull answer stay,
    // and the copy commands still work on it.
    clip::setText("keep");
    pressKey(area, Qt::Key_Escape);
    EXPECT_EQ(G().app.reverseMode, 0);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(clip::text(), "keep");
    expectForwardPopup();
    triggerMenuItem("当前逆推答案转为LURD答案复制到剪辑板");
    EXPECT_EQ(clip::text(), "rRR");
}

TEST_F(ReverseMode, ClosingAndFinishingBeforeAnyStepAndOutsideReverseMode) {
    clip::setText("keep");
    triggerMenuItem("关闭逆推");  // outside reverse mode: nothing
    triggerMenuItem("结束逆推回到正推");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(clip::text(), "keep");

    startAndConfirm(2, 5);
    triggerMenuItem("关闭逆推");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(clip::text(), "keep");
    EXPECT_EQ(G().app.reverseMode, 0);
    EXPECT_EQ(caption(), base());
    EXPECT_TRUE(anim::objectExists(gameAreaBox(), G().display.playerSprite));
    EXPECT_EQ(tagsAt(2, 4).count("2#4"), 1u);  // the forward box again, tagged row first
    expectForwardPopup();

    startAndConfirm(2, 5);
    triggerMenuItem("结束逆推回到正推");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(clip::text(), "");  // the empty answer empties the clipboard
    EXPECT_EQ(G().app.reverseMode, 0);
    // The forward game goes on from the forward board.
    pressKey(area, Qt::Key_Right);
    EXPECT_EQ(G().play.moveCount, 1);
}

TEST_F(ReverseMode, TheReplayIsRefusedOutsideReverseModeBeforeTheConfirmationAndDuringAPlayback) {
    clip::setText("zz");
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    expectOneBox("不在逆推状态或剪辑板无内容", "错误操作", ui::Icon::Error);

    triggerMenuItem("启动逆推");
    click(2, 5);
    dialogs.boxes.clear();
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    expectOneBox(kNoEndCell, "亲 ,设置出错了,原因可能是:", ui::Icon::Error);
    EXPECT_EQ(G().app.playbackActive, 0);
    triggerMenuItem("主角位置完成设置");

    clip::setText("");
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    expectOneBox("不在逆推状态或剪辑板无内容", "错误操作", ui::Icon::Error);

    G().app.settingMoveSpeed = 500;
    clip::setText("zz");
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    ASSERT_EQ(G().app.playbackActive, 1);
    clip::setText("l");
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");  // the running text stays
    EXPECT_EQ(G().records.reversePlaybackText, "zz");
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().records.reversePullText, "zz");
}

TEST_F(ReverseMode, AChineseCharacterInThePullTextIsReadWhole) {
    startAndConfirm(2, 5);
    // "硈" is GBK B3 73: its trail byte is the letter "s".
    clip::setText(gbk("z硈"));
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().records.reversePullText, "z");
}

TEST_F(ReverseMode, AReplayRunningWhenALevelLoadsOrOnARightClickStopsAtOnce) {
    G().app.settingMoveSpeed = 100;
    struct Case {
        const char* name;
        void (*interrupt)(QWidget*);
    } cases[] = {
        {"a level load", [](QWidget*) { loadLevel(2); }},
        {"a right click", [](QWidget* a) { testing_support::clickMouse(a, Qt::RightButton, 5, 5); }},
    };
    for (const auto& c : cases) {
        loadLevel(1);
        startAndConfirm(2, 5);
        clip::setText("zzrrrrllll");
        triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
        ASSERT_EQ(G().app.playbackActive, 1) << c.name;
        c.interrupt(area);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        EXPECT_EQ(G().app.playbackActive, 0) << c.name;
        EXPECT_EQ(timer::period(G().records.reverseReplayTimer), 0) << c.name;
        EXPECT_EQ(timer::period(G().records.reverseWalkTimer), 0) << c.name;
        const std::string pulls = G().records.reversePullText;
        const std::string board = testing_support::boardText();
        rt::pumpFor(400);
        EXPECT_EQ(G().records.reversePullText, pulls) << c.name;
        EXPECT_EQ(testing_support::boardText(), board) << c.name;
    }
    // The level loaded under the replay shows no reverse sprite.
    loadLevel(1);
    startAndConfirm(2, 5);
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    loadLevel(2);
    rt::pumpFor(300);
    const int box = gameAreaBox();
    for (int i = 0; i < anim::objectCount(box); ++i) {
        const int id = anim::objectAt(box, i);
        EXPECT_NE(id, G().records.reverseGhostSprite);
        EXPECT_NE(id, G().records.reversePlayerSprite);
        EXPECT_NE(anim::objectTag(box, id), "5#2");
    }
    EXPECT_EQ(testing_support::boardText(), "######/#+$  #/#  .$#/######");
}

// Clicks in the pull game: walks, the pull search with its markers, the
// chains, and the wheel.

// A 9 x 9 room, free cells rows and columns 2 to 8; the forward goal at (4,4)
// is the pull game's box, the forward player at (3,4) the ghost's cell.
const char* const kOpenRoom =
    "#########\r\n"
    "#       #\r\n"
    "#  @    #\r\n"
    "#  .    #\r\n"
    "#       #\r\n"
    "#     $ #\r\n"
    "#       #\r\n"
    "#       #\r\n"
    "#########\r\n";

class PullClicks : public ReverseMode {
protected:
    void SetUp() override {
        ReverseMode::SetUp();
        dir.write("room.txt", kOpenRoom);
        openCollection(dir.gamePath("room.txt"));
        G().app.settingMoveSpeed = 1;
        startAndConfirm(3, 4);  // the puller on the ghost's cell
    }
    std::vector<std::pair<int, int>> markerCorners() const {
        std::vector<std::pair<int, int>> out;
        for (int id : G().records.pullTargetMarkers) {
            if (!anim::objectExists(gameAreaBox(), id)) continue;
            const auto info = anim::objectInfo(gameAreaBox(), id);
            out.push_back({info.left, info.top});
        }
        return out;
    }
};

TEST_F(PullClicks, ABoxClickMarksEveryCellItCanBePulledTo) {
    click(4, 4);
    auto& r = G().records;
    ASSERT_EQ(r.pullTargetMarkers.size(), 25);
    const int s = G().display.cellSize, d = (s - 20) / 2;
    const auto corners = markerCorners();
    ASSERT_EQ(corners.size(), 25u);
    EXPECT_EQ(corners.front(), std::make_pair(2 * s + d, 2 * s + d));  // (3,3), the first row by row
    EXPECT_EQ(corners.back(), std::make_pair(6 * s + d, 6 * s + d));   // (7,7)
    const char* texts[] = {"s", "lddrx", "ldz", "rdy"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(G().play.pathSearch.pullNodeText(r.reverseObstacleGrid, r.pullSearchNodes, i + 2), texts[i]);
    const std::string shot = anim::captureBmp(gameAreaBox());
    if (const char* out = std::getenv("TOVIK_SHOTS"))
        QImage::fromData(QByteArray::fromStdString(shot), "BMP").save(QString::fromUtf8(out) + "/pull_markers.png");

    click(4, 4);  // the same box again: the same markers afresh
    EXPECT_EQ(markerCorners().size(), 25u);
    click(1, 1);  // a wall: the markers stay
    EXPECT_EQ(r.pullTargetMarkers.size(), 25);
    click(8, 8);  // an unmarked floor cell: the markers go, nothing walks
    EXPECT_EQ(r.pullTargetMarkers.size(), 0);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(anim::objectCount(gameAreaBox()), objectsAfterConfirm);
}

TEST_F(PullClicks, AFloorClickWalksAtFiftyMillisecondsAStep) {
    click(5, 4);
    ASSERT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(G().records.reversePlaybackText, "lddr");
    EXPECT_EQ(timer::period(G().records.reverseWalkTimer), 50);
    click(8, 8);  // during the walk a click only toggles the pause
    EXPECT_EQ(G().records.reversePlaybackText, "lddr");
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().records.reversePullText, "lddr");
    EXPECT_EQ(G().records.reversePlayerRow, 5);
    EXPECT_EQ(G().records.reversePlayerCol, 4);
    click(5, 4);  // the puller's own cell without markers: nothing
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(PullClicks, AMarkerClickPlaysTheChainAndTheWheelTakesItBackPullByPull) {
    auto& r = G().records;
    turnWheelTowardsPlayer();  // an empty pull text: nothing
    EXPECT_EQ(r.reverseBoard(4, 4), 2);
    click(4, 4);
    click(3, 4);  // the marker under the puller: the single pull up
    EXPECT_EQ(r.reversePlaybackText, "s");
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(r.reversePullText, "s");
    EXPECT_EQ(r.reverseBoard(3, 4), 2);
    EXPECT_EQ(r.reverseBoard(2, 4), 1);
    turnWheelTowardsPlayer();
    EXPECT_EQ(r.reversePullText, "");
    EXPECT_EQ(r.reverseBoard(4, 4), 2);
    EXPECT_EQ(r.reverseBoard(3, 4), 1);

    click(4, 4);
    click(4, 3);  // pull left: walk round, then "z"
    EXPECT_EQ(r.reversePlaybackText, "ldz");
    EXPECT_EQ(timer::period(r.reverseWalkTimer), G().app.settingMoveSpeed);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(r.reversePullText, "ldz");
    EXPECT_EQ(r.reverseBoard(4, 3), 2);
    EXPECT_EQ(tagsAt(4, 3), std::multiset<std::string>{"3#4"});
    turnWheelTowardsPlayer();  // one notch: one "z" back
    EXPECT_EQ(r.reversePullText, "ld");
    EXPECT_EQ(r.reverseBoard(4, 4), 2);
    EXPECT_EQ(r.reverseBoard(4, 3), 1);
    EXPECT_EQ(tagsAt(4, 4), std::multiset<std::string>{"4#4"});
    EXPECT_TRUE(cellShows(r.reversePlayerSprite, 4, 3));
    testing_support::turnWheel(area, +1);  // away from the player: nothing
    EXPECT_EQ(r.reversePullText, "ld");
    turnWheelTowardsPlayer();
    turnWheelTowardsPlayer();
    EXPECT_EQ(r.reversePullText, "");
    EXPECT_EQ(r.reversePlayerRow, 3);
    EXPECT_EQ(r.reversePlayerCol, 4);
}

TEST_F(PullClicks, AReplayFromTheClipboardRemovesTheMarkersOfTheBoardItChanges) {
    click(4, 4);
    ASSERT_EQ(G().records.pullTargetMarkers.size(), 25);
    clip::setText("s");
    triggerMenuItem("在当前状态下按剪辑板逆推答案拉箱移动");
    EXPECT_EQ(G().records.pullTargetMarkers.size(), 0);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().records.reversePullText, "s");
    EXPECT_EQ(anim::objectCount(gameAreaBox()), objectsAfterConfirm);
}

}  // namespace
