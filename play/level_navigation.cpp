#include "play/level_navigation.h"

#include <algorithm>

#include "app/collection.h"
#include "app/globals.h"

namespace {
// A collection without levels has nothing to load.
bool haveLevels() { return G().app.levelCount >= 1; }
}  // namespace

void cmdRestartLevel() {
    if (haveLevels()) loadLevel(G().app.currentLevel);
}

void cmdPreviousLevel() {
    if (!haveLevels()) return;
    auto& a = G().app;
    a.currentLevel = std::max(1, a.currentLevel - 1);
    loadLevel(a.currentLevel);
}

void cmdNextLevel() {
    if (!haveLevels()) return;
    auto& a = G().app;
    a.currentLevel = std::min(a.currentLevel + 1, a.levelCount);
    loadLevel(a.currentLevel);
}

void loadFirstLevel() {
    if (haveLevels()) loadLevel(1);
}

void loadLastLevel() {
    if (haveLevels()) loadLevel(G().app.levelCount);
}
