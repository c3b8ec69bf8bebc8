#pragma once
// SLC and XML level collections, and MAP single-level files.
#include <string>
#include <string_view>

struct SlcImport {
    std::string text;    // level text, CR LF line ends
    int levelCount = 0;
    int leftOutCount = 0;  // <Level> elements that hold no level
};
// The levels of an SLC/XML collection, read with an XML parser whatever the
// layout of its lines: each <Level> element with its Id (the title), Width
// and Height (attribute names in any case), its rows the texts of its <L>
// elements without trailing blanks. A Copyright attribute sets the author of
// the levels from its element on. A <Level> without its size, without rows,
// or whose rows are no level (a row of other characters or without a wall,
// an empty row between rows, a row longer than a board line) is left out and
// counted apart. Texts come out in GBK.
SlcImport readSlcFile(std::string_view bytes);

struct MapImport {
    bool valid = false;    // false: empty, or a row width of 0
    bool tooWide = false;  // a row longer than a board line (text is then empty)
    std::string text;      // the board rows, CR LF line ends
};
// A MAP file: byte 1 the row width, byte 2 unused, then one cell code a byte.
MapImport readMapFile(std::string_view bytes);
