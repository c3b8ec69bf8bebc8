#pragma once
// Playback, animation and sound options.
enum class MoveSpeed { Fast, Medium, Slow };

void cmdSetMoveSpeed(MoveSpeed speed);
void startBackgroundMusic();
void stopBackgroundMusic();
// The instant-move item: flips instant mode, refused in reverse mode and,
// when switching on, while box numbers show.
void cmdToggleInstantMode();
// The F8 pair: each flips its own menu check, its global and its settings key.
void cmdToggleSoundEffects();
void cmdToggleMusic();
