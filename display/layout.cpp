#include "display/layout.h"

void onMainWindowSizeChanged() {}
void applyWindowMode(int) {}

#include "app/globals.h"

int fitCellSize() { return G().display.cellSize; }
