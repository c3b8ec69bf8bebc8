#pragma once
#include <string>

// The start-up cut of the skin named by the settings file.
void cutSkinAtStart(const std::string& skinPath);
// Loads the skin at the path and rebuilds the display; sets skinLoadFailed.
void loadSkin(const std::string& path);
// The cell templates at the given cell size, pictures scaled from the kept tiles.
void scaleCellTemplates(int cell);
// The automatic skin choice after a load: a smaller skin for a window too
// large for the screen, a larger one for a small window.
void autoChooseSkin();
