/*
 * Tests the search for a puller's walks and for the cells a box can be pulled to. Small hand-made
 * rooms pin exact walks, node order and pull letters; then random boards compare PathSearch with
 * the plain form in literal_pull. scene() turns rows of text into both inputs, a SearchGrid and a
 * literal_pull::Map, with the same obstacles, so a difference in results comes from the searches.
 * Node lists are filled by findPullTargets first and then read by pullNodeText, pullChainText and
 * pullTargetCells.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "play/path_search.h"
#include "records/literal_pull_search.h"

namespace {

// A board of level characters, rows separated by "/": walls and boxes are
// obstacles; "@" marks the puller.
struct Scene {
    SearchGrid grid;
    // Only a placeholder size; scene() replaces the map once the rows are measured.
    literal_pull::Map map{0, 0};
    GridCell puller;
};

Scene scene(const std::vector<std::string>& rows) {
    Scene s;
    const int r = static_cast<int>(rows.size());
    int c = 0;
    for (const auto& row : rows) c = std::max(c, static_cast<int>(row.size()));
    s.grid.reset(r, c);
    s.map = literal_pull::Map(r, c);
    // Cells count from 1 and the text from 0. The inner loop stops at the end of each row's own
    // text, so cells past a short row are not written here.
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= static_cast<int>(rows[static_cast<std::size_t>(i - 1)].size()); ++j) {
            const char ch = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            const bool blocked = ch == '#' || ch == '$' || ch == '*';
            s.grid.setBlocked(i, j, blocked);
            s.map.set(i, j, blocked ? 1 : 0);
            // The puller's cell stays free in both forms. Rows without a mark leave puller unset,
            // so such callers must pass the cell themselves.
            if (ch == '@' || ch == '+') s.puller = {i, j};
        }
    return s;
}

// An open room of 9 x 9 cells whose free cells are rows and columns 2 to 8.
std::vector<std::string> openRoom() {
    std::vector<std::string> rows(9, "#       #");
    rows.front() = rows.back() = "#########";
    return rows;
}

// An empty walk has two meanings: the puller is already on the target, or the target cannot be
// reached. A caller that needs to tell them apart must compare the cells itself.
TEST(ReverseWalkSearch, ShortestWalksInTheOrderLeftRightUpDown) {
    auto room = openRoom();
    // The text counts from 0, so room[4][4] is cell (5,5).
    room[4][4] = '@';
    PathSearch search;
    Scene s = scene(room);
    EXPECT_EQ(search.findReverseWalkPath(s.grid, 5, 5, 4, 4), "lu");  // left first, not up first
    EXPECT_EQ(search.findReverseWalkPath(s.grid, 5, 5, 5, 6), "r");
    EXPECT_EQ(search.findReverseWalkPath(s.grid, 5, 5, 5, 5), "");
    room = openRoom();
    room[2][3] = '@';
    room[3][3] = '$';
    s = scene(room);
    // The box at (4,4) is in the way: left to (3,3), down twice to (5,3), right to (5,4). The
    // mirror walk rddl is as short, but left is tried before right.
    EXPECT_EQ(search.findReverseWalkPath(s.grid, 3, 4, 5, 4), "lddr");
    EXPECT_EQ(search.findReverseWalkPath(s.grid, 3, 4, 4, 4), "");  // the box's cell
    EXPECT_EQ(search.findReverseWalkPath(s.grid, 3, 4, 1, 4), "");  // a wall
    s = scene({"#####", "#@#.#", "#####"});
    EXPECT_EQ(search.findReverseWalkPath(s.grid, 2, 2, 2, 4), "");  // walled off
}

TEST(PullTargetSearch, TheOpenRoomExample) {
    auto room = openRoom();
    room[2][3] = '@';
    room[3][3] = '$';
    const Scene s = scene(room);
    PathSearch search;
    std::vector<PullSearchNode> nodes;
    search.findPullTargets(s.grid, 3, 4, 4, 4, nodes);
    // Guards the indexing below, which reads nodes 2 to 5.
    ASSERT_GE(nodes.size(), 5u);
    // The start node: puller (3,4), box (4,4), and zeros as nothing led to it. The next node is
    // the pull up, which moves both one row: puller (2,4), box (3,4).
    EXPECT_EQ(nodes[0], (PullSearchNode{3, 4, 4, 4, 0, 0}));
    EXPECT_EQ(nodes[1], (PullSearchNode{2, 4, 3, 4, 1, 1}));
    const char* texts[] = {"s", "lddrx", "ldz", "rdy"};
    // Node numbers count from 1, so i + 2 skips the start. Each text is the walk to the box's side
    // plus one pull letter: for lddrx the puller walks round to (5,4), then x pulls the box down
    // to (5,4) while the puller backs to (6,4).
    for (int i = 0; i < 4; ++i) EXPECT_EQ(search.pullNodeText(s.grid, nodes, i + 2), texts[i]) << i;
    std::vector<GridCell> cells;
    pullTargetCells(nodes, 9, 9, cells);
    // The puller must stand one cell beyond the box's new place. With free cells 2 to 8 the box
    // therefore stays within 3 to 7, which is 5 x 5 = 25 cells.
    ASSERT_EQ(cells.size(), 25u);
    for (const GridCell& c : cells) {
        EXPECT_GE(c.row, 3);
        EXPECT_LE(c.row, 7);
        EXPECT_GE(c.col, 3);
        EXPECT_LE(c.col, 7);
    }
    // The pull onto the puller's cell (3,4) is the single pull up.
    EXPECT_EQ(search.pullChainText(s.grid, nodes, 2), "s");
}

TEST(PullTargetSearch, BoxesThatCannotBePulledAndBoxesOnTheBoardsEdge) {
    PathSearch search;
    std::vector<PullSearchNode> nodes;
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        GridCell box;
    } cases[] = {
        {"walls on every side", {"#####", "#@###", "# $ #", "#####"}, {3, 3}},
        {"a box on the top row", {" $  ", "  @ ", "    "}, {1, 2}},
        {"a box in a corner of the board", {"$   ", " @  ", "    "}, {1, 1}},
    };
    for (const auto& c : cases) {
        const Scene s = scene(c.rows);
        // The same nodes vector serves every case, so results of an earlier search must not remain
        // in it.
        search.findPullTargets(s.grid, s.puller.row, s.puller.col, c.box.row, c.box.col, nodes);
        const auto expected = literal_pull::findPullTargets(s.map, s.puller.row, s.puller.col, c.box.row, c.box.col);
        EXPECT_EQ(nodes, expected.nodes) << c.name;
    }
    const Scene s = scene(cases[0].rows);
    // The box at (3,3) has wall above and below; to pull it left the puller at (3,2) would have to
    // step into the wall at (3,1). Only the start node is left.
    search.findPullTargets(s.grid, 2, 2, 3, 3, nodes);
    EXPECT_EQ(nodes.size(), 1u);
}

// Random rooms of walls and boxes: nodes, every node text, every chain and
// the marker cells of both forms agree.
TEST(PullTargetSearch, AgreesWithThePlainFormOnRandomBoards) {
    // A fixed seed repeats the same boards on each run, so a reported round can be found again.
    std::mt19937 rng(5107);
    PathSearch search;
    std::vector<PullSearchNode> nodes;
    std::vector<GridCell> cells;
    int boards = 0, pulls = 0;
    for (int round = 0; round < 400; ++round) {
        const int rows = std::uniform_int_distribution<int>(3, 16)(rng);
        const int cols = std::uniform_int_distribution<int>(3, 16)(rng);
        const int wallShare = std::uniform_int_distribution<int>(0, 35)(rng);
        const int boxShare = std::uniform_int_distribution<int>(0, 15)(rng);
        std::vector<std::string> board(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), ' '));
        std::vector<GridCell> free;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
                // Half the boards are walled round, the others reach the edge.
                const bool rim = round % 2 == 0 && (r == 0 || c == 0 || r == rows - 1 || c == cols - 1);
                char& ch = board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // With shares of 20 and 10, rolls 0 to 19 make a wall, 20 to 29 a box and 30 to 99
                // floor.
                ch = rim || roll < wallShare ? '#' : roll < wallShare + boxShare ? '$' : ' ';
                if (ch == ' ') free.push_back({r + 1, c + 1});
            }
        // One free cell is needed for the puller and another for the box.
        if (free.size() < 2) continue;
        std::shuffle(free.begin(), free.end(), rng);
        const GridCell puller = free[0], box = free[1];
        // The box is written only after the free cells were collected and shuffled, so free[2]
        // onwards are still free and serve as walk targets below.
        board[static_cast<std::size_t>(box.row - 1)][static_cast<std::size_t>(box.col - 1)] = '$';
        const Scene s = scene(board);
        search.findPullTargets(s.grid, puller.row, puller.col, box.row, box.col, nodes);
        const auto expected = literal_pull::findPullTargets(s.map, puller.row, puller.col, box.row, box.col);
        ASSERT_EQ(nodes, expected.nodes) << "round " << round;
        // Starts at 2 because node 1 is the start position, which no pull led to.
        for (int i = 2; i <= static_cast<int>(nodes.size()); ++i) {
            ASSERT_EQ(search.pullNodeText(s.grid, nodes, i), expected.texts[static_cast<std::size_t>(i - 1)])
                << "round " << round << " node " << i;
            ASSERT_EQ(search.pullChainText(s.grid, nodes, i), literal_pull::chainText(expected, i))
                << "round " << round << " node " << i;
        }
        pullTargetCells(nodes, rows, cols, cells);
        ASSERT_EQ(cells, expected.markers) << "round " << round;
        // The walk search on the same board, to a few cells.
        for (std::size_t k = 2; k < std::min<std::size_t>(free.size(), 8); ++k)
            ASSERT_EQ(search.findReverseWalkPath(s.grid, puller.row, puller.col, free[k].row, free[k].col),
                      literal_pull::findWalkPath(s.map, puller.row, puller.col, free[k].row, free[k].col))
                << "round " << round;
        ++boards;
        pulls += static_cast<int>(nodes.size()) - 1;
    }
    // Agreement on skipped or stuck boards would prove little, so the run must also have had
    // enough boards and pulls.
    EXPECT_GT(boards, 300);
    EXPECT_GT(pulls, 2000);  // the boards are not all stuck
}

}  // namespace
