#pragma once
#include "display/background.h"
#include "display/layout.h"
#include "display/skin_commands.h"
// Display commands that keys reach: skins, background, menus, window fit,
// the preview window, the info text colour and the player's rotation.
void openPreviewWindow();
// 1 black, 2 white, 3 yellow: the values of the settings key "textcolor".
void cmdSetInfoTextColour(int colour);
