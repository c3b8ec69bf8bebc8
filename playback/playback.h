#pragma once
#include <string>

// Stops a running playback: its timer, its flags.
void stopPlayback();
// Plays the level-opened sound once, without waiting for it.
void playLevelOpenedSound();
