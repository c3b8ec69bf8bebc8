#pragma once
// Globals of move playback, recording and sound.
#include <string>

#include "platform/arrays.h"
#include "platform/timer.h"

struct PlaybackState {
    int playbackActive = 0;
    int playbackPaused = 0;
    int playbackSingleStep = 0;
    int settingQuickMove = 0;
    int recordingActive = 0;
    int recordingCompressed = 0;
    int recordingStepInterval = 0;
    std::string playbackText;
    int playbackLength = 0;
    int playbackPos = 0;
    std::string playbackCopy;
    rt::Array1<std::string> macroList;
    timer::TimerId playbackTimer = 0;
    int musicPlaying = 0;
};
