#pragma once
// The graphic side menu beside the board: the collection text, the status
// text, the number pad and the icons of the most used windows.
#include <string>

// Creates the templates and objects of the side menu; once per MainWindow.
void buildSideMenu();
// Binds the side menu's events and the menu items of the text colours and
// the preview page sizes.
void bindSideMenu(int mainWindow);
// Colour (0xRRGGBB) of the side menu's texts, from now on.
void setInfoTextColour(int rgb);
// Re-creates the collection text, the status text and the pad display.
void refreshInfoPanel();
// Writes the six-line StatusText with the given counters.
void writeStatusText(int moves, int pushes);
// A new level note object of sideMenu, copied from the template "说明".
void placeLevelNote();

// The texts of the panel, from the current globals.
std::string collectionInfoText();
std::string statusText(int level, int moves, int pushes);
// What the pad display shows after the key d, given what it shows now and
// the number of levels of the collection.
std::string keypadDisplayAfter(const std::string& shown, int d, int levelCount);

void onSideMenuObjectClicked(int id);
void onSideMenuObjectEnter(int id);
void onSideMenuObjectLeave(int id);
void pressKeypadDigit(int d);
// Plays the current level's stored solution: record field 7 (first), 5
// (best moves) or 6 (best pushes).
void playStoredSolution(int field);
