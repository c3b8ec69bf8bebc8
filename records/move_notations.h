#pragma once
// The notations a move text is shown and copied in. Each reads the text GBK
// character by character: the eight letters "l" "u" "r" "d" (either case,
// walk and push alike) give one symbol each, every other character nothing.
#include <functional>
#include <string>
#include <string_view>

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

// The board views of the move record window, one line a row, CR LF after
// each. `cell` gives the CellCode of (row, column), both 1-based.
// Rows of "-@$.+*#" (floor and outside "-").
std::string boardRowsText(int rows, int cols, const std::function<int(int, int)>& cell);
// "[soko=<columns>,<rows>]", rows of "_a$.x*H", "[/soko]".
std::string mf8BoardText(int rows, int cols, const std::function<int(int, int)>& cell);
