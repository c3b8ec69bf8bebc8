#include "display/skin.h"

#include "app/globals.h"

void cutSkinAtStart(const std::string& skinPath) { G().display.skinPath = skinPath; }

void loadSkin(const std::string&) {}

void scaleCellTemplates(int) {}
