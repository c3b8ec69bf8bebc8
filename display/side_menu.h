#pragma once
// The graphic side menu beside the board.
void buildSideMenu();
// Colour (0xRRGGBB) of the side menu's texts.
void setInfoTextColour(int rgb);
