// Workbooks of the spreadsheet import: the HTML-table workbook and the CSV
// that LibreOffice writes, then the filters and the level file over the grid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/sheet_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const SheetGrid& grid : {readHtmlWorkbook(bytes), readCsvWorkbook(bytes)}) {
        for (const auto& row : grid)
            if (row.size() > kSheetColumns) std::abort();
        SheetFilters f;
        f.cellsOn = f.sizeOn = true;
        f.cellsFrom = "1";
        f.cellsTo = "99";
        f.width = f.height = "5";
        const std::vector<bool> keep = rowsKept(grid, f);
        if (!grid.empty() && keep.size() != grid.size() - 1) std::abort();
        sheetLevelFileText(grid, &keep, false);
        sheetLevelFileText(grid, nullptr, true);
    }
    return 0;
}
