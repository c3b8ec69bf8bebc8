#pragma once
#include "display/layout.h"
#include "display/skin_commands.h"
// Display commands that keys reach: skins, background, menus, window fit,
// the preview window, the info text colour and the player's rotation.
void cmdChangeBackgroundFile();
// source 1 skin floor tile, 2 skin background tile, 0 background file.
void cmdSetBackgroundSource(int source);
void openPreviewWindow();
// 1 black, 2 white, 3 yellow: the values of the settings key "textcolor".
void cmdSetInfoTextColour(int colour);
