#pragma once
// Globals of move playback, recording and sound.
#include <string>
#include <vector>

#include "platform/anim_box.h"
#include "platform/arrays.h"
#include "platform/canvas.h"
#include "platform/timer.h"

struct PlaybackState {
    int playbackSingleStep = 0;
    int playbackError = 0;
    // Set by startPlayback only around its own reload of the current level:
    // the one load that keeps a running playback (see docs/architecture.md).
    int replayReloadRequested = 0;
    // 1 while applyMoveText runs; nothing may start or load under it.
    int instantRunInProgress = 0;
    // A one-shot request for the unmoved-box analysis of the next instant run.
    int markUnmovedBoxes = 0;
    int unmovedCount = 0;
    int recordingCompressed = 0;
    int recordingStepInterval = 500;  // ms
    anim::Backdrop savedGameAreaBackdrop;
    // The frame files this recording wrote, in playback order (names only),
    // and how many of its frames could not be captured or written.
    std::vector<std::string> recordedFrameFiles;
    int framesNotCaptured = 0;
    std::string playbackText;
    int playbackLength = 0;
    int playbackPos = 0;
    // When the next move of a timed playback is due (steady clock, us); 0
    // starts the schedule afresh at the next tick.
    long long playbackDueAtUs = 0;
    std::string playbackCopy;
    rt::Array1<std::string> macroList;
    int macroCount = 0;
    timer::TimerId playbackTimer = 0;
    int musicPlaying = 0;
};
