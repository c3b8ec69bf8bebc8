#include "display/layout.h"

void onMainWindowSizeChanged() {}
void applyWindowMode(int) {}
