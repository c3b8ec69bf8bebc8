#include "playback/recording.h"

#include "app/globals.h"

// Frames, the picture and its page are made by the recording commands; here
// the recording only ends.
void recordFrame() {}

void finishRecording() { G().playback.recordingActive = 0; }

void abandonRecording() { G().playback.recordingActive = 0; }
