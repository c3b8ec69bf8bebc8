#pragma once
// The notations a move text is shown and copied in. Each reads the text GBK
// character by character: the eight letters "l" "u" "r" "d" (either case,
// walk and push alike) give one symbol each, every other character nothing.
#include <string>
#include <string_view>

#include "core/board.h"

// "←" "↑" "→" "↓".
std::string arrowText(std::string_view moves);
// "左" "上" "右" "下".
std::string chineseDirectionText(std::string_view moves);
// The keypad digits "4" "8" "6" "2". For reading and copying only: the
// executors read the digits 1 to 4 as moves of their own.
std::string numpadText(std::string_view moves);
// Runs of one letter (case counts): a run of one is the letter, a longer one
// its length in decimal and the letter ("uuLLdR" gives "2u2LdR").
std::string runLengthText(std::string_view history);

// The board views of the move record window, one line a row of the board,
// every cell written, CR LF after each line.
// Rows of "-@$.+*#" (floor and outside "-").
std::string boardRowsText(const core::Board& board);
// "[soko=<columns>,<rows>]", rows of "_a$.x*H", "[/soko]".
std::string mf8BoardText(const core::Board& board);
