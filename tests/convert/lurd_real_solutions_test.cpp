// Solutions of the levels the game carries, made long by a wander through
// the level's positions before they solve it: the level rebuilt from each,
// played with that same solution by the game's rules, must be solved.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/level_text.h"
#include "convert/lurd_rebuild.h"
#include "convert/lurd_transforms.h"
#include "core/board.h"
#include "core/rules.h"
#include "platform/resources.h"

namespace {

// Every position a level can reach, with its moves, and which of them can
// still be solved.
struct PositionGraph {
    struct Edge {
        int to;
        char letter;
    };
    std::vector<core::Board> boards;
    std::vector<std::vector<Edge>> edges;
    std::vector<bool> solvable;
    std::vector<int> toSolved;  // moves to the nearest solved position, -1 none

    explicit PositionGraph(const core::Board& start) {
        std::unordered_map<std::string, int> index;
        auto keyOf = [](const core::Board& b) { return std::string(b.cells().begin(), b.cells().end()); };
        boards.push_back(start);
        index.emplace(keyOf(start), 0);
        for (std::size_t n = 0; n < boards.size(); ++n) {
            std::vector<Edge> out;
            for (int d = core::kUp; d <= core::kRight; ++d) {
                core::Board next = boards[n];
                const core::Change change = core::step(next, d);
                if (!change.made()) continue;
                auto [it, added] = index.emplace(keyOf(next), static_cast<int>(boards.size()));
                if (added) boards.push_back(std::move(next));
                out.push_back({it->second, change.letter()});
            }
            edges.push_back(std::move(out));
        }
        // Distances to a solved position, backwards over the moves.
        std::vector<std::vector<int>> into(boards.size());
        for (std::size_t n = 0; n < boards.size(); ++n)
            for (const Edge& e : edges[n]) into[static_cast<std::size_t>(e.to)].push_back(static_cast<int>(n));
        toSolved.assign(boards.size(), -1);
        std::deque<int> queue;
        for (std::size_t n = 0; n < boards.size(); ++n)
            if (boards[n].solved()) {
                toSolved[n] = 0;
                queue.push_back(static_cast<int>(n));
            }
        while (!queue.empty()) {
            const int n = queue.front();
            queue.pop_front();
            for (int from : into[static_cast<std::size_t>(n)])
                if (toSolved[static_cast<std::size_t>(from)] < 0) {
                    toSolved[static_cast<std::size_t>(from)] = toSolved[static_cast<std::size_t>(n)] + 1;
                    queue.push_back(from);
                }
        }
    }

    // A wander of about `steps` moves through positions that are neither
    // solved nor lost, then the shortest way to a solved position.
    std::string longSolution(int steps, unsigned seed) const {
        std::mt19937 random(seed);
        std::string letters;
        int n = 0;
        for (int i = 0; i < steps; ++i) {
            std::vector<Edge> open;
            for (const Edge& e : edges[static_cast<std::size_t>(n)])
                if (toSolved[static_cast<std::size_t>(e.to)] > 0) open.push_back(e);
            if (open.empty()) break;
            const Edge& e = open[random() % open.size()];
            letters += e.letter;
            n = e.to;
        }
        while (toSolved[static_cast<std::size_t>(n)] > 0)
            for (const Edge& e : edges[static_cast<std::size_t>(n)])
                if (toSolved[static_cast<std::size_t>(e.to)] == toSolved[static_cast<std::size_t>(n)] - 1) {
                    letters += e.letter;
                    n = e.to;
                    break;
                }
        return letters;
    }
};

std::vector<core::Board> carriedLevels() {
    const auto bytes = res::bytes("defaults/qv.txz");
    std::vector<core::Board> levels;
    if (!bytes) return levels;
    const CollectionText c = parseCollection(*bytes, false);
    for (int n = 1; n <= c.levelCount; ++n) {
        const auto lines = c.levelLines.lines(n);
        levels.push_back(core::boardFromLevelLines(std::vector<std::string>(lines.begin(), lines.end())).board);
    }
    return levels;
}

// The level the rows make, played with `solution` by the game's rules.
void expectSolves(const std::vector<std::string>& rows, const std::string& solution) {
    const core::LevelBoard level = core::boardFromLevelLines(rows);
    ASSERT_EQ(level.problem, core::LevelProblem::None);
    core::Board board = level.board;
    const core::TextRun run = core::applyMoveText(board, solution);
    EXPECT_EQ(run.failingPosition, 0);
    EXPECT_EQ(run.letters, solution);
    EXPECT_TRUE(board.solved());
}

}  // namespace

TEST(LurdRealSolutions, LevelsRebuiltFromLongSolutionsOfOurLevelsAreSolvedByThem) {
    const std::vector<core::Board> levels = carriedLevels();
    ASSERT_GE(levels.size(), 5u);
    for (std::size_t n = 0; n < levels.size(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        const PositionGraph graph(levels[n]);
        ASSERT_GT(graph.toSolved[0], 0) << "the level has a solution";
        for (unsigned seed : {1u, 2u, 3u}) {
            const std::string solution = graph.longSolution(3000, seed + 10 * static_cast<unsigned>(n));
            ASSERT_GT(solution.size(), 1000u);
            // The game's rules solve the carried level with it.
            core::Board played = levels[n];
            ASSERT_EQ(core::applyMoveText(played, solution).failingPosition, 0);
            ASSERT_TRUE(played.solved());

            const LurdRebuild rebuilt = rebuildLevelRows(solution);
            ASSERT_TRUE(rebuilt.ok()) << rebuilt.refusalText;
            expectSolves(rebuilt.rows, solution);
            // Never larger than the level the solution came from.
            EXPECT_LE(static_cast<int>(rebuilt.rows.size()), levels[n].rows());
            EXPECT_LE(static_cast<int>(rebuilt.rows[0].size()), levels[n].cols());
            // The turned and mirrored solutions solve their rebuilt levels too.
            for (LurdTransform t : {LurdTransform::TurnCounterClockwise, LurdTransform::TurnClockwise,
                                    LurdTransform::MirrorLeftRight, LurdTransform::MirrorUpDown}) {
                const std::string turned = transformLurd(solution, t);
                const LurdRebuild turnedLevel = rebuildLevelRows(turned);
                ASSERT_TRUE(turnedLevel.ok());
                expectSolves(turnedLevel.rows, turned);
            }
        }
    }
}
