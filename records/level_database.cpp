/*
 * Shows the solution records in a grid beside a picture of the selected level, and deletes or
 * exports the selected record. Loading the window runs the binder, which stores the window id,
 * hooks the buttons and then opens the database. The helpers and handlers reach the window through
 * that stored id. First display, cursor moves and deletions all end in onLevelDatabaseRowChanged,
 * which brings dbWindowRow, the buttons and the picture in line with the grid. Once the modal run
 * is over, the level on the board looks up its record again.
 */
#include "records/level_database.h"

#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "app/player_message.h"
#include "play/play_state.h"
#include "app/settings.h"
#include "display/preview_window.h"
#include "display/side_menu.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/record_grid.h"
#include "platform/ui.h"
#include "records/records_commands.h"
#include "records/records_state.h"

namespace {

constexpr int kThumbnailWidth = 248;
constexpr int kThumbnailHeight = 152;

// These name the window's controls in GBK. They return references, so they rely on gbk handing
// back a string that outlives the call.
const std::string& grid() { return gbk("表格1"); }
const std::string& thumbnail() { return gbk("画板1"); }
const std::string& deleteButton() { return gbk("按钮3"); }
const std::string& exportButton() { return gbk("按钮7"); }

// Read afresh at each use; cmdOpenLevelDatabase sets it back to 0 when the window has closed.
ui::WindowId window() { return G().records.levelDbWindow; }

// The thirteen columns follow the field order of a record, with the date last, because the same
// column constants are used to read fields from the grid. A new column here must keep that match.
std::vector<recgrid::GridColumn> gridColumns() {
    // The grid edits only what the window's note allows: author, adapter, source.
    return {
        {gbk("编码器"), false, 110},       {gbk("关卡"), false, 110},     {gbk("移动数"), false, 60},
        {gbk("推动数"), false, 60},        {gbk("最佳移动答案"), false, 100}, {gbk("最佳推动答案"), false, 100},
        {gbk("原始答案"), false, 100},     {gbk("作者"), true, 80},       {gbk("改编者"), true, 80},
        {gbk("来源地"), true, 100},        {gbk("行数"), false, 40},      {gbk("列数"), false, 40},
        {gbk("日期"), false, 90},
    };
}

void refuseEdit(int, int) {
    ui::messageBox(gbk("作者、改编者和来源地只能是一行文字，不能含有换行，修改没有保存"), gbk("修改无效"),
                   ui::Icon::Warning);
}

void updateButtons() {
    // Record numbers start at 1; 0 means that the cursor is on no record, and then neither button
    // has anything to work on.
    const bool any = recgrid::cursorRecord(window(), grid()) > 0;
    ui::setEnabled(window(), deleteButton(), any);
    ui::setEnabled(window(), exportButton(), any);
}

// Empty lines inside the text are kept, but a CR LF at the very end adds none: "##", an empty line
// and "#" give three entries, while "##" with its CR LF gives one.
std::vector<std::string> splitAtCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

void bindLevelDatabaseWindow(ui::WindowId w) {
    // Has to come first: loadWindow has not returned yet, and onLevelDatabaseWindowCreated below
    // finds the window through this field.
    G().records.levelDbWindow = w;
    ui::setText(w, gbk("标签2"),
                gbk("此操作为高级操作：\r\n\r\n允许操作：可在上面的表格内直接修改当前关卡的作者，改编者，来源地，修改后内容"
                    "自动保存到数据库。\r\n不允许操作：不可修改编码器，移动数，推动数，架构信息，各种答案以及推动数和移动数"
                    "数据。\r\n                \r\n                         Brelmar软件"));
    ui::bind(w, deleteButton(), ui::Event::Click, [](const ui::EventArgs&) { onDeleteRecordClicked(); });
    ui::bind(w, exportButton(), ui::Event::Click, [](const ui::EventArgs&) { onExportRecordClicked(); });
    onLevelDatabaseWindowCreated();
}

}  // namespace

// The explicit length 3 puts the NUL into the set; without it the string would end before that
// character. A line break must be refused because the export writes the value on one line after
// its key, and the rest would land on a line of its own.
bool gridEditAccepted(const std::string& value) { return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

std::string exportedRecordText(const SolutionRow& row) {
    // When the board text already ends in CR LF, as the import builds it, this second one makes
    // the empty line at which readImportLevel stops reading the board.
    std::string t = row[recBoard] + "\r\n";
    t += "author:" + row[recAuthor] + "\r\n";
    t += "author+:" + row[recAdapter] + "\r\n";
    t += "title:" + row[recSource] + "\r\n";
    // Written even when the first answer is empty, unlike the two best answers, which get a line
    // only when they exist.
    t += "solution:" + row[recFirstLurd] + "\r\n";
    if (!row[recBestMovesLurd].empty()) t += "solution:" + row[recBestMovesLurd] + "\r\n";
    if (!row[recBestPushesLurd].empty()) t += "solution:" + row[recBestPushesLurd] + "\r\n";
    t += gbk("本关卡由Tovik推箱子Pellow手数据库导出  Brelmar软件 ") + webAddressSetting(WebAddress::Homepage) + "\r\n";
    return t;
}

void cmdOpenLevelDatabase() {
    const ui::WindowId w = ui::loadWindow("LevelDatabaseWindow", bindLevelDatabaseWindow);
    if (!w) return;
    ui::moveWindow(w, 50, 50);
    ui::showModal(w);
    // The window may already be gone when the modal run ends, so it is closed here only if it
    // still exists.
    if (ui::windowExists(w)) ui::closeWindow(w);  // the store's connection closes with it
    G().records.levelDbWindow = 0;
    // Deleting rows renumbered the records: the level on the board finds its
    // row again by its key (or learns that it is gone).
    if (levelOnBoard()) {
        lookUpLevelRecord();
        writeStatusText(G().play.moveCount, G().play.pushCount);
    }
}

void onLevelDatabaseWindowCreated() {
    const std::string path = files::runDir() + "\\qvtxz.edb";
    // Stays 0 on both early returns below, so no record counts as selected when the database could
    // not be shown.
    G().records.dbWindowRow = 0;
    if (!files::fileExists(path)) {
        ui::messageBox(gbk("未发现默认数据库"), gbk("读取错误"), ui::Icon::Error);
        updateButtons();
        return;
    }
    files::FileError why;
    // The edit check ignores the cell position, as the three editable columns share one rule.
    // refuseEdit is passed along to tell the user about a refused value.
    const recstore::OpenResult r = recgrid::bindGrid(
        window(), grid(), path, databasePassword(), gridColumns(),
        {[](int, int, const std::string& v) { return gridEditAccepted(v); }, refuseEdit}, &why);
    if (r != recstore::OpenResult::Ok) {
        // The cause in why is shown for an unreadable file alone; every other failure gets the one
        // message about the password or file type.
        ui::messageBox(r == recstore::OpenResult::Unreadable
                           ? gbk("Pellow手数据库无法读取：\r\n") + files::displayPath(path) + "\r\n" + causeLine(why)
                           : gbk("Pellow手数据库无法打开：密码不符，或文件不是本程序的数据库"),
                       gbk("读取错误"), ui::Icon::Error);
        updateButtons();
        return;
    }
    recgrid::onCursorMoved(window(), grid(), onLevelDatabaseRowChanged);
    // A provisional value: the call to onLevelDatabaseRowChanged below replaces it with the record
    // the grid really reports.
    G().records.dbWindowRow = 1;
    recgrid::setCursorRecord(window(), grid(), 1);
    // Called directly, so the first picture and the button states do not depend on setCursorRecord
    // reporting a move.
    onLevelDatabaseRowChanged();
    ui::setFocus(window(), grid());
}

void onLevelDatabaseRowChanged() {
    auto& r = G().records;
    r.dbWindowRow = recgrid::cursorRecord(window(), grid());
    updateButtons();
    if (r.dbWindowRow == 0) {
        // Without this the picture of the last selected level would stay on the canvas.
        ui::clearCanvas(window(), thumbnail());
        return;
    }
    const std::vector<std::string> lines = splitAtCrLf(recgrid::field(window(), grid(), r.dbWindowRow, recBoard));
    // The level from the top-left corner; what lies beyond the canvas is cut.
    pic::Canvas c(kThumbnailWidth, kThumbnailHeight);
    c.drawPicture(composeBoardThumbnail(lines, UntiledCharacter::RepeatPrevious), 0, 0);
    ui::setCanvasBackground(window(), thumbnail(), c.picture());
}

void onDeleteRecordClicked() {
    const int row = recgrid::cursorRecord(window(), grid());
    if (row == 0) return;
    const std::string board = recgrid::field(window(), grid(), row, recBoard);
    // The board text is the message itself, so the user sees which level is about to go. Any
    // answer but Yes leaves everything as it is.
    if (ui::messageBox(board, gbk("是否删除这条关卡数据？"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // A refused deletion returns before the picture is cleared, so the display still matches the
    // record that stayed.
    if (!recgrid::removeRecord(window(), grid(), row)) {
        ui::messageBox(gbk("这条关卡数据没有删除：数据库拒绝了修改"), gbk("删除失败"), ui::Icon::Error);
        return;
    }
    ui::clearCanvas(window(), thumbnail());
    // The cursor goes to the record before the deleted one, or to the first
    // one left; none when the table is empty.
    const int count = recgrid::recordCount(window(), grid());
    // With five records, deleting number 3 leaves count 4 and selects 2. Deleting number 1 gives
    // min(0, 4) = 0, which max lifts to 1. Deleting the sole record selects 0.
    recgrid::setCursorRecord(window(), grid(), count == 0 ? 0 : std::max(1, std::min(row - 1, count)));
    onLevelDatabaseRowChanged();
}

void onExportRecordClicked() {
    const int row = recgrid::cursorRecord(window(), grid());
    if (row == 0) return;
    const std::string path = ui::saveFileDialog(gbk("导出选定的关卡到文件"), "*.xsb|*.xsb", "", "xsb");
    // An empty path means that no file was chosen.
    if (path.empty()) return;
    SolutionRow fields;
    // exportedRecordText works on a SolutionRow, so the fields are gathered from the grid first,
    // from recKey to recDate inclusive.
    for (int c = recKey; c <= recDate; ++c) fields[c] = recgrid::field(window(), grid(), row, c);
    if (!files::writeBytesAtomic(path, exportedRecordText(fields)))
        ui::messageBox(gbk("无法写入文件：") + files::displayPath(path), gbk("导出失败"), ui::Icon::Error);
}
