/*
 * Runs the level editor inside the main window. Entering copies the live board into editorGrid,
 * hides the game's controls and shows the toolbar and editArea; testing or closing swaps them
 * back. Mouse and toolbar events arrive through bindLevelEditor. A handler changes editorGrid
 * first and then repaints, because the sprites are drawn from the grid. The grid, tool, press
 * point and click count live in G().editor and outlast a visit to the editor, so each command
 * decides which of them it resets.
 */
#include <optional>
#include <string>
#include <vector>

#include "app/clipboard_levels.h"
#include "app/collection.h"
#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "display/display_state.h"
#include "display/ruler.h"
#include "display/sprites.h"
#include "editor/editor_entry.h"
#include "editor/editor_grid.h"
#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "play/marker_options.h"
#include "platform/anim_box.h"
#include "platform/canvas_control.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "playback/playback.h"
#include "playback/recording.h"

namespace {

// Toolbar entries that are commands, not drawing tools. onEditToolbarClick asks editorToolOfEntry
// first, so a number that it maps to a tool (0 or more) would never reach the command switch.
constexpr int kSaveEntry = 14, kReportEntry = 16, kNewLevelEntry = 18, kClearEntry = 20, kClipboardEntry = 22,
              kTestEntry = 24, kCloseEntry = 26;

ui::WindowId win() { return G().mainWindow; }
const std::string& toolbarName() { return gbk("工具条"); }
const std::string& gameAreaName() { return gbk("游戏区"); }
const std::string& sideMenuName() { return gbk("菜单区"); }
const std::string& backgroundCanvasName() {
    static const std::string name = "backgroundCanvas";
    return name;
}

// The five menus of the menu bar, hidden while the editor is shown.
void showMenuBarMenus(bool shown) {
    for (const char* m : {"窗口", "游戏", "进度", "功能", "分享"}) ui::setVisible(win(), gbk(m), shown);
}

int editBox() { return editAreaBox(); }

// The light stone texture the program carries; the main window shows it
// behind the editor.
const pic::Picture& editorBackdropPicture() {
    // Decoded at the first call and kept. If the resource cannot be loaded, the empty picture is
    // kept instead and no further attempt is made.
    static const pic::Picture p = [] {
        auto bytes = res::bytes("editor/backdrop.jpg");
        return bytes ? pic::Picture::fromBytes(*bytes) : pic::Picture();
    }();
    return p;
}

void setCaption(const std::string& text) { ui::setCaption(win(), text); }

// editArea sized to the grid and placed as the window's layout keeps it.
void placeEditArea() {
    // Reads the size from editorGrid, so the grid must be assigned before this call. With a window
    // of 1000 by 800 and 8 rows by 10 columns of 50 pixels, editArea is 500 by 400 at left (1000 -
    // 500) / 2 = 250 and top (800 - 400 - 40) / 2 + 25 = 205.
    const auto& e = G().editor;
    const int cs = G().display.cellSize;
    const int w = e.editorCols() * cs, h = e.editorRows() * cs;
    const int left = static_cast<int>((ui::windowWidth(win()) - w) / 2.0);
    const int top = static_cast<int>((ui::windowHeight(win()) - h - 40) / 2.0 + 25);
    ui::setGeometry(win(), editAreaName(), {left, top, w, h});
}

// The grid drawn anew into editArea: every non-floor cell one tagged sprite.
void drawGrid() {
    auto& e = G().editor;
    drawBoard(editBox(), e.editorGrid, e.editorPlayerSprite, BoardStyle{.tags = SpriteTags::Every});
}

void redrawGridCells(const std::vector<core::Cell>& cells) { redrawEditorCells(cells); }

void stopRunningPlayback() {
    // A recording is abandoned only when a playback was running with it; without a playback this
    // returns early and leaves the recording alone.
    if (G().app.playbackActive != 1) return;
    stopPlayback();
    if (G().app.recordingActive == 1) abandonRecording();
}

// Leaving the editor either way: its controls go (a block selection
// ends), the game's come back.
void hideEditorControls() {
    hideSelectionView();
    ui::setVisible(win(), toolbarName(), false);
    ui::setVisible(win(), editAreaName(), false);
}

void chooseTool(int entry) {
    auto& e = G().editor;
    // The caption carries the running click count, which choosing a tool does not reset.
    e.editorTool = editor::editorToolOfEntry(entry);
    setCaption(editor::editorToolCaption(entry) + std::to_string(e.editorDrawCount));
}

// Replaces whatever text the clipboard held. Unlike a save, this checks nothing, so a
// half-finished grid can be copied too.
void copyGridToClipboard() { clip::setText(editor::editorLevelClipText(G().editor.editorGrid)); }

void testEditedLevel() {
    if (ui::messageBox(gbk("是否进入此关卡的解关状态?\r\n确认将把编辑关卡作为剪辑版关卡方式打开"),
                       gbk("是否退出编辑状态,进入解关?"), ui::Icon::Question,
                       ui::Buttons::OkCancel) != ui::Answer::Ok)
        return;
    // From here the order matters: the grid has to be on the clipboard before
    // cmdOpenClipboardLevel, which takes the level from there. A cancelled question returns above
    // this point and so leaves the clipboard and the editor untouched.
    stopRunningPlayback();
    hideEditorControls();
    copyGridToClipboard();
    ui::setVisible(win(), sideMenuName(), false);
    ui::setVisible(win(), backgroundCanvasName(), true);
    showMenuBarMenus(true);
    cmdOpenClipboardLevel();
    ui::setVisible(win(), gameAreaName(), true);
    ui::setFocus(win(), gameAreaName());  // the keys play at once
    ui::setWindowBackground(win(), editorBackdropPicture());
}

void closeEditor() {
    if (ui::messageBox(gbk("请确认编辑的关卡已经保存\r\n是否退出编辑？"), gbk("转换提示"), ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Nothing is saved here. The game goes on with currentLevel loaded afresh, and the next
    // enterLevelEditor overwrites editorGrid with the board of that moment.
    hideEditorControls();
    ui::setVisible(win(), sideMenuName(), false);
    ui::setVisible(win(), backgroundCanvasName(), true);
    ui::setMaximizeButton(win(), true);
    ui::setWindowBackground(win(), editorBackdropPicture());
    showMenuBarMenus(true);
    loadLevel(G().app.currentLevel);
    ui::setVisible(win(), gameAreaName(), true);
    ui::setFocus(win(), gameAreaName());  // the keys play at once
}

// NewLevelDialog, made afresh from its definition at every opening. Only
// "确认" yields a size; "返回" and the close box leave the editor as it is.
std::optional<editor::NewLevelSize> askNewLevelSize() {
    // Stays empty unless the confirm button's handler fills it, so the other ways out of the
    // dialog all give nullopt.
    std::optional<editor::NewLevelSize> chosen;
    ui::WindowId dialog = 0;
    dialog = ui::loadWindow("NewLevelDialog", [&](ui::WindowId d) {
        // The handler runs after the setup lambda has returned, so the window id d is copied;
        // chosen can be held by reference because showModal ends before this function does.
        ui::bind(d, gbk("按钮1"), ui::Event::Click, [&, d](const ui::EventArgs&) {
            editor::NewLevelSize s =
                editor::newLevelSizeOf(ui::text(d, gbk("编辑框1")), ui::text(d, gbk("编辑框2")));
            // The first box is the width and the second the height. A corrected entry is also
            // written back as 8, so that the box agrees with the correction.
            if (s.heightCorrected) ui::setText(d, gbk("编辑框2"), "8");
            if (s.widthCorrected) ui::setText(d, gbk("编辑框1"), "8");
            chosen = s;
            ui::hideWindow(d);
        });
        ui::bind(d, gbk("按钮2"), ui::Event::Click, [d](const ui::EventArgs&) { ui::hideWindow(d); });
    });
    // A dialog that could not be loaded counts as one that was left without a size.
    if (dialog == 0) return std::nullopt;
    ui::moveWindow(dialog, 50, 50);
    ui::showModal(dialog);
    // The buttons only hide the dialog; it is destroyed here, once the modal run is over and no
    // handler of it is still at work.
    ui::closeWindow(dialog);
    return chosen;
}

}  // namespace

ui::WindowId editorWindow() { return G().mainWindow; }
const std::string& editAreaName() { return gbk("关卡编辑区"); }

int editAreaBox() {
    auto& e = G().editor;
    // Zero means not looked up yet. A lookup that yields zero is therefore repeated at the next
    // call, while a found id is kept.
    if (e.editAreaBox == 0) e.editAreaBox = anim::findBox(win(), editAreaName());
    return e.editAreaBox;
}

void redrawEditorCells(const std::vector<core::Cell>& cells) {
    // The grid must already hold the new values, since the listed cells are drawn from it. The
    // style is the same as in drawGrid, so that single cells and a full drawing come out alike.
    auto& e = G().editor;
    redrawCells(editAreaBox(), e.editorGrid, cells, e.editorPlayerSprite, BoardStyle{.tags = SpriteTags::Every});
}

void cmdEditCurrentLevel() {
    // Checked before box numbers and ruler are switched off, so this refusal leaves both options
    // as they were. enterLevelEditor has a refusal of its own, which comes after them.
    if (refusedInReverseMode(RefusedInReverse::EditCurrentLevel)) return;
    if (ui::isChecked(win(), gbk("开启箱子号显示_F10键"))) cmdToggleBoxNumbers();
    if (ui::isVisible(win(), "coordinateLabel")) cmdRulerOff();
    // The wall template gets the plain skin wall again from drawBoard.
    enterLevelEditor();
}

void enterLevelEditor() {
    auto& g = G();
    auto& e = g.editor;
    if (refusedInReverseMode(RefusedInReverse::LevelEditor)) return;
    // The grid holds the position of this moment: no playback moves it on.
    stopRunningPlayback();
    const int cs = g.display.cellSize;
    // Without a positive cell size there is nothing to draw, and the tile keeps its former
    // content.
    if (cs > 0) {
        // The cell tile behind the grid: floor with an outline at its top and left.
        e.editDrawCanvas.resize(cs, cs);
        e.editDrawCanvas.fillRect(0, 0, cs, cs, 0x8C96A0);
        // Starting one pixel in leaves the first colour as a line at the top and left. Tiles laid
        // side by side then show one line between two cells, not two.
        e.editDrawCanvas.fillRect(1, 1, cs - 1, cs - 1, 0x3C4650);
    }
    ui::setVisible(win(), gameAreaName(), false);
    ui::setVisible(win(), sideMenuName(), false);
    ui::setVisible(win(), backgroundCanvasName(), false);

    ui::setMaximizeButton(win(), true);
    ui::setWindowBackground(win(), editorBackdropPicture());
    // The window gets its final size before placeEditArea measures it; otherwise the grid would be
    // centred for the old size.
    ui::maximizeWindow(win());
    ui::setWindowHeight(win(), ui::screenHeight() - 35);
    ui::setWindowWidth(win(), ui::screenWidth());
    ui::setResizableFrame(win(), true);

    ui::setVisible(win(), toolbarName(), true);
    // The grid comes before placeEditArea, which reads its rows and columns, and before drawGrid,
    // which reads its cells.
    e.editorGrid = editor::editorGridOf(g.app.board);
    placeEditArea();
    anim::setBackgroundTiles(editBox(), e.editDrawCanvas.picture(), 0, 0);
    ui::setVisible(win(), editAreaName(), true);
    showMenuBarMenus(false);
    drawGrid();
    e.editorTool = 0;
    setCaption(editor::editorIdleCaption());
}

void onEditToolbarClick(int entry) {
    // Drawing tools are sorted out first; an entry that is neither a tool nor a listed command
    // does nothing.
    if (editor::editorToolOfEntry(entry) >= 0) {
        chooseTool(entry);
        return;
    }
    switch (entry) {
        case kSaveEntry: cmdSaveEditedLevel(); break;
        case kReportEntry: cmdEditorReport(); break;
        case kNewLevelEntry: cmdNewEditorLevel(); break;
        case kClearEntry: cmdClearEditArea(); break;
        case kClipboardEntry: copyGridToClipboard(); break;
        case kTestEntry: testEditedLevel(); break;
        case kCloseEntry: closeEditor(); break;
        default: break;
    }
}

void onEditToolbarMenuButton(int entry, int x, int y) {
    if (entry == kSaveEntry) ui::popupMenuAt(win(), gbk("关卡操作"), x, y);
}

void onEditAreaLeftDown(int x, int y) {
    auto& e = G().editor;
    // Only the point is kept. Whether this is a click or the start of a drag is decided at the
    // release.
    e.editorPressX = x;
    e.editorPressY = y;
}

void onEditAreaLeftUp(int x, int y) {
    auto& e = G().editor;
    const int cs = G().display.cellSize;
    const core::Cell press = editor::cellOfPoint(e.editorPressX, e.editorPressY, cs);
    // A press outside the grid is dropped, while a release outside is pulled to the nearest cell:
    // a drag may overshoot the edge but must begin on a cell.
    if (!e.editorGrid.contains(press.row, press.col)) return;
    // A release beyond the grid (the button let go outside editArea) counts
    // at the nearest cell.
    const core::Cell release = editor::clampToGrid(e.editorGrid, editor::cellOfPoint(x, y, cs));
    // With cells of 50 pixels, a press at (120, 30) and a release at (140, 45) share a cell and
    // draw with the tool. A release at (160, 45) lies one column further and selects a block of
    // two cells.
    if (!(release == press)) {
        selectEditorBlock(press, release);
        return;
    }
    const editor::EditResult r = editor::drawEditorCell(e.editorGrid, press, e.editorTool);
    // A click that changes nothing leaves the sprites, the count and the caption alone.
    if (!r.happened()) return;
    redrawGridCells(r.changed);
    e.editorDrawCount += r.drawCount;
    // The statistics are counted after the change, so the caption already includes this click.
    setCaption(editor::editorChangePrefix(e.editorTool) +
               editor::editorStatsText(editor::editorCountsOf(e.editorGrid)));
}

void onEditAreaRightDown(int x, int y) {
    auto& e = G().editor;
    const core::Cell cell = editor::cellOfPoint(x, y, G().display.cellSize);
    // Erasing takes effect on the press, whatever tool is chosen, and leaves the draw count and
    // the caption as they are.
    const editor::EditResult r = editor::eraseEditorCell(e.editorGrid, cell);
    if (r.happened()) redrawGridCells(r.changed);
}

void cmdClearEditArea() {
    auto& e = G().editor;
    anim::destroyAll(editBox());
    // A fresh board of the same size, so editArea needs no new placing. The tool and the click
    // count stay.
    e.editorGrid = core::Board(e.editorRows(), e.editorCols());
}

void cmdEditorReport() {
    const editor::EditorCounts n = editor::editorCountsOf(G().editor.editorGrid);
    // The report is shown for an invalid level too; validity only selects the title and the icon.
    if (editor::isValidEditedLevel(n))
        ui::messageBox(editor::editorReportText(n), gbk("统计报告"), ui::Icon::Information);
    else
        ui::messageBox(editor::editorReportText(n), gbk("统计报告_错误的设计"), ui::Icon::Error);
}

void cmdNewEditorLevel() {
    auto& g = G();
    auto& e = g.editor;
    const std::optional<editor::NewLevelSize> size = askNewLevelSize();
    if (!size) return;
    const int cs = g.display.cellSize;
    // Tested before anything is changed, so a size that is too large leaves the edited grid in
    // place.
    if (!editor::newLevelFitsScreen(size->rows, size->cols, cs, ui::screenWidth(), ui::screenHeight())) {
        ui::messageBox(gbk("新关卡属性超过屏幕可操作范围\r\n请重新设置关卡属性或更换小的皮肤文件"), gbk("错误提示"),
                       ui::Icon::Error);
        return;
    }
    // The block and its origin belong to the old grid: the view ends first.
    if (selectionViewShown()) closeSelectionView();
    e.editorGrid = core::Board(size->rows, size->cols);
    // Has to follow the new grid, whose size it reads.
    placeEditArea();
    anim::destroyAll(editBox());
    e.editorTool = 0;
    // A new level starts the count again; entering the editor or clearing the area does not.
    e.editorDrawCount = 0;
    setCaption(editor::editorIdleCaption());
}

void cmdSaveEditedLevel() {
    const auto& g = G();
    const editor::EditorCounts n = editor::editorCountsOf(g.editor.editorGrid);
    // The cheap count check and the shape check both come before the file dialog, so a level that
    // cannot be saved never gets as far as asking for a path.
    if (!editor::isValidEditedLevel(n)) {
        ui::messageBox(editor::editorSaveRefusalText(n), gbk("统计报告_错误的设计"), ui::Icon::Error);
        return;
    }
    // Only what reads back as this very level is saved.
    const editor::SavedLevelShape shape = editor::savedLevelShapeOf(g.editor.editorGrid);
    if (shape.problem != editor::SavedLevelShape::Problem::None) {
        ui::messageBox(editor::editorSaveShapeRefusalText(shape), gbk("关卡无法保存"), ui::Icon::Error);
        return;
    }
    // The file grows by one level a save: the dialog does not ask to replace it.
    const std::string path = ui::saveFileDialog(gbk("保存编辑的关卡"), "*.xsb|*.xsb", "", "xsb", false);
    if (path.empty()) return;
    // Noted before the append, which creates a missing file; afterwards the two closing messages
    // could not be told apart.
    const bool existed = files::fileExists(path);
    // A file that cannot be read may not end in a line break: nothing is
    // added to what the game does not see.
    if (const files::FileError refused = files::readRefusal(path)) {
        showFileWriteFailure(path, refused);
        return;
    }
    // A new file has no last byte and gets -1, which counts as the start of a line just as a final
    // '\n' does. After any other byte editedLevelAppendText is told that the file stops in the
    // middle of a line.
    const int last = existed ? files::lastByteOf(path) : -1;
    const std::string block = editor::editedLevelAppendText(
        g.editor.editorGrid, g.app.baseCaption + " " + g.app.homepageAddress, last == -1 || last == '\n');
    files::FileError error;
    if (!files::appendBytes(path, block, &error)) {
        showFileWriteFailure(path, error);
        return;
    }
    if (existed)
        ui::messageBox(gbk("关卡已加到 ") + files::displayPath(path), gbk("操作提示"));
    else
        ui::messageBox(gbk("创建关卡文件 ") + files::displayPath(path) + gbk(" 完毕"), gbk("操作提示"));
}

void bindLevelEditor(ui::WindowId w) {
    ui::bind(w, gbk("编辑当前关卡"), ui::Event::Click, [](const ui::EventArgs&) { cmdEditCurrentLevel(); });
    // For the toolbar, delta carries the number of the entry. The menu items below call the same
    // command functions, so both ways behave alike.
    ui::bind(w, toolbarName(), ui::Event::Click, [](const ui::EventArgs& a) { onEditToolbarClick(a.delta); });
    ui::bind(w, toolbarName(), ui::Event::ButtonMenu,
             [](const ui::EventArgs& a) { onEditToolbarMenuButton(a.delta, a.x, a.y); });
    ui::bind(w, editAreaName(), ui::Event::MouseDown, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onEditAreaLeftDown(a.x, a.y);
        if (a.button == ui::kRightButton) onEditAreaRightDown(a.x, a.y);
    });
    // Only the left button needs its release; the right one has finished its work on the press.
    ui::bind(w, editAreaName(), ui::Event::MouseUp, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onEditAreaLeftUp(a.x, a.y);
    });
    ui::bind(w, gbk("保存编辑的关卡"), ui::Event::Click, [](const ui::EventArgs&) { cmdSaveEditedLevel(); });
    ui::bind(w, gbk("清空编辑区域"), ui::Event::Click, [](const ui::EventArgs&) { cmdClearEditArea(); });
    ui::bind(w, gbk("编辑新关卡"), ui::Event::Click, [](const ui::EventArgs&) { cmdNewEditorLevel(); });
    ui::bind(w, gbk("编辑的关卡统计报告"), ui::Event::Click, [](const ui::EventArgs&) { cmdEditorReport(); });
    bindBlockSelection(w);
}
