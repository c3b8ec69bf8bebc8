#pragma once
#include <optional>
#include <string>
// Solution-record and move-record commands that keys reach.
// The menu items of the solution records.
void bindRecordsCommands(int mainWindow);
void cmdCopyMovesToClipboard();
void cmdOpenLevelDatabase();
void cmdOpenMoveRecordWindow();
// SolutionRecordWindow as a modal dialog, showing firstSolutionText,
// bestMovesLurd and bestPushesLurd.
void openSolutionRecordWindow();
// A column of the current level's record, read from the row that holds the
// level's key now; none when the level has no record or its row is gone.
std::optional<std::string> levelRecordField(int field);
