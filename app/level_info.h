#pragma once
// The current level and the open collection as text for the player: the
// information box, the two clipboard copies and the export with fresh headers.
// The commands that show and copy the first three are the game's
// (play/level_info_commands.h): they hand in its moves.
#include <string>

#include "core/history.h"

// The texts the commands show, copy or write (GBK, CR LF line breaks);
// `moves` is the game on the board.
std::string levelInfoText(const core::History& moves);
std::string levelBoardText();
std::string levelClipText(const core::History& moves);
std::string collectionResetHeadersText();

void cmdExportCollectionResetHeaders();
// Writes the export file; false when it could not be written.
bool writeCollectionResetHeaders(const std::string& path);
