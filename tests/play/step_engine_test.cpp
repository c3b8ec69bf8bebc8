/*
 * Runs single steps against the program's globals and compares what they leave behind: the board
 * as text, the history letters, the counters and the facing. A step is two calls in a fixed order:
 * performStep moves the board and reports a StepResult, which finishStep then takes. Boards come
 * from text in which a slash starts a new row, and cells count from 1. The later history tests
 * fake undos by hand, putting the board and the committed counts back while the letters stay, and
 * then check what a new, a replayed or a blocked step does to the line.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "core/step_cases.h"
#include "play/play_state.h"
#include "play/step_engine.h"
#include "platform/key_codes.h"
#include "root/globals.h"
#include "support/board_setup.h"

using testing_support::boardText;
using testing_support::setBoard;

namespace {

// 0 is left out because directionOfKey gives it for a key that is no arrow.
constexpr int kUp = 1, kDown = 2, kLeft = 3, kRight = 4;

class StepEngine : public ::testing::Test {
protected:
    void SetUp() override { initGlobals(); }
    void TearDown() override { freeGlobals(); }
    // Steps and finishes as the arrow key does; returns the history letters.
    std::string steps(std::initializer_list<int> dirs) {
        // The None of a blocked step goes to finishStep as well, so the pair stays whole whatever
        // the step did.
        for (int d : dirs) finishStep(performStep(d));
        return history();
    }
    static std::string history() {
        std::string h;
        h += G().play.moveHistory;
        return h;
    }
};

// What performStep reports for a case of the core's rule.
StepResult resultOf(core::StepCase kind) {
    switch (kind) {
        case core::StepCase::Blocked: return StepResult::None;
        case core::StepCase::WalkOntoFloor:
        case core::StepCase::WalkOntoGoal: return StepResult::Walk;
        // Anything not named above counts as a push, so a new kind of step that moves no box needs
        // its own case here.
        default: return StepResult::Push;
    }
}

TEST_F(StepEngine, EveryCaseOfTheRulesOnTheBoard) {
    for (const auto& c : core_test::kSteps) {
        SCOPED_TRACE(c.name);
        setBoard(c.before);
        StepResult r = StepResult::None;
        ASSERT_NO_THROW(r = performStep(c.direction));
        finishStep(r);
        EXPECT_EQ(r, resultOf(c.kind));
        EXPECT_EQ(boardText(), c.after);
        EXPECT_EQ(history(), c.letter);
        // All cases share one SetUp, so a count of 0 or 1 holds only because setBoard clears the
        // history and the counts of the case before.
        EXPECT_EQ(G().play.moveCount, std::string(c.letter).empty() ? 0 : 1);
        EXPECT_EQ(G().play.pushCount, r == StepResult::Push ? 1 : 0);
        EXPECT_EQ(G().play.playerFacing, c.direction) << "a blocked step still turns the player";
        const auto& a = G().app;
        if (!a.board.playerOnBoard()) continue;  // no level: no player's cell to look at
        // The stored row and column must lead to the player; the board text alone would not show
        // them lagging behind.
        EXPECT_TRUE(a.board(a.playerRow, a.playerCol) == kPlayer || a.board(a.playerRow, a.playerCol) == kPlayerOnGoal);
    }
}

TEST_F(StepEngine, DirectionTableMatchesTheArrowKeys) {
    EXPECT_EQ(directionOfKey(vk::kUp), kUp);
    EXPECT_EQ(directionOfKey(vk::kDown), kDown);
    EXPECT_EQ(directionOfKey(vk::kLeft), kLeft);
    EXPECT_EQ(directionOfKey(vk::kRight), kRight);
    EXPECT_EQ(directionOfKey(vk::numpad(8)), 0) << "number-pad 8 is no arrow";
    EXPECT_EQ(directionInfo(kRight).angle, 90);
    EXPECT_EQ(directionInfo(kLeft).angle, 270);
}

TEST_F(StepEngine, PushedBoxCarriesItsTagAndNumber) {
    setBoard("@$  $/     ");
    steps({kRight});
    const auto& b = G().app.board;
    EXPECT_EQ(b.boxCell(1), (core::Cell{1, 3}));
    EXPECT_EQ(b.boxCell(2), (core::Cell{1, 5}));
    EXPECT_EQ(G().play.lastPushedBox, 1);
    // A box without a number still moves; the bookkeeping stays.
    G().app.board.set(1, 3, kFloor);
    // Clearing the cell and setting a box again takes number 1 off the board, so boxCell(1) is the
    // empty Cell below.
    G().app.board.set(1, 3, kBox);
    // No finishStep follows, so the text and the tags compared next are what performStep alone
    // leaves.
    EXPECT_EQ(performStep(kRight), StepResult::Push);
    EXPECT_EQ(boardText(), "  @$$/     ");
    EXPECT_EQ(G().play.lastPushedBox, 1);
    EXPECT_EQ(b.boxCell(1), core::Cell{});
    EXPECT_EQ(b.boxCell(2), (core::Cell{1, 5})) << "box 2 is not the pushed one";
}

TEST_F(StepEngine, NewStepAfterUndosDropsTheUndoneSteps) {
    setBoard("@          ");
    steps({kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight});
    auto& p = G().play;
    auto& a = G().app;
    // Three undos as the wheel leaves them: the board and the committed counts go back.
    a.board.set(1, 11, kFloor);
    a.board.set(1, 8, kPlayer);
    p.committedMoveCount = 7;
    // Entry 8 was r and this step is l, so the old entries 8 to 10 go and l takes their place: 7
    // kept + 1 = 8.
    steps({kLeft});
    EXPECT_EQ(p.moveHistory.size(), 8u);
    EXPECT_EQ(history(), "rrrrrrrl");
    EXPECT_EQ(p.moveCount, 8);
    EXPECT_EQ(p.committedMoveCount, 8);
    EXPECT_EQ(p.redoLimit, 8);
}

TEST_F(StepEngine, ReplayedStepKeepsTheHistoryAndTheRedoLimit) {
    setBoard("@$          ");
    steps({kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight});
    auto& p = G().play;
    auto& a = G().app;
    ASSERT_EQ(history(), "RRRRRRRRRR");
    // Three undos of pushes.
    a.board.set(1, 11, kFloor);
    a.board.set(1, 12, kFloor);
    a.board.set(1, 8, kPlayer);
    a.board.set(1, 9, kBox);
    p.committedMoveCount = 7;
    p.committedPushCount = 7;
    p.stepIsNew = 0;  // redo presses the arrow of entry 8
    EXPECT_EQ(steps({kRight}), "RRRRRRRRRR");
    // moveCount drops from 10 to 7 + 1 = 8 while the history keeps ten letters, so it is no
    // measure of the history's length.
    EXPECT_EQ(p.moveCount, 8);
    EXPECT_EQ(p.committedMoveCount, 8);
    EXPECT_EQ(p.pushCount, 8);
    EXPECT_EQ(p.redoLimit, 10) << "two more redos stay possible";
    EXPECT_EQ(p.stepIsNew, 1);
}

TEST_F(StepEngine, BlockedKeyAfterUndosKeepsEverythingRedoable) {
    setBoard("#@          ");
    steps({kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight});
    auto& p = G().play;
    p.committedMoveCount = 7;  // three undos (the board does not matter here)
    auto& a = G().app;
    a.board.set(1, 12, kFloor);
    // Three undos would leave the player at column 9; column 2 puts the wall on the left, which
    // blocks the step.
    a.board.set(1, 2, kPlayer);
    steps({kLeft});  // into the wall
    EXPECT_EQ(p.committedMoveCount, 7);
    EXPECT_EQ(p.moveCount, 10);
    EXPECT_EQ(p.redoLimit, 10);
    EXPECT_EQ(p.moveHistory.size(), 10u);
    EXPECT_EQ(p.playerFacing, kLeft);
}

TEST_F(StepEngine, NoLevelOnTheBoardIsNoPlayableLevel) {
    // Fresh globals: a 1x1 board of floor, no player, size 0.
    EXPECT_FALSE(levelWithBoxesOnBoard());
    setBoard("@ .");
    EXPECT_FALSE(levelWithBoxesOnBoard()) << "no box";
    setBoard("@$.");
    EXPECT_TRUE(levelWithBoxesOnBoard());
    G().app.board.set(1, 1, kFloor);  // the player's cell holds no player
    // The box at column 2 is still there, so the missing player alone makes the answer false.
    EXPECT_FALSE(levelWithBoxesOnBoard());
}

}  // namespace
