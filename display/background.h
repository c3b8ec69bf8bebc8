#pragma once
// Shows backgroundPicture on the background canvas.
void showBackgroundPicture();
