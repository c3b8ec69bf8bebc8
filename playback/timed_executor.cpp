#include "app/globals.h"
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
    g.records.bestMovesLurd.clear();
    g.records.bestPushesLurd.clear();
    ui::setFocus(g.mainWindow, gbk("游戏区"));
    if (g.playback.recordingActive == 1) finishRecording();
    else checkCompletion();
}

}  // namespace

void onPlaybackTimer() {
    auto& g = G();
    auto& p = g.playback;
    // A tick queued before the stop finds nothing to play.
    if (p.playbackActive != 1) {
        stopPlayback();
        return;
    }
    if (p.playbackError == 1) {
        // Stopped before the box, so that no tick runs under it.
        stopPlayback();
        p.playbackError = 0;
        if (p.recordingActive == 1) abandonRecording();
        showPlaybackFailure(p.playbackPos - 1);
        return;
    }
    if (p.playbackPaused == 1) return;
    if (p.playbackSingleStep == 1 || !continuousPlaybackOn()) p.playbackPaused = 1;
    if (g.play.levelSolved == 1) {
        stopPlayback();
        if (p.recordingActive == 1) abandonRecording();
        return;
    }
    p.playbackError = 0;
    const MoveChar ch = moveCharAt(p.playbackCopy, p.playbackPos);
    const bool onBoard = levelWithBoxesOnBoard();
    const StepResult result = ch.direction != 0 && onBoard ? stepOfLetter(ch.direction) : StepResult::None;
    finishStepWithoutCompletion(result);
    if (p.recordingActive == 1) recordFrame();
    if (p.playbackPos + ch.length - 1 >= p.playbackLength && p.playbackError == 0) {
        endPlayback();
        return;
    }
    p.playbackPos += ch.length;
}
