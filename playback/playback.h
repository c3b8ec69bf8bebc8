#pragma once
#include <string>

// Stops a running playback: its timer, its flags.
void stopPlayback();
