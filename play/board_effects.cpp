/*
 * Passes each effect on to the animation box of the game area, keeping no state here: callers hold
 * the object ids.
 */
#include "play/board_effects.h"

#include "display/sprites.h"
#include "platform/anim_box.h"

int makeAfterimage(int row, int col) { return placeCellSprite(tmpl::player(), row, col, false); }

void fadeObject(int id, int transparencyPercent, int lifetimeMs) {
    anim::setObjectTransparency(gameAreaBox(), id, transparencyPercent);
    anim::setObjectLifetime(gameAreaBox(), id, lifetimeMs);
}

void turnObject(int id, int angle) { anim::setObjectAngle(gameAreaBox(), id, angle); }

void destroyGameAreaObject(int id) { anim::destroyObject(gameAreaBox(), id); }

// Ids kept from earlier, such as one from makeAfterimage, name no object after this.
void destroyAllGameAreaObjects() { anim::destroyAll(gameAreaBox()); }
