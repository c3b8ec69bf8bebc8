#include "display/background.h"

void showBackgroundPicture() {}
void applyBackgroundSource() {}
void refreshBackdrops() {}
void refreshSideMenuBackdrop() {}
