#pragma once
// The animation-box effects of play beyond the cell sprites: the afterimage,
// turning a sprite, and removing marker objects by id.

// An untagged copy of the player template at the cell; its object id.
int makeAfterimage(int row, int col);
// Sets the transparency (percent) and lifetime (ms) of an object.
void fadeObject(int id, int transparencyPercent, int lifetimeMs);
// Turns an object; an id that names no object any more is left alone.
void turnObject(int id, int angle);
// Removes an object of gameArea; a missing id is ignored.
void destroyGameAreaObject(int id);
// Removes every object of gameArea: cells, markers, notices, afterimage.
void destroyAllGameAreaObjects();
