#pragma once
// SLC and XML level collections, read line by line the way the collection
// files of the community lay them out, and MAP single-level files.
#include <string>
#include <string_view>

struct SlcImport {
    std::string text;    // level text, CR LF line ends
    int levelCount = 0;
};
// The levels of an SLC/XML collection: an "Id=" line opens a level (its Id
// the title, its third attribute the row count), the rows follow as "<L>"
// lines, a "right=" line (the Copyright attribute) sets the author of the
// levels after it. Titles and authors are decoded from the file's declared
// encoding into GBK.
SlcImport readSlcFile(std::string_view bytes);

struct MapImport {
    bool valid = false;  // false: empty, or a row width of 0
    std::string text;    // the board rows, CR LF line ends
};
// A MAP file: byte 1 the row width, byte 2 unused, then one cell code a byte.
MapImport readMapFile(std::string_view bytes);
