#pragma once
// Sound effects and background music. Where no audio device exists the
// service falls back to a silent output: every call stays harmless. The
// device is opened (at the first sound) and closed on a thread of the
// service: a sound server that has hung leaves the game silent, and no call
// here waits for it.
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace sound {

// Starts loading the sound libraries on a thread of their own, for the first
// sound to find them loaded (it waits for them where they are not yet). Only
// the first call does anything; nothing is opened or played.
void preloadLibraries();
// Plays a RIFF WAVE image once, from memory, mixed over what plays already.
// False when the bytes are no playable sound (nothing is heard then). Asked
// for while the device opens, it plays once the device is open, if that
// comes within half a second.
bool playWav(const std::string& wavBytes);
// Plays the files (game paths) one after another in an endless loop; files
// that play nothing are skipped: one that is no regular file (a named pipe,
// a device, a folder: refused before a byte is read), cannot be read or
// loaded, or ends at once (bytes the synthesizer finds to be no MIDI only
// when it starts them). A whole round of such files ends the list, which
// then uses nothing until it is started again. A MIDI file kept in RIFF
// ("RMID") plays as the MIDI file inside. Replaces a list already playing.
// Returns at once: each track loads on a thread of the service (a MIDI
// track's synthesizer reads a sound font) and plays when it has loaded.
// A track whose file read blocks (a stalled network share) holds nothing
// up: a list stopped or replaced meanwhile goes on without it.
void playMusicList(const std::vector<std::string>& gamePaths);
// Stops the list; a track still loading for it never plays.
void stopMusic();
// True from the start of a list, its tracks' loading included, until it is
// stopped or has ended (a whole round of its files played nothing).
bool musicListActive();
// The track of the list that started last (its game path); "" before the
// first one plays and once the list has stopped or ended.
std::string currentMusicTrack();
// Stops everything and releases the audio device (at program end; a later
// call opens it again). A track in the mixer's hands finishes loading first;
// a read of a track's file still under way is left behind, never waited for.
// The device's close is waited for half a second at most: one that a stalled
// server holds goes on by itself, and a later open comes after it.
void closeAudio();
// The audio driver in use ("dummy" when no device was found), "" before the
// first sound and when even the silent output failed. It waits for an open
// under way (up to ten seconds).
std::string driverName();

// For the tests: a change the service makes to SDL's hints, which SDL keeps
// in a list that it reads without a lock, on any of its threads.
struct HintChange {
    std::string hint;
    std::thread::id thread;   // the thread that made it
    bool deviceBusy = false;  // the device's thread had a job waiting or under way
};
// Calls the watcher at each change from now on, on the thread that makes it;
// an empty one stops the watch.
void watchHintChanges(std::function<void(const HintChange&)> watcher);

}  // namespace sound
