#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "app/solution_records.h"
#include "display/sprites.h"
#include "playback/executors.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "playback/recording.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::boardText;
using testing_support::GameTest;
using testing_support::putLevel;
using testing_support::setBoard;

namespace {

// A period that never fires within a test: ticks are then given by hand.
constexpr int kNeverTicks = 1000000;

// A walk of three cells to a box before a goal.
const char* const kCorridor = "########/#@   $.#/########";
// A box before a wall.
const char* const kBoxAtWall = "#####/#@ $#/#####";
// Two boxes, two goals and room to walk round them.
const char* const kRoom = "########/#      #/# $  . #/#  @   #/# .  $ #/#      #/########";

struct Snapshot {
    std::string board;
    int row, col, moves, pushes, committedMoves, committedPushes, redoLimit;
    std::string history;
    bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    return os << s.board << " at " << s.row << "," << s.col << " moves " << s.moves << "/" << s.committedMoves
              << " pushes " << s.pushes << "/" << s.committedPushes << " redo " << s.redoLimit << " [" << s.history
              << "]";
}

class PlaybackTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        ASSERT_NE(G().playback.playbackTimer, 0);
    }
    // A timed playback whose ticks the test gives itself.
    void startByHand(const std::string& text, bool recording = false) {
        startPlayback(text, false, false, kNeverTicks, recording);
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) onPlaybackTimer();
    }
    int period() { return timer::period(G().playback.playbackTimer); }
    Snapshot snap() {
        const auto& a = G().app;
        const auto& p = G().play;
        return {boardText(), a.playerRow, a.playerCol, p.moveCount, p.pushCount, p.committedMoveCount,
                p.committedPushCount, p.redoLimit, p.moveHistory};  // the redo line too
    }
    // The failure message, GBK, with the bytes before the failing letter.
    static std::string failureText(int step, const std::string& before) {
        return gbk("在操作中遇到问题\r\n它发生在第") + std::to_string(step) + gbk("步\r\n正确的操作指令\r\n") + before +
               gbk("……\r\n从这里开始发生无法按照[LURD]指令推移");
    }
    QWidget* area = nullptr;
};

TEST_F(PlaybackTest, ASolutionPlaysToTheSolvedStateAndIsRecorded) {
    for (int quick : {0, 1}) {
        SCOPED_TRACE(quick ? "instant" : "timed");
        // A level of its own each time, so each run is a first solve.
        putLevel(quick ? "#########/#@   $. #/#########" : kCorridor);
        dialogs.boxes.clear();
        G().app.settingQuickMove = quick;
        startPlayback("rrrR", false, true, 1);
        ASSERT_TRUE(playToEnd());
        EXPECT_EQ(G().app.levelSolved, 1);
        EXPECT_EQ(snap().history, "rrrR");
        EXPECT_EQ(G().playback.playbackText, "");
        ASSERT_GE(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.titles()[0], "恭喜你第一个破解该关卡");
        const int rec = G().app.levelRecordNo;
        ASSERT_GE(rec, 1);
        EXPECT_EQ(G().app.recordsDb->readBytes(rec, recFirstLurd), "rrrR");
        EXPECT_EQ(G().app.recordsDb->readText(rec, recBestMoves), "4/1");
    }
}

TEST_F(PlaybackTest, ALetterThatCannotBeMadeIsReportedOnTheFollowingTick) {
    struct Case {
        const char* level;
        std::string text;
        int step;              // byte position of the failing letter
        std::string quoted;    // the bytes before it
        const char* afterFail; // the board once the letters before it are made
    };
    const std::string shi = gbk("時");  // its second byte is "r"
    const Case cases[] = {
        {kBoxAtWall, "l", 1, "", "#####/#@ $#/#####"},
        {kBoxAtWall, "rrrr", 2, "r", "#####/# @$#/#####"},
        {kBoxAtWall, "r" + shi + "r", 4, "r" + shi, "#####/# @$#/#####"},
        // A box on the board's last column cannot go further.
        {"@ $", "rr", 2, "r", " @$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Timed: the failing tick shows nothing, the next one reports and stops.
        setBoard(c.level);
        dialogs.boxes.clear();
        startByHand(c.text);
        int ticks = 0;
        while (G().playback.playbackError == 0 && ++ticks < 10) tick();
        ASSERT_EQ(G().playback.playbackError, 1);
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_EQ(G().app.playbackActive, 1);
        tick();
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, failureText(c.step, c.quoted));
        EXPECT_EQ(dialogs.titles()[0], "错误的操作指令");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(G().app.playbackActive, 0);
        EXPECT_EQ(G().playback.playbackError, 0);
        EXPECT_EQ(period(), 0);
        EXPECT_EQ(boardText(), c.afterFail);
        EXPECT_EQ(G().app.levelSolved, 0);

        // Instant: the same message at once, and nothing of the run applied.
        setBoard(c.level);
        dialogs.boxes.clear();
        G().app.settingQuickMove = 1;
        startPlayback(c.text, false, true, 1);
        G().app.settingQuickMove = 0;
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, failureText(c.step, c.quoted));
        EXPECT_EQ(boardText(), c.level);
        EXPECT_EQ(G().play.moveCount, 0);
        EXPECT_EQ(G().app.playbackActive, 0);
    }
}

TEST_F(PlaybackTest, AFailedFirstLetterAfterUndosLeavesTheUndonePosition) {
    setBoard(kBoxAtWall);
    auto& p = G().play;
    // Two steps taken back: the board shows the start, the history holds them.
    p.moveHistory = "rr";
    p.moveCount = 2;
    startByHand("l");
    tick(2);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.committedMoveCount, 0);
    EXPECT_EQ(p.committedPushCount, 0);
    EXPECT_EQ(p.moveCount, 2);  // the undone steps can still be redone
    EXPECT_EQ(p.moveHistory[1], 'r');
}

TEST_F(PlaybackTest, KeyNPausesAndThenStepsOneLetterAtATime) {
    putLevel(kCorridor);
    auto& pb = G().playback;
    startByHand("rrr");
    testing_support::pressKey(area, Qt::Key_N);
    EXPECT_EQ(G().app.playbackPaused, 1);
    EXPECT_EQ(pb.playbackSingleStep, 1);
    tick(3);
    EXPECT_EQ(G().play.moveCount, 0);  // paused ticks do nothing
    testing_support::pressKey(area, Qt::Key_N);
    tick(3);
    EXPECT_EQ(G().play.moveCount, 1);  // one letter, then paused again
    EXPECT_EQ(G().app.playbackPaused, 1);
    testing_support::pressKey(area, Qt::Key_N);
    tick(3);
    EXPECT_EQ(G().play.moveCount, 2);
    EXPECT_EQ(G().play.committedMoveCount, 2);
    EXPECT_EQ(G().app.playbackActive, 1);
}

TEST_F(PlaybackTest, WithoutContinuousPlayEveryLetterIsFollowedByAPause) {
    putLevel(kCorridor);
    ui::setChecked(G().mainWindow, gbk("载入答案时不执行单步播放_选中连续播放"), false);
    startByHand("rrr");
    tick(3);
    EXPECT_EQ(G().play.moveCount, 1);
    EXPECT_EQ(G().app.playbackPaused, 1);
    EXPECT_EQ(G().playback.playbackSingleStep, 0);
}

TEST_F(PlaybackTest, RightClickStopsAPlaybackButNotARecording) {
    putLevel(kCorridor);
    auto& pb = G().playback;
    startPlayback("rrr", false, false, 50);
    testing_support::pressKey(area, Qt::Key_N);  // paused, single step
    testing_support::clickMouse(area, Qt::RightButton);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(period(), 0);
    EXPECT_EQ(pb.playbackSingleStep, 0);
    EXPECT_EQ(G().app.playbackPaused, 1);  // left as it was
    // A start without a reload goes on in the pause the stopped one left.
    startByHand("rrr");
    tick(2);
    EXPECT_EQ(G().play.moveCount, 0);

    G().app.playbackPaused = 0;
    startByHand("rrr", true);
    ASSERT_EQ(G().app.recordingActive, 1);
    testing_support::clickMouse(area, Qt::RightButton);
    EXPECT_EQ(G().app.playbackActive, 1);
    tick();
    EXPECT_EQ(G().play.moveCount, 1);
}

TEST_F(PlaybackTest, InstantRunsEndWhereTimedRunsEnd) {
    struct Case {
        std::string text;
        const char* history;
    };
    // Case decides nothing, digits are directions, and the second byte of a
    // Chinese character ("長" ends in "L", "發" in "l") is no letter.
    const Case cases[] = {
        {"ddrrUuluullDd", "ddrrUUluullDD"},
        {"ULRD", "uLrd"},
        {"2", "d"},
        {"2244 1" + gbk("長") + "3" + gbk("發") + "u", "ddrrUlu"},
        {"", ""},
        {"xyz=", ""},
    };
    enum class Before { Fresh, Undone, RedoLine };
    for (const Case& c : cases) {
        for (Before before : {Before::Fresh, Before::Undone, Before::RedoLine}) {
            SCOPED_TRACE(c.text + " from state " + std::to_string(static_cast<int>(before)));
            Snapshot results[2];
            for (int quick : {0, 1}) {
                putLevel(kRoom);
                if (before != Before::Fresh) {
                    // Two steps taken back: the board shows the start, the
                    // history still holds them; on a redo line they can be
                    // replayed.
                    auto& p = G().play;
                    p.moveHistory = "dd";
                    p.moveCount = 2;
                    p.redoLimit = before == Before::RedoLine ? 2 : 0;
                    p.stepIsNew = 0;
                }
                G().app.settingQuickMove = quick;
                startPlayback(c.text, false, true, 1);
                ASSERT_TRUE(playToEnd());
                results[quick] = snap();
                EXPECT_EQ(G().playback.playbackText, "");
            }
            EXPECT_EQ(results[0], results[1]);
            if (before == Before::Fresh) {
                EXPECT_EQ(results[1].history, c.history);
            }
        }
    }
}

// After an instant run the board looks as it does after the same timed run:
// floor tiles, walls, goals, numbered boxes and the player (the timed run's
// fading afterimages aside), in the objects of gameArea and in its picture.
TEST_F(PlaybackTest, AnInstantRunLeavesTheBoardLookingAsATimedRunDoes) {
    struct Object {
        std::string tag;
        int left, top;
        std::string picture;
        bool operator<(const Object& o) const { return std::tie(top, left, tag, picture) < std::tie(o.top, o.left, o.tag, o.picture); }
        bool operator==(const Object&) const = default;
    };
    G().display.boxNumbersOn = 1;
    G().app.settingTrace = 0;
    std::vector<Object> looks[2];
    std::string grabs[2];
    for (int quick : {0, 1}) {
        SCOPED_TRACE(quick ? "instant" : "timed");
        putLevel(kRoom);
        buildBoxPictures();
        rebuildBoardSprites();  // the board as a level load shows it
        G().app.settingQuickMove = quick;
        startPlayback("ddrrUuluullDd", false, true, 1);
        ASSERT_TRUE(playToEnd());
        const int box = gameAreaBox();
        // The timed run's afterimages are the faded objects.
        for (int i = anim::objectCount(box) - 1; i >= 0; --i)
            if (const int id = anim::objectAt(box, i); anim::objectInfo(box, id).transparency > 0) anim::destroyObject(box, id);
        for (int i = 0; i < anim::objectCount(box); ++i) {
            const int id = anim::objectAt(box, i);
            const auto info = anim::objectInfo(box, id);
            looks[quick].push_back({anim::objectTag(box, id), info.left, info.top, anim::objectPicture(box, id).toBmpBytes()});
        }
        std::sort(looks[quick].begin(), looks[quick].end());
        anim::setObjectAngle(box, G().display.playerSprite, 0);  // a timed run may have turned the player
        grabs[quick] = anim::capture(box).toBmpBytes();
        if (const char* out = std::getenv("TOVIK_SHOT_DIR"))
            std::ofstream(std::string(out) + (quick ? "/after-instant.png" : "/after-timed.png"), std::ios::binary)
                << anim::capture(box).toPngBytes();
    }
    const int floors = static_cast<int>(std::count_if(looks[1].begin(), looks[1].end(), [](const Object& o) { return o.tag.empty(); }));
    EXPECT_EQ(floors, 30 + 1) << "every floor tile of the inside and the player";
    EXPECT_EQ(looks[1], looks[0]);
    EXPECT_TRUE(grabs[1] == grabs[0]) << "the two pictures differ";
}

TEST_F(PlaybackTest, AStartReplacesTheRunningPlayback) {
    putLevel(kCorridor);
    startByHand("rrr");
    tick();
    // A new timed start: its own period, from its first letter.
    startPlayback("l", false, false, 250);
    EXPECT_EQ(period(), 250);
    EXPECT_EQ(G().playback.playbackPos, 1);
    tick();
    EXPECT_EQ(snap().history, "rl");
    EXPECT_EQ(G().app.playbackActive, 0);

    // An instant start under a running timer: the timer stops with it, and
    // nothing plays the new text a second time.
    putLevel(kCorridor);
    startPlayback("rrr", false, false, 5);
    tick();
    G().app.settingQuickMove = 1;
    startPlayback("l", false, true, 1);
    EXPECT_EQ(period(), 0);
    rt::pumpFor(60);
    EXPECT_EQ(snap().history, "rl");
    EXPECT_EQ(boardText(), kCorridor);
}

TEST_F(PlaybackTest, ASpeedOfZeroPlaysAtTheDefaultSpeed) {
    putLevel(kCorridor);
    G().app.settingMoveSpeed = 0;  // no "movespeed" line read yet
    startPlayback("rr", false, true, G().app.settingMoveSpeed);
    EXPECT_EQ(period(), kDefaultPlaybackPeriod);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().play.moveCount, 2);
}

TEST_F(PlaybackTest, OnlyTheReplayReloadKeepsAPlaybackThroughALevelLoad) {
    struct Case {
        bool playing, replayReload, recording;
        bool keeps;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, true, false, true},
        {true, false, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playing << c.replayReload << c.recording);
        auto& pb = G().playback;
        stopPlayback();
        G().app.recordingActive = 0;
        if (c.playing) startPlayback("rrr", false, false, 50, c.recording);
        pb.replayReloadRequested = c.replayReload ? 1 : 0;
        EXPECT_EQ(levelLoadKeepsPlayback(), c.keeps);
        EXPECT_EQ(G().app.playbackActive, c.keeps ? 1 : 0);
        EXPECT_EQ(period() != 0, c.keeps);
        EXPECT_EQ(G().app.recordingActive, c.recording && c.keeps ? 1 : 0);
        pb.replayReloadRequested = 0;
    }
}

TEST_F(PlaybackTest, RecordingStartsBeginCleanAndOtherStartsEndARecording) {
    setBoard(kBoxAtWall);
    auto& pb = G().playback;
    startByHand("rr");
    tick(2);
    ASSERT_EQ(pb.playbackError, 1);  // a failure waits for its report
    startByHand("l", true);
    EXPECT_EQ(pb.playbackError, 0);
    EXPECT_EQ(G().app.recordingActive, 1);
    tick();
    // The cleared failure is never reported (the finished recording may
    // speak of its own frames).
    const std::vector<std::string> titles = dialogs.titles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "错误的操作指令"), 0);
    EXPECT_EQ(snap().history, "rl");
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(G().app.recordingActive, 0);  // the end of the text finished it

    startByHand("rrr", true);
    startByHand("l");
    EXPECT_EQ(G().app.recordingActive, 0);
    EXPECT_EQ(G().app.playbackActive, 1);
}

TEST_F(PlaybackTest, InputWaitingDuringAnInstantRunIsDropped) {
    putLevel(kCorridor);
    G().app.settingQuickMove = 1;
    // A right click would end the playback under the run, and the arrow key
    // would then step on the board the run is about to rewrite.
    const QPointF at(5, 5);
    QApplication::postEvent(area, new QMouseEvent(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::RightButton,
                                                  Qt::RightButton, Qt::NoModifier));
    QApplication::postEvent(area, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
    startPlayback("rr", false, true, 1);
    rt::pumpFor(20);
    EXPECT_EQ(snap().history, "rr");
    EXPECT_EQ(boardText(), "########/#  @ $.#/########");
}

TEST_F(PlaybackTest, EmptyTextsAndSolvedLevels) {
    // An empty timed text ends at its first tick, with the completion test.
    putLevel("#####/#@*#/#####");
    startByHand("");
    tick();
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(period(), 0);
    EXPECT_EQ(G().app.levelSolved, 1);

    // A solved level stops a playback at its first tick: no move, no message.
    putLevel(kCorridor);
    G().app.levelSolved = 1;
    dialogs.boxes.clear();
    startByHand("rr");
    tick();
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PlaybackTest, TheAnalysisCountsBoxesThatNeverMoved) {
    auto& pb = G().playback;
    G().app.settingQuickMove = 1;
    for (int joinedWalls : {0, 1}) {
        SCOPED_TRACE(joinedWalls);
        G().display.levelFitsWindow = joinedWalls;
        // Two boxes start on goals; one of them is pushed out and back in.
        putLevel("########/#@*  ..#/#*    $#/########");
        rebuildBoardSprites();  // the board as a level load shows it
        pb.markUnmovedBoxes = 1;
        startPlayback("RRdrruLL", false, true, 1);
        EXPECT_EQ(G().app.playbackActive, 0);
        EXPECT_EQ(pb.markUnmovedBoxes, 0);
        EXPECT_EQ(pb.unmovedCount, 1);
        EXPECT_EQ(cp::gbkToUtf8(ui::caption(G().mainWindow)),
                  cp::gbkToUtf8(G().app.baseCaption) + "   关卡分析:发现未移动的箱子数1个");
        if (!joinedWalls) {
            // One object per floor tile of the inside (12), wall (20), box
            // (3), goal left free (2) and the player.
            EXPECT_EQ(anim::objectCount(gameAreaBox()), 12 + 20 + 3 + 2 + 1);
        }
        // The request served, the next run analyses nothing.
        ui::setCaption(G().mainWindow, G().app.baseCaption);
        startPlayback("r", false, true, 1);
        EXPECT_EQ(ui::caption(G().mainWindow), G().app.baseCaption);
    }
}

}  // namespace

TEST_F(PlaybackTest, ATickPlaysEveryMoveThatIsDueAndARecordingOneATick) {
    const std::string corridor = "#" + std::string(60, '#') + "/#@" + std::string(58, ' ') + "$.#/" + std::string(61, '#');
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "playing");
        putLevel(corridor);
        // A 2 ms period whose ticks the test gives itself, late: 15 ms apart.
        startPlayback(std::string(50, 'r'), false, false, 2, recording);
        tick();
        EXPECT_EQ(G().play.moveCount, 1);  // the first letter starts the schedule
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        tick();
        const int second = G().play.moveCount - 1;
        if (recording) {
            EXPECT_EQ(second, 1);
        } else {
            // Seven moves were due; a slow machine may owe a few more, but a
            // stall never turns into more than 20 ms of moves at once.
            EXPECT_GE(second, 7);
            EXPECT_LE(second, 11);
        }
        stopPlayback();
        abandonRecording();
    }
}
