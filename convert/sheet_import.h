#pragma once
// Workbooks of the spreadsheet layout back into level files: the readers of
// the three kinds of workbook, the acceptance test, the filters and the
// level file. Plain functions; only loadWorkbook touches files.
#include <string>
#include <string_view>
#include <vector>

// Rows of cell texts (GBK), row 1 the header; only the eight columns the
// import uses are kept.
using SheetGrid = std::vector<std::vector<std::string>>;
constexpr std::size_t kSheetColumns = 8;

// The HTML-table workbook (the export's own, or a page a spreadsheet program
// saved): the rows of its first table, entities decoded.
SheetGrid readHtmlWorkbook(std::string_view bytes);
// A worksheet as CSV (commas, double quotes, UTF-8).
SheetGrid readCsvWorkbook(std::string_view utf8);

enum class WorkbookStatus { Ok, Unreadable, NoLibreOffice, ConversionFailed };
struct WorkbookLoad {
    WorkbookStatus status = WorkbookStatus::Unreadable;
    SheetGrid grid;
};
// Reads the workbook file (a game path) by what its bytes are: an .xls
// workbook, an HTML page, or else a workbook LibreOffice converts.
WorkbookLoad loadWorkbook(const std::string& path);

// The spreadsheet name of column n (1 "A", 27 "AA", 256 "IV", 702 "ZZ").
std::string columnLetters(int n);

// Cell (1, 1) is "关卡数据" or cell (1, 8) is "创建时间".
bool isLevelSheet(const SheetGrid& grid);

// The filters of the import window: each is on when its check box is checked
// and its edit boxes hold text.
struct SheetFilters {
    bool authorOn = false, adapterOn = false, sizeOn = false, timeOn = false, boxesOn = false, titleOn = false,
         cellsOn = false;
    std::string author, adapter, width, height, time, boxes, title, cellsFrom, cellsTo;
};
// For each level row (grid rows 2 on): whether it stays.
std::vector<bool> rowsKept(const SheetGrid& grid, const SheetFilters& filters);

// The level file of the grid's level rows: every row (filteredKeep null), or
// the kept ones numbered with ";本集第n关"; standardAuthorLines writes
// "author:" and "author+:" apart, otherwise one "author:A+B" line.
std::string sheetLevelFileText(const SheetGrid& grid, const std::vector<bool>* filteredKeep,
                               bool standardAuthorLines);
