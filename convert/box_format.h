#pragma once
// The BOX level-collection format: key lines, one line of cell digits per
// level. Plain functions between its bytes and level text.
#include <string>
#include <string_view>

#include "app/level_text.h"

// The BOX file of a collection: "[Name]", "GameName=" and six lines a level,
// GBK, every line ending in CR LF. A level with a board line wider than a
// board may be (core::kMaxBoardCols) has no BOX data, its every row padded to
// that line: the export stops there and names it, with no bytes.
struct BoxExport {
    std::string bytes;
    int tooWideLevel = 0;
};
BoxExport writeBoxFile(const std::string& collectionFileName, int levelCount, const LineTable& levelLines,
                       const LineTable& levelExtraLines);

// The cell digits of a level's board, row after row (0 floor outside the
// walls of its row, 1 wall, 2 floor inside, 3 goal, 4 box, 5 box on goal,
// 6 player, 7 player on goal).
std::string boxDigitsOf(const std::vector<std::string>& board, std::size_t width);

struct BoxImport {
    std::string text;       // level text, CR LF line ends
    int levelCount = 0;     // "MapWidth=" lines seen, less the levels left out
    int leftOutCount = 0;   // levels larger than a board (101 x 101), left out
    bool rejected = false;  // a "MapData=" line that is encrypted or does not fit its sizes
};
// Reads a BOX file into level text, each level followed by "Level N", N its
// number in the file. A level larger than a board is left out with its key
// lines and counted, and the reading goes on with the next level: its data
// is its one "MapData=" line, read no further. Reading stops at a rejected
// "MapData=" line; what was read before it stays in text.
BoxImport readBoxFile(std::string_view bytes);
