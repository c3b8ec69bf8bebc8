#pragma once
// The current level and the open collection as text for the player: the
// information box, the two clipboard copies and the export with fresh headers.
#include <string>

// The texts the commands show, copy or write (GBK, CR LF line breaks).
std::string levelInfoText();
std::string levelBoardText();
std::string levelClipText();
std::string collectionResetHeadersText();

void cmdShowLevelInfo();
void cmdCopyLevelText();
void cmdCopyLevelWithSolution();
void cmdExportCollectionResetHeaders();
// Writes the export file; false when it could not be written.
bool writeCollectionResetHeaders(const std::string& path);

void bindLevelInfoCommands(int mainWindow);
