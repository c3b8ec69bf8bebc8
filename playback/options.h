#pragma once
// Playback, animation and sound options. Each command changes its global,
// its menu check mark and its settings key; none of them starts, stops or
// re-times a running playback: the starters read the options when they start.
#include "platform/ui.h"

enum class MoveSpeed { Fast, Medium, Slow };
enum class MoveAnimation { On, Off };

void cmdSetMoveSpeed(MoveSpeed speed);
// The instant-move item (also the wheel's way out of instant mode): refused
// in reverse mode and, when switching on, while box numbers show.
void cmdToggleInstantMode();
void cmdSetMoveAnimation(MoveAnimation animation);
// The F8 pair: each flips its own menu check, its global and its settings key.
void cmdToggleSoundEffects();
void cmdToggleMusic();
// Not stored: the timed executor pauses after every step while it is off.
void cmdToggleContinuousPlayback();
bool continuousPlaybackOn();

// The music playlist, endlessly; silent where files or the device are missing.
void startBackgroundMusic();
void stopBackgroundMusic();

void bindOptionCommands(ui::WindowId w);
