#pragma once
// What the converters read of the open collection: the board lines and the
// key lines of each level.
#include <span>
#include <string>
#include <vector>

#include "app/level_text.h"

// A level's board lines up to the first empty entry.
std::vector<std::string> boardLinesOf(std::span<const std::string> lines);
// Its board width: the greatest length in bytes of those lines.
std::size_t boardWidthOf(const std::vector<std::string>& board);
// Title, author, adapter and time from every extra line of the level.
LevelKeys exportKeysOf(std::span<const std::string> extraLines);
