#pragma once
#include <optional>
#include <string>
// Solution-record and move-record commands that keys reach.
void cmdCopyMovesToClipboard();
void cmdOpenLevelDatabase();
void cmdOpenMoveRecordWindow();
// SolutionRecordWindow as a modal dialog, showing the record's answers.
void openSolutionRecordWindow();
// A field of the current level's record (levelRecordNo) as text; nothing
// when it cannot be read (the reason has been shown).
std::optional<std::string> levelRecordField(int field);
