#pragma once
// Window display modes and the fit of level and window.
void onMainWindowSizeChanged();
void applyWindowMode(int mode);
