#pragma once
// Shows backgroundPicture on the background canvas.
void showBackgroundPicture();
// The window background from the chosen source.
void applyBackgroundSource();
// The background under gameArea and sideMenu copied into their backdrops.
void refreshBackdrops();
// The side-menu half of refreshBackdrops.
void refreshSideMenuBackdrop();
