#pragma once
// The graphic side menu beside the board.
void buildSideMenu();
// Colour (0xRRGGBB) of the side menu's texts.
void setInfoTextColour(int rgb);
// The collection text, the level number and StatusText of the side menu.
void refreshInfoPanel();
// Writes the six-line StatusText with the given counters.
void writeStatusText(int moves, int pushes);
// A new level note object of sideMenu, copied from the template "说明".
void placeLevelNote();
