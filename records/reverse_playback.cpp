/*
 * Plays pull texts one character per timer tick and holds the ways out of reverse mode. startOn
 * stores the text and position and gives one timer a period; its ticks pass the letters to
 * reverseStep until the text ends. Both timers share that one text and position, so they must not
 * run together, and playbackActive is the flag that tells others to hold back. If the end finds
 * the game solved, reverse mode closes and the converted answer goes by the clipboard to the
 * forward playback.
 */
#include "records/reverse_playback.h"

#include "app/globals.h"
#include "core/moves.h"
#include "display/sprites.h"
#include "playback/playback.h"
#include "playback/playback_commands.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "records/records_state.h"
#include "records/reverse_mode.h"
#include "records/reverse_rules.h"

namespace {

void startOn(timer::TimerId timer, const std::string& text, int period) {
    auto& g = G();
    auto& r = g.records;
    // Leaving before playbackActive is set matters: with no character to play, the end that clears
    // the flag should not be waited for.
    if (text.empty()) return;
    r.reversePlaybackText = text;
    r.reversePlaybackLength = static_cast<int>(text.size());
    r.reversePlaybackPos = 0;
    g.app.playbackActive = 1;
    // A period of 0 stops a timer, so a speed of 0 or less is replaced by the default.
    timer::setPeriod(timer, period > 0 ? period : kDefaultPlaybackPeriod);
}

// One tick of either timer: the next character of the text (a Chinese one
// whole, never a trail byte as a letter), and at the end the solved test.
void playNextCharacter(timer::TimerId timer) {
    auto& g = G();
    auto& r = g.records;
    // A tick that comes after the mode has ended, or past the end of the text, only switches its
    // timer off.
    if (G().app.reverseMode != 1 || r.reversePlaybackPos >= r.reversePlaybackLength) {
        timer::setPeriod(timer, 0);
        return;
    }
    // The position counts from 0 but moveCharAt from 1. For "u", a two-byte character and "d" the
    // position runs 0, 1, 3, 4, and just the two letters make steps.
    const core::MoveChar mc = core::moveCharAt(r.reversePlaybackText, r.reversePlaybackPos + 1);
    const char c = r.reversePlaybackText[static_cast<std::size_t>(r.reversePlaybackPos)];
    r.reversePlaybackPos += mc.length;
    if (mc.length == 1) {
        if (const int type = reverse::pullStepType(c)) reverseStep(type);
    }
    if (r.reversePlaybackPos < r.reversePlaybackLength) return;
    // Reset before the solved branch, because clearing the flag after cmdPlayClipboardMoves would
    // clear it under the forward playback.
    g.app.playbackActive = 0;
    timer::setPeriod(timer, 0);
    if (isReverseSolved()) {
        finishReverseMode();
        cmdPlayClipboardMoves();
    }
}

}  // namespace

void startReverseWalk(const std::string& text, int period) { startOn(G().records.reverseWalkTimer, text, period); }

void stopReversePlayback() {
    auto& g = G();
    auto& r = g.records;
    bool running = false;
    for (timer::TimerId t : {r.reverseWalkTimer, r.reverseReplayTimer}) {
        if (t == 0) continue;
        running = running || timer::period(t) > 0;
        timer::setPeriod(t, 0);
    }
    // The forward playback uses the same flag, so it is cleared only if one of these two timers
    // was running.
    if (running) g.app.playbackActive = 0;
}

void onReverseWalkTimer() { playNextCharacter(G().records.reverseWalkTimer); }
void onReverseReplayTimer() { playNextCharacter(G().records.reverseReplayTimer); }

void cmdReplayClipboardPulls() {
    auto& g = G();
    auto& r = g.records;
    const std::string text = clip::text();
    if (text.empty() && clip::lastTextTooLong()) return;  // told as such
    if (text.empty() || G().app.reverseMode != 1) {
        ui::messageBox(gbk("不在逆推状态或剪辑板无内容"), gbk("错误操作"), ui::Icon::Error);
        return;
    }
    // A running walk or replay keeps its text; clicks and keys hold back too.
    if (g.app.playbackActive == 1) return;
    // Before the confirmation the puller is not on the pull board yet.
    if (r.reverseEndConfirmed != 1) {
        refuseUnconfirmedEnd();
        return;
    }
    clearPullTargetMarkers();  // the board is about to change under them
    startOn(r.reverseReplayTimer, text, g.app.settingMoveSpeed);
}

void cmdCloseReverseMode() {
    auto& g = G();
    auto& r = g.records;
    if (G().app.reverseMode != 1) return;
    // Stopped first, so that no tick steps the pull game while it is being taken down or the
    // message is open.
    stopReversePlayback();
    const bool answered = !r.reversePullText.empty();
    if (answered) clip::setText(reverse::convertPullTextToMoveText(r.reversePullText));
    r.pullTargetMarkers.redim(0);
    r.reversePlayerSprite = 0;
    r.reverseGhostSprite = 0;
    // The forward board has not changed since the start: the display draws it again.
    rebuildBoardSprites();
    if (answered) ui::messageBox(gbk("lurd答案已经保存在剪辑板\r\n回到正推状态"), gbk("结束逆推"));
    G().app.reverseMode = 0;
    showReversePopupItems(false);
    ui::setCaption(g.mainWindow, g.app.baseCaption);
}

// Closing keeps reversePullText, so it can still be converted here: "uxx" is read backwards and
// gives "UUd". Writing it again matters when the answer is empty, since closing then leaves older
// clipboard text in place, which playNextCharacter would go on to play.
void finishReverseMode() {
    if (G().app.reverseMode != 1) return;
    cmdCloseReverseMode();
    clip::setText(reverse::convertPullTextToMoveText(G().records.reversePullText));
}

void cmdCopyPullTextAsLurd() {
    const std::string& pulls = G().records.reversePullText;
    if (pulls.empty()) {
        ui::messageBox(gbk("对不起,由于逆退操作,没有答案产生"), gbk("无法复制答案"), ui::Icon::Error);
        return;
    }
    clip::setText(reverse::convertPullTextToMoveText(pulls));
}

void cmdCopyPullText() { clip::setText(G().records.reversePullText); }

void createReverseTimers() {
    auto& r = G().records;
    // An existing timer is kept, so a second call does not replace an id that may be running.
    if (!r.reverseWalkTimer) r.reverseWalkTimer = timer::create(onReverseWalkTimer);
    if (!r.reverseReplayTimer) r.reverseReplayTimer = timer::create(onReverseReplayTimer);
}
