#pragma once
#include <string>

// The start-up cut of the skin named by the settings file.
void cutSkinAtStart(const std::string& skinPath);
