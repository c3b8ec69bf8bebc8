#pragma once
// The two marker options of clicks (reach markers, push-target markers) and box numbers.
void cmdEnableReachMarkers();
void cmdEnablePushTargetMarkers();
void cmdDisableMarkers();
// Box numbers on or off (refused in reverse mode and while instant move
// keeps them locked); every box is drawn again by the new state.
void cmdToggleBoxNumbers();
// Replaces the object of every box by one drawn by boxNumbersOn: box n with
// its own number, wherever the board says it stands.
void redrawBoxes();
// Menu and pop-up items of the marker options and the box numbers.
void bindMarkerOptions(int mainWindow);
// Removes the markers of the last click from gameArea, as every keyed step does first.
void clearClickMarkers();
