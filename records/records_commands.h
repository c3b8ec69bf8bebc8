#pragma once
#include <optional>
#include <string>
// Solution-record and move-record commands that keys reach.
// The menu items of the solution records.
void bindRecordsCommands(int mainWindow);
void cmdCopyMovesToClipboard();
void cmdOpenLevelDatabase();
void cmdOpenMoveRecordWindow();
// SolutionRecordWindow as a modal dialog, showing the record's answers.
void openSolutionRecordWindow();
// A column of the current level's record as text (levelRecordColumn: the
// row is found by its key now); "" when the row is gone.
std::optional<std::string> levelRecordField(int field);
