// The pull game as the player sees it: reverse mode's commands draw the same
// sprites (pictures, places, tags, the order within each cell) as the hand-made
// pull view of literal_reverse_view.h, from the start through placement clicks
// and a long run of steps and take-backs, on boards with goals under boxes, a
// forward player on a goal and box numbers shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "core/board.h"
#include "display/sprites.h"
#include "literal_reverse_view.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "records/records_state.h"
#include "records/reverse_mode.h"
#include "records/reverse_playback.h"
#include "records/reverse_rules.h"
#include "records/reverse_view.h"
#include "support/game_fixture.h"

namespace {

// One object of gameArea.
struct Shown {
    std::string what;     // the template whose picture it shows, for reading
    std::string picture;  // the picture itself
    int left = 0, top = 0, width = 0, height = 0, transparency = 0;
    std::string tag;
    bool operator==(const Shown&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Shown& s) {
        return o << s.what << " at " << s.left << "," << s.top << " " << s.width << "x" << s.height << " t"
                 << s.transparency << " [" << s.tag << "]";
    }
};

// The pictures of the cell templates as they stand, by a name to read.
std::vector<std::pair<std::string, std::string>> templatePictures() {
    const std::pair<const char*, std::string> names[] = {
        {"player", tmpl::player()}, {"player on goal", tmpl::playerOnGoal()}, {"box", tmpl::box()},
        {"box on goal", tmpl::boxOnGoal()}, {"goal", tmpl::goal()}, {"wall", tmpl::wall()},
        {"floor", tmpl::floor()}, {"ghost", gbk("虚影主角")},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, t] : names) out.emplace_back(name, anim::getTemplate(G().mainWindow, t).picture.toBmpBytes());
    return out;
}

// Every object of gameArea, cell by cell, bottom first within a cell: the
// order across cells shows nothing, as a sprite covers its cell alone.
std::vector<Shown> shownObjects() {
    const int box = gameAreaBox();
    const auto templates = templatePictures();
    auto templateShown = [&](const std::string& picture) -> std::string {
        for (const auto& [name, bytes] : templates)
            if (bytes == picture) return name;
        return "another picture";
    };
    std::vector<Shown> out;
    for (int i = 0; i < anim::objectCount(box); ++i) {
        const int id = anim::objectAt(box, i);
        const auto info = anim::objectInfo(box, id);
        const std::string picture = anim::objectPicture(box, id).toBmpBytes();
        out.push_back({templateShown(picture), picture, info.left, info.top, info.width, info.height, info.transparency,
                       anim::objectTag(box, id)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Shown& a, const Shown& b) { return std::tie(a.top, a.left) < std::tie(b.top, b.left); });
    return out;
}

struct Op {
    bool takeBack;
    int type;  // 1..8
};

struct Case {
    const char* name;
    int level;
    bool boxNumbers;
    std::vector<core::Cell> clicks;  // placement clicks; the last valid one is the end cell
};

// Closed levels whose pull games have boxes on goals and, in level 2, a box
// under the ghost (the forward player stands on a goal).
const char* const kLevels =
    "########\r\n"
    "#@ $ *.#\r\n"
    "########\r\n"
    "\r\n"
    "#######\r\n"
    "#+$   #\r\n"
    "# $.  #\r\n"
    "#  * $#\r\n"
    "#.    #\r\n"
    "#######\r\n"
    "\r\n"
    "#########\r\n"
    "#   .   #\r\n"
    "# $ @ * #\r\n"
    "#  .$   #\r\n"
    "#  *  . #\r\n"
    "#   $   #\r\n"
    "#########\r\n";

class ReverseView : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("r.txt", kLevels);
        ASSERT_NE(bootToGameArea(), nullptr);
        ASSERT_TRUE(openCollection(dir.gamePath("r.txt")));
        dialogs.boxes.clear();
    }

    // The hand-made view over copies of the rules' values: what it showed
    // after the start, each click and each operation.
    std::vector<std::vector<Shown>> referenceRun(const Case& c, const std::vector<Op>& ops) {
        std::vector<std::vector<Shown>> shots;
        const core::Board& forward = G().app.board;
        core::Board start = forward;
        start.fillInside();
        core::Board pull = reverse::pullBoardOf(start);
        literal_reverse::View v;
        composeGhostTemplate();
        const int ghost = literal_reverse::drawPullBoard(v, pull, forward.player());
        EXPECT_TRUE(anim::objectExists(gameAreaBox(), ghost));
        shots.push_back(shownObjects());
        core::Cell end;
        for (const core::Cell cell : c.clicks) {
            const bool valid = reverse::validPullerEnd(pull, start, cell);
            if (valid) end = cell;
            literal_reverse::showPlacement(v, cell, valid);
            shots.push_back(shownObjects());
        }
        reverse::placePullerOnBoard(pull, forward.player(), end);
        for (const Op& op : ops) {
            const core::Change ch = op.takeBack ? reverse::undoReverseStep(pull, op.type) : reverse::reverseStep(pull, op.type);
            if (op.takeBack) literal_reverse::showPullUndo(v, pull, ch);
            else literal_reverse::showPullStep(v, pull, ch);
            if (ch.made()) ++made[op.takeBack][ch.movedBox];
            if (ch.made() && op.takeBack && !ch.movedBox && pull(ch.playerTo.row, ch.playerTo.col) == core::kPlayerOnGoal)
                ++walksBackOntoGoals;
            shots.push_back(shownObjects());
        }
        return shots;
    }
    // Operations the rules made: [take-back][with a box].
    int made[2][2] = {};
    int walksBackOntoGoals = 0;  // they show the plain player picture

    // 300 operations from the confirmed end cell: mostly ones the rules make
    // (walks and pulls in every direction, take-backs that walk back onto
    // goals and push boxes back onto and off goals), some refused.
    std::vector<Op> operations(const Case& c, std::mt19937& random) {
        core::Board start = G().app.board;
        start.fillInside();
        core::Board pull = reverse::pullBoardOf(start);
        core::Cell end;
        for (const core::Cell cell : c.clicks)
            if (reverse::validPullerEnd(pull, start, cell)) end = cell;
        reverse::placePullerOnBoard(pull, G().app.board.player(), end);
        std::vector<Op> ops;
        while (ops.size() < 300) {
            Op op{random() % 3 == 0, static_cast<int>(random() % 8) + 1};
            core::Board tried = pull;
            const bool madeIt = (op.takeBack ? reverse::undoReverseStep(tried, op.type) : reverse::reverseStep(tried, op.type)).made();
            if (!madeIt && random() % 10 != 0) continue;
            pull = tried;
            ops.push_back(op);
        }
        return ops;
    }

    // Reverse mode's own commands.
    std::vector<std::vector<Shown>> gameRun(const Case& c, const std::vector<Op>& ops) {
        std::vector<std::vector<Shown>> shots;
        auto& r = G().records;
        cmdStartReverseMode();
        EXPECT_EQ(G().app.reverseMode, 1);
        EXPECT_TRUE(anim::objectExists(gameAreaBox(), r.reverseGhostSprite));
        shots.push_back(shownObjects());
        for (const core::Cell cell : c.clicks) {
            placePuller(cell.row, cell.col);
            shots.push_back(shownObjects());
        }
        cmdConfirmReverseEnd();
        EXPECT_EQ(r.reverseEndConfirmed, 1);
        for (const Op& op : ops) {
            if (op.takeBack) undoReverseStep(op.type);
            else reverseStep(op.type);
            shots.push_back(shownObjects());
        }
        return shots;
    }
};

TEST_F(ReverseView, ReverseModeShowsWhatTheHandMadePullViewShowed) {
    const Case cases[] = {
        {"a row", 1, false, {{2, 7}, {1, 1}, {2, 5}}},
        {"forward player on a goal", 2, false, {{2, 2}, {3, 5}}},
        {"a room", 3, false, {{3, 5}, {2, 2}, {4, 4}, {2, 4}, {6, 7}}},
        {"a room with box numbers", 3, true, {{6, 4}, {3, 5}}},
    };
    std::mt19937 random(48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadLevel(c.level);
        ASSERT_EQ(G().app.currentLevel, c.level);
        if (c.boxNumbers) {
            G().display.boxNumbersOn = 1;
            drawCurrentBoard();  // the box templates keep the last numbered picture
        }
        const std::vector<Op> ops = operations(c, random);
        const auto expected = referenceRun(c, ops);
        const std::string expectedShot = anim::capture(gameAreaBox()).toBmpBytes();
        const auto shown = gameRun(c, ops);
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const std::size_t clicks = c.clicks.size();
            ASSERT_EQ(shown[i], expected[i]) << (i == 0 ? std::string("the start")
                                                 : i <= clicks ? "click " + std::to_string(i)
                                                               : "operation " + std::to_string(i - clicks));
        }
        const pic::Picture shot = anim::capture(gameAreaBox());
        EXPECT_EQ(shot.toBmpBytes(), expectedShot);
        // Looking at it: TOVIK_SHOTS=/tmp/shots build/tests/test_records --gtest_filter=ReverseView.*
        if (const char* out = std::getenv("TOVIK_SHOTS"))
            std::ofstream(std::string(out) + "/reverse_view_level" + std::to_string(c.level) +
                              (c.boxNumbers ? "_numbers" : "") + ".png",
                          std::ios::binary)
                << shot.toPngBytes();
        cmdCloseReverseMode();
        G().display.boxNumbersOn = 0;
        dialogs.boxes.clear();
    }
    // The runs showed every kind of change, many times.
    for (const auto& kind : made)
        for (int n : kind) EXPECT_GE(n, 50);
    EXPECT_GE(walksBackOntoGoals, 5);
}

}  // namespace
