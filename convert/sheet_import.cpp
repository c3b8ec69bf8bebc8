#include "convert/sheet_import.h"

#include <algorithm>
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

// A page's cell: its line breaks joined, and a cell of blanks alone is empty.
std::string cleanCell(const std::string& text) {
    std::string out = joinLineBreaks(text);
    if (out.find_first_not_of(" \t") == std::string::npos) out.clear();
    return out;
}

// Adds row `number` of the sheet to the grid when it is the first row or
// holds text.
void keepRow(SheetGrid& grid, SheetRowNumbers& numbers, std::size_t number, std::vector<std::string>&& row) {
    if (number != 1 && std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); })) return;
    grid.push_back(std::move(row));
    numbers.push_back(number);
}

class TableReader : public xml::ElementHandler {
public:
    SheetGrid grid;
    SheetRowNumbers numbers;
    void startElement(const std::string& name, const xml::Attributes&) override {
        if (done_) return;
        if (name == "table") ++depth_;
        if (depth_ != 1) return;
        if (name == "tr") {
            inRow_ = true;
            row_.clear();
        } else if ((name == "td" || name == "th") && inRow_) {
            inCell_ = true;
            cell_.clear();
        }
    }
    void endElement(const std::string& name) override {
        if (done_) return;
        if (depth_ == 1 && (name == "td" || name == "th") && inCell_) {
            if (row_.size() < kSheetColumns) row_.push_back(cleanCell(cell_));
            inCell_ = false;
        } else if (depth_ == 1 && name == "tr" && inRow_) {
            keepRow(grid, numbers, ++rowsRead_, std::move(row_));
            row_.clear();
            inRow_ = false;
        }
        if (name == "table" && --depth_ == 0) done_ = true;  // only the first table is the sheet
    }
    void text(const std::string& t) override {
        if (!done_ && inCell_) cell_ += t;
    }

private:
    int depth_ = 0;
    std::size_t rowsRead_ = 0;
    bool done_ = false, inRow_ = false, inCell_ = false;
    std::vector<std::string> row_;
    std::string cell_;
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
    if (row_.size() < kSheetColumns) row_.push_back(cp::utf8ToGbk(joinLineBreaks(field_)));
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
