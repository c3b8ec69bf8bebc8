#pragma once
#include <string>

// The start-up cut of the skin named by the settings file.
void cutSkinAtStart(const std::string& skinPath);
// Loads the skin at the path and rebuilds the display; sets skinLoadFailed.
void loadSkin(const std::string& path);
// The cell templates (and the probe box, the one-cell canvas and the numbered
// box bases) at cell x cell, drawn again from the kept skin tiles; the wall
// template gets the plain wall tile.
void scaleCellTemplates(int cell);
