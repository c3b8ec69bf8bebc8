/*
 * Tests the rules of the pull game, in which a level is played backwards from its solved position.
 * The path runs from pullBoardOf, which swaps boxes and goals, through validPullerEnd and
 * placePullerOnBoard, which choose where the puller starts, to reverseStep and undoReverseStep on
 * the board. isReverseSolved then judges the result, and convertPullTextToMoveText turns the pulls
 * into a forward answer. Boards are written as rows joined by "/", read by board() and written
 * back by text(), so most tests compare whole positions.
 */
#include "records/reverse_rules.h"

#include "display/cell_tags.h"

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

namespace {

// A board from rows separated by "/"; the pull game's puller is written "@"
// or "+" like a player.
core::Board board(const std::string& rows) {
    std::vector<std::string> lines;
    std::stringstream in(rows);
    for (std::string line; std::getline(in, line, '/');) lines.push_back(line);
    std::size_t width = 0;
    // Rows may differ in length; the longest sets the width, and the missing cells of a shorter
    // row are left as a new Board has them.
    for (const auto& l : lines) width = std::max(width, l.size());
    core::Board b(static_cast<int>(lines.size()), static_cast<int>(width));
    for (std::size_t r = 0; r < lines.size(); ++r)
        for (std::size_t c = 0; c < lines[r].size(); ++c)
            if (const int code = core::cellCodeOf(lines[r][c]); code != core::kFloor)
                b.set(static_cast<int>(r) + 1, static_cast<int>(c) + 1, code);
    return b;
}

std::string text(const core::Board& b) {
    std::string out;
    // The separator goes in front of each line once there is text, so none trails at the end and
    // the result compares directly with the literals.
    for (const auto& line : core::levelLinesOf(b, true)) out += (out.empty() ? "" : "/") + line;
    return out;
}

// The pull game's tags name the column first; the two kinds cannot stand in
// for each other.
static_assert(!std::is_convertible_v<CellTag, ReverseCellTag>);
static_assert(!std::is_convertible_v<ReverseCellTag, CellTag>);
// Text has to be taken through .text, so a column-first tag cannot slip unnoticed into a function
// that expects a string.
static_assert(!std::is_convertible_v<ReverseCellTag, std::string>);

TEST(CellTags, ReverseTagsAreColumnFirst) {
    // The arguments are still row, then column; only the text turns them round.
    EXPECT_EQ(ReverseCellTag(4, 12).text, "12#4");
    EXPECT_EQ(ReverseCellTag(3, 5).text, "5#3");
    EXPECT_EQ(CellTag(4, 12).text, "4#12");
}

// Swapping gives the position to pull from: each forward goal starts with a box, and each forward
// box leaves a goal to pull to. In "#+ $.#" the player's own goal receives a box, so "#$ .$#" has
// no player until placePullerOnBoard sets one.
TEST(PullBoard, BoxesAndGoalsChangePlacesAndTheForwardPlayerCellKeepsThePlayer) {
    struct Case {
        const char* name;
        const char* forward;
        const char* pull;
    } cases[] = {
        {"box and goal swap", "#####/#@$.#/#####", "#####/#@.$#/#####"},
        {"a box on a goal stays one", "#####/#@* #/#####", "#####/#@* #/#####"},
        {"played forward: goals where the boxes stand now", "######/#. $@#/######", "######/#$ .@#/######"},
        // Every forward goal holds a box in the pull game, the one under the
        // forward player too; the puller is placed elsewhere.
        {"the forward player on a goal", "######/#+ $.#/######", "######/#$ .$#/######"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(reverse::pullBoardOf(board(c.forward))), c.pull) << c.name;
}

TEST(PullerEnd, FloorAndGoalsInsideTheWallsAndTheGhostCellAreValid) {
    core::Board forward = board("  #####/  #@ $#/  #.  #/  #####");
    // The rows write floor inside and outside the walls alike as blanks. Filling has to come
    // before the pull board is made and the cells are judged, or (2,5) and (2,1) could not be told
    // apart.
    ASSERT_TRUE(forward.fillInside());
    const core::Board pull = reverse::pullBoardOf(forward);
    struct Case {
        const char* name;
        int row, col;
        bool valid;
    } cases[] = {
        {"floor inside", 2, 5, true},       {"the ghost's own cell", 2, 4, true},
        {"a goal of the pull game", 2, 6, true}, {"a box of the pull game", 3, 4, false},
        {"a wall", 1, 4, false},            {"floor outside the walls", 2, 1, false},
        {"off the board", 9, 9, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reverse::validPullerEnd(pull, forward, {c.row, c.col}), c.valid) << c.name;
}

// The ghost cell is where the forward player stands. It loses its player code only if it holds
// one: in "#$ .$#" a box lies there and must stay. A goal under the end cell is kept, so "."
// becomes "+".
TEST(PullerEnd, ConfirmationMovesThePlayerCodeToTheEndCell) {
    struct Case {
        const char* name;
        const char* pull;
        core::Cell ghost, end;
        const char* after;
    } cases[] = {
        {"onto floor", "######/#@ .$#/######", {2, 2}, {2, 3}, "######/# @.$#/######"},
        {"onto a goal of the pull game", "######/#@ .$#/######", {2, 2}, {2, 4}, "######/#  +$#/######"},
        {"the ghost's own cell", "######/#@ .$#/######", {2, 2}, {2, 2}, "######/#@ .$#/######"},
        {"the ghost over a box", "######/#$ .$#/######", {2, 2}, {2, 3}, "######/#$@.$#/######"},
    };
    for (const auto& c : cases) {
        core::Board b = board(c.pull);
        reverse::placePullerOnBoard(b, c.ghost, c.end);
        EXPECT_EQ(text(b), c.after) << c.name;
        // The board's player cell must follow the codes, since later steps start from it.
        EXPECT_EQ(b.player(), c.end) << c.name;
    }
}

// Types 1 to 4 walk up, down, left, right; 5 to 8 pull in the same order. In a pull the puller
// steps away and the box enters the cell just left: type 7 turns "#  @$#" into "# @$ #". Goals
// stay where they are, so a puller leaving "+" with a box behind makes "*". A pull without a box
// is refused and does not become a walk.
TEST(ReverseStep, WalksAndPullsByTheRulesOfThePullGame) {
    struct Case {
        const char* name;
        const char* before;
        int type;
        const char* after;
        bool made;
    } cases[] = {
        {"walk right onto floor", "#####/#@  #/#####", 4, "#####/# @ #/#####", true},
        {"walk onto a goal", "#####/#@. #/#####", 4, "#####/# + #/#####", true},
        {"walk off a goal leaves it", "#####/#+  #/#####", 4, "#####/#.@ #/#####", true},
        {"walk into a wall", "#####/#@  #/#####", 3, "#####/#@  #/#####", false},
        {"walk into a box: no push in the pull game", "#####/#@$ #/#####", 4, "#####/#@$ #/#####", false},
        {"pull left: the box on the right follows", "######/#  @$#/######", 7, "######/# @$ #/######", true},
        {"pull with nothing behind", "######/#  @ #/######", 7, "######/#  @ #/######", false},
        {"pull with a wall ahead", "#####/#@$ #/#####", 7, "#####/#@$ #/#####", false},
        {"pull with a box ahead", "######/#$@$ #/######", 7, "######/#$@$ #/######", false},
        {"pull a box off a goal", "######/#  @*#/######", 7, "######/# @$.#/######", true},
        {"pull onto a goal: the puller stands on it", "######/# .@$#/######", 7, "######/# +$ #/######", true},
        {"pull from a goal: the box arrives on it", "######/#  +$#/######", 7, "######/# @* #/######", true},
        {"pull up", "#####/#   #/# @ #/# $ #/#####", 5, "#####/# @ #/# $ #/#   #/#####", true},
        {"pull down", "#####/# $ #/# @ #/#   #/#####", 6, "#####/#   #/# $ #/# @ #/#####", true},
        {"pull right", "######/#$@  #/######", 8, "######/# $@ #/######", true},
    };
    for (const auto& c : cases) {
        core::Board b = board(c.before);
        const core::Change ch = reverse::reverseStep(b, c.type);
        EXPECT_EQ(ch.made(), c.made) << c.name;
        // Compared for refused steps too: they must leave the board as it was.
        EXPECT_EQ(text(b), c.after) << c.name;
    }
}

// The undo type names the way the puller goes back, so it is the opposite direction in the same
// group: s (5, pull up) is undone by 6. Boards with "+" and "*" are used so that goals under both
// pieces must come back as well.
TEST(ReverseStep, EachStepTakenBackByItsUndoTypeRestoresTheBoard) {
    struct Case {
        char letter;
        int undoType;
        const char* before;
    } cases[] = {
        {'u', 2, "#####/#   #/# + #/#   #/#####"},
        {'d', 1, "#####/#   #/# @ #/#   #/#####"},
        {'l', 4, "#####/#   #/# @ #/#   #/#####"},
        {'r', 3, "#####/#.  #/# + #/#   #/#####"},
        {'s', 6, "#####/#   #/#   #/# + #/# * #/#   #/#####"},
        {'x', 5, "#####/#   #/# $ #/# @ #/#   #/#   #/#####"},
        {'z', 8, "#######/#     #/#   @*#/#     #/#######"},
        {'y', 7, "#######/#     #/#$+   #/#     #/#######"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reverse::takeBackType(c.letter), c.undoType) << c.letter;
        core::Board b = board(c.before);
        ASSERT_TRUE(reverse::reverseStep(b, reverse::pullStepType(c.letter)).made()) << c.letter;
        // Without a visible change in between, the comparison after the undo would pass even if
        // neither call did anything.
        EXPECT_NE(text(b), c.before) << c.letter;
        // Undo needs its own function because the same number acts differently here: type 6 in
        // reverseStep pulls a box down behind the puller, while here the puller goes down and
        // pushes the box back in front of it.
        ASSERT_TRUE(reverse::undoReverseStep(b, c.undoType).made()) << c.letter;
        EXPECT_EQ(text(b), c.before) << c.letter;
        EXPECT_EQ(b.player(), board(c.before).player()) << c.letter;
    }
}

TEST(ReverseStep, EachStepTypeHasItsPullTextLetterAndNothingElseHasOne) {
    // The position in the string plus one is the type, so index 4, "s", is type 5. Both directions
    // of the mapping are checked against it.
    const std::string letters = "udlrsxzy";  // types 1..8
    for (int type = 1; type <= 8; ++type) {
        EXPECT_EQ(reverse::pullTextLetter(type), letters[static_cast<std::size_t>(type - 1)]) << type;
        EXPECT_EQ(reverse::pullStepType(letters[static_cast<std::size_t>(type - 1)]), type) << type;
    }
    for (int type : {-1, 0, 9}) EXPECT_EQ(reverse::pullTextLetter(type), 0) << type;
    // Capitals belong to forward pushes, not to pull texts. Where char is signed, \xB5 is a
    // negative value, so a lookup by character must cope with that too.
    for (char c : std::string("UDLRSXZY1 \xB5")) {
        EXPECT_EQ(reverse::pullStepType(c), 0) << c;
        EXPECT_EQ(reverse::takeBackType(c), 0) << c;
    }
}

// Three things must hold together: no goal is open, no box is off a goal, and the puller is on the
// ghost cell, where the forward player starts. The puller's cell is passed in and not read from
// the board, so one row here can even show two players.
TEST(ReverseSolved, AllGoalsCoveredAndThePullerOnTheGhostCell) {
    struct Case {
        const char* name;
        const char* pull;
        core::Cell puller, ghost;
        bool solved;
    } cases[] = {
        {"solved", "######/#@ * #/######", {2, 2}, {2, 2}, true},
        {"a goal still empty, puller home", "######/#@ .$#/######", {2, 2}, {2, 2}, false},
        {"goals covered, puller elsewhere", "######/# @* #/######", {2, 3}, {2, 2}, false},
        {"a puller on a goal does not cover it", "######/#@ +$#/######", {2, 4}, {2, 2}, false},
        // A level of more goals than boxes has more boxes than goals in the pull game:
        // with one of them off a goal the answer read backwards would not solve the level.
        {"every goal covered, a box left over", "#######/#@ *$ #/#######", {2, 2}, {2, 2}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reverse::isReverseSolved(board(c.pull), c.puller, c.ghost), c.solved) << c.name;
}

}  // namespace

namespace {

// The text is read from its end and each step turned round: walks become the opposite small
// letter, pulls the opposite capital. For "usl", l gives r, s gives D and u gives d, hence "rDd".
// Two-byte characters must be paired from the front, since from the end the trail byte 0x64 would
// pass for a walk down.
TEST(PullToPush, ThePullAnswerReadBackwardsAsPushes) {
    struct Case {
        const char* name;
        // The literal with \xB5 is split in the table because d is a hex digit and would otherwise
        // be taken into the escape.
        std::string pulls;
        std::string pushes;
    } cases[] = {
        {"walks only", "uulrd", "ulrdd"},
        {"pulls in all four directions", "sxzy", "LRUD"},
        {"walks and pulls", "usl", "rDd"},
        {"the fixture's answer", "zzl", "rRR"},
        {"other characters dropped", "u s\r\nX?1", "Dd"},
        {"a Chinese character whose trail byte reads as a letter", "s\xB5" "d" "x", "UD"},  // GBK 0xB5 0x64
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(reverse::convertPullTextToMoveText(c.pulls), c.pushes) << c.name;
}

TEST(PullToPush, AnAnswerThatDoesNotSolveThePullGameStillConvertsLetterByLetter) {
    // "lz" leaves a goal of "#####/#@$.#" uncovered backwards; the conversion
    // does not judge it.
    core::Board pull = board("######/#.$@ #/######");
    // The box at (2,3) stops the walk left from (2,4), so this text cannot even be played here,
    // yet it is converted.
    ASSERT_FALSE(reverse::reverseStep(pull, reverse::pullStepType('l')).made());
    EXPECT_EQ(reverse::convertPullTextToMoveText("lz"), "Rr");
}

// Forward, the box goes from (2,4) to the goal at (2,6). The pull board has these two swapped, and
// the puller starts at (2,5), where the forward player will finish.
TEST(PullToPush, APullGameSolvedIsAForwardSolutionFromTheStartPosition) {
    // The pull answer, converted, played forward from the position reverse
    // mode started on, leaves every box on a goal.
    const core::Board forward = board("#######/#@ $ .#/#######");
    core::Board pull = reverse::pullBoardOf(forward);
    reverse::placePullerOnBoard(pull, {2, 2}, {2, 5});
    std::string pulls;
    // The two pulls bring the box from (2,6) to (2,4) and the puller to (2,3); l then takes him
    // home to (2,2).
    for (char c : std::string("zzl")) {
        ASSERT_TRUE(reverse::reverseStep(pull, reverse::pullStepType(c)).made()) << c;
        pulls += c;
    }
    // The ghost cell must be the forward start (2,2), because the converted answer begins there.
    ASSERT_TRUE(reverse::isReverseSolved(pull, pull.player(), {2, 2}));
    core::Board played = forward;
    // "zzl" becomes "rRR": one walk to (2,3), then two pushes that take the box from (2,4) to
    // (2,6).
    const core::TextRun run = core::applyMoveText(played, reverse::convertPullTextToMoveText(pulls));
    EXPECT_EQ(run.failingPosition, 0);
    EXPECT_TRUE(played.solved());
}

}  // namespace
