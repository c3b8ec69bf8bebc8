#pragma once
// Workbooks of the spreadsheet layout back into level files: the readers of
// the three kinds of workbook, the acceptance test, the filters and the
// level file. Plain functions; only loadWorkbook touches files.
#include <string>
#include <string_view>
#include <vector>

// Rows of cell texts (GBK), row 1 the header; only the eight columns the
// import uses are kept. Of the rows after the first, only those that hold
// text in one of the eight columns: an empty row is no level, and a sheet
// costs what it holds, not the range it spans. The first row stays whatever
// it holds (the header check reads it). No cell holds a line break: every
// reader reads a break inside a cell, with the blanks after it, as one blank.
using SheetGrid = std::vector<std::vector<std::string>>;
constexpr std::size_t kSheetColumns = 8;
// The worksheet's row number (1 on) of each row of a grid.
using SheetRowNumbers = std::vector<std::size_t>;

// The HTML-table workbook (the export's own, or a page a spreadsheet program
// saved): the rows of its first table, entities decoded; a cell of blanks
// alone is empty.
SheetGrid readHtmlWorkbook(std::string_view bytes, SheetRowNumbers* rowNumbers = nullptr);
// A worksheet as CSV (commas, double quotes, UTF-8).
SheetGrid readCsvWorkbook(std::string_view utf8, SheetRowNumbers* rowNumbers = nullptr);

// The same CSV read piece by piece, as the conversion hands it on: the
// pieces may end anywhere, inside a field, a quote or a line end.
class CsvWorkbookReader {
public:
    void read(std::string_view piece);
    // The grid of all the pieces read.
    SheetGrid finish(SheetRowNumbers* rowNumbers = nullptr);

private:
    void take(char c);
    void endField();
    void endRow();
    SheetGrid grid_;
    SheetRowNumbers numbers_;
    std::size_t rowsRead_ = 0;
    std::vector<std::string> row_;
    std::string field_;
    std::size_t bomBytes_ = 0;  // of the byte order mark at the start, while it may still come
    bool started_ = false, quoted_ = false, quoteInQuotes_ = false, afterCr_ = false, fieldStarted_ = false;
};

enum class WorkbookStatus {
    Ok,
    Unreadable,
    NoLibreOffice,
    ConversionFailed,
    TooLarge,
    ProcessorTimeLimit,
    NoProgress,
    MemoryLimit,
    ClockLimit
};
struct WorkbookLoad {
    WorkbookStatus status = WorkbookStatus::Unreadable;
    SheetGrid grid;
    SheetRowNumbers rowNumbers;
};
// Reads the workbook file (a game path) by what its bytes are: an HTML page
// (the export's own workbook) is read here; any other workbook (.xls, .xlsx,
// .ods ...) is converted by LibreOffice, which gives every cell as the sheet
// shows it. Only the file's first bytes are read to tell which. TooLarge:
// LibreOffice's CSV of the sheet passed its size limit; ProcessorTimeLimit,
// NoProgress, MemoryLimit and ClockLimit: LibreOffice passed one of its limits (see
// sheet::convertToCsv) and was ended.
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
