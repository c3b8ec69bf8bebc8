#pragma once
// A grid control of a window (class QTableView in its definition) bound to a
// record store file over a connection of its own: one grid row a record,
// one column a store column. Records are read a page at a time as they
// scroll into view, never all at once; an edit typed into a cell is written
// to the store with a bound parameter. The connection closes with the window.
#include <functional>
#include <string>
#include <vector>

#include "platform/record_store.h"
#include "platform/ui.h"

namespace recgrid {

struct GridColumn {
    std::string caption;  // GBK
    bool editable = false;
    int width = 80;       // pixels
};

// Asked before a value typed into an editable cell is written (record and
// column from 1, the value in GBK). False refuses it: the cell keeps its
// value, and onRefused runs once the edit has ended.
struct EditRule {
    std::function<bool(int record, int column, const std::string& value)> accept;
    std::function<void(int record, int column)> onRefused;
};

// Opens the store and shows it in the grid. Any other result than Ok leaves
// the grid empty; an Unreadable file's cause goes to `why`.
recstore::OpenResult bindGrid(ui::WindowId w, const std::string& grid, const std::string& gamePath,
                              const std::string& password, const std::vector<GridColumn>& columns, EditRule rule,
                              files::FileError* why = nullptr);
// Runs whenever the grid's cursor moves to another record (or to none).
void onCursorMoved(ui::WindowId w, const std::string& grid, std::function<void()> handler);

int recordCount(ui::WindowId w, const std::string& grid);
// The record under the cursor, 0 when the grid has none.
int cursorRecord(ui::WindowId w, const std::string& grid);
// Puts the cursor on the record (same column) and shows it; 0 takes
// the cursor away.
void setCursorRecord(ui::WindowId w, const std::string& grid, int record);
// A field as bytes; "" outside the records.
std::string field(ui::WindowId w, const std::string& grid, int record, int column);
// Deletes the record; the records behind it move up one.
bool removeRecord(ui::WindowId w, const std::string& grid, int record);
// How many records the grid has read from the store since it was bound.
long recordsRead(ui::WindowId w, const std::string& grid);

}  // namespace recgrid
