#pragma once
// Grid controls (class QTableWidget in a window definition): a table of text
// cells shown read-only, with column captions of the game's choosing.
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ui {

// Replaces the grid's whole content; rows may differ in length. The rows are
// captioned 1, 2, 3, ... unless rowCaptions names each.
void setGridCells(WindowId w, const std::string& name, const std::vector<std::string>& columnCaptions,
                  const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& rowCaptions = {});
// The texts of the grid, row by row (every row as wide as the grid).
std::vector<std::vector<std::string>> gridCells(WindowId w, const std::string& name);
// The captions of the grid's rows.
std::vector<std::string> gridRowCaptions(WindowId w, const std::string& name);

}  // namespace ui
