/*
 * Runs the modal window that loads one workbook and writes its rows out as a level file. Its state
 * lives in G().convert: the window id, the shared grid and the flag for a successful load.
 * loadSheet fills the grid and the flag; both conversions then pass through prepareConversion,
 * which checks them and asks for the output path, before the grid is turned into text and written.
 * Opening and closing the window each put an empty grid in place.
 */
#include "convert/sheet_import_window.h"

#include <ctime>

#include "app/clipboard_levels.h"
#include "app/globals.h"
#include "convert/convert_state.h"
#include "convert/sheet_import.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"

namespace {

// Read afresh at each call, so the helpers below work only while cmdOpenSheetImport has the id
// stored; after closing it is 0.
int window() { return G().convert.sheetImportWindow; }
std::string text(const char* control) { return ui::text(window(), gbk(control)); }
bool checked(const char* control) { return ui::isChecked(window(), gbk(control)); }

// The rows are captioned with their numbers in the worksheet, which skip
// the empty rows the grid leaves out.
void showGrid(SheetRowNumbers rowNumbers) {
    // kSheetColumns is 8, so the captions run from "A" to "H".
    std::vector<std::string> captions;
    for (std::size_t c = 1; c <= kSheetColumns; ++c) captions.push_back(columnLetters(static_cast<int>(c)));
    ui::setGridCells(window(), gbk("表格1"), captions, G().convert.sheetGrid, std::move(rowNumbers));
}

// An empty grid instead of a null pointer, because the conversions dereference sheetGrid without a
// null check.
std::shared_ptr<const SheetGrid> noGrid() { return std::make_shared<const SheetGrid>(); }

// A limit in milliseconds as whole seconds, rounded up.
std::string seconds(int ms) { return std::to_string((ms + 999) / 1000); }
// A limit in milliseconds in whole minutes where it is some, else in seconds.
std::string minutesOrSeconds(int ms) {
    // 120000 ms gives 2 分钟; 90000 ms leaves a remainder and gives 90 秒; 1500 ms gives (1500 + 999)
    // / 1000 = 2 秒.
    return ms % 60000 == 0 ? std::to_string(ms / 60000) + gbk(" 分钟") : seconds(ms) + gbk(" 秒");
}

// The limits named in the messages are asked from the converter, so the texts follow a changed
// limit.
void showLoadFailure(WorkbookStatus status, const std::string& path) {
    std::string message;
    switch (status) {
    case WorkbookStatus::NoLibreOffice:
        message = gbk("读取这种表格文件需要 LibreOffice，本机没有找到。\r\n请安装 LibreOffice 的表格组件"
                      "（Debian 软件包 libreoffice-calc-nogui），或在表格程序中把表格另存为网页（htm 文件）后再载入。");
        break;
    case WorkbookStatus::ConversionFailed:
        message = gbk("LibreOffice 无法读取此表格文件：") + files::displayPath(path);
        break;
    case WorkbookStatus::ProcessorTimeLimit:
        message = gbk("LibreOffice 读取此表格文件所用处理器时间超过 ") +
                  seconds(sheet::conversionProcessorTimeLimit()) + gbk(" 秒，已停止读取：") + files::displayPath(path);
        break;
    case WorkbookStatus::NoProgress:
        message = gbk("LibreOffice 读取此表格文件 ") + seconds(sheet::conversionIdleLimit()) +
                  gbk(" 秒没有进展，已停止读取：") + files::displayPath(path);
        break;
    case WorkbookStatus::MemoryLimit:
        // The limit is in bytes; shifting by 20 bits gives whole MB, so 1073741824 becomes 1024.
        message = gbk("LibreOffice 读取此表格文件所用内存超过 ") + std::to_string(sheet::conversionMemoryLimit() >> 20) +
                  gbk(" MB，已停止读取：") + files::displayPath(path);
        break;
    case WorkbookStatus::ClockLimit:
        message = gbk("LibreOffice 读取此表格文件超过 ") + minutesOrSeconds(sheet::conversionClockLimit()) +
                  gbk("，已停止读取：") + files::displayPath(path);
        break;
    case WorkbookStatus::TooLarge:
        message = gbk("此表格文件的范围太大，无法载入：") + files::displayPath(path) + "\r\n" +
                  gbk("表格的行和列（连同其间的空行、空列）超出了能读取的大小。"
                      "请在表格程序中删去多余的行和列，另存后再载入。");
        break;
    default: message = gbk("无法读取此表格文件：") + files::displayPath(path); break;
    }
    ui::messageBox(message, gbk("载入失败"), ui::Icon::Error);
}

// The shared preparation of both conversions: the chosen output file, or ""
// when the conversion ends here.
std::string prepareConversion() {
    const ConvertState& c = G().convert;
    // Both checks come before the save dialog, so no file name is asked for when there is nothing
    // to convert. Callers take the empty string as the signal to stop, without a further message.
    if (c.sheetLoaded == 0) {
        ui::messageBox(gbk("请确认xls文件已经载入"), gbk("操作错误"), ui::Icon::Error);
        return {};
    }
    if (!isLevelSheet(*c.sheetGrid)) {
        ui::messageBox(gbk("对不起,您加载的xls不属于推箱子关卡"), gbk("错误加载"), ui::Icon::Error);
        return {};
    }
    return ui::saveFileDialog(gbk("xls表格转换为XSB关卡集,请输入要保存的文件名"), gbk("XSB关卡文件（*.xsb)|*.xsb"), "",
                              "xsb");
}

void writeLevelFile(const std::string& path, const std::string& text) {
    writeFileOrSayWhy(path, text);
}

}  // namespace

void cmdOpenSheetImport() {
    ConvertState& c = G().convert;
    c.sheetGrid = noGrid();  // the grid belongs to the window
    const ui::WindowId w = ui::loadWindow("SheetImportWindow", [](ui::WindowId id) {
        // Stored before the rest: onSheetImportWindowCreated sets the date through window(), which
        // reads this field.
        G().convert.sheetImportWindow = id;
        ui::bind(id, gbk("按钮1"), ui::Event::Click, [](const ui::EventArgs&) { loadSheet(); });
        ui::bind(id, gbk("按钮3"), ui::Event::Click, [](const ui::EventArgs&) { onSheetConvertAllClicked(); });
        ui::bind(id, gbk("按钮2"), ui::Event::Click, [](const ui::EventArgs&) { onSheetConvertFilteredClicked(); });
        onSheetImportWindowCreated();
    });
    if (!w) return;
    ui::showModal(w);
    // The window can already be gone when showModal returns, hence the test before closing it.
    if (ui::windowExists(w)) ui::closeWindow(w);
    c.sheetImportWindow = 0;
    c.sheetGrid = noGrid();
}

// Puts today's local date into the box that the time filter reads. tm_year counts from 1900 and
// tm_mon from 0, so 100 becomes 2000 and 0 becomes month 1; nothing is padded with zeros.
void onSheetImportWindowCreated() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ui::setText(window(), gbk("编辑框7"),
                std::to_string(local.tm_year + 1900) + gbk("年") + std::to_string(local.tm_mon + 1) + gbk("月") +
                    std::to_string(local.tm_mday) + gbk("日"));
}

void loadSheet() {
    ConvertState& c = G().convert;
    const std::string path = ui::openFileDialog("", "");
    // Cancelling leaves the earlier grid in place, but with the flag at 0 both conversions refuse
    // until a load succeeds.
    if (path.empty()) {
        c.sheetLoaded = 0;
        return;
    }
    // A load replaces the grid, whatever it held.
    WorkbookLoad load = loadWorkbook(path);
    const bool loaded = load.status == WorkbookStatus::Ok;
    c.sheetGrid = loaded ? std::make_shared<const SheetGrid>(std::move(load.grid)) : noGrid();
    c.sheetLoaded = loaded ? 1 : 0;
    // Also called after a failure, when the empty grid and empty row numbers clear the display.
    // The moves take only the grid and the row numbers out of load, so its status can still be
    // read below.
    showGrid(loaded ? std::move(load.rowNumbers) : SheetRowNumbers{});
    // The window was closed during a conversion: nothing more is said.
    if (load.status != WorkbookStatus::Ok && ui::isVisible(window(), "")) showLoadFailure(load.status, path);
}

void onSheetConvertAllClicked() {
    const std::string path = prepareConversion();
    // Null keeps every level row, and the author lines are fixed to the standard form here; the
    // filtered conversion takes that choice from a check box.
    if (!path.empty()) writeLevelFile(path, sheetLevelFileText(*G().convert.sheetGrid, nullptr, true));
}

void onSheetConvertFilteredClicked() {
    const std::string path = prepareConversion();
    if (path.empty()) return;
    // The controls are read only after the save dialog has returned a path. Box numbers don't
    // always pair up: 选择框3 governs edit boxes 3 and 4, and 选择框9 governs 8 and 9.
    SheetFilters f;
    f.authorOn = checked("选择框1");
    f.author = text("编辑框1");
    f.adapterOn = checked("选择框2");
    f.adapter = text("编辑框2");
    f.sizeOn = checked("选择框3");
    f.width = text("编辑框3");
    f.height = text("编辑框4");
    f.timeOn = checked("选择框7");
    f.time = text("编辑框7");
    f.boxesOn = checked("选择框5");
    f.boxes = text("编辑框5");
    f.titleOn = checked("选择框6");
    f.title = text("编辑框6");
    f.cellsOn = checked("选择框9");
    f.cellsFrom = text("编辑框8");
    f.cellsTo = text("编辑框9");
    const SheetGrid& grid = *G().convert.sheetGrid;
    // keep answers for the rows of this very grid, so both calls must be given the same one.
    const std::vector<bool> keep = rowsKept(grid, f);
    writeLevelFile(path, sheetLevelFileText(grid, &keep, checked("选择框8")));
}
