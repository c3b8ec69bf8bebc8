#pragma once
#include <functional>
#include <string>

// The start-up cut of the skin named by the settings file. A skin that cannot
// be used is reported and the default skin "qv.bmp" is cut instead.
void cutSkinAtStart(const std::string& skinPath);
// Loads the skin at the path and rebuilds the display; sets skinLoadFailed.
void loadSkin(const std::string& path);
// The cell templates (and the probe box, the one-cell canvas and the numbered
// box bases) at cell x cell, drawn again from the kept skin tiles; the wall
// template gets the plain wall tile.
void scaleCellTemplates(int cell);

// The automatic skin choice of a level load (settingSkmo 1): "qvskin2.bmp",
// then "qvskin3.bmp", while the window is larger than the screen allows, else
// "qvskin1.bmp" while it is narrower than half the screen; each only when it
// exists in the run directory. windowSize gives the window's current outer
// size, read again after each load.
struct WindowSize {
    int width = 0, height = 0;
};
void chooseSkinAutomatically(const std::function<WindowSize()>& windowSize, int screenWidth, int screenHeight);
