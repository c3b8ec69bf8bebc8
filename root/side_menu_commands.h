#pragma once
// What a click on the side menu's keys and icons does (the view, its objects
// and what each one is, is display/side_menu.h).

// A left click on the object `id` of the side menu: nothing while a playback
// runs; the keys and icons run their commands, then gameArea has the keys.
void onSideMenuObjectClicked(int id);
// Plays the current level's stored solution: record field 7 (first), 5
// (best moves) or 6 (best pushes).
void playStoredSolution(int field);
