#include "display/side_menu.h"

#include "app/globals.h"

void buildSideMenu() {}

void setInfoTextColour(int rgb) { G().display.infoTextColour = rgb; }

void refreshInfoPanel() {}

void writeStatusText(int, int) {}

void placeLevelNote() {}
