#pragma once
// Window display modes and the fit of level and window.
void onMainWindowSizeChanged();
void applyWindowMode(int mode);
// The cell size of level-fits-window mode for the current board.
int fitCellSize();
// Window-fits-level placement: gameArea, sideMenu and copyCanvas follow the board.
void placeBoardWindowFitsLevel();
void cmdLevelFitsWindow();
// Centres MainWindow on the screen (window-fits-level mode after a load).
void centreMainWindow();
