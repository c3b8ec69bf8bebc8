#pragma once
// The pull game in gameArea, drawn by the display's board view in the pull
// game's style: boxes tagged with their ReverseCellTag ("col#row"), goals
// beneath them and walls untagged, no floor tiles, the plain box pictures,
// the puller as G().records.reversePlayerSprite and the ghost over the
// forward player's cell.
#include "core/board.h"
#include "core/rules.h"

// "虚影主角": the player's picture at the cell size with a one-pixel frame.
void composeGhostTemplate();
// The pull board with the ghost over the forward player's cell; the ghost's
// id. No puller sprite until a placement.
int drawPullBoard(const core::Board& pullBoard, core::Cell ghost);
// The sprites of a step or a take-back already made on the board. A puller
// walked back shows the plain player picture, also on a goal.
void showPullChange(const core::Board& pullBoard, const core::Change& change, bool takenBack);
// A placement: the plain player picture on the cell.
void showPullerAt(core::Cell cell);
// The puller's sprite goes (reversePlayerSprite := 0).
void removePullerSprite();
