#include "playback/playback.h"

#include "app/globals.h"
#include "platform/timer.h"

void stopPlayback() {
    auto& p = G().playback;
    if (p.playbackTimer) timer::setPeriod(p.playbackTimer, 0);
    p.playbackActive = 0;
    p.playbackPaused = 0;
    p.playbackSingleStep = 0;
}
