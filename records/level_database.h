#pragma once
// LevelDatabaseWindow: the solution records in a grid, the picture of the
// level under the cursor, deleting a record and exporting its level.
#include <string>

#include "app/solution_records.h"

// cmdOpenLevelDatabase (records_commands.h) opens it modally.
void onLevelDatabaseWindowCreated();
void onLevelDatabaseRowChanged();
void onDeleteRecordClicked();
void onExportRecordClicked();

// The level file of a record: its board, an empty line, "author:",
// "author+:", "title:", "solution:" with the first answer and one for each
// best answer the record has, then the trailer line; CR LF after every line.
std::string exportedRecordText(const SolutionRow& row);
// An edit of author, adapter or source: one line of text, as the export
// writes it after its key.
bool gridEditAccepted(const std::string& value);
