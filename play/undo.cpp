#include "play/undo.h"

void onGameAreaWheel(int, int) {}
