#pragma once
// Moving between the levels of the open collection: restart, previous, next,
// first, last and the go-to-level box.
#include <string>

void cmdRestartLevel();
// Esc: the restart; false when there is no level to restart.
bool restartLevel();
void cmdPreviousLevel();
void cmdNextLevel();
// Level 1 or the last level; on that level already they say so and load nothing.
void cmdFirstLevel();
void cmdLastLevel();
// Ctrl+Home and Ctrl+End: the first or the last level, also when it is the current one.
// False when the collection has no level.
bool loadFirstLevel();
bool loadLastLevel();
// The button of the go-to-level box: loads the level typed in its edit box
// when the collection has it, and hides the box whatever the outcome.
void onGoToLevelButtonClicked();
// The number at the start of a typed text, as the go-to box reads it: blanks,
// a sign, digits and a decimal fraction; anything else ends it, no number is 0.
double leadingNumber(const std::string& text);
// Pop-up items and the go-to button to their commands.
void bindLevelNavigation(int mainWindow);
