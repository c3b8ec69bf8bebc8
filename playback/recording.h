#pragma once
// The recording of a playback as an animated picture, as far as the
// executors drive it: a frame per executed tick, the end of the text, an
// early stop.
void recordFrame();
void finishRecording();
void abandonRecording();
