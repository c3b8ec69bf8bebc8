#include "play/board_effects.h"

#include "display/sprites.h"

int makeAfterimage(int row, int col) { return placeCellSprite(tmpl::player(), row, col, false); }

// The operations below go to the animation box of gameArea.
void fadeObject(int, int, int) {}
void turnObject(int, int) {}
void destroyGameAreaObject(int) {}
void destroyAllGameAreaObjects() {}
