#include <algorithm>
#include <chrono>

#include "app/globals.h"
#include "play/play_state.h"
#include "playback/playback_state.h"
#include "play/completion.h"
#include "play/step_engine.h"
#include "playback/executors.h"
#include "playback/move_text.h"
#include "playback/options.h"
#include "playback/playback.h"
#include "playback/recording.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "platform/ui.h"

namespace {

// The letter's step on the live board. Sets playbackError when the board
// refuses it: a wall ahead, or a box that cannot move (also a box on the
// board's last cell in that direction). At the board's edge nothing happens.
StepResult stepOfLetter(int direction) {
    auto& g = G();
    const auto& a = g.app;
    g.play.playerFacing = direction;
    if (core::leavesBoard(a.board, direction)) return StepResult::None;
    if (core::classifyStep(a.board, direction) == StepCase::Blocked) {
        g.playback.playbackError = 1;
        return StepResult::None;
    }
    return performStep(direction);
}

void endPlayback() {
    auto& g = G();
    stopPlayback();
    g.playback.playbackText.clear();
    g.app.bestMovesLurd.clear();
    g.app.bestPushesLurd.clear();
    ui::setFocus(g.mainWindow, gbk("游戏区"));
    if (g.app.recordingActive == 1) finishRecording();
    else checkCompletion();
}

// One tick's move; false when the playback has ended, stopped or paused.
bool playOneMove() {
    auto& g = G();
    auto& p = g.playback;
    // A tick queued before the stop finds nothing to play.
    if (G().app.playbackActive != 1) {
        stopPlayback();
        return false;
    }
    if (p.playbackError == 1) {
        // Stopped before the box, so that no tick runs under it.
        stopPlayback();
        p.playbackError = 0;
        if (G().app.recordingActive == 1) abandonRecording();
        showPlaybackFailure(p.playbackPos - 1);
        return false;
    }
    if (G().app.playbackPaused == 1) return false;
    if (p.playbackSingleStep == 1 || !continuousPlaybackOn()) G().app.playbackPaused = 1;
    if (g.app.levelSolved == 1) {
        stopPlayback();
        if (G().app.recordingActive == 1) abandonRecording();
        return false;
    }
    p.playbackError = 0;
    const MoveChar ch = moveCharAt(p.playbackCopy, p.playbackPos);
    const bool onBoard = levelWithBoxesOnBoard();
    const StepResult result = ch.direction != 0 && onBoard ? stepOfLetter(ch.direction) : StepResult::None;
    finishStepWithoutCompletion(result);
    if (G().app.recordingActive == 1) recordFrame();
    if (p.playbackPos + ch.length - 1 >= p.playbackLength && p.playbackError == 0) {
        endPlayback();
        return false;
    }
    p.playbackPos += ch.length;
    return G().app.playbackPaused != 1;
}

long long steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Moves owed after a stall (a long paint, a busy machine) are dropped past
// this lag rather than played in one burst.
constexpr long long kMaxLagUs = 20'000;

}  // namespace

// A tick plays its move and then every further move that is due by the
// chosen period, so the pace holds even where the timer ticks less often
// than the period asks (a 1 ms timer). A recording takes one move a tick:
// each step is its own frame.
void onPlaybackTimer() {
    auto& p = G().playback;
    const int periodMs = p.playbackTimer ? timer::period(p.playbackTimer) : 0;
    if (periodMs <= 0) {
        // No running timer, no pace to hold: a tick given by hand is one move.
        if (!playOneMove()) p.playbackDueAtUs = 0;
        return;
    }
    const long long now = steadyMicros();
    const long long period = 1000LL * periodMs;
    if (p.playbackPos <= 1 || p.playbackDueAtUs == 0) p.playbackDueAtUs = now;
    p.playbackDueAtUs = std::max(p.playbackDueAtUs, now - kMaxLagUs);
    for (;;) {
        const bool goOn = playOneMove();
        p.playbackDueAtUs += period;
        if (!goOn) {
            p.playbackDueAtUs = 0;  // a pause or the end: the next start is on time
            return;
        }
        if (G().app.recordingActive == 1 || p.playbackDueAtUs > now) return;
    }
}
