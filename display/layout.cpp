#include "display/layout.h"

void onMainWindowSizeChanged() {}
void applyWindowMode(int) {}

int fitCellSize() { return 0; }
void placeBoardWindowFitsLevel() {}
void cmdLevelFitsWindow() {}
void centreMainWindow() {}
