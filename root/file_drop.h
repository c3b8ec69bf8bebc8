#pragma once
// Files dropped on the main window: level files open as a collection, a
// bitmap becomes the skin.
#include <string>

// Files dropped on the main window reach the game from now on.
void registerDropTarget();
// One file dropped on the main window (a game path).
void onFileDropped(const std::string& name);
