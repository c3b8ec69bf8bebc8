#pragma once
// Restart, previous and next level of the open collection.
void cmdRestartLevel();
void cmdPreviousLevel();
void cmdNextLevel();
// Ctrl+Home and Ctrl+End: the first or the last level, also when it is the current one.
void loadFirstLevel();
void loadLastLevel();
