#pragma once
#include <string>

// The start-up cut of the skin named by the settings file.
void cutSkinAtStart(const std::string& skinPath);
// Loads the skin at the path and rebuilds the display; sets skinLoadFailed.
void loadSkin(const std::string& path);
