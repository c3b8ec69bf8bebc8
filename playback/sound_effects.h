#pragma once
// The game's own short sounds, played once from memory.
void playStepSound();
