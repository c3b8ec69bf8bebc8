#pragma once
// The game's own short sounds, played once from memory.
void playStepSound();
// A left click on a free cell of the board, and on the player or a box.
void playClickCellSound();
void playClickPieceSound();
