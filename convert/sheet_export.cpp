#include "convert/sheet_export.h"

#include "app/clipboard_levels.h"
#include "app/default_files.h"
#include "app/globals.h"
#include "convert/convert_state.h"
#include "convert/level_source.h"
#include "core/board.h"
#include "platform/codepage.h"
#include "playback/result_page.h"
#include "platform/files.h"
#include "platform/record_store.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

// The head the program carries, in GBK with CR LF line ends.
std::string workbookHead() {
    static const std::string head = [] {
        std::string out;
        for (const std::string& line : files::splitLines(res::bytes("tables/excel_workbook_head.htm").value_or("")))
            out += cp::utf8ToGbk(line) + "\r\n";
        return out;
    }();
    return head;
}

void appendRow(std::string& out, const rt::Array1<std::string>& t, const std::vector<std::string>& cells) {
    out += t(1) + "\r\n";
    for (std::size_t i = 0; i < cells.size(); ++i) out += (i == 0 ? t(2) : t(4)) + htmlEscaped(cells[i]) + t(3) + "\r\n";
    out += t(5) + "\r\n";
}

}  // namespace

std::optional<SheetRow> excelRowOf(std::span<const std::string> levelLines, std::span<const std::string> extraLines) {
    const std::vector<std::string> board = boardLinesOf(levelLines);
    const std::size_t w = boardWidthOf(board);
    if (w > static_cast<std::size_t>(core::kMaxBoardCols)) return std::nullopt;
    const LevelKeys keys = exportKeysOf(extraLines);
    std::string map;
    int boxes = 0;
    for (std::size_t r = 0; r < board.size(); ++r) {
        if (r > 0) map += '|';
        std::string row = board[r];
        row.resize(w, '-');
        for (char c : row) {
            switch (c) {
            case '-':
            case ' ':
            case '_': map += '-'; break;
            case '$':
            case '*':
                ++boxes;
                map += c;
                break;
            case '#':
            case '.':
            case '@':
            case '+': map += c; break;
            default: break;
            }
        }
    }
    std::string author = keys.author, adapter = keys.adapter;
    if (adapter.empty()) {
        if (const std::size_t plus = author.find('+'); plus != std::string::npos) {
            adapter = author.substr(plus + 1);
            author.resize(plus);
        }
    }
    return SheetRow{map, std::to_string(w), std::to_string(board.size()), std::to_string(boxes), author, adapter,
                    keys.title, keys.time};
}

std::string excelWorkbookText(const rt::Array1<std::string>& rowTemplates, const std::vector<std::string>& header,
                              const std::vector<SheetRow>& rows) {
    std::string out = workbookHead();
    appendRow(out, rowTemplates, header);
    for (const SheetRow& row : rows) appendRow(out, rowTemplates, std::vector<std::string>(row.begin(), row.end()));
    out += "</table>\r\n\r\n</body>\r\n\r\n</html>\r\n";
    return declaredForItsCharacters(std::move(out));
}

bool writeExcelWorkbook(const std::string& tablePath, const std::string& targetPath) {
    recstore::RecordStore table;
    if (table.open(tablePath, "") != recstore::OpenResult::Ok) return false;
    std::vector<std::string> header;
    for (const recstore::Column& c : convertDbColumns()) header.push_back(c.name);
    std::vector<SheetRow> rows;
    const int count = table.recordCount();
    for (int r = 1; r <= count; ++r) {
        SheetRow row;
        for (int f = 1; f <= 8; ++f) row[static_cast<std::size_t>(f - 1)] = table.readText(r, f);
        rows.push_back(std::move(row));
        rt::processEventsWithoutInput();  // a long export keeps painting; no command can start under it
    }
    table.close();
    return files::writeBytesAtomic(targetPath, excelWorkbookText(G().convert.excelRowTemplates, header, rows));
}

void cmdExportCollectionToExcel() {
    const std::string path = ui::saveFileDialog(gbk("打开的关卡集文件转换到Excel表格文件,请输入xls文件名"),
                                                gbk("xls表格文件（*.xls)|*.xls"), "", "xls");
    if (path.empty()) return;
    ConvertState& c = G().convert;
    // One export a run; a failed one does not use it up.
    if (c.excelExportCount >= 1) {
        ui::messageBox(gbk("每次启动程序只能转一次"), gbk("对不起,结构原因"));
        return;
    }
    const AppState& a = G().app;
    recstore::RecordStore& db = *c.convertDb;
    // The table starts empty: one that the start, or the end of a failed
    // attempt, could not make afresh (closed, or still holding that
    // attempt's rows) is made now, once the disk has room again.
    bool stored = ((db.isOpen() && db.recordCount() == 0) || writeEmptyConvertDb(db)) && db.beginBatch();
    int tooWide = 0;  // the level that has no row, which stops the export
    for (int n = 1; stored && n <= a.levelCount; ++n) {
        const std::optional<SheetRow> row = excelRowOf(a.levelLines.lines(n), a.levelExtraLines.lines(n));
        if (!row) {
            tooWide = n;
            stored = false;
            break;
        }
        stored = db.append();
        for (int f = 1; stored && f <= 8; ++f) stored = db.writeText(db.recordCount(), f, (*row)[static_cast<std::size_t>(f - 1)]);
    }
    if (stored) stored = db.commitBatch();
    else if (db.isOpen()) db.rollbackBatch();
    const bool written = stored && writeExcelWorkbook(convertDbPath(), path);
    // The table is empty again, also after a failure; when it cannot be made
    // afresh now, the next attempt does it before it stores a row, so no
    // record is ever written twice.
    writeEmptyConvertDb(db);
    if (tooWide > 0) {
        ui::messageBox(gbk("第") + std::to_string(tooWide) + gbk("关有超过 ") + std::to_string(core::kMaxBoardCols) +
                           gbk(" 列的关卡行，不是可以转换的关卡\r\n没有生成Excel表格文件"),
                       gbk("转换失败"), ui::Icon::Error);
        return;
    }
    if (!written) {
        showFileWriteFailure(path);
        return;
    }
    ++c.excelExportCount;
    ui::messageBox(gbk("转换完毕"), gbk("操作成功"));
}
