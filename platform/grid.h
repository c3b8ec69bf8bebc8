#pragma once
// Grid controls (class QTableView in a window definition): a table of text
// cells shown read-only, with column captions of the game's choosing. A grid
// shows the rows it is given, shared and not copied, and makes a cell's text
// only when the cell is drawn: a sheet of a million rows costs its rows.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ui {

using GridRows = std::vector<std::vector<std::string>>;

// Replaces the grid's whole content with the rows (held until the grid is
// given others or goes; they must not change meanwhile); rows may differ in
// length. The rows are captioned 1, 2, 3, ... unless rowNumbers numbers each.
void setGridCells(WindowId w, const std::string& name, const std::vector<std::string>& columnCaptions,
                  std::shared_ptr<const GridRows> rows, std::vector<std::size_t> rowNumbers = {});
// The texts of the grid, row by row (every row as wide as the grid).
std::vector<std::vector<std::string>> gridCells(WindowId w, const std::string& name);
// The captions of the grid's rows.
std::vector<std::string> gridRowCaptions(WindowId w, const std::string& name);

}  // namespace ui
