#pragma once
// Levels as the chat-group robot game and chat messages carry them: the
// robot's level code, its grade and check characters, the robot commands, and
// the board in big full-width characters. Plain functions over board values
// and GBK texts.
#include <string>
#include <string_view>

#include "app/level_text.h"
#include "core/board.h"

// The five robot commands a board can be wrapped in.
enum class QqVariant { Bounty, Garrison, Share, Upgrade, Boss };

// The board's grade in the robot game, 1 to 15, from its area alone; 0 when
// the area is 36 or less or above 484.
int qqGradeOf(long rows, long cols);

// The board row by row, one character of "-@$.+*#" per cell (CellCode 0..6).
std::string qqCellString(const core::Board& board);

// The level code of a cell string whose rows are `width` cells long:
// "sokoban=", the letters, with the capital "X" as the width-th of them.
std::string qqLevelCodeOf(std::string_view cells, long width);

// The widest level a code may decode to; a board line is no longer than this.
constexpr long kMaxQqLevelWidth = 101;

// The level a code stands for, as rows of "-@$.+*#" ended by CR LF; "" when
// the text is no level code. Blanks and line breaks around the code are
// ignored; a text that does not then begin with "sokoban=", has no "X", or
// has a letter count that is no multiple of the width is refused, and so is
// a level of more than 101 rows, wider than kMaxQqLevelWidth, or with a row
// that holds no wall (it would not read back as one level).
std::string decodeQqLevelCode(std::string_view text);

// The five check characters of a level code, taken from its MD5 digest.
std::string computeQqCheckCode(std::string_view code);

// The command text of a variant; grade and check code are used by the
// upgrade and BOSS commands only.
std::string qqCommandText(QqVariant variant, int grade, const std::string& code);

// Every level of a collection for the robot: "Level" and the level's board
// lines, each line ended by CR LF.
std::string qqExportText(const LineTable& levelLines, int levelCount);

// The board in full-width symbols, one per cell, every row ended by CR LF.
std::string bigCharacterText(const core::Board& board);
