/*
 * Turns a screen capture into level text: a picture is captured, split into cells, and the player
 * marks cells with symbols until the map is complete. Control moves through shotState: 0 before a
 * capture, 1 after one, 2 with the split lines cleared or the locator bars out, 3 once split, and
 * confirming clicks are taken only in 3. Clicks change the symbol table and an off-screen canvas,
 * which is then pushed to the window and turned into text. This state lives in the editor globals,
 * so a split grid survives closing the window. Rows and columns count from 1 throughout.
 */
#include "editor/shot_to_level_window.h"

#include <functional>
#include <optional>

#include "app/globals.h"
#include "display/display_state.h"
#include "editor/editor_state.h"
#include "editor/screen_capture_window.h"
#include "editor/shot_recognition.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/capture.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

const std::string& sourceGroup() { return gbk("分组框1"); }
const std::string& gridCanvas() { return gbk("分割画板"); }
const std::string& rowLocator() { return gbk("横分隔"); }
const std::string& colLocator() { return gbk("纵分隔"); }
const std::string& cellCanvasName() { return gbk("原始比较图"); }
const std::string& stepsGroup() { return gbk("分组框8"); }
const std::string& colsBox() { return gbk("宽数字"); }
const std::string& rowsBox() { return gbk("高数字"); }
const std::string& mapBox() { return gbk("编辑框1"); }
const std::string& smartCheck() { return gbk("智能识别选择"); }
const std::string& toleranceBox() { return gbk("编辑框2"); }
const std::string& precisionBox() { return gbk("编辑框4"); }
const std::string& extraPrecisionBox() { return gbk("编辑框5"); }
const std::string& undoButton() { return gbk("按钮12"); }

// Ties a radio button's control name to the level character it selects. The name is a plain
// literal, so it has to go through gbk() before it reaches the ui calls.
struct SymbolButton {
    const char* button;
    const char* symbol;
};
constexpr SymbolButton kSymbolButtons[] = {{"单选框1", "#"}, {"单选框2", "@"}, {"单选框3", "+"},
                                           {"单选框4", "$"}, {"单选框5", "*"}, {"单选框6", "."}};

// Reads 0 while the tool is closed, because cmdOpenShotToLevelTool resets the id after the modal
// run.
ui::WindowId win() { return G().editor.shotWindow; }

// The current skin's picture that marks a confirmed cell of the symbol.
pic::Picture symbolPicture(const std::string& symbol) {
    // The pictures are looked up at each call, so a skin change shows in cells painted afterwards.
    // An unknown or empty symbol gives an empty picture.
    const auto& d = G().display;
    if (symbol == "#") return d.skinWallTile;
    if (symbol == "@") return d.skinPlayerTile;
    if (symbol == "+") return d.skinPlayerOnGoalTile;
    if (symbol == "$") return d.boxNumberBase;
    if (symbol == "*") return d.boxOnGoalNumberBase;
    if (symbol == ".") return d.skinGoalTile;
    return {};
}

// paintCell and clearCell change only the canvas in memory; nothing is seen until this hands its
// picture to the control. Callers therefore paint a whole batch of cells first and call it once.
void showGrid() {
    auto& s = G().editor;
    if (win()) ui::setCanvasBackground(win(), gridCanvas(), s.shotGridCanvas.picture());
}

// Scales the symbol to the cell size on a scratch canvas, then places it on the grid. With 30 x 20
// cells, row 2, column 3 goes to x = 2 * 30 + 1 = 61 and y = 1 * 20 + 1 = 21. clearCell must use
// the same offsets, or traces of a symbol would stay behind.
void paintCell(int r, int c, const std::string& symbol) {
    auto& s = G().editor;
    pic::Canvas cell(s.shotCellWidth, s.shotCellHeight);
    cell.drawScaled(symbolPicture(symbol), 0, 0, s.shotCellWidth, s.shotCellHeight);
    s.shotGridCanvas.drawPicture(cell.picture(), (c - 1) * s.shotCellWidth + 1, (r - 1) * s.shotCellHeight + 1);
}

// Brings back the cell as it looked right after the split, from shotGridPicture, which is never
// painted on. The split lines inside the rectangle return with it.
void clearCell(int r, int c) {
    auto& s = G().editor;
    const int x = (c - 1) * s.shotCellWidth + 1, y = (r - 1) * s.shotCellHeight + 1;
    s.shotGridCanvas.fillRect(x, y, s.shotCellWidth, s.shotCellHeight, 0);
    s.shotGridCanvas.copyRect(s.shotGridPicture, x, y, s.shotCellWidth, s.shotCellHeight, x, y);
}

// The cell under a point of the grid canvas, or none.
bool cellAt(int x, int y, int& r, int& c) {
    const auto& s = G().editor;
    // Negative points are refused before dividing because integer division rounds towards zero:
    // with 30-pixel cells, x = -5 would give -5 / 30 + 1 = 1 and pass for column 1. The size test
    // also prevents a division by zero before the first split.
    if (s.shotCellWidth <= 0 || s.shotCellHeight <= 0 || x < 0 || y < 0) return false;
    c = x / s.shotCellWidth + 1;
    r = y / s.shotCellHeight + 1;
    // With 30-pixel cells, x = 75 gives column 75 / 30 + 1 = 3. The remainder of the canvas beyond
    // the last whole cell fails the count test. r and c may already hold out-of-grid values when
    // this returns false, so callers must check the result first.
    return c >= 1 && c <= s.shotCols && r >= 1 && r <= s.shotRows && G().editor.shotCellSymbols.inRange(r, c);
}

// Replaces the text box with the unwalled map of the symbol table and returns the counts, so that
// callers can build the caption from the same table state.
ShotCounts rebuildText() {
    const auto& s = G().editor;
    ui::setText(win(), mapBox(), shotTextMap(s.shotCellSymbols, s.shotRows, s.shotCols, false));
    return shotCounts(s.shotCellSymbols, s.shotRows, s.shotCols);
}

// The fraction is cut off, not rounded: "7.9" gives 7. Text without a number gives 0, which the
// split then refuses as too few cells.
int boxInt(const std::string& box) { return static_cast<int>(shotBoxNumber(ui::text(win(), box))); }

// Prepares the window while it loads. The id must be stored first, since showGrid and the handlers
// reach the window through win().
void onShotToLevelWindowCreated(ui::WindowId w) {
    auto& s = G().editor;
    s.shotWindow = w;
    s.shotCurrentSymbol.clear();
    const ui::Rect group = ui::geometry(w, sourceGroup()), canvas = ui::geometry(w, gridCanvas());
    // Taken before any capture enlarges the controls; later layouts are worked out from these
    // sizes.
    s.shotOriginalLayout = {group.width, group.height, canvas.width, canvas.height};
    // The locator needs a new capture in each opening, even though the source picture and a split
    // grid are kept from the last one.
    s.shotHasCapture = 0;
    s.shotLocatorHelpShown = 0;
    s.shotDragConfirm = 0;
    for (const SymbolButton& b : kSymbolButtons) ui::setChecked(w, gbk(b.button), false);
    ui::setChecked(w, smartCheck(), true);
    ui::setEnabled(w, precisionBox(), true);
    ui::setEnabled(w, extraPrecisionBox(), true);
    ui::setEnabled(w, undoButton(), s.shotUndoAvailable == 1);
    // A grid split in an earlier opening still shows and answers clicks.
    if (s.shotState == 3) showGrid();
    else if (!s.shotSourceImage.empty())
        ui::setCanvasBackground(w, gridCanvas(), pic::Picture::fromBytes(s.shotSourceImage));
    ui::setFocus(w, mapBox());

    // The handler keeps its own copy of f, because this helper and its arguments are gone by the
    // time a click arrives.
    auto click = [w](const char* control, std::function<void()> f) {
        ui::bind(w, gbk(control), ui::Event::Click, [f](const ui::EventArgs&) { f(); });
    };
    click("按钮2", [] { onShotCaptureClicked(0); });
    click("按钮10", [] { onShotCaptureClicked(1); });
    click("按钮3", [] { onShotSplitClicked(); });
    click("按钮11", [] { onShotClearLinesClicked(); });
    click("按钮1", [] { onShotLocatorClicked(); });
    click("按钮5", [] { onShotGridSizeSpin(colsBox(), +1); });
    click("按钮7", [] { onShotGridSizeSpin(colsBox(), -1); });
    click("按钮6", [] { onShotGridSizeSpin(rowsBox(), +1); });
    click("按钮8", [] { onShotGridSizeSpin(rowsBox(), -1); });
    click("按钮12", [] { onShotUndoClicked(); });
    click("按钮4", [] { onShotCopyMapClicked(); });
    click("按钮9", [] { onShotCopyWalledMapClicked(); });
    for (const SymbolButton& b : kSymbolButtons) {
        // Copied into a string that the handler owns. Choosing a symbol changes no cell by itself;
        // it applies from the next click on the grid.
        const std::string symbol = b.symbol;
        click(b.button, [symbol] { G().editor.shotCurrentSymbol = symbol; });
    }
    // The precision boxes matter only to the smart recognition, so they are enabled and disabled
    // with it.
    click("智能识别选择", [w] {
        const bool on = ui::isChecked(w, smartCheck());
        ui::setEnabled(w, precisionBox(), on);
        ui::setEnabled(w, extraPrecisionBox(), on);
    });
    // The text is written back only when it had to be changed. Should that raise Changed again,
    // the corrected text stands and the second pass does nothing.
    ui::bind(w, precisionBox(), ui::Event::Changed, [w](const ui::EventArgs&) {
        if (auto t = clampedPrecisionText(ui::text(w, precisionBox()))) ui::setText(w, precisionBox(), *t);
    });
    // The limit depends on the precision box: with a precision of 90, the extra precision can be
    // at most 9.
    ui::bind(w, extraPrecisionBox(), ui::Event::Changed, [w](const ui::EventArgs&) {
        if (auto t = clampedExtraPrecisionText(ui::text(w, extraPrecisionBox()), ui::text(w, precisionBox())))
            ui::setText(w, extraPrecisionBox(), *t);
    });
    ui::bind(w, gridCanvas(), ui::Event::MouseDown, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onShotGridLeftDown(a.x, a.y);
        else if (a.button == ui::kRightButton) onShotGridRightDown(a.x, a.y);
    });
    ui::bind(w, gridCanvas(), ui::Event::MouseMove, [](const ui::EventArgs& a) { onShotGridMouseMove(a.x, a.y); });
    // The button may be released outside the grid, so the group box and, below, the window itself
    // also end the drag. Otherwise shotDragConfirm would stay 1 and later moves would go on
    // marking cells.
    for (const std::string* control : {&gridCanvas(), &sourceGroup()})
        ui::bind(w, *control, ui::Event::MouseUp, [](const ui::EventArgs& a) {
            if (a.button == ui::kLeftButton) onShotMouseUp();
        });
    ui::bind(w, "", ui::Event::MouseUp, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onShotMouseUp();
    });
    // The locator bars follow a drag of the left button.
    for (const bool column : {false, true}) {
        const std::string bar = column ? colLocator() : rowLocator();
        ui::bind(w, bar, ui::Event::MouseDown, [column](const ui::EventArgs& a) {
            if (a.button != ui::kLeftButton) return;
            G().editor.shotLocatorDrag = column ? 2 : 1;
            // The press point inside the bar is kept so that the bar does not jump to the pointer
            // when the drag begins.
            G().editor.shotLocatorGrab = column ? a.x : a.y;
        });
        ui::bind(w, bar, ui::Event::MouseMove, [w, column, bar](const ui::EventArgs& a) {
            auto& s = G().editor;
            // A move counts only for the bar that was pressed and only while the left button is
            // still down, which also covers a release that never reached the bar.
            if (s.shotLocatorDrag != (column ? 2 : 1) || !(a.button & ui::kLeftButton)) return;
            const ui::Rect r = ui::geometry(w, bar);
            // Mouse positions are relative to the bar, so its own place is added. For a bar at
            // left 120 grabbed at 4, a move reported at 9 gives 120 + 9 - 4 = 125.
            const int p = column ? r.left + a.x - s.shotLocatorGrab : r.top + a.y - s.shotLocatorGrab;
            onShotLocatorDragged(column, p);
        });
        ui::bind(w, bar, ui::Event::MouseUp, [](const ui::EventArgs&) { G().editor.shotLocatorDrag = 0; });
    }
}

// The picture to cut from: the screen, or, where it cannot be grabbed, a
// picture file the player chooses; empty when there is none.
pic::Picture screenToCutFrom() {
    pic::Picture screen = capture::grabScreen();
    if (!screen.empty()) return screen;
    // The program is ending (the wait for the desktop's portal ended with it).
    if (rt::endRequested()) return {};
    // A desktop that forbids screen grabs still leaves the tool usable with a picture file. The
    // result is then handled like a grabbed screen.
    const ui::Answer a = ui::messageBox(gbk("无法截取屏幕图像(当前桌面不允许截屏)。\r\n是否打开一个图片文件作为关卡源图？"),
                                        gbk("截取屏幕"), ui::Icon::Question, ui::Buttons::YesNo);
    if (a != ui::Answer::Yes) return {};
    const std::string path =
        ui::openFileDialog(gbk("打开关卡图片"), gbk("图片文件|*.bmp;*.png;*.jpg;*.jpeg;*.gif|所有文件|*.*"));
    if (path.empty()) return {};
    // No picture within the limits needs a larger file: one is refused unread.
    const auto bytes = files::readBytesWithin(path, static_cast<std::size_t>(pic::kMaxBmpFileBytes));
    // A file that cannot be read or is too large becomes an empty string, hence an empty picture,
    // and ends in the same error message as a file that is no picture.
    pic::Picture p = pic::Picture::fromBytes(bytes.value_or(std::string()));
    if (p.empty()) ui::messageBox(gbk("无法读取图片文件:") + files::displayPath(path), gbk("截取屏幕"), ui::Icon::Error);
    return p;
}

}  // namespace

// Runs a whole capture and refits the window to its size. crosshair is only stored for the capture
// window.
void onShotCaptureClicked(int crosshair) {
    auto& s = G().editor;
    const ui::WindowId w = win();
    s.captureCrosshair = crosshair;
    // The tool must be off the screen before the grab, and the short pump gives the desktop time
    // to repaint what was behind it.
    ui::hideWindow(w);
    rt::pumpFor(100);
    const pic::Picture screen = screenToCutFrom();
    if (!screen.empty()) openScreenCaptureWindow(screen);
    // The capture window hands its result over through the clipboard, so this has to come after it
    // has finished.
    s.shotSourceImage = clip::pictureBmp();

    const ui::Rect group = ui::geometry(w, sourceGroup()), steps = ui::geometry(w, stepsGroup());
    // The current sizes go in beside the original ones because the window may already have grown
    // for an earlier, larger capture.
    const ShotLayout l = shotLayoutAfterCapture(s.shotOriginalLayout, group.width, group.height, steps.left,
                                                steps.width, s.captureWidth, s.captureHeight);
    ui::setGeometry(w, sourceGroup(), {group.left, group.top, l.groupWidth, l.groupHeight});
    ui::setGeometry(w, stepsGroup(), {l.stepsLeft, steps.top, steps.width, steps.height});
    ui::setWindowHeight(w, l.windowHeight);
    const ui::Rect canvas = ui::geometry(w, gridCanvas());
    ui::setGeometry(w, gridCanvas(), {canvas.left, canvas.top, l.canvasWidth, l.canvasHeight});
    const ui::Rect rb = ui::geometry(w, rowLocator()), cb = ui::geometry(w, colLocator());
    // The row bar spans the capture's width and the column bar its height, so both cross the whole
    // picture when the locator shows them.
    ui::setGeometry(w, rowLocator(), {rb.left, rb.top, s.captureWidth, rb.height});
    ui::setGeometry(w, colLocator(), {cb.left, cb.top, cb.width, s.captureHeight});
    ui::setWindowWidth(w, l.windowWidth);
    ui::setCanvasBackground(w, gridCanvas(), pic::Picture::fromBytes(s.shotSourceImage));
    if (s.shotSourceImage.empty()) ui::clearCanvas(w, gridCanvas());
    s.shotHasCapture = 1;
    s.shotState = 1;
    ui::showWindow(w);
    ui::setText(w, mapBox(), "");
}

// Checks the requested grid, then rebuilds the tables, the canvas and the cell pictures for it. A
// refused size returns before any of these change.
void onShotSplitClicked() {
    auto& s = G().editor;
    const ui::WindowId w = win();
    if (s.shotState == 0) return;
    ui::setVisible(w, rowLocator(), false);
    ui::setVisible(w, colLocator(), false);
    const int cols = boxInt(colsBox()), rows = boxInt(rowsBox());
    const ShotSplitSize size = shotSplitSize(cols, rows, s.captureWidth, s.captureHeight);
    switch (size.check) {
        case ShotSplitCheck::TooFew:
            ui::messageBox(gbk("地图规格必须大于等于3×3"), gbk("重新调整规格"));
            // Both boxes go back to 3 even if only one was too small, whereas the upper limit
            // below corrects only the side that exceeds it. The player has to start the split
            // again in either case.
            ui::setText(w, colsBox(), "3");
            ui::setText(w, rowsBox(), "3");
            return;
        case ShotSplitCheck::TooMany:
            ui::messageBox(gbk("地图规格不能大于99×99"), gbk("重新调整规格"));
            if (cols > kShotMaxCells) ui::setText(w, colsBox(), "99");
            if (rows > kShotMaxCells) ui::setText(w, rowsBox(), "99");
            return;
        case ShotSplitCheck::EmptyCells:
            ui::messageBox(gbk("截图太小,按此规格分割的格子没有像素,请重新截图或减少格子数"), gbk("重新调整规格"));
            return;
        case ShotSplitCheck::Ok:
            break;
    }
    s.shotCols = cols;
    s.shotRows = rows;
    s.shotCellWidth = size.cellWidth;
    s.shotCellHeight = size.cellHeight;
    // The tables take the new size together, because confirming, recognition and undo use the same
    // row and column in them.
    s.shotCellSymbols.redim(rows, cols);
    s.shotCellPictures.redim(rows, cols);
    s.shotUndoSymbols.redim(rows, cols);
    s.shotLastSymbols.redim(rows, cols);

    const ui::Rect canvas = ui::geometry(w, gridCanvas());
    // A canvas control without a size falls back to the size of the capture.
    const int cw = canvas.width > 0 ? canvas.width : s.captureWidth;
    const int ch = canvas.height > 0 ? canvas.height : s.captureHeight;
    s.shotGridCanvas.resize(cw, ch);
    const pic::Picture lined = drawShotGrid(s.shotGridCanvas, pic::Picture::fromBytes(s.shotSourceImage), rows, cols,
                                            size.cellWidth, size.cellHeight);
    // The cells are cut from the lined picture before any symbol is painted on the canvas, so
    // recognition compares the captured image and not the marks.
    s.shotCellPictures = cutShotCells(lined, rows, cols, size.cellWidth, size.cellHeight);
    ui::setGeometry(w, cellCanvasName(), {816, 16, size.cellWidth, size.cellHeight});
    s.shotState = 3;
    s.shotGridPicture = lined;
    showGrid();
    ui::setText(w, mapBox(), "");
}

// Shows the bare capture again. The symbol table is left alone, but state 2 makes the grid ignore
// confirming clicks until the next split.
void onShotClearLinesClicked() {
    auto& s = G().editor;
    if (s.shotState <= 0) return;
    ui::setCanvasBackground(win(), gridCanvas(), pic::Picture::fromBytes(s.shotSourceImage));
    if (s.shotSourceImage.empty()) ui::clearCanvas(win(), gridCanvas());
    s.shotState = 2;
}

void onShotLocatorClicked() {
    auto& s = G().editor;
    const ui::WindowId w = win();
    if (s.shotHasCapture != 1 || ui::isVisible(w, rowLocator())) return;
    if (s.shotLocatorHelpShown == 0) {
        ui::messageBox(
            gbk("如果关卡图已经截取完成,并且只是截取了关卡部分,那么你可以选用定位条,\r\n"
                "拉动定位条,可以在左上角框出一个方块区域,此区域就是一个格子的长度和高度,\r\n"
                "拉动定位条,程序实时计算出关卡的大小,但并不是非常精确,\r\n"
                "这个跟你截图的情况和定位大小来确定,定位完成,你可以直接第3步分割操作\r\n"
                "d第3步分割后,如果发现分割线并没有对准每个物件,这时你可以清除分割,\r\n"
                "返回第2步手动增加或者减少宽度和高度,然后继续第3步分割\r\n"
                "这样你就可以做出一个标准的分割图样了,其他的就是确认物件了"),
            gbk("操作提示信息"));
        s.shotLocatorHelpShown = 1;
    }
    rt::pumpFor(100);
    ui::setVisible(w, rowLocator(), true);
    ui::setVisible(w, colLocator(), true);
    const ui::Rect canvas = ui::geometry(w, gridCanvas());
    // The boxes start with the counts for cells of about 30 pixels: a 360 x 416 canvas gives 12
    // columns and 416 / 30 = 13.87, rounded to 14 rows. Dragging the bars then refines them.
    ui::setText(w, colsBox(), std::to_string(roundedQuotient(canvas.width, 30)));
    ui::setText(w, rowsBox(), std::to_string(roundedQuotient(canvas.height, 30)));
    s.shotState = 2;
}

// Moves a bar along its one free axis and puts the matching cell count in the box for that side.
// The other coordinate and the bar's length are kept.
void onShotLocatorDragged(bool columnBar, int position) {
    const ui::WindowId w = win();
    const ui::Rect canvas = ui::geometry(w, gridCanvas());
    // A bar at 0 marks no cell: it stays where it was.
    const std::optional<int> n = locatorCount(columnBar ? canvas.width : canvas.height, position);
    if (!n) return;
    const std::string& bar = columnBar ? colLocator() : rowLocator();
    const ui::Rect r = ui::geometry(w, bar);
    if (columnBar) {
        ui::setGeometry(w, bar, {position, r.top, 10, r.height});
        ui::setText(w, colsBox(), std::to_string(*n));
    } else {
        ui::setGeometry(w, bar, {r.left, position, r.width, 10});
        ui::setText(w, rowsBox(), std::to_string(*n));
    }
}

// Splits again at once with the new number. Before the first capture both calls return early and
// only the text changes; if the new size is refused, the grid stays cleared in state 2.
void onShotGridSizeSpin(const std::string& box, int step) {
    const ui::WindowId w = win();
    ui::setText(w, box, shotSpinText(ui::text(w, box), step));
    onShotClearLinesClicked();
    onShotSplitClicked();
}

void onShotGridLeftDown(int x, int y) {
    auto& s = G().editor;
    const ui::WindowId w = win();
    int r = 0, c = 0;
    if (s.shotState != 3 || !cellAt(x, y, r, c)) return;
    // A cell that already has a symbol is not overwritten; it has to be cleared first. This also
    // lets a drag pass over the same cell many times without adding undo steps.
    if (!s.shotCellSymbols(r, c).empty() || s.shotCurrentSymbol.empty()) return;
    s.shotDragConfirm = 1;
    const std::string symbol = s.shotCurrentSymbol;
    // Set before the recognition runs, which looks only at empty cells and so leaves out the
    // clicked one.
    s.shotCellSymbols(r, c) = symbol;
    const std::string a = s.shotCellPictures(r, c);
    paintCell(r, c, symbol);
    ui::setCanvasBackground(w, cellCanvasName(), pic::Picture::fromBytes(a));
    // The player symbols mark just the clicked cell, since a level has one player and spreading
    // them to similar cells would break it.
    if (ui::isChecked(w, smartCheck()) && symbol != "+" && symbol != "@") {
        const int k = shotThreshold(ui::text(w, precisionBox()), ui::text(w, extraPrecisionBox()), symbol);
        const int t = boxInt(toleranceBox());
        for (const ShotCell& cell : recogniseSimilarCells(s.shotCellSymbols, s.shotCellPictures, s.shotRows, s.shotCols,
                                                          a, symbol, s.shotCellWidth, s.shotCellHeight, t, k))
            paintCell(cell.row, cell.col, symbol);
    }
    showGrid();
    const ShotCounts n = rebuildText();
    ui::setText(w, sourceGroup(), shotCountsCaption(n, true));
    if (n.players > 1) ui::messageBox(gbk("主角数目大于一个,不符合推箱子设计"), gbk("查看原因"));
    // The order matters: the undo table takes the previous snapshot before that is replaced. After
    // a second click, undo holds the result of the first and last holds the second, so one undo
    // removes the clicked cell and the similar cells found with it.
    s.shotUndoSymbols = s.shotLastSymbols;
    s.shotLastSymbols = s.shotCellSymbols;
    ui::setEnabled(w, undoButton(), true);
    s.shotUndoAvailable = 1;
}

// Empties one cell. Some symbol must be selected, though it does not matter which. The undo tables
// are not touched here; the change enters them with the next confirming click or undo.
void onShotGridRightDown(int x, int y) {
    auto& s = G().editor;
    int r = 0, c = 0;
    if (!cellAt(x, y, r, c) || s.shotCurrentSymbol.empty()) return;
    clearCell(r, c);
    s.shotCellSymbols(r, c).clear();
    showGrid();
    ui::setText(win(), sourceGroup(), shotCountsCaption(rebuildText(), true));
}

// With smart recognition off, holding the left button marks the cells the pointer crosses. Each
// one goes through the normal click path and is an undo step of its own.
void onShotGridMouseMove(int x, int y) {
    const auto& s = G().editor;
    if (s.shotDragConfirm == 1 && s.shotCurrentSymbol != "@" && s.shotCurrentSymbol != "+" &&
        !ui::isChecked(win(), smartCheck()))
        onShotGridLeftDown(x, y);
}

void onShotMouseUp() { G().editor.shotDragConfirm = 0; }

// Takes back the last confirming click. There is a single level: the button stays disabled until
// another click stores a new pair of snapshots.
void onShotUndoClicked() {
    auto& s = G().editor;
    const ui::WindowId w = win();
    if (s.shotUndoAvailable != 1) return;
    for (int r = 1; r <= s.shotRows; ++r)
        for (int c = 1; c <= s.shotCols; ++c) {
            if (!s.shotLastSymbols.inRange(r, c) || !s.shotUndoSymbols.inRange(r, c)) continue;
            const std::string& before = s.shotUndoSymbols(r, c);
            // Only cells that differ between the two snapshots are redrawn, so a cell the last
            // click did not change keeps its present state.
            if (s.shotLastSymbols(r, c) == before) continue;
            // The captured image is restored first, because the earlier state may be a blank with
            // no symbol to paint over the mark.
            clearCell(r, c);
            if (!before.empty()) paintCell(r, c, before);
            s.shotCellSymbols(r, c) = before;
        }
    s.shotUndoSymbols = s.shotLastSymbols;
    // The snapshot follows the table, so that the next confirming click records the state after
    // this undo as its starting point.
    s.shotLastSymbols = s.shotCellSymbols;
    ui::setEnabled(w, undoButton(), false);
    s.shotUndoAvailable = 0;
    showGrid();
    ui::setText(w, sourceGroup(), shotCountsCaption(rebuildText(), false));
}

void onShotCopyMapClicked() {
    const auto& s = G().editor;
    clip::clear();
    ui::setText(win(), mapBox(), "");
    // The map is made from the symbol table and not read from the box, so text typed into the box
    // is replaced and does not reach the clipboard.
    const std::string map = shotTextMap(s.shotCellSymbols, s.shotRows, s.shotCols, false);
    ui::setText(win(), mapBox(), map);
    clip::setText(map);
}

// The frame exists only in the text. The symbol table has no wall added, so the next change to a
// cell shows the unframed map again.
void onShotCopyWalledMapClicked() {
    const auto& s = G().editor;
    ui::setText(win(), mapBox(), "");
    clip::clear();
    const std::string map = shotTextMap(s.shotCellSymbols, s.shotRows, s.shotCols, true);
    ui::setText(win(), mapBox(), map);
    clip::setText(map);
}

void cmdOpenShotToLevelTool() {
    const ui::WindowId main = G().mainWindow;
    ui::hideWindow(main);
    const ui::WindowId w = ui::loadWindow("ShotToLevelWindow", onShotToLevelWindowCreated);
    if (w) {
        ui::moveWindow(w, 0, 0);
        // The main window stays hidden until the modal run ends. The window may have been closed
        // by then, hence the check before closing it.
        ui::showModal(w);
        if (ui::windowExists(w)) ui::closeWindow(w);
    }
    // Clears the id so that win() no longer names a closed window. This and showing the main
    // window also happen when loading fails, or the program would be left without a visible
    // window.
    G().editor.shotWindow = 0;
    ui::showWindow(main);
}

void bindShotToLevelTool(ui::WindowId mainWindow) {
    ui::bind(mainWindow, gbk("关卡截图转换XSB文件辅助小工具"), ui::Event::Click,
             [](const ui::EventArgs&) { cmdOpenShotToLevelTool(); });
}
