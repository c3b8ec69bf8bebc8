#pragma once
// Sound effects and background music. Where no audio device exists the
// service falls back to a silent output: every call stays harmless.
#include <string>
#include <vector>

namespace sound {

// Starts loading the sound libraries on a thread of their own, for the first
// sound to find them loaded (it waits for them where they are not yet). Only
// the first call does anything; nothing is opened or played.
void preloadLibraries();
// Plays a RIFF WAVE image once, from memory, mixed over what plays already.
// False when the bytes are no playable sound (nothing is heard then).
bool playWav(const std::string& wavBytes);
// Plays the files (game paths) one after another in an endless loop; files
// that cannot be played are skipped. Replaces a list already playing.
void playMusicList(const std::vector<std::string>& gamePaths);
void stopMusic();
// True while a music list is being played.
bool musicListActive();
// Stops everything and releases the audio device (at program end; a later
// call opens it again).
void closeAudio();
// The audio driver in use ("dummy" when no device was found), "" before the
// first sound and when even the silent output failed.
std::string driverName();

}  // namespace sound
