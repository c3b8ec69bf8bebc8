#pragma once
// Shows backgroundPicture on the background canvas.
void showBackgroundPicture();
void applyBackgroundSource();
// Copies the background under gameArea and sideMenu into their backdrops.
void refreshBackdrops();
