/*
 * Checks PathSearch against hand-written answers on small boards and against two slower searches
 * on generated ones: the literal forms for walks, reachable cells, push nodes and move texts, and
 * the flood form for push nodes alone, on boards up to 101 by 101. Lists are compared with their
 * order, since parent links are positions in the list. The generators draw from engines with fixed
 * seeds, so a failure can be repeated. The tests on generated boards keep one PathSearch over
 * changing sizes, so that anything left over from an earlier search would show.
 */
#include "play/path_search.h"

#include <gtest/gtest.h>

#include <random>

#include "play/flood_push_search.h"
#include "play/literal_path_search.h"

namespace {

SearchGrid gridOf(const literal::Board& b) {
    SearchGrid g;
    fillSearchGrid(g, b.cells, b.rows, b.cols);
    return g;
}

// The player's cell of a board.
GridCell playerOf(const literal::Board& b) {
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.cols; ++c)
            if (b.cells(r, c) == kPlayer || b.cells(r, c) == kPlayerOnGoal) return {r, c};
    return {};
}

// The text that pushes the box at `box` to `target` along the first node
// that has the cell, "" when none has it; also the number of nodes.
struct PushAnswer {
    std::string text;
    std::size_t nodes = 0;
    bool reached = false;
};
PushAnswer pushTo(const std::string& level, GridCell box, GridCell target) {
    const auto b = literal::parseBoard(level);
    const auto g = gridOf(b);
    const GridCell p = playerOf(b);
    PathSearch s;
    std::vector<PushSearchNode> nodes;
    s.findPushTargets(g, p.row, p.col, box.row, box.col, nodes);
    PushAnswer a;
    a.nodes = nodes.size();
    // nodes[0] is the start and not a push, so a target equal to the box's first cell is matched
    // only by a push that brings it back. pushPathText counts nodes from 1, hence i + 1.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].boxRow == target.row && nodes[i].boxCol == target.col) {
            a.text = s.pushPathText(g, nodes, static_cast<int>(i) + 1);
            a.reached = true;
            break;
        }
    return a;
}

const char* const kOpen = "#########/#       #/#       #/#       #/#       #/#       #/#       #/#       #/#########";

// The digits are 1 up, 2 down, 3 left and 4 right, tried in that order. From (3,3) to (2,4) both
// 14 and 41 are shortest; the cell above is queued before the one to the right, so 14 is the
// answer.
TEST(WalkPath, ShortestWalksInTheNeighbourOrder) {
    struct Case {
        const char* name;
        const char* level;
        GridCell target;
        const char* walk;
    } cases[] = {
        {"next cell up", "#####/#   #/# @ #/#   #/#####", {2, 3}, "1"},
        {"up then right", "#####/#   #/# @ #/#   #/#####", {2, 4}, "14"},
        {"down then left", "#####/#   #/# @ #/#   #/#####", {4, 2}, "23"},
        {"straight up", "###/# #/# #/# #/#@#/###", {2, 2}, "111"},
        {"round a wall", "#####/#@# #/#   #/#####", {2, 4}, "2441"},
        {"a wall", "#####/#@# #/#   #/#####", {2, 3}, ""},
        {"a box", "#####/#@$ #/#   #/#####", {2, 3}, ""},
        {"enclosed by boxes", "#######/#@$ $ #/#  $  #/#######", {2, 4}, ""},
        {"outside the walls", "  ###/  #@#/  ###", {1, 1}, ""},
        {"outside the board", "###/#@#/###", {9, 9}, ""},
    };
    for (const auto& c : cases) {
        const auto b = literal::parseBoard(c.level);
        const auto p = playerOf(b);
        PathSearch s;
        EXPECT_EQ(s.findWalkPath(gridOf(b), p.row, p.col, c.target.row, c.target.col), c.walk) << c.name;
        // Both forms are held to the written answer, so a mistake they share would still show.
        EXPECT_EQ(literal::clickWalk(b, p.row, p.col, c.target.row, c.target.col), c.walk) << c.name;
    }
}

// The order is part of the result: after (3,3) come its neighbours up, down, left and right, then
// the corners, the upper two queued by (2,3) before the lower two by (4,3).
TEST(ReachableCells, BreadthFirstFromTheStart) {
    PathSearch s;
    std::vector<GridCell> cells;
    const auto enclosed = literal::parseBoard("#####/# $ #/#$@$#/# $ #/#####");
    s.findReachableCells(gridOf(enclosed), 3, 3, cells);
    EXPECT_EQ(cells, (std::vector<GridCell>{{3, 3}}));

    const auto open = literal::parseBoard("#####/#   #/# @ #/#   #/#####");
    s.findReachableCells(gridOf(open), 3, 3, cells);
    EXPECT_EQ(cells, (std::vector<GridCell>{{3, 3}, {2, 3}, {4, 3}, {3, 2}, {3, 4}, {2, 2}, {2, 4}, {4, 2}, {4, 4}}));

    // With walls alone as obstacles boxes do not stop the flood.
    const auto boxes = literal::parseBoard("######/#@$$ #/######");
    SearchGrid wallsOnly;
    wallsOnly.reset(boxes.rows, boxes.cols);
    for (int r = 1; r <= boxes.rows; ++r)
        for (int c = 1; c <= boxes.cols; ++c) wallsOnly.setBlocked(r, c, boxes.cells(r, c) == kWall);
    s.findReachableCells(wallsOnly, 2, 2, cells);
    // The cells are (2,2) to (2,5): the player, both boxes and the floor behind them. With boxes
    // as obstacles the start would be alone.
    EXPECT_EQ(cells.size(), 4u);
}

// In "round a corner" 4 walks up to the box, 444 pushes it to (3,7), 14 goes by (2,6) to stand
// above it, and 22 pushes it down to (5,7). In "onto the player's own cell" 2441 walks round below
// the box to (2,4) and 3 pushes it left.
TEST(PushTargets, KnownPushPaths) {
    struct Case {
        const char* name;
        const char* level;
        GridCell box, target;
        const char* text;
    } cases[] = {
        {"already behind the box", "#######/#@$   #/#######", {2, 3}, {2, 4}, "4"},
        {"round a corner", "########/#      #/#@ $   #/###### #/     #.#/     ###", {3, 4}, {5, 7}, "44441422"},
        {"a goal is only a free cell", "########/#@$.  #/########", {2, 3}, {2, 6}, "444"},
        {"onto the player's own cell", "######/#@$  #/#    #/######", {2, 3}, {2, 2}, "24413"},
        {"another box stays where it is", "#######/#     #/#@$ $ #/#     #/#######", {3, 3}, {3, 5}, ""},
    };
    for (const auto& c : cases) {
        const auto a = pushTo(c.level, c.box, c.target);
        if (*c.text == '\0') {
            EXPECT_FALSE(a.reached) << c.name;
        } else {
            EXPECT_TRUE(a.reached) << c.name;
            EXPECT_EQ(a.text, c.text) << c.name;
        }
    }
}

TEST(PushTargets, TheOpenFloorExampleInFullDetail) {
    // Box at (5,5), player at (5,3): the pushes from (5,4), (4,5), (6,5), (5,6)
    // in the order a flood from the player meets them, then the children of
    // the first; the first node on (5,7) pushes twice to the right.
    auto b = literal::parseBoard(kOpen);
    b.cells(5, 5) = kBox;
    b.cells(5, 3) = kPlayer;
    const auto g = gridOf(b);
    PathSearch s;
    std::vector<PushSearchNode> nodes;
    s.findPushTargets(g, 5, 3, 5, 5, nodes);
    // Must stop the test on a shorter list, since the lines below read up to nodes[5].
    ASSERT_GE(nodes.size(), 6u);
    EXPECT_EQ(nodes[0], (PushSearchNode{5, 3, 5, 5, 0, 0}));
    // A node holds the cell pushed from and the box cell after the push. From (5,3) the side (5,4)
    // is 1 step away, (4,5) and (6,5) are 3, and (5,6), behind the box, is 5; on the tie up goes
    // before down.
    EXPECT_EQ(nodes[1], (PushSearchNode{5, 4, 5, 6, 1, 4}));
    EXPECT_EQ(nodes[2], (PushSearchNode{4, 5, 6, 5, 1, 2}));
    EXPECT_EQ(nodes[3], (PushSearchNode{6, 5, 4, 5, 1, 1}));
    EXPECT_EQ(nodes[4], (PushSearchNode{5, 6, 5, 4, 1, 3}));
    EXPECT_EQ(nodes[5], (PushSearchNode{5, 5, 5, 7, 2, 4}));
    // Index 6 is nodes[5]: one step right to (5,4), then two pushes. Index 1 is the start, so its
    // text is empty.
    EXPECT_EQ(s.pushPathText(g, nodes, 6), "444");
    EXPECT_EQ(s.pushPathText(g, nodes, 1), "");
}

TEST(PushTargets, BoxesThatCannotMove) {
    const char* const levels[] = {
        "#####/#@  #/#  $#/#####",  // in a corner... of the right wall and the floor
        "######/#@ $$#/######",     // against another box in a corridor
        "#####/#@#$#/#####",        // the player cannot get to it
    };
    for (const char* level : levels) {
        const auto b = literal::parseBoard(level);
        // Row 0 means that no box is found yet, so the loop keeps the first one in reading order;
        // the second level has two.
        GridCell box;
        for (int r = 1; r <= b.rows; ++r)
            for (int c = 1; c <= b.cols; ++c)
                if (b.cells(r, c) == kBox && box.row == 0) box = {r, c};
        const auto p = playerOf(b);
        PathSearch s;
        std::vector<PushSearchNode> nodes;
        s.findPushTargets(gridOf(b), p.row, p.col, box.row, box.col, nodes);
        // One node is the start alone, the answer for a box without a push.
        EXPECT_EQ(nodes.size(), 1u) << level;
        EXPECT_EQ(literal::findPushTargets(b, p.row, p.col, box.row, box.col).size(), 1u) << level;
    }
}

literal::Board blankBoard(int rows, int cols) {
    literal::Board b;
    b.rows = rows;
    b.cols = cols;
    b.cells.redim(rows, cols);
    return b;
}

// Random boards: rooms with scattered walls and boxes, where loops, cut
// cells and boxes in the way all occur.
literal::Board randomBoard(std::mt19937& rng, int rows, int cols, int wallPercent, int boxPercent) {
    literal::Board b = blankBoard(rows, cols);
    std::uniform_int_distribution<int> pct(0, 99);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const bool edge = r == 1 || c == 1 || r == rows || c == cols;
            // One roll picks the kind of cell: with 20 and 10 per cent, 0 to 19 is a wall, 20 to
            // 29 a box and the rest floor. A floor cell is then rolled again and becomes a goal
            // one time in ten.
            const int roll = pct(rng);
            b.cells(r, c) = edge || roll < wallPercent ? kWall : roll < wallPercent + boxPercent ? kBox : kFloor;
            if (b.cells(r, c) == kFloor && pct(rng) < 10) b.cells(r, c) = kGoal;
        }
    // Draws until it hits a free cell, so the loop needs at least one inner cell that is floor or
    // goal in order to end.
    for (;;) {
        const int r = std::uniform_int_distribution<int>(2, rows - 1)(rng);
        const int c = std::uniform_int_distribution<int>(2, cols - 1)(rng);
        if (b.cells(r, c) == kFloor || b.cells(r, c) == kGoal) {
            b.cells(r, c) = b.cells(r, c) == kGoal ? kPlayerOnGoal : kPlayer;
            return b;
        }
    }
}

// Every search of the board against its literal form: the reachable cells,
// the walk to every cell, the push targets of every box (on a goal or not)
// and the move text of every `textEvery`-th node. Returns the boxes checked.
int expectSameAsLiteral(PathSearch& s, const literal::Board& b, int textEvery = 1) {
    const auto g = gridOf(b);
    const GridCell p = playerOf(b);
    std::vector<PushSearchNode> nodes;
    std::vector<GridCell> cells;
    s.findReachableCells(g, p.row, p.col, cells);
    EXPECT_EQ(cells, literal::reachableCells(b, p.row, p.col));
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.cols; ++c) {
            // The literal walk marks its start visited at the outset and never finds it as a
            // target, so the player's cell is left out.
            if (r == p.row && c == p.col) continue;
            EXPECT_EQ(s.findWalkPath(g, p.row, p.col, r, c), literal::clickWalk(b, p.row, p.col, r, c)) << r << "," << c;
        }
    int boxes = 0;
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.cols; ++c) {
            if (b.cells(r, c) != kBox && b.cells(r, c) != kBoxOnGoal) continue;
            s.findPushTargets(g, p.row, p.col, r, c, nodes);
            const auto expected = literal::findPushTargets(b, p.row, p.col, r, c);
            EXPECT_EQ(nodes, expected) << "box " << r << "," << c;
            // After a difference the texts are not compared: an index valid for nodes could lie
            // past the end of expected.
            if (nodes != expected) return boxes;
            // Index 1 is the start and has no push. With textEvery 7 the nodes 2, 9, 16 and so on
            // are compared.
            for (int i = 2; i <= static_cast<int>(nodes.size()); i += textEvery)
                EXPECT_EQ(s.pushPathText(g, nodes, i), literal::playPushPath(b, expected, i)) << "node " << i;
            ++boxes;
        }
    return boxes;
}

// Corridors on the even rows and columns carved depth first, one inner wall
// in `loopEvery` opened for loops, boxes (a third of them on goals) on
// `boxPercent` of the corridor cells, the player on the first free cell.
literal::Board mazeBoard(std::mt19937& rng, int rows, int cols, int loopEvery, int boxPercent) {
    // Corridor cells lie two apart from (2,2) on, so odd sizes fit: with 15 rows they run from 2
    // to 14 and row 15 is the border wall.
    literal::Board b = blankBoard(rows, cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) b.cells(r, c) = (r % 2 == 0 && c % 2 == 0 && r < rows && c < cols) ? kFloor : kWall;
    std::vector<std::pair<int, int>> stack{{2, 2}};
    // One row and one column more than the board, so that 1-based cells index it without a shift.
    std::vector<char> seen(static_cast<std::size_t>((rows + 1) * (cols + 1)), 0);
    seen[static_cast<std::size_t>(2 * (cols + 1) + 2)] = 1;
    const int dr[4] = {-2, 2, 0, 0}, dc[4] = {0, 0, -2, 2};
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        int options[4], n = 0;
        for (int k = 0; k < 4; ++k) {
            const int nr = r + dr[k], nc = c + dc[k];
            if (nr >= 2 && nc >= 2 && nr < rows && nc < cols && !seen[static_cast<std::size_t>(nr * (cols + 1) + nc)])
                options[n++] = k;
        }
        // A dead end goes back one cell. The carving ends when (2,2) too has no unseen neighbour
        // left, and by then the corridor cells are all joined.
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int k = options[std::uniform_int_distribution<int>(0, n - 1)(rng)];
        // The neighbour is two cells off, so half the step is the wall between: going from (2,2)
        // to (4,2) opens (3,2).
        b.cells(r + dr[k] / 2, c + dc[k] / 2) = kFloor;
        seen[static_cast<std::size_t>((r + dr[k]) * (cols + 1) + c + dc[k])] = 1;
        stack.push_back({r + dr[k], c + dc[k]});
    }
    // So far there is exactly one way between two cells; this adds the loops. A wall with one even
    // and one odd coordinate lies between two corridor cells, while those at odd, odd are pillars
    // and are skipped. Only standing walls are counted, so loopEvery 3 opens the 3rd, 6th and 9th
    // of them.
    int walls = 0;
    for (int r = 2; r < rows - 1; ++r)
        for (int c = 2; c < cols - 1; ++c)
            if (b.cells(r, c) == kWall && (r % 2) != (c % 2) && ++walls % loopEvery == 0) b.cells(r, c) = kFloor;
    std::uniform_int_distribution<int> pct(0, 99);
    // The first, fourth and seventh box and so on stand on a goal. (2,2) gets no box, because the
    // player is put there below.
    int placed = 0;
    for (int r = 2; r < rows; ++r)
        for (int c = 2; c < cols; ++c)
            if (b.cells(r, c) == kFloor && !(r == 2 && c == 2) && pct(rng) < boxPercent)
                b.cells(r, c) = placed++ % 3 == 0 ? kBoxOnGoal : kBox;
    b.cells(2, 2) = kPlayer;
    return b;
}

// Floor outside the walls: a board whose edge is not walled, with a walled
// room in it whose wall has gaps, so that searches run along the board's edge.
literal::Board floorOutsideBoard(std::mt19937& rng, int rows, int cols) {
    literal::Board b = blankBoard(rows, cols);
    std::uniform_int_distribution<int> pct(0, 99);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const bool roomWall = ((r == 3 || r == rows - 2) && c >= 3 && c <= cols - 2) ||
                                  ((c == 3 || c == cols - 2) && r >= 3 && r <= rows - 2);
            const int roll = pct(rng);
            // Off the ring 0 to 7 is a wall, 8 to 19 a box, 20 to 24 a box on a goal and the rest
            // floor. On the ring 15 and up is a wall too, which leaves 8 to 14: a gap there starts
            // out filled by a box.
            b.cells(r, c) = roomWall && roll >= 15 ? kWall : roll < 8 ? kWall : roll < 20 ? kBox : roll < 25 ? kBoxOnGoal : kFloor;
        }
    // The corner of the board itself, so that walks start on the rim, where no wall holds them in.
    b.cells(1, 1) = kPlayer;
    return b;
}

// Rooms of room x room cells behind walls with a door in the middle of every
// wall, boxes (a third of them on goals) on `boxPercent` of the floor: a box
// pushed through a door has its other sides round the room, through other
// doors, often at equal distances.
literal::Board roomsBoard(std::mt19937& rng, int rows, int cols, int room, int boxPercent) {
    literal::Board b = blankBoard(rows, cols);
    // With room 4 the period is 5 and door is 3: wall lines at 1, 6 and 11, room cells 2 to 5
    // between them, and doors at 3, 8 and 13 along each inner line.
    const int period = room + 1, door = period / 2 + 1;
    std::uniform_int_distribution<int> pct(0, 99);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const bool edge = r == 1 || c == 1 || r == rows || c == cols;
            const bool wallLine = r % period == 1 || c % period == 1;
            const bool doorCell = (r % period == 1 && c % period == door) || (c % period == 1 && r % period == door);
            b.cells(r, c) = edge || (wallLine && !doorCell) ? kWall : kFloor;
            if (b.cells(r, c) == kFloor && !doorCell && pct(rng) < boxPercent)
                b.cells(r, c) = pct(rng) < 33 ? kBoxOnGoal : kBox;
        }
    b.cells(2, 2) = kPlayer;
    return b;
}

TEST(PathSearchAgainstLiteralForm, SameResultsOnMazesRoomsGoalsOpenEdgesAndTallBoards) {
    std::mt19937 rng(4242);
    PathSearch s;
    int boxes = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Both sizes stay odd for the maze. Cycles of 4 and 5 have no common factor, so the first
        // 20 rounds give 20 different sizes, while loopEvery runs from 3 to 9.
        boxes += expectSameAsLiteral(s, mazeBoard(rng, 15 + 2 * (round % 4), 13 + 2 * (round % 5), 3 + round % 7, 8));
        boxes += expectSameAsLiteral(s, floorOutsideBoard(rng, 6 + round % 8, 6 + round % 7));
    }
    {
        // Big enough for one search to run more floods than a flood mark counts.
        SCOPED_TRACE("rooms");
        boxes += expectSameAsLiteral(s, roomsBoard(rng, 41, 51, 4, 1), 5);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("101 rows, round " + std::to_string(round));
        // The boards are tall but narrow, because the literal form floods anew for each node; of
        // the move texts one in 7 is compared.
        boxes += expectSameAsLiteral(s, mazeBoard(rng, 101, 9 + 2 * round, 4, 5), 7);
        boxes += expectSameAsLiteral(s, randomBoard(rng, 101, 7 + round, 12, 6), 7);
        boxes += expectSameAsLiteral(s, floorOutsideBoard(rng, 101, 8), 7);
    }
    // Without a lower bound the test could pass on boards that hold hardly a box.
    EXPECT_GT(boxes, 1000);
}

TEST(PathSearchAgainstLiteralForm, SameResultsOnRandomBoards) {
    std::mt19937 rng(20240611);
    PathSearch s;
    std::vector<PushSearchNode> nodes;
    std::vector<GridCell> cells;
    int boxesChecked = 0;
    for (int round = 0; round < 400; ++round) {
        const int rows = std::uniform_int_distribution<int>(4, 13)(rng);
        const int cols = std::uniform_int_distribution<int>(4, 13)(rng);
        const int walls = std::uniform_int_distribution<int>(0, 35)(rng);
        const int boxes = std::uniform_int_distribution<int>(1, 15)(rng);
        const auto b = randomBoard(rng, rows, cols, walls, boxes);
        const auto g = gridOf(b);
        const GridCell p = playerOf(b);
        SCOPED_TRACE("round " + std::to_string(round));

        // ASSERT ends the test at the first difference, and the trace names the round that drew
        // the board.
        s.findReachableCells(g, p.row, p.col, cells);
        ASSERT_EQ(cells, literal::reachableCells(b, p.row, p.col));
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                if (r == p.row && c == p.col) continue;
                ASSERT_EQ(s.findWalkPath(g, p.row, p.col, r, c), literal::clickWalk(b, p.row, p.col, r, c))
                    << r << "," << c;
            }

        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                if (b.cells(r, c) != kBox) continue;
                s.findPushTargets(g, p.row, p.col, r, c, nodes);
                const auto expected = literal::findPushTargets(b, p.row, p.col, r, c);
                ASSERT_EQ(nodes, expected) << "box " << r << "," << c;
                for (int i = 2; i <= static_cast<int>(nodes.size()); ++i)
                    ASSERT_EQ(s.pushPathText(g, nodes, i), literal::playPushPath(b, expected, i)) << "node " << i;
                ++boxesChecked;
            }
    }
    EXPECT_GT(boxesChecked, 1000);
}

// The push search against the flood-based form it replaced, node for node,
// from the player's cell and from every `playerEvery`-th other free cell, for
// every `boxEvery`-th box. Returns the searches compared.
int expectSameAsFloodForm(PathSearch& s, flood_push::Search& reference, const literal::Board& b, int boxEvery = 1,
                          int playerEvery = 0) {
    const auto g = gridOf(b);
    std::vector<GridCell> players{playerOf(b)};
    // With playerEvery 3 the 3rd, 6th and 9th free cells and so on are added as starts; with 0 the
    // player's own cell is the only one. An added start may be cut off from the box, and then both
    // forms must return the start node alone.
    if (playerEvery > 0) {
        int free = 0;
        for (int r = 1; r <= b.rows; ++r)
            for (int c = 1; c <= b.cols; ++c)
                if (!g.blocked(r, c) && ++free % playerEvery == 0) players.push_back({r, c});
    }
    std::vector<PushSearchNode> nodes, expected;
    int searches = 0, box = 0;
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.cols; ++c) {
            if (b.cells(r, c) != kBox && b.cells(r, c) != kBoxOnGoal) continue;
            // The first box is taken in any case: with boxEvery 3 it is boxes 0, 3, 6 and so on.
            if (box++ % boxEvery != 0) continue;
            for (const GridCell p : players) {
                s.findPushTargets(g, p.row, p.col, r, c, nodes);
                reference.findPushTargets(g, p.row, p.col, r, c, expected);
                EXPECT_EQ(nodes, expected) << "box " << r << "," << c << ", player " << p.row << "," << p.col;
                if (nodes != expected) return searches;
                ++searches;
            }
        }
    return searches;
}

// An open room with one box: every push node's far sides lie at equal
// distances in many directions, so the order rests on the walks' digits.
literal::Board openRoomBoard(int rows, int cols, GridCell box, GridCell player) {
    literal::Board b = blankBoard(rows, cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) b.cells(r, c) = (r == 1 || c == 1 || r == rows || c == cols) ? kWall : kFloor;
    // The player is written last, so on a shared cell he would replace the box and nothing would
    // be searched. The two cells must differ.
    b.cells(box.row, box.col) = kBox;
    b.cells(player.row, player.col) = kPlayer;
    return b;
}

TEST(PushTargetsAgainstFloodForm, SameNodesOnEveryKindOfBoard) {
    struct Kind {
        const char* name;
        int rounds;
        literal::Board (*make)(std::mt19937&, int round);
        int boxEvery, playerEvery;
    };
    const Kind kinds[] = {
        {"random rooms", 300,
         [](std::mt19937& rng, int) {
             const int rows = std::uniform_int_distribution<int>(4, 16)(rng);
             const int cols = std::uniform_int_distribution<int>(4, 16)(rng);
             const int walls = std::uniform_int_distribution<int>(0, 35)(rng);
             const int boxes = std::uniform_int_distribution<int>(1, 15)(rng);
             return randomBoard(rng, rows, cols, walls, boxes);
         },
         1, 3},
        {"mazes with loops", 40,
         [](std::mt19937& rng, int round) {
             return mazeBoard(rng, 15 + 2 * (round % 6), 13 + 2 * (round % 5), 2 + round % 7, 6);
         },
         1, 7},
        {"floor outside the walls", 60,
         [](std::mt19937& rng, int round) { return floorOutsideBoard(rng, 6 + round % 9, 6 + round % 8); }, 1, 2},
        {"rooms and doors", 16,
         [](std::mt19937& rng, int round) {
             // The sizes need not fit the rooms. Round 2 has 41 rows with room 5, so the period is
             // 6, the last wall line is row 37, and the border at 41 cuts the lowest rooms to 3
             // rows.
             return roomsBoard(rng, 21 + 10 * (round % 4), 21 + 5 * (round % 3), 3 + round % 7, 1 + round % 4);
         },
         3, 41},
        {"open rooms", 30,
         [](std::mt19937& rng, int round) {
             const int rows = 5 + round % 11, cols = 5 + (round * 7) % 13;
             std::uniform_int_distribution<int> r(2, rows - 1), c(2, cols - 1);
             // Braces fix the order of the draws, row before column. The player is drawn again
             // until he is off the box, as openRoomBoard needs.
             GridCell box{r(rng), c(rng)}, player{r(rng), c(rng)};
             while (player == box) player = {r(rng), c(rng)};
             return openRoomBoard(rows, cols, box, player);
         },
         1, 1},
        {"two open rooms apart", 12,
         [](std::mt19937& rng, int round) {
             // A wall from top to bottom: no cell splits its neighbours, yet
             // half the players cannot reach the box.
             const int rows = 5 + round % 6, cols = 9 + round % 5, wallCol = 4 + round % 3;
             std::uniform_int_distribution<int> r(2, rows - 1), c(2, wallCol - 1);
             // The box is left of the wall and the marked player right of it, since wallCol is at
             // most 6 and cols at least 9. playerEvery 1 then adds the free cells on both sides as
             // starts.
             literal::Board b = openRoomBoard(rows, cols, {r(rng), c(rng)}, {2, cols - 1});
             for (int row = 1; row <= rows; ++row) b.cells(row, wallCol) = kWall;
             return b;
         },
         1, 1},
    };
    PathSearch s;
    flood_push::Search reference;
    for (const Kind& kind : kinds) {
        // Seeded afresh for each kind, so a change in the rounds of one leaves the boards of the
        // others as they were.
        std::mt19937 rng(7919);
        int searches = 0;
        for (int round = 0; round < kind.rounds; ++round) {
            SCOPED_TRACE(std::string(kind.name) + ", round " + std::to_string(round));
            searches += expectSameAsFloodForm(s, reference, kind.make(rng, round), kind.boxEvery, kind.playerEvery);
            if (HasFailure()) return;
        }
        EXPECT_GT(searches, 100) << kind.name;
    }
}

TEST(PushTargetsAgainstFloodForm, SameNodesOnLargeBoards) {
    PathSearch s;
    flood_push::Search reference;
    std::mt19937 rng(101);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // playerEvery stays 0 in this test, so each chosen box is searched from the player's own
        // cell alone.
        expectSameAsFloodForm(s, reference, roomsBoard(rng, 101, 101, 9, 4), 23);
        expectSameAsFloodForm(s, reference, mazeBoard(rng, 101, 101, 5 + round, 2), 17);
        expectSameAsFloodForm(s, reference, randomBoard(rng, 101, 101, 10 + 5 * round, 3), 41);
        expectSameAsFloodForm(s, reference, openRoomBoard(101, 101, {51, 51}, {2 + round, 2}));
        // In round 0 the box is in the corner (2,2) and only the start node comes back. From (2,3)
        // or (2,4) the wall above rules out pushes up and down, so the box can only slide along
        // row 2.
        expectSameAsFloodForm(s, reference, openRoomBoard(101, 101, {2, 2 + round}, {100, 100}));
    }
}

}  // namespace
