#pragma once
// The two executors of a started playback.
#include <string>

// One tick of playbackTimer: one character of playbackCopy on the board with
// the step rules of the arrow keys; a letter that cannot be made is reported
// on the following tick.
void onPlaybackTimer();

// The whole text at once over a map of the boxes and the walls, with one
// rebuild of the board and its sprites at the end; a letter that cannot be
// made leaves the game as it was. Ends the playback it is part of.
void applyMoveText(const std::string& text);
