#pragma once
// The window's background behind the board and the side menu: a picture file
// or a tile of the skin, shown on backgroundCanvas and copied piece by piece
// into the backdrops of gameArea and sideMenu.
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/ui.h"

// The largest background picture file read: the largest bitmap of a picture
// within the picture limits (a 32-bit one of pic::kMaxPicturePixels). A
// larger file is refused unread, as one that cannot be read.
constexpr std::size_t kMaxBackgroundFileBytes = pic::kMaxBmpFileBytes;
// The bytes of a background picture file; nothing when it is missing,
// unreadable or larger than kMaxBackgroundFileBytes, which is known from its
// size before any of it is read.
std::optional<std::string> readBackgroundFile(const std::string& path);
// backgroundPicture := bytes, decoded once for the layouts that show it.
void setBackgroundFile(std::string bytes);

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
