#include <cstdint>
#include <vector>

#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "playback/playback_state.h"
#include "core/rules.h"
#include "display/side_menu.h"
#include "display/sprites.h"
#include "play/completion.h"
#include "play/step_engine.h"
#include "playback/executors.h"
#include "playback/playback.h"
#include "platform/codepage.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

// Marks applyMoveText's run for startPlayback, which starts nothing under it.
struct RunGuard {
    RunGuard() { G().playback.instantRunInProgress = 1; }
    ~RunGuard() { G().playback.instantRunInProgress = 0; }
};

// The boxes on goals that no push of the run touched: the cells of the start
// board's boxes that no push ended on, holding a box on a goal at the end.
std::vector<core::Cell> unmovedBoxesOnGoals(const core::Board& start, const core::Board& end, const std::string& letters) {
    core::Board b = start;
    std::vector<std::uint8_t> pushedOnto(static_cast<std::size_t>(b.rows() * b.cols()), 0);
    for (char letter : letters) {
        const core::Change ch = core::step(b, core::readHistoryLetter(letter).direction);
        if (ch.movedBox)
            pushedOnto[static_cast<std::size_t>((ch.boxTo.row - 1) * b.cols() + ch.boxTo.col - 1)] = 1;
    }
    std::vector<core::Cell> cells;
    for (int r = 1; r <= end.rows(); ++r)
        for (int c = 1; c <= end.cols(); ++c)
            if (end(r, c) == kBoxOnGoal && core::hasBox(start(r, c)) &&
                pushedOnto[static_cast<std::size_t>((r - 1) * end.cols() + c - 1)] == 0)
                cells.push_back({r, c});
    return cells;
}

}  // namespace

void applyMoveText(const std::string& text) {
    auto& g = G();
    auto& a = g.app;
    auto& pl = g.play;
    auto& p = g.playback;
    const bool markUnmoved = p.markUnmovedBoxes == 1;
    p.markUnmovedBoxes = 0;
    if (!levelWithBoxesOnBoard()) {
        G().app.playbackActive = 0;
        return;
    }
    const int length = std::min<int>(p.playbackLength, static_cast<int>(text.size()));
    const core::Board start = markUnmoved ? a.board : core::Board();

    core::TextRun run;
    {
        RunGuard guard;
        rt::processEventsWithoutInput();
        run = core::applyMoveText(a.board, text, length);
    }
    if (run.failingPosition != 0) {
        // The board is as it was; nothing of the run is kept.
        G().app.playbackActive = 0;
        showPlaybackFailure(run.failingPosition);
        return;
    }

    // The run's letters replay the redo line as far as they match it.
    pl.record(run);
    G().app.playbackActive = 0;
    commitMoveCounters(!run.letters.empty());
    writeStatusText(pl.committedMoveCount, pl.committedPushCount);
    p.playbackText.clear();
    g.app.bestMovesLurd.clear();
    g.app.bestPushesLurd.clear();
    // The view follows the cells the run changed, as a timed run leaves them.
    redrawCells(gameAreaBox(), a.board, run.changed, g.display.playerSprite);
    p.unmovedCount = 0;
    if (markUnmoved) {
        for (const core::Cell c : unmovedBoxesOnGoals(start, a.board, run.letters)) {
            destroyTaggedSprites(c.row, c.col);
            placeCellSprite(tmpl::probeBox(), c.row, c.col, true);
            p.unmovedCount += 1;
        }
    }
    ui::setFocus(g.mainWindow, gbk("游戏区"));
    checkCompletion();
    if (markUnmoved)
        ui::setCaption(g.mainWindow, a.baseCaption + gbk("   关卡分析:发现未移动的箱子数") + std::to_string(p.unmovedCount) +
                                         gbk("个"));
}
