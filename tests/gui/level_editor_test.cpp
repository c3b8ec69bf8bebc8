// The level editor on the real main window: F4 and the menu, the tool bar,
// drawing with the mouse, the report, a new level, saving, testing and
// closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "display/skin.h"
#include "editor/editor_grid.h"
#include "editor/editor_state.h"
#include "platform/anim_box.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "support/board_setup.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/memory_limit.h"

using testing_support::GameTest;
using testing_support::pressKey;

namespace {

// The game keeps its captions and file names in GBK while the literals here are UTF-8, so texts
// read straight from it are converted before they are compared.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }
QString qs(const char* utf8) { return QString::fromUtf8(utf8); }
void triggerItem(const char* captionUtf8) { testing_support::triggerMenuItem(captionUtf8); }

// Pictures are written only when TOVIK_SHOT_DIR is set. The result of save() is not looked at, so
// a picture that fails to be written does not fail a test.
void saveShot(QWidget* w, const char* file) {
    if (const char* out = std::getenv("TOVIK_SHOT_DIR")) w->grab().save(QString::fromStdString(std::string(out) + "/" + file));
}

// The grid as rows of "-@$.+*#" joined by "/".
std::string gridText() {
    const auto& g = G().editor.editorGrid;
    std::string s;
    // Rows count from 1 and floor is written as "-", unlike boardText(), which shows floor as a
    // space. A grid without rows gives an empty string.
    for (int r = 1; r <= g.rows(); ++r) s += (r > 1 ? "/" : "") + editor::editorRowText(g, r);
    return s;
}

// Every test starts in the game on a level of 4 rows by 7 columns with two boxes, two goals and
// the player at row 2, column 2. The editor is not open yet; a test calls openWithF4() first,
// which also fills editArea and toolbar, and the helpers below rely on those two.
class LevelEditor : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        testing_support::putLevel("#######/#@$.  #/#  $. #/#######");
        dialogs.boxes.clear();
    }
    void openWithF4() {
        pressKey(area, Qt::Key_F4);
        editArea = testing_support::mainWindowControl("关卡编辑区");
        toolbar = qobject_cast<QToolBar*>(testing_support::mainWindowControl("工具条"));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(editArea, nullptr);
        ASSERT_NE(toolbar, nullptr);
        ASSERT_TRUE(editArea->isVisible());
    }
    // Entries count the separators too, so the buttons have even numbers: 0 player, 2 goal, 4 box,
    // 6 wall, 8 player on goal, 10 box on goal, 12 erase, 14 save, 16 report, 18 new level, 20
    // clear, 22 clipboard, 24 test, 26 close. A number past the end gives null.
    QWidget* button(int entry) {
        QAction* a = toolbar->actions().value(entry);
        return a ? toolbar->widgetForAction(a) : nullptr;
    }
    void clickButton(int entry) {
        QWidget* b = button(entry);
        ASSERT_NE(b, nullptr) << entry;
        testing_support::clickMouse(b, Qt::LeftButton, b->width() / 2, b->height() / 2);
    }
    int cs() const { return G().display.cellSize; }
    // A left click in the middle of a cell of editArea.
    void clickCell(int row, int col, Qt::MouseButton b = Qt::LeftButton) {
        // Turns a cell counted from 1 into the pixel at its middle. With cells of 40 pixels, row
        // 2, column 6 becomes x = 5 * 40 + 20 = 220 and y = 1 * 40 + 20 = 60.
        testing_support::clickMouse(editArea, b, (col - 1) * cs() + cs() / 2, (row - 1) * cs() + cs() / 2);
    }
    // The points are pixels of editArea, not cells. Press and release decide what happens: in the
    // same cell they draw, in different cells they select a block.
    void dragCells(QPoint from, QPoint to) {
        testing_support::sendMouse(editArea, QEvent::MouseButtonPress, from);
        testing_support::sendMouse(editArea, QEvent::MouseMove, to, Qt::NoButton);
        testing_support::sendMouse(editArea, QEvent::MouseButtonRelease, to);
    }
    std::string caption() const { return u8(ui::caption(G().mainWindow)); }
    int editBox() const { return anim::findBox(G().mainWindow, gbk("关卡编辑区")); }
    // The new-level dialog answered by `body` once it shows.
    void withNewLevelDialog(const std::function<void(QWidget*)>& body) {
        bool ran = false;
        // The dialog runs its own event loop inside the click below, so the work is queued before
        // the click and runs once that loop turns. The body has to end the dialog, or clickButton
        // would not return.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == "NewLevelDialog") {
                    ran = true;
                    body(top);
                    // The body may have closed the dialog, so the list of windows taken before it
                    // is not walked any further.
                    return;
                }
        });
        clickButton(18);
        EXPECT_TRUE(ran) << "the dialog did not show";
    }
    QWidget* area = nullptr;
    QWidget* editArea = nullptr;
    QToolBar* toolbar = nullptr;
};

TEST_F(LevelEditor, F4OpensTheCurrentPositionWithEveryCellTagged) {
    pressKey(area, Qt::Key_Right);  // the box onto its goal
    ASSERT_EQ(G().play.moveCount, 1);
    openWithF4();
    // The push moved the player to column 3 and the box onto the goal in column 4. The editor
    // takes over this position, not the start of the level.
    EXPECT_EQ(gridText(), "#######/#-@*--#/#--$.-#/#######");
    EXPECT_FALSE(area->isVisible());
    EXPECT_TRUE(toolbar->isVisible());
    for (const char* m : {"窗口", "游戏", "进度", "功能", "分享"}) EXPECT_FALSE(ui::isVisible(G().mainWindow, gbk(m))) << m;
    EXPECT_EQ(caption(), "关卡编辑状态  ||   当前操作： 擦除为空   ||    ");
    EXPECT_EQ(G().editor.editorTool, 0);
    EXPECT_EQ(editArea->width(), 7 * cs());
    EXPECT_EQ(editArea->height(), 4 * cs());
    // One object per non-floor cell, each found by its tag, the player's too.
    const int box = editBox();
    // Rows 1 and 4 have 7 walls each and rows 2 and 3 have 2 each, 18 in all. The player, the box
    // on its goal, the other box and the other goal add one object each, as a box on a goal is a
    // single object.
    EXPECT_EQ(anim::objectCount(box), 18 + 4);  // walls, then player, box on goal, box, goal
    const int player = anim::findTagged(box, "2#3");
    EXPECT_NE(player, 0);
    // The player's object is also remembered by its own handle, which must agree with the one
    // found by its tag.
    EXPECT_EQ(player, G().editor.editorPlayerSprite);
    EXPECT_NE(anim::findTagged(box, "2#4"), 0);
    EXPECT_EQ(anim::findTagged(box, "2#2"), 0) << "floor has no object";
    saveShot(editArea->window(), "editor_entered.png");
}

TEST_F(LevelEditor, TheToolBarHoldsFourteenButtonsThatChooseTools) {
    openWithF4();
    const char* captions[] = {"选择主角", "选择目标", "选择箱子", "选择墙壁", "主角在目标", "箱子在目标", "擦除为空",
                              "关卡保存", "关卡校对", "新的关卡", "清除关卡", "置剪辑板", "测测关卡", "关闭编辑"};
    // 14 buttons with a separator between neighbours make 14 + 13 = 27 entries. Even ones are
    // buttons, and i / 2 gives the caption.
    ASSERT_EQ(toolbar->actions().size(), 27);
    for (int i = 0; i < 27; ++i) {
        QAction* a = toolbar->actions()[i];
        if (i % 2 == 1) {
            EXPECT_TRUE(a->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(a->text(), qs(captions[i / 2])) << i;
        EXPECT_FALSE(a->icon().isNull()) << i;
    }
    // A count that no click produced. Every caption below must show 7, so choosing a tool displays
    // the count and does not change it.
    G().editor.editorDrawCount = 7;
    const struct {
        int entry, tool;
        // Tool numbers do not follow the order of the buttons: goal comes before box on the bar,
        // but goal is tool 3 and box is tool 2.
        const char* operation;
    } tools[] = {{0, 1, "主角绘制"},       {2, 3, "目标绘制"},       {4, 2, "箱子绘制"}, {6, 6, "墙体绘制"},
                 {8, 4, "主角在目标绘制"}, {10, 5, "箱子在目标绘制"}, {12, 0, "擦除为空"}};
    for (const auto& t : tools) {
        clickButton(t.entry);
        EXPECT_EQ(G().editor.editorTool, t.tool) << t.entry;
        EXPECT_EQ(caption(), std::string("关卡编辑状态  ||   当前操作： ") + t.operation + "   ||    绘制记录：7");
    }
}

TEST_F(LevelEditor, LeftClicksDrawAndRightClicksErase) {
    openWithF4();
    clickButton(6);  // wall
    clickCell(1, 1);  // a wall already: nothing
    // Drawing what the cell already holds is no change, so neither the count nor the caption's
    // operation moves on.
    EXPECT_EQ(G().editor.editorDrawCount, 0);
    EXPECT_EQ(caption(), "关卡编辑状态  ||   当前操作： 墙体绘制   ||    绘制记录：0");
    clickCell(2, 6);
    EXPECT_EQ(gridText(), "#######/#@$.-##/#--$.-#/#######");
    EXPECT_EQ(G().editor.editorDrawCount, 1);
    EXPECT_EQ(caption(), "关卡编辑状态  ||   当前操作： 绘制墙壁   ||    "
                         "   ■箱子数  2个  ||   ●目标数 2个   ◎||   主角数  1个");
    EXPECT_NE(anim::findTagged(editBox(), "2#6"), 0);

    clickButton(2);  // goal
    clickCell(3, 2);
    EXPECT_EQ(caption(), "关卡编辑状态  ||   当前操作：绘制目标   ||    "
                         "   ■箱子数  2个  ||   ●目标数 3个   ◎||   主角数  1个");
    clickButton(0);  // the player moves: two changes
    // The grid holds one player, so drawing it at row 3, column 3 also empties row 2, column 2.
    // Both cells count: wall 1, goal 2, then these two make 4.
    clickCell(3, 3);
    EXPECT_EQ(gridText(), "#######/#-$.-##/#.@$.-#/#######");
    EXPECT_EQ(G().editor.editorDrawCount, 4);
    EXPECT_EQ(anim::findTagged(editBox(), "2#2"), 0);
    EXPECT_EQ(anim::findTagged(editBox(), "3#3"), G().editor.editorPlayerSprite);

    // The right button erases whatever the tool; no count, no caption.
    const std::string before = caption();
    // The erased cells are a box and then the player. The count stays at 4 although the grid
    // changes, so it covers left-button drawing only.
    clickCell(3, 4, Qt::RightButton);
    clickCell(3, 3, Qt::RightButton);
    clickCell(2, 5, Qt::RightButton);  // floor: nothing
    EXPECT_EQ(gridText(), "#######/#-$.-##/#.--.-#/#######");
    EXPECT_EQ(anim::findTagged(editBox(), "3#4"), 0);
    EXPECT_EQ(G().editor.editorDrawCount, 4);
    EXPECT_EQ(caption(), before);
    clickCell(2, 2);  // a player again: the erased one empties nothing
    // One more, not two: the player had been erased, so there is no old cell to empty.
    EXPECT_EQ(G().editor.editorDrawCount, 5);
    EXPECT_EQ(gridText(), "#######/#@$.-##/#.--.-#/#######");
    saveShot(editArea->window(), "editor_drawn.png");
}

TEST_F(LevelEditor, PressAndReleaseInDifferentCellsSelectInsteadOfDrawing) {
    openWithF4();
    clickButton(6);
    const int c = cs();
    // From row 2, column 2 to row 3, column 4. With the wall tool chosen, a wall in either cell
    // would mean that the drag was taken for a click.
    dragCells({c + 3, c + 3}, {3 * c + 3, 2 * c + 3});
    EXPECT_EQ(gridText(), "#######/#@$.--#/#--$.-#/#######");
    EXPECT_EQ(G().editor.editorDrawCount, 0);
    EXPECT_FALSE(editArea->isVisible()) << "the selection view replaces the grid";
    testing_support::clickMouse(testing_support::mainWindowControl("编辑副图"), Qt::RightButton, 2, 2);
    ASSERT_TRUE(editArea->isVisible());
    // A press in the first column let go left of the grid counts at the
    // nearest cell: the same cell, so it draws there.
    clickButton(4);
    // The release at x = -5 is pulled to column 1, the column of the press, so this is a click on
    // row 3, column 1. The box replaces the wall that stood there.
    dragCells({3, 2 * c + 3}, {-5, 2 * c + 3});
    EXPECT_EQ(gridText(), "#######/#@$.--#/$--$.-#/#######");
    EXPECT_EQ(G().editor.editorDrawCount, 1);
}

TEST_F(LevelEditor, TheReportAndTheSaveRefuseApart) {
    openWithF4();
    clickButton(20);  // clear: size stays, all floor
    EXPECT_EQ(gridText(), "-------/-------/-------/-------");
    EXPECT_EQ(anim::objectCount(editBox()), 0);
    clickButton(16);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： 0 个\r\n目 标 数 量 ： 0 个\r\n主 角 个 数 0"
                                  "\r\n\r\n不符合关卡设定的基本原则");
    EXPECT_EQ(dialogs.titles()[0], "统计报告_错误的设计");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    // A path waits for a file dialog that must not open. It is still in the list afterwards, which
    // proves that the level was refused before a file was asked for.
    dialogs.fileChoices.push_back(dir.gamePath("never.xsb"));
    clickButton(14);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.texts()[1], "当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： 0 个\r\n目 标 数 量 ： 0 个\r\n主 角 个 数 ：0 个"
                                  "\r\n\r\n不符合关卡设定的基本原则");
    EXPECT_EQ(dialogs.fileChoices.size(), 1u) << "no file dialog for a refused level";
    EXPECT_FALSE(dir.exists("never.xsb"));

    clickButton(0);
    clickCell(2, 2);
    // One player with no box and no goal is accepted: the counts of boxes and goals are equal,
    // though both are 0. The same report is reached here through the menu instead of the button.
    triggerItem("编辑的关卡统计报告");
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.titles()[2], "统计报告");
    EXPECT_EQ(dialogs.boxes[2].icon, ui::Icon::Information);
    EXPECT_EQ(dialogs.texts()[2], "当前编辑的关卡含：\r\n\r\n箱 子 数 量 ： 0 个\r\n目 标 数 量 ： 0 个\r\n主 角 个 数 ：1 个"
                                  "\r\n\r\n符合关卡设定的基本原则");
}

TEST_F(LevelEditor, ANewLevelFromTwentyByFiveIsEightRowsByTwenty) {
    openWithF4();
    clickButton(0);
    clickCell(3, 3);
    // Makes sure there is a count to reset, so the 0 checked after the new level means something.
    ASSERT_GT(G().editor.editorDrawCount, 0);
    std::string shownHeight;
    withNewLevelDialog([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), qs("设置新关卡属性"));
        auto* width = d->findChild<QLineEdit*>(qs("编辑框1"));
        auto* height = d->findChild<QLineEdit*>(qs("编辑框2"));
        ASSERT_TRUE(width && height);
        EXPECT_EQ(width->text(), "8");
        saveShot(d, "editor_new_level_dialog.png");
        width->setText("20");
        height->setText("5");
        d->findChild<QPushButton*>(qs("按钮1"))->click();
        // Read after the confirm button was clicked: the 5 typed as height was raised to 8 and
        // written back into the field. The width of 20 is kept.
        shownHeight = height->text().toStdString();
    });
    EXPECT_EQ(shownHeight, "8");
    EXPECT_EQ(G().editor.editorRows(), 8);
    EXPECT_EQ(G().editor.editorCols(), 20);
    EXPECT_EQ(editArea->width(), 20 * cs());
    EXPECT_EQ(editArea->height(), 8 * cs());
    EXPECT_EQ(anim::objectCount(editBox()), 0);
    EXPECT_EQ(G().editor.editorDrawCount, 0);
    EXPECT_EQ(G().editor.editorTool, 0);
    EXPECT_EQ(caption(), "关卡编辑状态  ||   当前操作： 擦除为空   ||    ");
}

TEST_F(LevelEditor, ReturnOrTheCloseBoxLeavesTheGridAndASizeBeyondTheScreenIsRefused) {
    openWithF4();
    const std::string grid = gridText();
    withNewLevelDialog([](QWidget* d) { d->findChild<QPushButton*>(qs("按钮2"))->click(); });
    EXPECT_EQ(gridText(), grid);
    withNewLevelDialog([](QWidget* d) { d->close(); });
    EXPECT_EQ(gridText(), grid);
    EXPECT_TRUE(dialogs.boxes.empty());
    withNewLevelDialog([](QWidget* d) {
        // This number is above 2147483647, the largest 32-bit int, so it must be refused and not
        // wrap round to a small width.
        d->findChild<QLineEdit*>(qs("编辑框1"))->setText("9999999999");
        d->findChild<QPushButton*>(qs("按钮1"))->click();
    });
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "新关卡属性超过屏幕可操作范围\r\n请重新设置关卡属性或更换小的皮肤文件");
    EXPECT_EQ(dialogs.titles()[0], "错误提示");
    EXPECT_EQ(gridText(), grid);
    EXPECT_EQ(editArea->width(), 7 * cs());
}

// A skin chosen in level-fits-window mode while no level is on the board
// leaves no cell size. A size typed for a new level is still held to the
// screen, a cell counted a pixel, before a grid of that size is made.
TEST_F(LevelEditor, WithoutACellSizeTheScreenStillBoundsANewLevel) {
    const std::string noPlayer = "#####\r\n# $.#\r\n#####\r\n";
    dir.write("qv.txz", noPlayer);  // the fallback after the refusal has no level either
    dir.write("no player.xsb", noPlayer);
    openCollection(dir.gamePath("no player.xsb"));
    // The level has no player, so it is refused and the board keeps no rows. The cell size depends
    // on the board in the mode chosen next, which is how it becomes 0.
    ASSERT_EQ(G().app.boardRows, 0);
    triggerItem("关卡自动适应窗口-支持全方位皮肤");
    loadSkin(files::runDir() + "\\qv.bmp");
    ASSERT_EQ(cs(), 0);
    openWithF4();
    dialogs.boxes.clear();
    // 20000 by 20000 is 400,000,000 cells. Even at one byte each that is more than the 268,435,456
    // bytes allowed here, so a grid made before the size check would run into the limit.
    const testing_support::MemoryLimit limit(256u << 20);
    withNewLevelDialog([](QWidget* d) {
        d->findChild<QLineEdit*>(qs("编辑框1"))->setText("20000");
        d->findChild<QLineEdit*>(qs("编辑框2"))->setText("20000");
        d->findChild<QPushButton*>(qs("按钮1"))->click();
    });
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "新关卡属性超过屏幕可操作范围\r\n请重新设置关卡属性或更换小的皮肤文件");
    // The editor was opened without a level, so its grid had no rows or columns, and the refusal
    // must leave it so.
    EXPECT_EQ(G().editor.editorRows(), 0);
    EXPECT_EQ(G().editor.editorCols(), 0);
}

TEST_F(LevelEditor, SavingAppendsTheLevelAfterAnUnendedLineAndTheFileOpensWithIt) {
    dir.write("mine.xsb", "#####\r\n#@$.#\r\n#####");  // no line end after the last line
    openWithF4();
    const std::string path = dir.gamePath("mine.xsb");
    dialogs.fileChoices.push_back(path);
    clickButton(14);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, gbk("关卡已加到 ") + files::displayPath(path));
    EXPECT_EQ(dialogs.titles()[0], "操作提示");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
    const std::string header = G().app.baseCaption + " " + G().app.homepageAddress;
    const std::string rows = "#######\r\n#@$.--#\r\n#--$.-#\r\n#######\r\n";
    // The old last line had no line end, so one is written before the header; otherwise the header
    // would join the row of walls. The old bytes stay in front unchanged.
    EXPECT_EQ(dir.read("mine.xsb"), "#####\r\n#@$.#\r\n#####\r\n" + header + "\r\n" + rows);

    // A new file: created, then appended to.
    const std::string fresh = dir.gamePath("fresh.xsb");
    // One path for each of the two saves. The first save creates the file and the second adds the
    // level again, so the header and rows appear twice.
    dialogs.fileChoices.push_back(fresh);
    dialogs.fileChoices.push_back(fresh);
    clickButton(14);
    triggerItem("保存编辑的关卡");
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[1].text, gbk("创建关卡文件 ") + files::displayPath(fresh) + gbk(" 完毕"));
    EXPECT_EQ(dialogs.boxes[2].text, gbk("关卡已加到 ") + files::displayPath(fresh));
    EXPECT_EQ(dir.read("fresh.xsb"), header + "\r\n" + rows + header + "\r\n" + rows);

    // The file opens as a collection whose last level is the edited one.
    ASSERT_TRUE(openCollection(path));
    ASSERT_EQ(G().app.levelCount, 2);
    const char* edited[] = {"#######", "#@$.--#", "#--$.-#", "#######"};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(G().app.levelLines(2, i), edited[i - 1]) << i;
    // Level 2 has 4 rows; an empty fifth line shows that nothing from the file was added to it.
    EXPECT_EQ(G().app.levelLines(2, 5), "");
}

TEST_F(LevelEditor, ALevelCutByARowWithoutWallsIsNotSavedAndTheFileStaysAsItWas) {
    dir.write("mine.xsb", "#####\r\n#@$.#\r\n#####\r\n");
    openWithF4();
    clickCell(2, 1, Qt::RightButton);
    clickCell(2, 7, Qt::RightButton);
    // Row 2 has lost both its walls. A row without "#" would end the level when the file is read
    // back, so the rows above and below it would not come back as one level.
    ASSERT_EQ(gridText(), "#######/-@$.---/#--$.-#/#######");
    dialogs.fileChoices.push_back(dir.gamePath("mine.xsb"));
    clickButton(14);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "关卡无法保存");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_NE(dialogs.texts()[0].find("第 2 行没有墙"), std::string::npos) << dialogs.texts()[0];
    EXPECT_EQ(dialogs.fileChoices.size(), 1u) << "no file dialog for a level that cannot be read back";
    EXPECT_EQ(dir.read("mine.xsb"), "#####\r\n#@$.#\r\n#####\r\n");

    // Walled again, it is saved and the file opens with it as its last level.
    clickButton(6);
    clickCell(2, 1);
    clickCell(2, 7);
    // The path queued before was never used, so two are waiting now and this save takes one of
    // them.
    dialogs.fileChoices.push_back(dir.gamePath("mine.xsb"));
    clickButton(14);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.titles()[1], "操作提示");
    ASSERT_TRUE(openCollection(dir.gamePath("mine.xsb")));
    ASSERT_EQ(G().app.levelCount, 2);
    const char* edited[] = {"#######", "#@$.--#", "#--$.-#", "#######"};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(G().app.levelLines(2, i), edited[i - 1]) << i;
}

TEST_F(LevelEditor, ASaveThatCannotBeWrittenSaysSoAndReportsNoSuccess) {
    openWithF4();
    dialogs.fileChoices.push_back(dir.gamePath("no_such_folder\\level.xsb"));
    clickButton(14);
    // Exactly one box: the failure is told and no success message follows it.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "写入失败");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
}

// A save that cannot land whole on a full disk says so and leaves the disk
// as it was: an existing file byte for byte, and no file at all for a name
// that was free.
TEST_F(LevelEditor, ASaveOnAFullDiskLeavesNoNewFileAndTheOldOneAsItWas) {
    // This text is 21 bytes, so the limit below is 29. The four edited rows alone take 4 * 9 = 36
    // bytes, so neither adding to the old file nor writing a new one can finish.
    const std::string old = "#####\r\n#@$.#\r\n#####\r\n";
    dir.write("mine.xsb", old);
    openWithF4();
    const struct {
        const char* file;
        bool existed;
    } cases[] = {{"mine.xsb", true}, {"fresh.xsb", false}};
    for (const auto& c : cases) {
        dialogs.boxes.clear();
        dialogs.fileChoices.push_back(dir.gamePath(c.file));
        {
            // The limit lives in its own block and ends before the checks, so that it covers the
            // save and nothing else.
            const testing_support::FileSizeLimit full(old.size() + 8);
            clickButton(14);
        }
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.file;
        EXPECT_EQ(dialogs.titles()[0], "写入失败") << c.file;
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error) << c.file;
        if (c.existed)
            EXPECT_EQ(dir.read(c.file), old);
        else
            EXPECT_FALSE(dir.exists(c.file));
    }
    // With room again the new file is made with the level.
    dialogs.boxes.clear();
    // The failed attempt must not have left a file behind: the message for the same name has to
    // say created, not added.
    dialogs.fileChoices.push_back(dir.gamePath("fresh.xsb"));
    clickButton(14);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, gbk("创建关卡文件 ") + files::displayPath(dir.gamePath("fresh.xsb")) + gbk(" 完毕"));
    EXPECT_TRUE(openCollection(dir.gamePath("fresh.xsb")));
    EXPECT_EQ(G().app.levelCount, 1);
}

TEST_F(LevelEditor, TheSaveButtonsSecondEventPopsUpTheLevelMenu) {
    openWithF4();
    QWidget* save = button(14);
    ASSERT_NE(save, nullptr);
    // The tool bar button's second event is its context menu event. It is sent directly to the
    // button, with its position given both in the button and on the screen.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(4, 4), save->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(save, &ev);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QStringList items;
    for (QAction* a : popup->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({qs("保存编辑的关卡"), "-", qs("清空编辑区域"), "-", qs("编辑新关卡"), "-",
                                  qs("编辑的关卡统计报告")}));
    // Closed before the next part, since the check at the end looks for any popup that is still
    // open.
    popup->close();
    // Another button's second event does nothing.
    QWidget* report = button(16);
    QContextMenuEvent ev2(QContextMenuEvent::Mouse, QPoint(4, 4), report->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(report, &ev2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(LevelEditor, TheClipboardButtonPutsTheRowsOnTheClipboard) {
    openWithF4();
    clickButton(22);
    // Floor is copied as "-" and every row, the last one too, ends with CR LF. The header that a
    // saved file gets is not included.
    EXPECT_EQ(clip::text(), "#######\r\n#@$.--#\r\n#--$.-#\r\n#######\r\n");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(editArea->isVisible());
}

TEST_F(LevelEditor, TestingPlaysTheEditedLevelAsTheClipboardCollection) {
    openWithF4();
    clickButton(0);
    clickCell(3, 2);
    dialogs.answers.push_back(ui::Answer::Cancel);
    clickButton(24);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "是否进入此关卡的解关状态?\r\n确认将把编辑关卡作为剪辑版关卡方式打开");
    EXPECT_EQ(dialogs.titles()[0], "是否退出编辑状态,进入解关?");
    EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::OkCancel);
    EXPECT_TRUE(editArea->isVisible());

    clickButton(24);
    EXPECT_FALSE(editArea->isVisible());
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_TRUE(area->isVisible());
    EXPECT_TRUE(ui::isVisible(G().mainWindow, gbk("功能")));
    EXPECT_EQ(u8(G().app.collectionFileName), "剪辑板.xsb");
    // The player is at row 3, column 2, where it was drawn, so the board comes from the edited
    // grid. Floor is a space again on the game's board.
    EXPECT_EQ(testing_support::boardText(), "#######/# $.  #/#@ $. #/#######");
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(u8(ui::focusedControl(G().mainWindow)), "游戏区") << "the keys play at once";
    saveShot(area->window(), "editor_tested.png");
}

TEST_F(LevelEditor, ClosingReloadsTheLevelFromItsStart) {
    // The level is opened from a file, so that closing the editor has a start position to go back
    // to.
    dir.write("one.xsb", "#######\r\n#@$.  #\r\n#  $. #\r\n#######\r\n");
    ASSERT_TRUE(openCollection(dir.gamePath("one.xsb")));
    pressKey(area, Qt::Key_Right);
    ASSERT_EQ(G().play.moveCount, 1);
    openWithF4();
    clickButton(6);
    clickCell(3, 2);
    dialogs.answers.push_back(ui::Answer::No);
    clickButton(26);
    EXPECT_EQ(dialogs.texts()[0], "请确认编辑的关卡已经保存\r\n是否退出编辑？");
    EXPECT_EQ(dialogs.titles()[0], "转换提示");
    EXPECT_TRUE(editArea->isVisible());
    clickButton(26);
    EXPECT_FALSE(editArea->isVisible());
    EXPECT_TRUE(area->isVisible());
    // Neither the push made before the editor was opened nor the wall drawn in it is left.
    EXPECT_EQ(testing_support::boardText(), "#######/#@$.  #/#  $. #/#######");
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(u8(ui::focusedControl(G().mainWindow)), "游戏区");
    // The next entry starts with the erase tool; the count runs on.
    pressKey(area, Qt::Key_F4);
    EXPECT_EQ(G().editor.editorTool, 0);
    EXPECT_EQ(caption(), "关卡编辑状态  ||   当前操作： 擦除为空   ||    ");
    clickButton(6);
    // The count of 1 comes from the wall drawn in the first visit. Entering again leaves it out of
    // the caption, and choosing a tool shows it.
    EXPECT_EQ(caption(), "关卡编辑状态  ||   当前操作： 墙体绘制   ||    绘制记录：1");
}

TEST_F(LevelEditor, ReverseModeIsRefusedByTheMenuAndByF4) {
    G().app.reverseMode = 1;
    triggerItem("编辑当前关卡");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "请关闭逆推,再编辑关卡");
    EXPECT_EQ(dialogs.titles()[0], "功能限制");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    dialogs.boxes.clear();
    pressKey(area, Qt::Key_F4);
    // The menu gives its refusal alone. F4 gives its own refusal, worded differently, and then the
    // general one for keys in reverse mode.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.texts()[0], "此功能在逆推状态下被限制");
    EXPECT_EQ(dialogs.titles()[0], "操作冲突");
    EXPECT_EQ(dialogs.texts()[1], "对不起,逆推状态,某些按键被禁止");
    EXPECT_FALSE(testing_support::mainWindowControl("关卡编辑区")->isVisible());
    EXPECT_TRUE(area->isVisible());
}

TEST_F(LevelEditor, TheMenuEntryTurnsBoxNumbersAndTheRulerOff) {
    triggerItem("开启箱子号显示_F10键");
    triggerItem("开启地图标尺显示_Ctrl+R");
    ASSERT_TRUE(ui::isChecked(G().mainWindow, gbk("开启箱子号显示_F10键")));
    ASSERT_TRUE(ui::isVisible(G().mainWindow, "coordinateLabel"));
    triggerItem("编辑当前关卡");
    EXPECT_FALSE(ui::isChecked(G().mainWindow, gbk("开启箱子号显示_F10键")));
    EXPECT_FALSE(ui::isVisible(G().mainWindow, "coordinateLabel"));
    EXPECT_TRUE(testing_support::mainWindowControl("关卡编辑区")->isVisible());
    EXPECT_EQ(gridText(), "#######/#@$.--#/#--$.-#/#######");
}

TEST_F(LevelEditor, EnteringStopsARunningPlayback) {
    testing_support::putLevel("#########/#@ $  . #/#########");
    // A slow step keeps the four-move playback running long enough to be interrupted; the ASSERT
    // below checks that it is.
    G().app.settingMoveSpeed = 500;
    clip::setText("RRRR");
    triggerItem("按剪辑板中答案文本行走_Ctrl+G");
    ASSERT_EQ(G().app.playbackActive, 1);
    triggerItem("编辑当前关卡");
    EXPECT_EQ(G().app.playbackActive, 0);
    const std::string grid = gridText();
    // Leaves time for further steps, so a playback that was only marked as stopped would have a
    // chance to show itself.
    testing_support::waitMs(1200);
    EXPECT_EQ(gridText(), grid);
}

// Blocks on a grid of 8 rows by 10 columns.
class EditorBlocks : public LevelEditor {
protected:
    void SetUp() override {
        LevelEditor::SetUp();
        // Replaces the small level of the base fixture before the editor is opened, as the editor
        // takes its grid from the board at that moment. Row 2 has the player, a box and a goal in
        // columns 2, 4 and 7; row 4 has boxes in columns 4 and 5 and goals in columns 7 and 8.
        testing_support::putLevel(
            "##########/#@ $  .  #/#        #/#  $$ .. #/#        #/#        #/#        #/##########");
        openWithF4();
        canvas = testing_support::mainWindowControl("编辑副图");
        box = testing_support::mainWindowControl("选择动画框");
        ASSERT_TRUE(canvas && box);
    }
    QPoint centre(int row, int col) const { return {(col - 1) * cs() + cs() / 2, (row - 1) * cs() + cs() / 2}; }
    void select(int r1, int c1, int r2, int c2) { dragCells(centre(r1, c1), centre(r2, c2)); }
    QRect boxAt() const { return box->geometry(); }
    bool enabled(const char* item) const { return ui::isEnabled(G().mainWindow, gbk(item)); }
    // The mouse as the window system sends it during a drag: the left
    // button held on every move.
    void mouse(QWidget* w, QEvent::Type type, QPoint at) {
        // On a release the left button is the one that changed and none is held any more; on a
        // move it is held but none changed. Dragging code looks at the held buttons, so both must
        // be right.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                       type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }
    QWidget* canvas = nullptr;
    QWidget* box = nullptr;
};

// The menu commands that need the block to sit exactly on cells. They are greyed while it can be
// moved freely; snapping it and giving up the selection are not in this list, as they stay usable.
const char* const kBlockCommands[] = {"删除选中区域块原位置所有物件", "选中区域原位置全设置为墙", "复制区域块嵌入当前位置",
                                      "剪切区域块嵌入当前位置", "原区域块上下翻转后嵌入当前位置",
                                      "原区域块左右翻转后嵌入当前位置", "原区域块左转90度", "原区域块右转90度"};

TEST_F(EditorBlocks, ADragSelectsTheRectangleAndShowsItFloatingOverItsPlace) {
    const std::string grid = gridText();
    // Dragged from the top right to the bottom left: the corners are sorted into rows 2 to 4 and
    // columns 3 to 5, so the direction of a drag does not matter.
    select(2, 5, 4, 3);
    EXPECT_FALSE(editArea->isVisible());
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(canvas->geometry(), editArea->geometry());
    EXPECT_EQ(boxAt(), QRect(2 * cs(), cs(), 3 * cs(), 3 * cs()));
    const auto& e = G().editor;
    EXPECT_EQ(e.editorBlockTop, 2);
    EXPECT_EQ(e.editorBlockLeft, 3);
    EXPECT_EQ(e.editorBlockRows(), 3);
    EXPECT_EQ(e.editorBlockCols(), 3);
    EXPECT_EQ(e.editorBlockRotated, 0);
    EXPECT_EQ(editor::editorRowText(e.editorBlock, 1), "-$-");
    EXPECT_EQ(anim::objectCount(anim::findBox(G().mainWindow, gbk("选择动画框"))), 1);
    // The counts are those of the whole grid. The block itself holds 3 boxes but no goal and no
    // player.
    EXPECT_EQ(caption(), "   ■箱子数  3个  ||   ●目标数 3个   ◎||   主角数  1个");
    EXPECT_EQ(gridText(), grid);
    EXPECT_EQ(G().editor.editorDrawCount, 0);
    saveShot(canvas->window(), "editor_block_selected.png");
    // The right button on the picture, beside the block, ends the view unchanged.
    testing_support::clickMouse(canvas, Qt::RightButton, centre(7, 9).x(), centre(7, 9).y());
    EXPECT_TRUE(editArea->isVisible());
    EXPECT_FALSE(canvas->isVisible());
    EXPECT_EQ(gridText(), grid);
}

TEST_F(EditorBlocks, ADragLetGoBeyondTheGridSelectsUpToItsEdge) {
    // Row 3 to the last row, 8, is 6 rows, and column 4 to the last column, 10, is 7 columns; the
    // pixels beyond the grid count as its last cell.
    dragCells(centre(3, 4), {editArea->width() + 40, editArea->height() + 15});
    ASSERT_TRUE(canvas->isVisible());
    const auto& e = G().editor;
    EXPECT_EQ(e.editorBlockTop, 3);
    EXPECT_EQ(e.editorBlockLeft, 4);
    EXPECT_EQ(e.editorBlockRows(), 6);
    EXPECT_EQ(e.editorBlockCols(), 7);
    triggerItem("解除区域块选择");
    dragCells(centre(2, 2), {-30, -3});  // beyond the top-left corner
    EXPECT_EQ(e.editorBlockTop, 1);
    EXPECT_EQ(e.editorBlockLeft, 1);
    EXPECT_EQ(e.editorBlockRows(), 2);
    EXPECT_EQ(e.editorBlockCols(), 2);
}

TEST_F(EditorBlocks, AClickOnThePicturePlacesTheBlockOnTheCellsAndAPasteWritesItThere) {
    select(4, 4, 2, 2);  // rows 2-4, columns 2-4: the player and the first box
    testing_support::clickMouse(canvas, Qt::LeftButton, 8 * cs() + 5, 5 * cs() + 5);  // column 9, row 6
    // The block is 3 cells wide in a grid of 10, so column 8 is the last one it can start in. Row
    // 6 needs no change, as rows 6 to 8 still fit.
    EXPECT_EQ(boxAt().topLeft(), QPoint(7 * cs(), 5 * cs())) << "column 8: the block stays inside";
    testing_support::clickMouse(canvas, Qt::LeftButton, 2 * cs() + cs() / 2, 3);
    EXPECT_EQ(boxAt().topLeft(), QPoint(2 * cs(), 0));
    // Two pixels inside column 4, row 5: the block goes to the start of that cell, not to the
    // clicked pixel.
    testing_support::clickMouse(canvas, Qt::LeftButton, 3 * cs() + 2, 4 * cs() + 2);
    EXPECT_EQ(boxAt().topLeft(), QPoint(3 * cs(), 4 * cs()));
    // Right on the block: its menu.
    testing_support::clickMouse(box, Qt::RightButton, 4, 4);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title(), qs("选择菜单"));
    popup->close();
    triggerItem("复制区域块嵌入当前位置");
    EXPECT_TRUE(editArea->isVisible());
    EXPECT_FALSE(canvas->isVisible());
    // The player moved with the copy; the box is in both places.
    EXPECT_EQ(gridText(), "##########/#--$--.--#/#--------#/#--$$-..-#/#--@-$---#/#--------#/#----$---#/##########");
    EXPECT_EQ(anim::findTagged(editBox(), "5#4"), G().editor.editorPlayerSprite);
    EXPECT_NE(anim::findTagged(editBox(), "7#6"), 0);
    EXPECT_EQ(anim::findTagged(editBox(), "2#2"), 0);
}

TEST_F(EditorBlocks, FreeMovingGreysTheCommandsUntilTheBlockIsSnapped) {
    for (const char* c : kBlockCommands) EXPECT_TRUE(enabled(c)) << c;
    select(3, 3, 4, 5);
    const QRect start = boxAt();
    // Not free moving: a left press on the block does nothing.
    mouse(box, QEvent::MouseButtonPress, {5, 5});
    mouse(box, QEvent::MouseMove, {40, 30});
    mouse(box, QEvent::MouseButtonRelease, {40, 30});
    EXPECT_EQ(boxAt(), start);

    triggerItem("随意移动块区域_需校正");
    for (const char* c : kBlockCommands) EXPECT_FALSE(enabled(c)) << c;
    EXPECT_TRUE(enabled("校正区域块符合规则"));
    EXPECT_TRUE(enabled("解除区域块选择"));
    mouse(box, QEvent::MouseButtonPress, {5, 5});
    mouse(box, QEvent::MouseMove, {12, 9});    // the block follows by 7, 4 pixels
    mouse(box, QEvent::MouseMove, {-3, 100});  // local to its new place
    mouse(box, QEvent::MouseButtonRelease, {-3, 100});
    // The second move is given in the block's own coordinates, measured from the press at (5, 5):
    // -3 - 5 = -8 across and 100 - 5 = 95 down. Added to the first step of 7 and 4 this makes -1
    // and 99.
    EXPECT_EQ(boxAt().topLeft(), start.topLeft() + QPoint(7 - 8, 4 + 95));
    const QPoint dropped = boxAt().topLeft();
    mouse(box, QEvent::MouseMove, {50, 50});  // no button: no drag
    EXPECT_EQ(boxAt().topLeft(), dropped);
    saveShot(canvas->window(), "editor_block_free.png");

    triggerItem("校正区域块符合规则");
    EXPECT_EQ(boxAt().left() % cs(), 0);
    EXPECT_EQ(boxAt().top() % cs(), 0);
    // QRect::bottom() is the last row of pixels inside, so 1 is added to get the edge that must
    // stay within the canvas.
    EXPECT_LE(boxAt().bottom() + 1, canvas->height());
    for (const char* c : kBlockCommands) EXPECT_TRUE(enabled(c)) << c;
    EXPECT_EQ(G().editor.editorFreeMove, 0);
}

TEST_F(EditorBlocks, TheRightButtonWhileFreeMovingLeavesTheCommandsGreyedIntoTheNextSelection) {
    select(3, 3, 4, 5);
    triggerItem("随意移动块区域_需校正");
    testing_support::clickMouse(canvas, Qt::RightButton, centre(8, 10).x(), centre(8, 10).y());
    EXPECT_TRUE(editArea->isVisible());
    select(5, 2, 6, 3);
    EXPECT_EQ(G().editor.editorFreeMove, 0);
    // The new selection is not free moving, but the menu still shows the state of the one left
    // with the right button. Giving up the selection through the menu enables the commands again.
    for (const char* c : kBlockCommands) EXPECT_FALSE(enabled(c)) << c;
    triggerItem("解除区域块选择");
    EXPECT_TRUE(editArea->isVisible());
    for (const char* c : kBlockCommands) EXPECT_TRUE(enabled(c)) << c;
}

TEST_F(EditorBlocks, TurnsAreRefusedBeyondTheGridAndPulledBackInsideIt) {
    select(2, 1, 4, 9);  // 3 rows by 9 columns: turned it would need 9 rows
    triggerItem("原区域块左转90度");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "无法旋转操作，旋转后超过关卡设置范围");
    EXPECT_EQ(dialogs.titles()[0], "错误的旋转");
    // A refused turn leaves the block's cells and its size on screen as they were.
    EXPECT_EQ(G().editor.editorBlockRows(), 3);
    EXPECT_EQ(boxAt().size(), QSize(9 * cs(), 3 * cs()));
    triggerItem("解除区域块选择");

    // Rows 6-7, columns 2-6, turned right about its top-left corner, would
    // reach row 10 of 8: it is pulled up to rows 4-8.
    const std::string before = gridText();
    select(6, 2, 7, 6);
    triggerItem("原区域块右转90度");
    EXPECT_TRUE(canvas->isVisible()) << "a turn keeps the view";
    EXPECT_EQ(G().editor.editorBlockRows(), 5);
    EXPECT_EQ(G().editor.editorBlockCols(), 2);
    EXPECT_EQ(G().editor.editorBlockRotated, 1);
    // From row 6 the 5 rows would end at row 10, 2 past the grid, so the top moves up to row 4,
    // which is 3 * cs. The left edge in column 2 stays.
    EXPECT_EQ(boxAt(), QRect(cs(), 3 * cs(), 2 * cs(), 5 * cs()));
    EXPECT_EQ(gridText(), before);
    saveShot(canvas->window(), "editor_block_turned.png");
    triggerItem("选中区域原位置全设置为墙");  // the selected 2 x 5, not 5 x 2
    // The command works on the cells that were selected, rows 6 and 7 in columns 2 to 6, and not
    // on the place or shape of the turned block. Row 5 lies under the turned block and must stay
    // empty.
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 6), "######---#");
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 7), "######---#");
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 5), "#--------#");
    EXPECT_FALSE(canvas->isVisible());
}

TEST_F(EditorBlocks, CutMirrorAndClearWriteTheGridAndItsSprites) {
    select(4, 4, 4, 6);  // "$$-"
    testing_support::clickMouse(canvas, Qt::LeftButton, centre(6, 2).x(), centre(6, 2).y());
    triggerItem("剪切区域块嵌入当前位置");
    // A cut empties columns 4 to 6 of row 4; the two boxes are now in columns 2 and 3 of row 6.
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 4), "#-----..-#");
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 6), "#$$------#");
    EXPECT_EQ(anim::findTagged(editBox(), "4#4"), 0);
    EXPECT_NE(anim::findTagged(editBox(), "6#3"), 0);

    select(4, 7, 4, 9);  // "..-"
    testing_support::clickMouse(canvas, Qt::LeftButton, centre(7, 2).x(), centre(7, 2).y());
    triggerItem("原区域块左右翻转后嵌入当前位置");
    // "..-" mirrored is "-..", written from column 2, so the goals land in columns 3 and 4.
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 7), "#-..-----#");
    select(6, 2, 7, 3);
    triggerItem("删除选中区域块原位置所有物件");
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 6), "#--------#");
    // The deleted area ends at column 3, so the goal in column 4 stays.
    EXPECT_EQ(editor::editorRowText(G().editor.editorGrid, 7), "#--.-----#");
    EXPECT_EQ(anim::findTagged(editBox(), "6#2"), 0);
    // The counts on screen stay those of the selection until the next click change.
    EXPECT_EQ(G().editor.editorDrawCount, 0);
}

TEST_F(EditorBlocks, ANewLevelOrLeavingEndsTheViewAndTheNextSelectionShowsTheBlock) {
    select(2, 2, 3, 3);
    withNewLevelDialog([](QWidget* d) { d->findChild<QPushButton*>(qs("按钮1"))->click(); });
    EXPECT_FALSE(canvas->isVisible());
    EXPECT_TRUE(editArea->isVisible());
    EXPECT_EQ(G().editor.editorRows(), 8);
    // The dialog was confirmed as it came up, with 8 by 8, while a block was still selected.
    EXPECT_EQ(G().editor.editorCols(), 8);

    select(2, 2, 3, 3);
    dialogs.answers.push_back(ui::Answer::Yes);
    clickButton(26);
    EXPECT_FALSE(canvas->isVisible());
    // isVisibleTo() asks whether the block would show if the canvas did. It must be hidden itself,
    // or it would appear with the canvas before anything is selected.
    EXPECT_FALSE(box->isVisibleTo(canvas));
    pressKey(area, Qt::Key_F4);
    select(2, 2, 3, 4);
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_TRUE(box->isVisible());
    // One object for the new block: nothing of the earlier selections is left in its box.
    EXPECT_EQ(anim::objectCount(anim::findBox(G().mainWindow, gbk("选择动画框"))), 1);
}

}  // namespace
