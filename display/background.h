#pragma once
// The window's background behind the board and the side menu: a picture file
// or a tile of the skin, shown on backgroundCanvas and copied piece by piece
// into the backdrops of gameArea and sideMenu.
#include <string>

#include "platform/ui.h"

// Shows backgroundPicture on the background canvas.
void showBackgroundPicture();
// The window background from the chosen source.
void applyBackgroundSource();
// The background under gameArea and sideMenu copied into their backdrops.
void refreshBackdrops();
// The side-menu half of refreshBackdrops.
void refreshSideMenuBackdrop();

// source 1 skin floor tile, 2 skin background tile, 0 background file: the
// values of the settings key "floor".
void cmdSetBackgroundSource(int source);
void cmdChangeBackgroundFile();
// The pop-up entry: refused in reverse mode.
void cmdPopupChangeBackgroundFile();
// The floor tile for this run only; the settings file keeps its source.
void useFloorTileBackground();

// A name the background dialog accepts: its last four bytes are ".bmp" or ".jpg".
bool isBackgroundFileName(const std::string& path);

void bindBackgroundCommands(ui::WindowId w);
