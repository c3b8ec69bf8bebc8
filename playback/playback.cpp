#include "playback/playback.h"

#include "app/collection.h"
#include "app/globals.h"
#include "play/mouse_control.h"
#include "playback/executors.h"
#include "playback/playback_state.h"
#include "playback/recording.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "platform/ui.h"

constinit Hook<void()> reversePlaybackStop{"reversePlaybackStop"};

void startPlayback(const std::string& text, bool reloadLevel, bool allowInstant, int period, bool recording) {
    auto& g = G();
    auto& p = g.playback;
    // The run in progress is painting its window; it owns the board until it ends.
    if (p.instantRunInProgress == 1) return;
    // The old timer must not replay the new text, nor tick beside an instant run.
    if (G().app.playbackActive == 1) stopPlayback();
    // A box selection and its push table belong to the board before this run.
    dropClickSelection();
    if (recording) G().app.recordingActive = 1;
    else if (G().app.recordingActive == 1) abandonRecording();
    p.playbackError = 0;
    p.playbackText = text;
    G().app.playbackActive = 1;
    if (reloadLevel) {
        p.replayReloadRequested = 1;
        loadLevel(g.app.currentLevel);
        p.replayReloadRequested = 0;
    }
    p.playbackLength = static_cast<int>(p.playbackText.size());
    p.playbackPos = 1;
    p.playbackCopy = p.playbackText;
    if (allowInstant && G().app.settingQuickMove == 1) {
        applyMoveText(p.playbackCopy);
        return;
    }
    if (p.playbackTimer) timer::setPeriod(p.playbackTimer, period > 0 ? period : kDefaultPlaybackPeriod);
}

void stopPlayback() {
    auto& p = G().playback;
    if (p.playbackTimer) timer::setPeriod(p.playbackTimer, 0);
    reversePlaybackStop();  // the pull game's walks and replays end with every other playback
    G().app.playbackActive = 0;
}

bool levelLoadKeepsPlayback() {
    auto& p = G().playback;
    if (G().app.playbackActive != 1) return false;
    if (p.replayReloadRequested == 1) return true;
    stopPlayback();
    if (G().app.recordingActive == 1) abandonRecording();
    return false;
}

void showPlaybackFailure(int position) {
    const std::string& text = G().playback.playbackText;
    const auto before = static_cast<std::size_t>(position > 1 ? position - 1 : 0);
    ui::messageBox(gbk("在操作中遇到问题\r\n它发生在第") + std::to_string(position) + gbk("步\r\n正确的操作指令\r\n") +
                       text.substr(0, std::min(before, text.size())) + gbk("……\r\n从这里开始发生无法按照[LURD]指令推移"),
                   gbk("错误的操作指令"), ui::Icon::Error);
}

bool rightButtonStopsPlayback() {
    auto& p = G().playback;
    if (G().app.recordingActive == 1) return true;
    if (G().app.playbackActive != 1) return false;
    stopPlayback();
    p.playbackSingleStep = 0;
    return true;
}

void bindPlaybackHandlers(int mainWindow) {
    auto& p = G().playback;
    if (!p.playbackTimer) p.playbackTimer = timer::create(onPlaybackTimer);
}
