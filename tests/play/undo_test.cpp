/*
 * Takes steps back and plays them again, through undoStep and redoStep directly and through the
 * mouse wheel over the game area. An undo reads the last committed letter, restores the board and
 * lowers the committed counts; the letters, moveCount and pushCount stay, so that redo can play
 * forward again up to redoLimit. A step made by hand in between either follows the stored line or
 * cuts it off. The wheel adds guards for an undo or a playback under way, and in reverse mode it
 * works on a separate pull text.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "play/play_state.h"
#include "play/step_engine.h"
#include "play/undo.h"
#include "root/undo_commands.h"
#include "records/records_state.h"
#include "root/globals.h"
#include "support/board_setup.h"

using testing_support::boardText;
using testing_support::setBoard;

namespace {

constexpr int kUp = 1, kDown = 2, kLeft = 3, kRight = 4;

class Undo : public ::testing::Test {
protected:
    void SetUp() override { initGlobals(); }
    void TearDown() override { freeGlobals(); }
    static void steps(std::initializer_list<int> dirs) {
        for (int d : dirs) finishStep(performStep(d));
    }
    static std::string history() {
        std::string h;
        h += G().play.moveHistory;
        return h;
    }
};

// In the board text @ is the player, + the player on a goal, $ a box, * a box on a goal, . a bare
// goal and # a wall; a slash starts the next row.
struct RoundTrip {
    const char* name;
    const char* before;
    int direction;
};

// Each case of the step rules, taken back: the board must be what it was.
const RoundTrip kRoundTrips[] = {
    {"walk onto floor", "@ ", kRight},
    {"walk onto goal", "@.", kRight},
    {"walk off a goal", "+ ", kRight},
    {"walk goal to goal", ".+", kLeft},
    {"walk up", " /@", kUp},
    {"walk down from a goal", "+/.", kDown},
    {"push onto floor", "@$ ", kRight},
    {"push onto goal", "@$.", kRight},
    {"push off a goal", "@* ", kRight},
    {"push goal to goal", "@*.", kRight},
    {"push from a goal, box onto goal", "+$.", kRight},
    {"push up", " /$/@", kUp},
    {"push down onto goal", "@/$/.", kDown},
    {"push left from a goal", ".*+", kLeft},
};

TEST_F(Undo, TakingBackEveryStepCaseRestoresTheBoard) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        setBoard(c.before);
        auto& a = G().app;
        // Copied by value before the step, since the step and the undo change the fields behind a.
        const int row = a.playerRow, col = a.playerCol;
        steps({c.direction});
        ASSERT_EQ(G().play.moveCount, 1);
        // A step that changed nothing would let the comparison after the undo pass without proving
        // anything.
        ASSERT_NE(boardText(), c.before);
        undoStep();
        EXPECT_EQ(boardText(), c.before);
        EXPECT_EQ(a.playerRow, row);
        EXPECT_EQ(a.playerCol, col);
        EXPECT_EQ(G().play.committedMoveCount, 0);
        EXPECT_EQ(G().play.committedPushCount, 0);
        EXPECT_EQ(G().play.moveCount, 1) << "the history stays";
        EXPECT_EQ(G().play.undoInProgress, 0);
        EXPECT_EQ(G().play.stepIsNew, 0);
    }
}

TEST_F(Undo, LettersThatDoNotFitTheBoardChangeNothing) {
    struct Row {
        const char* board;
        char letter;
    };
    // For the two pushes the player stands at column 2 and came from column 1, which is free. The
    // box should stand at column 3: in the first board that cell is floor, in the second it does
    // not exist.
    const Row rows[] = {
        {" @", 'x'},   // no step letter
        {" @", '\0'},  // an empty history entry
        {"@ ", 'r'},   // the cell the player came from is off the board
        {"#@", 'r'},   // ... or a wall
        {"$@", 'r'},   // ... or a box
        {" @ ", 'R'},  // a push with no box in front
        {" @", 'R'},   // a push whose box would be off the board
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.board) + " " + r.letter);
        setBoard(r.board);
        auto& a = G().app;
        const int col = a.playerCol;
        // Calls the core rule on the board directly, so the history and the counts play no part in
        // these rows.
        ASSERT_NO_THROW(EXPECT_FALSE(core::takeBackLetter(a.board, r.letter).made()));
        EXPECT_EQ(boardText(), r.board);
        EXPECT_EQ(col, a.playerCol);
    }
}

TEST_F(Undo, AnEntryThatCannotBeTakenBackLeavesTheWheelWorking) {
    setBoard("@   ");
    steps({kRight, kRight});
    // Two steps are committed, so the next undo reads index 1, the entry spoiled here.
    G().play.moveHistory[1] = '?';  // no step letter
    undoStep();
    EXPECT_EQ(G().play.committedMoveCount, 2);
    // Left at 1, the flag would make the wheel ignore later turns, as WheelGuardsAndNothingToUndo
    // shows.
    EXPECT_EQ(G().play.undoInProgress, 0);
    EXPECT_EQ(boardText(), "  @ ");
}

TEST_F(Undo, PushUndoMovesTheBoxTagBack) {
    setBoard("+$. $");
    steps({kRight});
    const auto& b = G().app.board;
    ASSERT_EQ(b.boxCell(1), (core::Cell{1, 3}));
    // Set to the wrong box on purpose, so that the 1 expected below has to come from the undo.
    G().play.lastPushedBox = 2;
    undoStep();
    EXPECT_EQ(boardText(), "+$. $");
    EXPECT_EQ(b.boxCell(1), (core::Cell{1, 2}));
    EXPECT_EQ(b.boxCell(2), (core::Cell{1, 5}));
    EXPECT_EQ(G().play.lastPushedBox, 1);
}

// The history r, r, R, R, u on a board with room to step aside.
class UndoHistory : public Undo {
protected:
    void SetUp() override {
        Undo::SetUp();
        // The player starts at row 2, column 1, the box at column 4. Two walks reach column 3, two
        // pushes take the box to column 6 and the player to column 5, and the last step goes up to
        // row 1.
        setBoard("       /@  $  ./       ");
        steps({kRight, kRight, kRight, kRight, kUp});
        atStep5 = boardText();
    }
    std::string atStep5;
    static constexpr const char* kAtStep3 = "       /   @$ ./       ";
};

TEST_F(UndoHistory, TwoUndosShowStepThreeAndTwoRedosRestoreStepFive) {
    auto& p = G().play;
    ASSERT_EQ(history(), "rrRRu");
    undoStep();
    undoStep();
    EXPECT_EQ(boardText(), kAtStep3);
    // 5 steps less 2 undos give 3. The undone steps are u and one R, so 1 of the 2 pushes stays
    // committed.
    EXPECT_EQ(p.committedMoveCount, 3);
    EXPECT_EQ(p.committedPushCount, 1);
    EXPECT_EQ(p.moveCount, 5);
    EXPECT_EQ(p.pushCount, 2);
    redoStep();
    redoStep();
    EXPECT_EQ(boardText(), atStep5);
    EXPECT_EQ(p.committedMoveCount, 5);
    EXPECT_EQ(p.committedPushCount, 2);
    EXPECT_EQ(p.moveCount, 5);
    EXPECT_EQ(p.pushCount, 2);
    EXPECT_EQ(history(), "rrRRu");
    redoStep();  // nothing left
    EXPECT_EQ(boardText(), atStep5);
    EXPECT_EQ(p.stepIsNew, 1) << "a redo with nothing to redo leaves the flag";
}

TEST_F(UndoHistory, AStepOffTheRedoLineStartsANewLine) {
    auto& p = G().play;
    undoStep();
    undoStep();
    // The line holds R next and the step is d, so R and u are dropped: 3 kept + 1 = 4. The undos
    // left stepIsNew at 0, yet that flag alone does not turn a differing step into a replay.
    steps({kDown});
    EXPECT_EQ(history(), "rrRd");
    EXPECT_EQ(p.moveCount, 4);
    EXPECT_EQ(p.redoLimit, 4);
    const std::string afterDown = boardText();
    redoStep();
    EXPECT_EQ(boardText(), afterDown) << "the old line no longer fits the board";
    EXPECT_EQ(p.committedMoveCount, 4);
}

TEST_F(UndoHistory, TypingTheNextStepOfTheLineReplaysIt) {
    auto& p = G().play;
    undoStep();
    undoStep();
    steps({kRight});  // the R that the line holds next
    EXPECT_EQ(history(), "rrRRu");
    // The replay brings moveCount from 5 to 3 + 1 = 4, while redoLimit stays at 5 and leaves the u
    // for the redo below.
    EXPECT_EQ(p.moveCount, 4);
    EXPECT_EQ(p.redoLimit, 5);
    redoStep();
    EXPECT_EQ(boardText(), atStep5);
    EXPECT_EQ(p.committedMoveCount, 5);
}

TEST_F(UndoHistory, TenStepsThreeUndosOneRedo) {
    // Replaces the fixture's board together with its five-step history, so the counts below start
    // from 0.
    setBoard("@           ");
    for (int i = 0; i < 10; ++i) steps({kRight});
    auto& p = G().play;
    // The sign of the first argument picks the action: negative undoes one step, zero or more
    // redoes one. Here 10 - 3 + 1 = 8.
    for (int i = 0; i < 3; ++i) onGameAreaWheel(-1, 0);
    onGameAreaWheel(+1, 0);
    EXPECT_EQ(p.committedMoveCount, 8);
    EXPECT_EQ(p.redoLimit, 10);
    onGameAreaWheel(0, 0);  // less than a notch away from the user still redoes
    onGameAreaWheel(+3, 0);  // one step, however many notches
    EXPECT_EQ(p.committedMoveCount, 10);
    onGameAreaWheel(+1, 0);
    EXPECT_EQ(p.committedMoveCount, 10);
    onGameAreaWheel(-3, 0);
    EXPECT_EQ(p.committedMoveCount, 9);
}

TEST_F(Undo, RedoNeverReadsPastTheHistory) {
    setBoard("@   ");
    steps({kRight});
    auto& p = G().play;
    undoStep();
    // The limit promises five entries while the history holds none, so redo has to look at the
    // history's own size before it reads an entry.
    p.redoLimit = 5;  // a limit left from a longer line elsewhere
    p.moveHistory.clear();
    ASSERT_NO_THROW(redoStep());
    EXPECT_EQ(p.committedMoveCount, 0);
    EXPECT_EQ(boardText(), "@   ");
}

TEST_F(Undo, WheelGuardsAndNothingToUndo) {
    setBoard("@  ");
    steps({kRight});
    auto& p = G().play;
    p.undoInProgress = 1;
    onGameAreaWheel(-1, 0);
    EXPECT_EQ(p.committedMoveCount, 1);
    p.undoInProgress = 0;
    G().app.playbackActive = 1;
    onGameAreaWheel(-1, 0);
    EXPECT_EQ(p.committedMoveCount, 1);
    G().app.playbackActive = 0;

    // A turn back on a solved level clears the flag and still undoes the step; the count of 0 at
    // the end shows it.
    G().app.levelSolved = 1;
    onGameAreaWheel(-1, 0);
    EXPECT_EQ(G().app.levelSolved, 0);
    G().app.levelSolved = 1;
    onGameAreaWheel(-1, 0);  // nothing left to undo: only the flag clears
    EXPECT_EQ(G().app.levelSolved, 0);
    EXPECT_EQ(p.committedMoveCount, 0);
    EXPECT_EQ(boardText(), "@  ");
}

TEST_F(Undo, RedoDoesNotStepOnASolvedLevel) {
    setBoard("@$.");
    steps({kRight});
    undoStep();
    G().app.levelSolved = 1;
    redoStep();
    EXPECT_EQ(boardText(), "@$.");
    // The 0 is the undo's; a replayed step that went through would have set the flag back to 1.
    EXPECT_EQ(G().play.stepIsNew, 0);
}

TEST_F(Undo, ReverseModeWheelTakesBackPullLettersOnly) {
    setBoard("@  ");
    steps({kRight});
    auto& r = G().records;
    G().app.reverseMode = 1;
    r.reversePullText = "ulsx";
    G().app.levelSolved = 1;
    onGameAreaWheel(+1, 0);
    // A forward turn has no effect here: a pull letter taken off the end is gone, with no redo
    // line to bring it back.
    EXPECT_EQ(r.reversePullText, "ulsx");
    onGameAreaWheel(-1, 0);
    EXPECT_EQ(r.reversePullText, "uls");
    EXPECT_EQ(G().play.committedMoveCount, 1) << "the forward game stays";
    // Unlike in the forward game, the wheel leaves the solved flag alone.
    EXPECT_EQ(G().app.levelSolved, 1);
    r.reversePullText = "";
    ASSERT_NO_THROW(onGameAreaWheel(-1, 0));
}

}  // namespace
