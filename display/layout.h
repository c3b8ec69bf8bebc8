#pragma once
// Window display modes and the fit of level and window.
void onMainWindowSizeChanged();
void applyWindowMode(int mode);
// The cell size that fits the board into the window (level-fits-window mode).
int fitCellSize();
