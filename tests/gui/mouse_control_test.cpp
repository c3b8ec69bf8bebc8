#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QWidget>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "display/sprites.h"
#include "play/mouse_control.h"
#include "root/mouse_commands.h"
#include "playback/playback.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "playback/playback_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::boardText;
using testing_support::GameTest;

namespace {

// Level 1: a room with a wall piece, two boxes and a closed-off cell behind
// boxes (row 2, column 8). Level 2: a smaller room.
const char* const kLevels =
    "##########\r\n"
    "#@     $ #\r\n"
    "#  #   $$#\r\n"
    "#  $     #\r\n"
    "#    .   #\r\n"
    "##########\r\n"
    "\r\n"
    "#####\r\n"
    "#@$.#\r\n"
    "#####\r\n";

class MouseControl : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("m.txt", kLevels);
        boot();
        area = testing_support::mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
        openCollection(dir.gamePath("m.txt"));
        ASSERT_EQ(G().app.currentLevel, 1);
        dialogs.boxes.clear();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        GameTest::TearDown();
    }
    // A real left click in the middle of a cell.
    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        const int s = G().display.cellSize;
        testing_support::clickMouse(area, button, (col - 1) * s + s / 2, (row - 1) * s + s / 2);
    }
    std::string history() const {
        std::string h;
        h += G().play.moves();
        return h;
    }
    // The marker objects of a list that still exist, with their top-left corners.
    std::vector<std::pair<int, int>> liveMarkers(const rt::Array1<int>& ids) const {
        std::vector<std::pair<int, int>> out;
        for (int id : ids) {
            if (id == 0) break;
            if (!anim::objectExists(gameAreaBox(), id)) continue;
            const auto info = anim::objectInfo(gameAreaBox(), id);
            out.push_back({info.left, info.top});
        }
        return out;
    }
    QWidget* area = nullptr;
};

TEST_F(MouseControl, AClickOnAFreeCellWalksThereByTheShortestPathAtOneMillisecondAStep) {
    click(5, 6);  // the goal: down 3, right 4 from (2,2), round the wall piece at (3,4)
    ASSERT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(timer::period(G().playback.playbackTimer), 1);
    std::string expected = G().playback.playbackText;
    EXPECT_EQ(expected.size(), 7u);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().app.playerRow, 5);
    EXPECT_EQ(G().app.playerCol, 6);
    for (char& ch : expected) ch = "udlr"[ch - '1'];
    EXPECT_EQ(history(), expected);
    EXPECT_EQ(G().play.committedMoveCount, 7);
    EXPECT_EQ(G().play.pushCount, 0);
}

TEST_F(MouseControl, WallsUnreachableCellsAndPlacesBesideTheBoardDoNothing) {
    const std::string before = boardText();
    struct Case {
        const char* name;
        int row, col;
    } cases[] = {{"a wall", 3, 4}, {"a cell closed in by boxes", 2, 9}, {"outside the walls", 1, 10}};
    for (const auto& c : cases) {
        click(c.row, c.col);
        EXPECT_EQ(G().app.playbackActive, 0) << c.name;
        EXPECT_EQ(boardText(), before) << c.name;
    }
    const int s = G().display.cellSize;
    onGameAreaLeftMouseDown(20 * s, 2, 0);
    onGameAreaLeftMouseDown(2, 20 * s, 0);
    onGameAreaLeftMouseDown(-1, -1, 0);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(G().play.moveCount, 0);
}

TEST_F(MouseControl, AClickOnThePlayerShowsAndHidesTheReachMarkers) {
    auto& p = G().play;
    G().app.settingLeadIcon = 1;
    click(2, 2);
    ASSERT_EQ(p.reachMarkersShown, 1);
    const auto shown = liveMarkers(p.reachMarkers);
    // Every floor cell the player reaches but its own: 8 x 4 inside, less the
    // wall piece, four boxes and the cell behind them.
    EXPECT_EQ(shown.size(), 32u - 1 - 4 - 1 - 1);
    // The first cell met is the one below the player (a wall is above it).
    const int s = G().display.cellSize, m = s / 2 - 9;
    EXPECT_EQ(shown.front(), (std::pair<int, int>{s + m, 2 * s + m}));
    EXPECT_EQ(p.reachQueue(1, 1), 2);
    EXPECT_EQ(p.reachQueue(1, 2), 2);

    click(2, 2);
    EXPECT_EQ(p.reachMarkersShown, 0);
    EXPECT_TRUE(liveMarkers(p.reachMarkers).empty());

    G().app.settingLeadIcon = 0;
    click(2, 2);
    EXPECT_EQ(p.reachMarkersShown, 0);
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(MouseControl, ABoxIsSelectedAndPushedAlongTheFewestPushes) {
    auto& p = G().play;
    G().app.settingBoxIcon = 1;
    click(4, 4);  // the box at (4,4)
    ASSERT_EQ(p.boxSelected, 1);
    EXPECT_EQ(p.selectedBoxTag, "4*4");
    const auto markers = liveMarkers(p.pushTargetMarkers);
    EXPECT_EQ(markers.size(), p.pushSearchNodes.size() - 1);
    EXPECT_GT(markers.size(), 10u);

    click(5, 6);  // onto the goal: down one, right two
    EXPECT_EQ(p.boxSelected, 0);
    EXPECT_TRUE(liveMarkers(p.pushTargetMarkers).empty());
    ASSERT_EQ(G().app.playbackActive, 1);
    const std::string text = G().playback.playbackText;
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().app.board(5, 6), kBoxOnGoal);
    EXPECT_EQ(G().play.committedPushCount, 3);
    EXPECT_EQ(G().play.committedMoveCount, static_cast<int>(text.size()));
    EXPECT_EQ(G().play.pushCount, 3);
}

TEST_F(MouseControl, ClicksOnBoxesMoveOrDropTheSelection) {
    auto& p = G().play;
    click(4, 4);
    click(4, 4);  // the same box again: no selection, no new search
    EXPECT_EQ(p.boxSelected, 0);
    EXPECT_TRUE(liveMarkers(p.pushTargetMarkers).empty());

    click(4, 4);
    click(3, 8);  // another box
    EXPECT_EQ(p.boxSelected, 1);
    EXPECT_EQ(p.selectedBoxTag, "3*8");

    click(3, 4);  // a wall keeps it
    EXPECT_EQ(p.boxSelected, 1);

    click(2, 9);  // a cell no node has: the selection ends, nothing moves
    EXPECT_EQ(p.boxSelected, 0);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(p.moveCount, 0);
}

TEST_F(MouseControl, WithoutPushMarkersAClickStillPushes) {
    G().app.settingBoxIcon = 0;
    click(4, 4);
    EXPECT_EQ(G().play.boxSelected, 1);
    EXPECT_TRUE(liveMarkers(G().play.pushTargetMarkers).empty());
    click(4, 5);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().app.board(4, 5), kBox);
}

TEST_F(MouseControl, ALevelLoadOrAPlaybackStartDropsTheSelection) {
    auto& p = G().play;
    G().app.settingLeadIcon = 1;
    click(4, 4);
    ASSERT_EQ(p.boxSelected, 1);
    loadLevel(2);  // a smaller board
    EXPECT_EQ(p.boxSelected, 0);
    EXPECT_TRUE(p.pushSearchNodes.empty());
    click(2, 4);  // the goal behind the box: no walk, and nothing of the old table
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(boardText(), "#####/#@$.#/#####");

    loadLevel(1);
    click(2, 2);
    ASSERT_EQ(p.reachMarkersShown, 1);
    startPlayback("r", false, false, 1000000);
    EXPECT_EQ(p.reachMarkersShown, 0);
    EXPECT_TRUE(liveMarkers(p.reachMarkers).empty());
}

TEST_F(MouseControl, DuringAPlaybackTheLeftButtonPausesAndTheRightButtonStops) {
    startPlayback("rrrr", false, false, 1000000);
    G().playback.playbackSingleStep = 1;
    click(5, 6);
    EXPECT_EQ(G().app.playbackPaused, 1);
    EXPECT_EQ(G().playback.playbackSingleStep, 0);
    click(5, 6);
    EXPECT_EQ(G().app.playbackPaused, 0);
    click(5, 6, Qt::RightButton);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the stop is all a right click does then
}

TEST_F(MouseControl, TheRightButtonOpensThePopUpMenuWithTheLevelItemsOfTheEnds) {
    const int w = G().mainWindow;
    struct Case {
        int level;
        bool previous, next;
    } cases[] = {{1, false, true}, {2, true, false}};
    for (const auto& c : cases) {
        loadLevel(c.level);
        click(2, 2, Qt::RightButton);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(qobject_cast<QMenu*>(popup), nullptr) << c.level;
        EXPECT_EQ(ui::isEnabled(w, gbk("上一关_PageUp键")), c.previous) << c.level;
        EXPECT_EQ(ui::isEnabled(w, gbk("下一关_PageDown键")), c.next) << c.level;
        popup->close();
    }
    G().app.levelSolved = 1;  // a solved level still has its menu, but no left clicks
    click(2, 3);
    EXPECT_EQ(G().app.playbackActive, 0);
    click(2, 2, Qt::RightButton);
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MouseControl, DuringARecordingBothButtonsDoNothing) {
    G().app.recordingActive = 1;
    click(2, 5);
    EXPECT_EQ(G().app.playbackActive, 0);
    click(2, 5, Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    G().app.recordingActive = 0;
}

TEST_F(MouseControl, InInstantModeAClickWalkIsAppliedAtOnce) {
    G().app.settingQuickMove = 1;
    click(2, 5);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(G().app.playerCol, 5);
    EXPECT_EQ(history(), "rrr");
}

}  // namespace

TEST_F(MouseControl, ThePopUpMenuGroupsTheLevelItems) {
    const auto items = ui::menuItems(G().mainWindow, gbk("右键"));
    // The level items, from the first of them on (the reverse-mode items stand above).
    std::vector<std::string> head;
    std::size_t first = 0;
    while (first < items.size() && cp::gbkToUtf8(items[first]) != "重新开始玩本关_Esc键") ++first;
    for (std::size_t i = first; i < items.size() && i < first + 8; ++i) head.push_back(cp::gbkToUtf8(items[i]));
    EXPECT_EQ(head, (std::vector<std::string>{"重新开始玩本关_Esc键", "上一关_PageUp键", "下一关_PageDown键", "-",
                                              "第一关_HOME键", "最后一关_END键", "-", "悔步到开始第一步"}));
}
