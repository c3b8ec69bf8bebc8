#pragma once
// The pull game in gameArea: the ghost, the pull board and the sprites of a
// step, drawn with the display's cell sprites. Boxes of the pull game carry
// their ReverseCellTag; goals, walls, the ghost and the puller none.
#include "core/board.h"
#include "core/rules.h"

// "虚影主角": the player's picture at the cell size with a one-pixel frame.
void composeGhostTemplate();
// Every cell of the pull board in reading order, and the ghost over the
// forward player's cell; the ghost's id. No floor and no puller sprite.
int drawPullBoard(const core::Board& pullBoard, core::Cell ghost);
// The sprites of a step or take-back already made on the board.
void showPullStep(const core::Board& pullBoard, const core::Change& change);
// The sprites of a step taken back: the box pushed back keeps its tag; a
// puller walked back shows the plain player picture, also on a goal.
void showPullUndo(const core::Board& pullBoard, const core::Change& change);
// The puller's sprite goes (reversePlayerSprite := 0).
void removePullerSprite();
