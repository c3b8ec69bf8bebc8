#pragma once
// How the program comes up and goes down.

// The process entry: returns 0 when the message loop has ended.
int programEntry(int argc, char** argv);

// Steps 1 to 5 of the entry without the message loop: the globals, the module
// start-up and MainWindow loaded (its "created" handler has run). Tests boot
// the game with it and then show the window.
void startProgram();

void onMainWindowCreated();
void onMainWindowFirstActivated();
void onMainWindowActivated();
