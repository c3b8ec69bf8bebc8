// The mouse searches on the largest boards, each in both forms: the fast
// searches of play/path_search and the plain cell-by-cell form kept in
// tests/play/literal_path_search.h, whose results they reproduce; the push
// search also in its earlier flood-based form (tests/play/flood_push_search.h).
//   open:      an open 101 x 101 room, one box in the middle
//   maze:      a 101 x 101 maze with some loops, one box in a corridor crossing
//   warehouse: a 101 x 101 level of rooms and doors with 600 boxes
// findWalkPath walks from the top left to the bottom right of the inside;
// findPushTargets searches every push of the one box. The fast push search
// should stay under 10 ms on the open room, a hundred times the literal form;
// BM_PushTargetsFlood is the form it replaced.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "play/flood_push_search.h"
#include "play/literal_path_search.h"
#include "play/path_search.h"

namespace {

constexpr int kSide = 101;

struct Scene {
    literal::Board board;
    GridCell player, box, target;
};

literal::Board walledRoom() {
    literal::Board b;
    b.rows = b.cols = kSide;
    b.cells.redim(kSide, kSide);
    for (int r = 1; r <= kSide; ++r)
        for (int c = 1; c <= kSide; ++c) b.cells(r, c) = (r == 1 || c == 1 || r == kSide || c == kSide) ? kWall : kFloor;
    return b;
}

Scene openRoom() {
    Scene s{walledRoom(), {2, 2}, {51, 51}, {kSide - 1, kSide - 1}};
    s.board.cells(51, 51) = kBox;
    s.board.cells(2, 2) = kPlayer;
    return s;
}

// Corridors on the even rows and columns, carved depth first; every
// twentieth remaining inner wall between two corridors is opened for loops.
Scene maze() {
    Scene s{walledRoom(), {2, 2}, {}, {kSide - 1, kSide - 1}};
    auto& b = s.board.cells;
    for (int r = 2; r < kSide; ++r)
        for (int c = 2; c < kSide; ++c) b(r, c) = (r % 2 == 0 && c % 2 == 0) ? kFloor : kWall;
    std::mt19937 rng(101);
    std::vector<std::pair<int, int>> stack{{2, 2}};
    std::vector<char> seen(kSide * kSide, 0);
    seen[2 * kSide + 2] = 1;
    const int dr[4] = {-2, 2, 0, 0}, dc[4] = {0, 0, -2, 2};
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        int options[4], n = 0;
        for (int k = 0; k < 4; ++k) {
            const int nr = r + dr[k], nc = c + dc[k];
            if (nr >= 2 && nc >= 2 && nr < kSide && nc < kSide && !seen[nr * kSide + nc]) options[n++] = k;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int k = options[std::uniform_int_distribution<int>(0, n - 1)(rng)];
        b(r + dr[k] / 2, c + dc[k] / 2) = kFloor;
        seen[(r + dr[k]) * kSide + c + dc[k]] = 1;
        stack.push_back({r + dr[k], c + dc[k]});
    }
    int walls = 0;
    for (int r = 3; r < kSide - 1; ++r)
        for (int c = 3; c < kSide - 1; ++c)
            if (b(r, c) == kWall && (r % 2) != (c % 2) && ++walls % 20 == 0) b(r, c) = kFloor;
    s.box = {50, 50};
    b(50, 50) = kBox;
    b(2, 2) = kPlayer;
    return s;
}

// Rooms of 9 x 9 cells behind walls with a door in every wall, 600 boxes
// scattered over the floors, none next to a door.
Scene warehouse() {
    Scene s{walledRoom(), {2, 2}, {45, 45}, {kSide - 1, kSide - 1}};
    auto& b = s.board.cells;
    for (int r = 2; r < kSide; ++r)
        for (int c = 2; c < kSide; ++c) {
            const bool wallLine = r % 10 == 1 || c % 10 == 1;
            const bool door = (r % 10 == 1 && c % 10 == 6) || (c % 10 == 1 && r % 10 == 6);
            b(r, c) = wallLine && !door ? kWall : kFloor;
        }
    std::mt19937 rng(600);
    for (int placed = 0; placed < 600;) {
        const int r = std::uniform_int_distribution<int>(3, kSide - 2)(rng);
        const int c = std::uniform_int_distribution<int>(3, kSide - 2)(rng);
        if (b(r, c) != kFloor || r % 10 == 6 || c % 10 == 6 || r % 10 == 2 || c % 10 == 2 || r % 10 == 0 ||
            c % 10 == 0)
            continue;
        b(r, c) = (placed % 3 == 0) ? kBoxOnGoal : kBox;
        ++placed;
    }
    for (int r = 44; r <= 46; ++r)
        for (int c = 44; c <= 46; ++c) b(r, c) = kFloor;
    b(45, 45) = kBox;
    b(2, 2) = kPlayer;
    return s;
}

Scene sceneOf(int which) { return which == 0 ? openRoom() : which == 1 ? maze() : warehouse(); }
const char* nameOf(int which) { return which == 0 ? "open" : which == 1 ? "maze" : "warehouse"; }

void BM_WalkFast(benchmark::State& st) {
    const Scene s = sceneOf(static_cast<int>(st.range(0)));
    SearchGrid g;
    fillSearchGrid(g, s.board.cells, s.board.rows, s.board.cols);
    PathSearch search;
    std::size_t length = 0;
    for (auto _ : st) {
        const std::string walk = search.findWalkPath(g, s.player.row, s.player.col, s.target.row, s.target.col);
        length = walk.size();
        benchmark::DoNotOptimize(walk);
    }
    st.SetLabel(std::string(nameOf(static_cast<int>(st.range(0)))) + ", " + std::to_string(length) + " steps");
}

void BM_WalkLiteral(benchmark::State& st) {
    const Scene s = sceneOf(static_cast<int>(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(literal::clickWalk(s.board, s.player.row, s.player.col, s.target.row, s.target.col));
    st.SetLabel(nameOf(static_cast<int>(st.range(0))));
}

void BM_PushTargetsFast(benchmark::State& st) {
    const Scene s = sceneOf(static_cast<int>(st.range(0)));
    SearchGrid g;
    fillSearchGrid(g, s.board.cells, s.board.rows, s.board.cols);
    PathSearch search;
    std::vector<PushSearchNode> nodes;
    for (auto _ : st) {
        search.findPushTargets(g, s.player.row, s.player.col, s.box.row, s.box.col, nodes);
        benchmark::DoNotOptimize(nodes.data());
    }
    st.SetLabel(std::string(nameOf(static_cast<int>(st.range(0)))) + ", " + std::to_string(nodes.size()) + " nodes");
}

void BM_PushTargetsFlood(benchmark::State& st) {
    const Scene s = sceneOf(static_cast<int>(st.range(0)));
    SearchGrid g;
    fillSearchGrid(g, s.board.cells, s.board.rows, s.board.cols);
    flood_push::Search search;
    std::vector<PushSearchNode> nodes;
    for (auto _ : st) {
        search.findPushTargets(g, s.player.row, s.player.col, s.box.row, s.box.col, nodes);
        benchmark::DoNotOptimize(nodes.data());
    }
    st.SetLabel(std::string(nameOf(static_cast<int>(st.range(0)))) + ", " + std::to_string(nodes.size()) + " nodes");
}

void BM_PushTargetsLiteral(benchmark::State& st) {
    const Scene s = sceneOf(static_cast<int>(st.range(0)));
    std::size_t count = 0;
    for (auto _ : st) {
        const auto nodes = literal::findPushTargets(s.board, s.player.row, s.player.col, s.box.row, s.box.col);
        count = nodes.size();
        benchmark::DoNotOptimize(nodes.data());
    }
    st.SetLabel(std::string(nameOf(static_cast<int>(st.range(0)))) + ", " + std::to_string(count) + " nodes");
}

}  // namespace

BENCHMARK(BM_WalkFast)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkLiteral)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushTargetsFast)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushTargetsFlood)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushTargetsLiteral)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
