#pragma once
// Level texts the benchmarks share.
#include <string>

// The board of a 9 x 10 level with five boxes, each line ending in CR LF.
inline std::string benchLevelBoard() {
    return "  #######\r\n"
           "###  @  #\r\n"
           "#  $ $  #\r\n"
           "# .#.## #\r\n"
           "# $ * $ #\r\n"
           "#  .#.  #\r\n"
           "##  $  ##\r\n"
           " #  .  #\r\n"
           " #######\r\n";
}
