#include "convert/sheet_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "play/level_navigation.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/spreadsheet.h"
#include "platform/xml.h"

namespace {

// A line break inside a cell, with the blanks and further breaks after it,
// reads as one blank: a page wraps its cells' text so, and a break typed in a
// cell (Alt+Enter) may stand in no line of a level file. Every reader's cells
// go through this.
std::string joinLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\r' || text[i] == '\n') {
            while (i < text.size() && (text[i] == '\r' || text[i] == '\n' || text[i] == ' ' || text[i] == '\t')) ++i;
            out += ' ';
            continue;
        }
        out += text[i++];
    }
    return out;
}

// While a page's cell is read, a <br> is the cell's line break and a line
// break of the page's source is the page's layout: it wraps the text, and it
// puts a cell's text on lines of its own (LibreOffice writes a cell's note
// so). Neither byte stands in a GBK text otherwise.
constexpr char kCellBreak = '\n', kSourceBreak = '\r';

// A page's cell as every other workbook reads it: the layout at its start and
// end is no part of it, and a cell of line breaks and blanks alone is empty
// (LibreOffice writes an empty cell as one <br>); inside, each line break is
// one blank. Blanks alone are the cell's text, as in every other workbook.
std::string cleanCell(std::string_view text) {
    constexpr std::string_view kLayout = " \t\r";
    constexpr auto npos = std::string_view::npos;
    const std::size_t first = text.find_first_not_of(kLayout);
    if (text.substr(0, first).find(kSourceBreak) != npos) text.remove_prefix(first == npos ? text.size() : first);
    const std::size_t last = text.find_last_not_of(kLayout);
    if (last != npos && text.find(kSourceBreak, last) != npos) text.remove_suffix(text.size() - last - 1);
    if (text.find_first_not_of(" \t\r\n") == npos && text.find_first_of("\r\n") != npos) return {};
    return joinLineBreaks(text);
}

// A cell's colspan or rowspan as a browser reads it: the number its value
// begins with, 1 for none or 0, at most `most` (the limits of HTML itself).
std::size_t spanOf(const xml::Attributes& attributes, std::string_view name, std::size_t most) {
    for (const auto& [key, value] : attributes) {
        if (key != name) continue;
        std::size_t n = 0;
        for (std::size_t i = value.find_first_not_of(" \t\r\n"); i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            n = std::min(most, n * 10 + static_cast<std::size_t>(value[i] - '0'));
        return std::max<std::size_t>(n, 1);
    }
    return 1;
}

// Adds row `number` of the sheet to the grid when it is the first row or
// holds text.
void keepRow(SheetGrid& grid, SheetRowNumbers& numbers, std::size_t number, std::vector<std::string>&& row) {
    if (number != 1 && std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); })) return;
    grid.push_back(std::move(row));
    numbers.push_back(number);
}

// The first table of a page, cell by cell. A cell that spans columns or rows
// (a merged cell; a spreadsheet program's text that runs on into empty
// cells, or a picture over them) holds its text in its first column, and the
// cells it covers are empty, so every other cell stays in its column.
class TableReader : public xml::ElementHandler {
public:
    SheetGrid grid;
    SheetRowNumbers numbers;
    void startElement(const std::string& name, const xml::Attributes& attributes) override {
        if (done_) return;
        if (name == "table") ++depth_;
        if (inCell_ && name == "br") cell_ += kCellBreak;
        if (inCell_ && name == "comment") ++inNote_;  // LibreOffice's note of the cell, not its text
        if (depth_ != 1) return;
        if (name == "tr") {
            inRow_ = true;
            row_.clear();
            column_ = 0;
        } else if ((name == "td" || name == "th") && inRow_) {
            skipCoveredColumns();
            inCell_ = true;
            inNote_ = 0;
            cell_.clear();
            cellColumn_ = column_;
            const std::size_t columns = spanOf(attributes, "colspan", 1000), rows = spanOf(attributes, "rowspan", 65534);
            for (std::size_t c = column_; c < std::min(column_ + columns, kSheetColumns); ++c) covered_[c] = rows - 1;
            column_ += columns;
        }
    }
    void endElement(const std::string& name) override {
        if (done_) return;
        if (inCell_ && name == "comment" && inNote_ > 0) --inNote_;
        if (depth_ == 1 && (name == "td" || name == "th") && inCell_) {
            if (cellColumn_ < kSheetColumns) {
                row_.resize(std::max(row_.size(), cellColumn_ + 1));
                row_[cellColumn_] = cleanCell(cell_);
            }
            inCell_ = false;
        } else if (depth_ == 1 && name == "tr" && inRow_) {
            skipCoveredColumns(kSheetColumns);
            keepRow(grid, numbers, ++rowsRead_, std::move(row_));
            row_.clear();
            inRow_ = false;
        }
        if (name == "table" && --depth_ == 0) done_ = true;  // only the first table is the sheet
    }
    void text(const std::string& t) override {
        if (done_ || !inCell_ || inNote_ > 0 || cellColumn_ >= kSheetColumns) return;
        for (const char c : t) cell_ += c == '\r' || c == '\n' ? kSourceBreak : c;
    }

private:
    // Passes the columns from the next one on that a cell of a row above
    // covers, up to the first one it does not (or up to `end`), leaving them
    // empty in this row.
    void skipCoveredColumns(std::size_t end = 0) {
        for (; column_ < kSheetColumns && (covered_[column_] > 0 || column_ < end); ++column_)
            if (covered_[column_] > 0) --covered_[column_];
    }

    int depth_ = 0;
    std::size_t rowsRead_ = 0;
    bool done_ = false, inRow_ = false, inCell_ = false;
    int inNote_ = 0;
    std::vector<std::string> row_;
    std::string cell_;
    std::size_t column_ = 0, cellColumn_ = 0;
    std::array<std::size_t, kSheetColumns> covered_{};  // the rows below that a cell above still covers, by column
};

const std::string& cellOf(const std::vector<std::string>& row, std::size_t column) {
    static const std::string empty;
    return column >= 1 && column <= row.size() ? row[column - 1] : empty;
}

bool contains(const std::string& cell, const std::string& text) { return cell.find(text) != std::string::npos; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

SheetGrid readHtmlWorkbook(std::string_view bytes, SheetRowNumbers* rowNumbers) {
    TableReader reader;
    xml::parseHtml(bytes, reader);
    if (rowNumbers) *rowNumbers = std::move(reader.numbers);
    return std::move(reader.grid);
}

SheetGrid readCsvWorkbook(std::string_view utf8, SheetRowNumbers* rowNumbers) {
    CsvWorkbookReader reader;
    reader.read(utf8);
    return reader.finish(rowNumbers);
}

void CsvWorkbookReader::read(std::string_view piece) {
    for (const char c : piece) {
        if (!started_) {
            if (c == kByteOrderMark[bomBytes_]) {
                if (++bomBytes_ == kByteOrderMark.size()) started_ = true;
                continue;
            }
            started_ = true;
            for (std::size_t i = 0; i < bomBytes_; ++i) take(kByteOrderMark[i]);
        }
        take(c);
    }
}

SheetGrid CsvWorkbookReader::finish(SheetRowNumbers* rowNumbers) {
    if (!started_) {
        started_ = true;
        for (std::size_t i = 0; i < bomBytes_; ++i) take(kByteOrderMark[i]);
    }
    if (fieldStarted_ || !field_.empty() || !row_.empty()) endRow();
    if (rowNumbers) *rowNumbers = std::move(numbers_);
    return std::move(grid_);
}

void CsvWorkbookReader::take(char c) {
    if (afterCr_) {
        afterCr_ = false;
        if (c == '\n') return;  // CR LF ends one row
    }
    if (quoted_) {
        if (!quoteInQuotes_) {
            if (c == '"') quoteInQuotes_ = true;
            else if (row_.size() < kSheetColumns) field_ += c;
            return;
        }
        quoteInQuotes_ = false;
        if (c == '"') {  // a doubled quote is one
            if (row_.size() < kSheetColumns) field_ += c;
            return;
        }
        quoted_ = false;  // that quote closed the field; c follows it
    }
    if (c == '"') {
        quoted_ = true;
        fieldStarted_ = true;
    } else if (c == ',') {
        endField();
        fieldStarted_ = true;
    } else if (c == '\r' || c == '\n') {
        afterCr_ = c == '\r';
        endRow();
    } else {
        if (row_.size() < kSheetColumns) field_ += c;
        fieldStarted_ = true;
    }
}

void CsvWorkbookReader::endField() {
    if (row_.size() < kSheetColumns) row_.push_back(cp::utf8ToGb18030(joinLineBreaks(field_)));
    field_.clear();
    fieldStarted_ = false;
}

void CsvWorkbookReader::endRow() {
    endField();
    keepRow(grid_, numbers_, ++rowsRead_, std::move(row_));
    row_.clear();
}

WorkbookLoad loadWorkbook(const std::string& path) {
    WorkbookLoad load;
    // As much as a page may be, one byte more to know a page too long: a
    // workbook of any other kind is handed on by its path.
    std::optional<std::string> bytes = files::readBytes(path, xml::kMaxDocumentBytes + 1);
    if (!bytes) return load;
    // An HTML page by what the document is: a flat ODF spreadsheet or an
    // Excel 2003 workbook begins with "<" too, and LibreOffice reads them.
    if (xml::isHtmlPage(*bytes)) {
        if (bytes->size() > xml::kMaxDocumentBytes) return load;
        load.status = WorkbookStatus::Ok;
        load.grid = readHtmlWorkbook(*bytes, &load.rowNumbers);
        return load;
    }
    bytes.reset();
    CsvWorkbookReader csv;
    switch (sheet::convertToCsv(path, [&](std::string_view piece) { csv.read(piece); })) {
    case sheet::CsvStatus::Ok:
        load.status = WorkbookStatus::Ok;
        load.grid = csv.finish(&load.rowNumbers);
        break;
    case sheet::CsvStatus::NoLibreOffice: load.status = WorkbookStatus::NoLibreOffice; break;
    case sheet::CsvStatus::TooLarge: load.status = WorkbookStatus::TooLarge; break;
    case sheet::CsvStatus::ProcessorTimeLimit: load.status = WorkbookStatus::ProcessorTimeLimit; break;
    case sheet::CsvStatus::NoProgress: load.status = WorkbookStatus::NoProgress; break;
    case sheet::CsvStatus::MemoryLimit: load.status = WorkbookStatus::MemoryLimit; break;
    case sheet::CsvStatus::ClockLimit: load.status = WorkbookStatus::ClockLimit; break;
    case sheet::CsvStatus::Failed: load.status = WorkbookStatus::ConversionFailed; break;
    }
    return load;
}

std::string columnLetters(int n) {
    auto letter = [](int k) { return std::string(1, static_cast<char>(64 + k)); };
    if (n <= 26) return letter(n);
    const int r = n % 26, q = n / 26;
    return r == 0 ? letter(q - 1) + "Z" : letter(q) + letter(r);
}

bool isLevelSheet(const SheetGrid& grid) {
    if (grid.empty()) return false;
    return cellOf(grid[0], 1) == gbk("关卡数据") || cellOf(grid[0], 8) == gbk("创建时间");
}

std::vector<bool> rowsKept(const SheetGrid& grid, const SheetFilters& f) {
    std::vector<bool> keep;
    for (std::size_t r = 1; r < grid.size(); ++r) {
        const std::vector<std::string>& row = grid[r];
        bool k = true;
        if (f.authorOn && !f.author.empty() && contains(cellOf(row, 5), f.author)) k = false;
        if (f.adapterOn && !f.adapter.empty() && contains(cellOf(row, 6), f.adapter)) k = false;
        if (f.sizeOn && !f.width.empty() && !f.height.empty() && !(cellOf(row, 2) == f.width && cellOf(row, 3) == f.height))
            k = false;
        if (f.timeOn && !f.time.empty() && cellOf(row, 8) != f.time) k = false;
        if (f.boxesOn && !f.boxes.empty() && cellOf(row, 4) != f.boxes) k = false;
        if (f.titleOn && !f.title.empty() && contains(cellOf(row, 7), f.title)) k = false;
        if (f.cellsOn && !f.cellsFrom.empty() && !f.cellsTo.empty()) {
            const double c = std::trunc(leadingNumber(cellOf(row, 2)) * leadingNumber(cellOf(row, 3)));
            if (leadingNumber(f.cellsFrom) < c && c <= leadingNumber(f.cellsTo)) k = false;
        }
        keep.push_back(k);
    }
    return keep;
}

std::string sheetLevelFileText(const SheetGrid& grid, const std::vector<bool>* filteredKeep,
                               bool standardAuthorLines) {
    std::string out = gbk(";此文件由Tovik推箱子转换工具Excel表格转换为XSB文件格式") + "\r\n" +
                      gbk(";Tovik推箱子 关卡转换工具") + "\r\n" + gbk(";关卡版权归原作者所有") + "\r\n" +
                      gbk(";欢迎交流推箱子关卡") + "\r\n";
    int written = 0;
    for (std::size_t r = 1; r < grid.size(); ++r) {
        if (filteredKeep && !(*filteredKeep)[r - 1]) continue;
        const std::vector<std::string>& row = grid[r];
        std::string map = cellOf(row, 1);
        for (std::size_t start = 0;;) {
            const std::size_t bar = map.find('|', start);
            out += map.substr(start, bar == std::string::npos ? std::string::npos : bar - start) + "\r\n";
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        out += "title:" + cellOf(row, 7) + "\r\n";
        if (standardAuthorLines) {
            out += "author:" + cellOf(row, 5) + "\r\nauthor+:" + cellOf(row, 6) + "\r\n";
        } else {
            out += "author:" + cellOf(row, 5) + (cellOf(row, 6).empty() ? "" : "+" + cellOf(row, 6)) + "\r\n";
        }
        out += "time:" + cellOf(row, 8) + "\r\n";
        if (filteredKeep) out += gbk(";本集第") + std::to_string(++written) + gbk("关") + "\r\n";
    }
    return out;
}
