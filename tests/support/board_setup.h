#pragma once
// Puts a level straight onto the board of the live globals, without the
// loader: rows separated by "/", level characters as in a level file.
#include <string>
#include <vector>

namespace testing_support {

// Makes the rows the board (with the level load's builder: the player, box n
// in reading order, the inside) and gives a fresh move state, as a level
// load leaves them.
void setBoard(const std::string& rows);
// setBoard, and the board as level `number` of an open collection of `count`
// levels that are all this board, looked up in the solution records.
void putLevel(const std::string& rows, int number = 1, int count = 1);
// Makes the given levels (rows separated by "/") the open collection, as
// the collection opener leaves it, without a level loaded.
void setCollection(const std::vector<std::string>& levels, const std::string& fileName = "test.txt");
// The board as the same text again ("@" "+" "$" "*" "." "#" and " ").
std::string boardText();

}  // namespace testing_support
