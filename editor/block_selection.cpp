// The selection view of the level editor: a frozen picture of the grid
// (editSnapshotCanvas "编辑副图") with the floating block in selectionBox
// ("选择动画框"), moved by clicks that snap it to the cells or dragged freely,
// and the block commands of the pop-up menu "选择菜单". The rules are
// editor/editor_block.h; this only moves pictures and routes.
#include <string>

#include "app/globals.h"
#include "display/display_state.h"
#include "display/sprites.h"
#include "editor/editor_block.h"
#include "editor/editor_grid.h"
#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "platform/anim_box.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {

// Runs the mode in which a rectangle of the level grid floats over a still picture and is moved,
// turned and written back. selectEditorBlock starts it: it takes the pictures, copies the cells
// into editorBlock and records their origin; clicks and drags then only move the box. The block's
// place is kept only in the box's geometry, which targetCell turns into a grid cell when a command
// writes. Commands that change editorGrid redraw the reported cells and end with
// closeSelectionView, while a rotation replaces editorBlock and stays in the mode.
const std::string& canvasName() { return gbk("编辑副图"); }
const std::string& boxName() { return gbk("选择动画框"); }
const std::string& blockTemplate() { return gbk("编辑选择框"); }
ui::WindowId win() { return editorWindow(); }

int selectionBox() {
    auto& e = G().editor;
    // Found by name once and then kept; 0 stands for not yet found, so a lookup that gave 0 is
    // tried again.
    if (e.selectionBoxId == 0) e.selectionBoxId = anim::findBox(win(), boxName());
    return e.selectionBoxId;
}

// The eight commands that write, turn or clear: greyed while the block is
// dragged freely.
constexpr const char* kBlockCommands[] = {
    "删除选中区域块原位置所有物件",   "选中区域原位置全设置为墙",       "复制区域块嵌入当前位置",
    "剪切区域块嵌入当前位置",         "原区域块上下翻转后嵌入当前位置", "原区域块左右翻转后嵌入当前位置",
    "原区域块左转90度",               "原区域块右转90度",
};

void enableBlockCommands(bool enabled) {
    for (const char* item : kBlockCommands) ui::setEnabled(win(), gbk(item), enabled);
}

ui::Rect boxRect() { return ui::geometry(win(), boxName()); }

void moveBox(int left, int top) {
    ui::Rect r = boxRect();
    r.left = left;
    r.top = top;
    ui::setGeometry(win(), boxName(), r);
}

// The block's picture as selectionBox's one object, the box sized to it.
void showBlockPicture(const pic::Picture& p, int width, int height) {
    auto& e = G().editor;
    // The template is changed before it is copied, and the old object goes before the new one
    // comes, so the box ends with one picture of the new size.
    anim::setTemplatePicture(win(), blockTemplate(), p);
    anim::setTemplateSize(win(), blockTemplate(), width, height);
    ui::Rect r = boxRect();
    r.width = width;
    r.height = height;
    ui::setGeometry(win(), boxName(), r);
    anim::setBoxSize(selectionBox(), width, height);
    anim::destroyAll(selectionBox());
    e.editorBlockSprite = anim::copyTemplate(selectionBox(), blockTemplate(), 0, 0);
}

void clampAndSnapBlock() {
    const ui::Rect canvas = ui::geometry(win(), canvasName());
    const ui::Rect box = boxRect();
    const editor::BlockPlace p = editor::clampAndSnap({box.left, box.top}, box.width, box.height, canvas.width,
                                                      canvas.height, G().display.cellSize);
    moveBox(p.left, p.top);
}

core::Cell targetCell() {
    const ui::Rect box = boxRect();
    return editor::targetCellOf({box.left, box.top}, G().display.cellSize);
}

// While the block is turned, its own size no longer matches the rectangle it was taken from;
// editorBlockRotated tells blockOrigin to exchange rows and columns.
editor::BlockRect origin() {
    const auto& e = G().editor;
    return editor::blockOrigin(e.editorBlockTop, e.editorBlockLeft, e.editorBlock, e.editorBlockRotated == 1);
}

void writeAtTarget(const core::Board& block) {
    auto& e = G().editor;
    redrawEditorCells(editor::writeBlock(e.editorGrid, block, targetCell()).changed);
    closeSelectionView();
}

void onSnapshotCanvasLeftDown(int x, int y) {
    moveBox(x, y);
    clampAndSnapBlock();
}

// Remembers where in the box the button went down; onSelectionBoxMouseMove keeps that point under
// the pointer. Outside free movement a press starts no drag.
void onSelectionBoxLeftDown(int x, int y) {
    auto& e = G().editor;
    if (e.editorFreeMove != 1) return;
    e.blockDragging = 1;
    e.blockDragX = x;
    e.blockDragY = y;
}

// The box follows the pointer wherever it goes, also off the cells and
// partly beyond the picture's edges.
void onSelectionBoxMouseMove(int x, int y, int buttons) {
    auto& e = G().editor;
    if (e.blockDragging != 1) return;
    // A release outside the box may not reach its MouseUp handler, so a move without the left
    // button also ends the drag.
    if ((buttons & ui::kLeftButton) == 0) {
        e.blockDragging = 0;
        return;
    }
    const ui::Rect r = boxRect();
    // The pointer is measured from the box, so the press point stays fixed during the drag:
    // pressed at x 12 and now at 20, a box at left 100 goes to 108.
    moveBox(r.left + x - e.blockDragX, r.top + y - e.blockDragY);
}

// Write commands take their target from the box's corner, which in free movement can lie between
// cells or off the picture, so they stay disabled until cmdSnapBlock or cmdReleaseBlock.
void cmdFreeMoveBlock() {
    G().editor.editorFreeMove = 1;
    enableBlockCommands(false);
}

void cmdSnapBlock() {
    clampAndSnapBlock();
    G().editor.editorFreeMove = 0;
    enableBlockCommands(true);
}

void cmdReleaseBlock() {
    closeSelectionView();
    G().editor.editorFreeMove = 0;
    enableBlockCommands(true);
}

void cmdClearBlockOrigin() {
    auto& e = G().editor;
    // origin() has to read editorBlockRotated before the next line resets it.
    redrawEditorCells(editor::clearRect(e.editorGrid, origin()).changed);
    e.editorBlockRotated = 0;
    closeSelectionView();
}

void cmdWallBlockOrigin() {
    auto& e = G().editor;
    redrawEditorCells(editor::wallRect(e.editorGrid, origin()).changed);
    closeSelectionView();
}

void cmdPasteBlock() { writeAtTarget(G().editor.editorBlock); }

void cmdCutBlock() {
    auto& e = G().editor;
    const core::Cell target = targetCell();  // clearing the origin does not move the block
    // Cleared before the block is written, since the target may overlap the origin: for a 2 x 2
    // block moved from (1,1) to (2,2), clearing last would wipe the pasted cell (2,2). editorBlock
    // is a separate copy, so the clearing does not touch its cells.
    redrawEditorCells(editor::clearRect(e.editorGrid, origin()).changed);
    e.editorBlockRotated = 0;
    redrawEditorCells(editor::writeBlock(e.editorGrid, e.editorBlock, target).changed);
    closeSelectionView();
}

void cmdPasteBlockFlipped(editor::MirrorAxis axis) { writeAtTarget(editor::mirrorBlock(G().editor.editorBlock, axis)); }

// The cell pictures of a turned block on the scratch canvas: floor stays
// the cleared canvas.
pic::Picture blockPicture(const core::Board& block) {
    auto& e = G().editor;
    const int cs = G().display.cellSize;
    e.editDrawCanvas.resize(block.cols() * cs, block.rows() * cs);
    e.editDrawCanvas.setBackColour(0x3C4650);  // the floor colour of the grid's tile
    e.editDrawCanvas.clear();
    // Indexed by cell code, so the order has to follow the codes 1 to 6; slot 0 is null, and the
    // range check below keeps it from being dereferenced.
    const std::string* names[] = {nullptr,           &tmpl::player(),    &tmpl::box(), &tmpl::goal(),
                                  &tmpl::playerOnGoal(), &tmpl::boxOnGoal(), &tmpl::wall()};
    for (int r = 1; r <= block.rows(); ++r)
        for (int c = 1; c <= block.cols(); ++c) {
            const int code = block(r, c);
            if (code < 1 || code > 6) continue;
            e.editDrawCanvas.drawScaled(anim::getTemplate(win(), *names[code]).picture, (c - 1) * cs, (r - 1) * cs, cs,
                                        cs);
        }
    return e.editDrawCanvas.picture();
}

void cmdRotateBlock(editor::TurnDirection d) {
    auto& e = G().editor;
    // Tested before anything changes, so a refusal leaves block, picture and flag as they were.
    if (!editor::turnedBlockFits(e.editorBlock, e.editorGrid)) {
        ui::messageBox(gbk("无法旋转操作，旋转后超过关卡设置范围"), gbk("错误的旋转"), ui::Icon::Error);
        return;
    }
    const core::Board turned = editor::turnBlock(e.editorBlock, d);
    const int cs = G().display.cellSize;
    showBlockPicture(blockPicture(turned), turned.cols() * cs, turned.rows() * cs);
    e.editorBlock = turned;
    // Two quarter turns in either direction bring rows and columns back to the selected sizes, so
    // a flag that flips is enough: a 2 x 3 block is 3 x 2 after one turn and 2 x 3 after two.
    e.editorBlockRotated = 1 - e.editorBlockRotated;
    // Turned about its top-left corner, the block may reach past the grid's
    // edge: pulled back in, so no write can leave the grid.
    clampAndSnapBlock();
}

}  // namespace

bool selectionViewShown() { return ui::isVisible(win(), canvasName()); }

void selectEditorBlock(core::Cell press, core::Cell release) {
    auto& g = G();
    auto& e = g.editor;
    const int cs = g.display.cellSize;
    const editor::BlockRect r = editor::rectBetween(press, release);
    const int w = r.cols * cs, h = r.rows * cs;
    // Captured while the editing area is still shown; the same picture serves for cutting out the
    // block and as the backdrop.
    const pic::Picture grid = anim::capture(editAreaBox());
    pic::Canvas cut(w, h);
    // Cells count from 1 and pixels from 0: with 30-pixel cells, column 3 begins at 60.
    cut.copyRect(grid, (r.left - 1) * cs, (r.top - 1) * cs, w, h, 0, 0);
    ui::setVisible(win(), boxName(), true);

    const ui::Rect area = ui::geometry(win(), editAreaName());
    ui::setCanvasBackground(win(), canvasName(), grid);
    ui::setVisible(win(), editAreaName(), false);
    ui::setGeometry(win(), canvasName(), area);
    ui::setVisible(win(), canvasName(), true);

    showBlockPicture(cut.picture(), w, h);
    moveBox((r.left - 1) * cs, (r.top - 1) * cs);
    e.editorFreeMove = 0;
    e.blockDragging = 0;
    e.editorBlock = editor::copyBlock(e.editorGrid, r);
    e.editorBlockTop = r.top;
    e.editorBlockLeft = r.left;
    e.editorBlockRotated = 0;
    ui::setCaption(win(), editor::editorStatsText(editor::editorCountsOf(e.editorGrid)));
}

void closeSelectionView() {
    ui::setVisible(win(), editAreaName(), true);
    ui::clearCanvas(win(), canvasName());
    anim::destroyAll(selectionBox());
    ui::setVisible(win(), canvasName(), false);
    G().editor.blockDragging = 0;
}

// Unlike closeSelectionView, this also hides the box and leaves the editing area's visibility
// alone, so the caller decides what is shown in its place.
void hideSelectionView() {
    ui::clearCanvas(win(), canvasName());
    anim::destroyAll(selectionBox());
    ui::setVisible(win(), boxName(), false);
    ui::setVisible(win(), canvasName(), false);
    G().editor.blockDragging = 0;
}

void bindBlockSelection(ui::WindowId w) {
    ui::bind(w, canvasName(), ui::Event::MouseDown, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onSnapshotCanvasLeftDown(a.x, a.y);
        if (a.button == ui::kRightButton) closeSelectionView();
    });
    ui::bind(w, boxName(), ui::Event::MouseDown, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onSelectionBoxLeftDown(a.x, a.y);
    });
    ui::bind(w, boxName(), ui::Event::MouseMove,
             [](const ui::EventArgs& a) { onSelectionBoxMouseMove(a.x, a.y, a.button); });
    ui::bind(w, boxName(), ui::Event::MouseUp, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) G().editor.blockDragging = 0;
    });
    ui::bind(w, boxName(), ui::Event::ObjectClick, [w](const ui::EventArgs& a) {
        if (a.button == ui::kRightButton) ui::popupMenu(w, gbk("选择菜单"));
    });
    const struct {
        const char* item;
        void (*command)();
    } items[] = {
        {"随意移动块区域_需校正", cmdFreeMoveBlock},
        {"校正区域块符合规则", cmdSnapBlock},
        {"删除选中区域块原位置所有物件", cmdClearBlockOrigin},
        {"选中区域原位置全设置为墙", cmdWallBlockOrigin},
        {"复制区域块嵌入当前位置", cmdPasteBlock},
        {"剪切区域块嵌入当前位置", cmdCutBlock},
        {"原区域块上下翻转后嵌入当前位置", [] { cmdPasteBlockFlipped(editor::MirrorAxis::TopBottom); }},
        {"原区域块左右翻转后嵌入当前位置", [] { cmdPasteBlockFlipped(editor::MirrorAxis::LeftRight); }},
        {"原区域块左转90度", [] { cmdRotateBlock(editor::TurnDirection::Left); }},
        {"原区域块右转90度", [] { cmdRotateBlock(editor::TurnDirection::Right); }},
        {"解除区域块选择", cmdReleaseBlock},
    };
    // The pointer is copied into the handler, because items is gone once this function returns.
    for (const auto& i : items)
        ui::bind(w, gbk(i.item), ui::Event::Click, [c = i.command](const ui::EventArgs&) { c(); });
}
