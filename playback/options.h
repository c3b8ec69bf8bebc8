#pragma once
// Playback, animation and sound options.
enum class MoveSpeed { Fast, Medium, Slow };

void cmdSetMoveSpeed(MoveSpeed speed);
void startBackgroundMusic();
void stopBackgroundMusic();
