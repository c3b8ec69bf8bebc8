#include "convert/sheet_import.h"

#include <cmath>

#include "play/level_navigation.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/spreadsheet.h"
#include "platform/xml.h"

namespace {

// A line break inside a cell, with the indentation after it, is the page's
// own wrapping: one space. A cell of blanks alone is empty.
std::string cleanCell(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\r' || text[i] == '\n') {
            while (i < text.size() && (text[i] == '\r' || text[i] == '\n' || text[i] == ' ' || text[i] == '\t')) ++i;
            out += ' ';
            continue;
        }
        out += text[i++];
    }
    if (out.find_first_not_of(" \t") == std::string::npos) out.clear();
    return out;
}

class TableReader : public xml::ElementHandler {
public:
    SheetGrid grid;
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
            grid.push_back(std::move(row_));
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
    bool done_ = false, inRow_ = false, inCell_ = false;
    std::vector<std::string> row_;
    std::string cell_;
};

const std::string& cellOf(const std::vector<std::string>& row, std::size_t column) {
    static const std::string empty;
    return column >= 1 && column <= row.size() ? row[column - 1] : empty;
}

bool contains(const std::string& cell, const std::string& text) { return cell.find(text) != std::string::npos; }

}  // namespace

SheetGrid readHtmlWorkbook(std::string_view bytes) {
    TableReader reader;
    xml::parseHtml(bytes, reader);
    return std::move(reader.grid);
}

SheetGrid readCsvWorkbook(std::string_view utf8) {
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
    SheetGrid grid;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, fieldStarted = false;
    auto endField = [&] {
        if (row.size() < kSheetColumns) row.push_back(cp::utf8ToGbk(field));
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        grid.push_back(std::move(row));
        row.clear();
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < utf8.size() && utf8[i + 1] == '"') field += utf8[++i];
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
            fieldStarted = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.empty() || !row.empty()) endRow();
    return grid;
}

WorkbookLoad loadWorkbook(const std::string& path) {
    WorkbookLoad load;
    const std::optional<std::string> bytes = files::readBytes(path);
    if (!bytes) return load;
    if (bytes->starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        // An .xls workbook (the compound file of the spreadsheet programs).
        if (auto rows = sheet::readXls(path, static_cast<int>(kSheetColumns))) {
            load.status = WorkbookStatus::Ok;
            load.grid = std::move(*rows);
        }
        return load;
    }
    const std::size_t start = bytes->find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start != std::string::npos && (*bytes)[start] == '<') {
        if (bytes->size() > xml::kMaxDocumentBytes) return load;
        load.status = WorkbookStatus::Ok;
        load.grid = readHtmlWorkbook(*bytes);
        return load;
    }
    const sheet::CsvResult csv = sheet::convertToCsv(path);
    if (csv.status == sheet::CsvStatus::NoLibreOffice) {
        load.status = WorkbookStatus::NoLibreOffice;
    } else if (csv.status == sheet::CsvStatus::Ok) {
        load.status = WorkbookStatus::Ok;
        load.grid = readCsvWorkbook(csv.utf8);
    } else {
        load.status = WorkbookStatus::ConversionFailed;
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
