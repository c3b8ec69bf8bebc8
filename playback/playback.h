#pragma once
// The playback of move texts: one start for every move string that reaches
// the board other than by a single arrow key, its stop, and the rules the
// rest of the game keeps while a playback runs.
#include <string>

#include "app/hook.h"

// The pace of a timed run whose starter gives none (a speed of 0 read before
// any "movespeed" line): the default "movespeed=1", fast.
inline constexpr int kDefaultPlaybackPeriod = 1;

// Starts `text` (GBK bytes): marks the playback active, reloads the current
// level when `reloadLevel`, then applies the whole text at once when
// `allowInstant` and instant move are on, else plays one letter per tick of
// playbackTimer every `period` ms. A running playback is stopped first; a
// running recording is abandoned unless `recording` (the start of a recording,
// which sets recordingActive itself). Ignored while an instant run is applying
// its text.
void startPlayback(const std::string& text, bool reloadLevel, bool allowInstant, int period, bool recording = false);
// The timer (and either reverse-mode timer) stops and the playback is no
// longer active; the pause flags stay.
void stopPlayback();
// The stop of reverse mode's own walks and replays, which end with every
// playback: the root installs it with the state (root/hooks.h).
extern Hook<void()> reversePlaybackStop;

// loadLevel calls this before it changes anything. A load asked for by
// startPlayback's reload keeps the playback (the loader's busy mode: true);
// any other load stops a running playback first (false).
bool levelLoadKeepsPlayback();

// The message of a move letter that cannot be made at byte `position` of
// playbackText (error box "错误的操作指令").
void showPlaybackFailure(int position);

// The right button on gameArea: during a recording it is swallowed, during a
// playback it stops it (single step off, pause left as it is). True when the
// click was taken; false leaves it to the pop-up menu.
bool rightButtonStopsPlayback();

// Creates playbackTimer.
void bindPlaybackHandlers(int mainWindow);
