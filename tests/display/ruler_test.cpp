/*
 * Checks the board ruler: column letters, the choice among three label sets by cell size, the
 * placing and hiding of labels, and the label naming the cell under the pointer. Board tests lay a
 * room, fix the cell size, draw and place the labels, then read back which ones show and where.
 * Menu clicks, key presses and direct commands switch the ruler, and the settings file shows what
 * was stored. The start-up case writes its settings before booting, because the stored state is
 * read then.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "app/globals.h"
#include "display/display_state.h"
#include "display/layout.h"
#include "display/ruler.h"
#include "display/sprites.h"
#include "display_fixture.h"
#include "display_test_helpers.h"
#include "platform/codepage.h"
#include "platform/labels.h"
#include "support/input.h"

namespace {

// A walled room of the given size with the player inside.
std::vector<std::string> room(int rows, int cols) {
    // Needs at least three rows and columns: a smaller room has no inside cell at [1][1], and
    // fewer than two columns make the count of spaces negative.
    std::vector<std::string> lines(rows, "#" + std::string(cols - 2, ' ') + "#");
    lines.front() = lines.back() = std::string(cols, '#');
    lines[1][1] = '@';
    return lines;
}

bool coordinateLabelShown() { return ui::isVisible(G().mainWindow, "coordinateLabel"); }
std::string coordinateText() { return ui::text(G().mainWindow, "coordinateLabel"); }

// Visible labels of one set: column numbers and row numbers.
std::pair<std::vector<int>, std::vector<int>> shownLabels(int set) {
    std::pair<std::vector<int>, std::vector<int>> out;
    for (int n = 1; n <= 100; ++n) {
        if (ui::labelVisible(G().display.rulerColumnLabels(n, set))) out.first.push_back(n);
        if (ui::labelVisible(G().display.rulerRowLabels(n, set))) out.second.push_back(n);
    }
    return out;
}

std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST(ColumnNames, FollowTheLettersOnPastTwoLetters) {
    // The letters count like digits without a zero: 26 is Z and 27 starts again at AA. 100 is 3 *
    // 26 + 22, so CV, and 703 is 26 * 26 + 26 + 1, so AAA. Zero gives no name.
    const std::pair<int, const char*> cases[] = {
        {1, "A"},   {26, "Z"},   {27, "AA"},  {51, "AY"},  {52, "AZ"},   {53, "BA"},   {77, "BY"},
        {78, "BZ"}, {79, "CA"},  {100, "CV"}, {702, "ZZ"}, {703, "AAA"}, {728, "AAZ"}, {0, ""},
    };
    for (const auto& [n, name] : cases) EXPECT_EQ(columnName(n), name) << n;
}

TEST(RulerLabelSets, FollowTheCellSize) {
    // The pairs stand on both sides of each switch: up to 15 pixels take set 3, 16 to 25 take set
    // 2, and 26 onwards set 1.
    const std::pair<int, int> cases[] = {{1, 3}, {15, 3}, {16, 2}, {25, 2}, {26, 1}, {30, 1}};
    for (const auto& [cell, set] : cases) EXPECT_EQ(rulerLabelSet(cell), set) << cell;
}

class RulerTest : public DisplayTest {
protected:
    void layBoard(int rows, int cols, int cell) {
        test_boards::setBoard(room(rows, cols));
        G().display.cellSize = cell;
        drawCurrentBoard();
        placeRulerLabels();
    }
    void moveMouse(int x, int y, Qt::MouseButtons held = Qt::NoButton) {
        QWidget* area = testing_support::mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
        QMouseEvent ev(QEvent::MouseMove, QPointF(x, y), area->mapToGlobal(QPointF(x, y)), Qt::NoButton, held,
                       Qt::NoModifier);
        // sendEvent delivers before it returns, so the coordinate text can be read right after
        // this helper.
        QApplication::sendEvent(area, &ev);
    }
};

TEST_F(RulerTest, LabelsAreMadeOnceFromTheirTemplates) {
    const auto& d = G().display;
    struct Case {
        int set;
        ui::Rect column, row;
        int fontPixels;
    };
    const Case cases[] = {
        {1, {0, 13, 30, 18}, {12, 0, 18, 30}, 12},
        {2, {0, 13, 20, 18}, {12, 0, 18, 20}, 12},
        {3, {0, 21, 10, 10}, {19, 0, 10, 10}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set));
        const int col = d.rulerColumnLabels(100, c.set), row = d.rulerRowLabels(100, c.set);
        EXPECT_EQ(ui::labelText(col), "CV");
        EXPECT_EQ(ui::labelText(row), "100");
        EXPECT_EQ(ui::labelText(d.rulerColumnLabels(27, c.set)), "AA");
        const ui::Rect cr = ui::labelGeometry(col), rr = ui::labelGeometry(row);
        EXPECT_EQ(std::tie(cr.left, cr.top, cr.width, cr.height),
                  std::tie(c.column.left, c.column.top, c.column.width, c.column.height));
        EXPECT_EQ(std::tie(rr.left, rr.top, rr.width, rr.height),
                  std::tie(c.row.left, c.row.top, c.row.width, c.row.height));
        EXPECT_EQ(ui::labelFontPixels(col), c.fontPixels);
        EXPECT_FALSE(ui::labelVisible(col));
    }
    EXPECT_FALSE(coordinateLabelShown()) << "the default settings keep the ruler off";
}

TEST_F(RulerTest, OnShowsTheSetOfTheCellSizeAlongTheBoard) {
    layBoard(8, 12, 30);
    EXPECT_EQ(shownLabels(1), std::make_pair(std::vector<int>{}, std::vector<int>{})) << "off: nothing shows";

    clickMenuItem("开启地图标尺显示_Ctrl+R");
    EXPECT_TRUE(coordinateLabelShown());
    EXPECT_EQ(settingLine("mapon"), "mapon=1");
    EXPECT_EQ(shownLabels(1), std::make_pair(upTo(12), upTo(8)));
    EXPECT_TRUE(shownLabels(2).first.empty() && shownLabels(2).second.empty());
    EXPECT_TRUE(shownLabels(3).first.empty() && shownLabels(3).second.empty());
    const auto& d = G().display;
    // A label's offset along the board is (n - 1) * cell + 30: row 8 at 30 pixels gives 7 * 30 +
    // 30 = 240, and column 12 gives 360. The other coordinate stays at the template's 12 or 13.
    EXPECT_EQ(ui::labelGeometry(d.rulerRowLabels(8, 1)).top, 240);
    EXPECT_EQ(ui::labelGeometry(d.rulerRowLabels(8, 1)).left, 12);
    EXPECT_EQ(ui::labelGeometry(d.rulerColumnLabels(12, 1)).left, 360);
    EXPECT_EQ(ui::labelGeometry(d.rulerColumnLabels(12, 1)).top, 13);
    EXPECT_EQ(ui::labelGeometry(d.rulerColumnLabels(1, 1)).left, 30);

    // A smaller cell swaps the set at the next layout; a smaller board hides the rest.
    layBoard(5, 6, 16);
    EXPECT_TRUE(shownLabels(1).first.empty() && shownLabels(1).second.empty());
    EXPECT_EQ(shownLabels(2), std::make_pair(upTo(6), upTo(5)));
    EXPECT_EQ(ui::labelGeometry(d.rulerColumnLabels(6, 2)).left, 110);
    layBoard(5, 6, 15);
    EXPECT_EQ(shownLabels(3), std::make_pair(upTo(6), upTo(5)));
    EXPECT_EQ(ui::labelGeometry(d.rulerRowLabels(5, 3)).top, 90);

    clickMenuItem("关闭地图标尺显示_Ctrl+R");
    EXPECT_FALSE(coordinateLabelShown());
    EXPECT_EQ(settingLine("mapon"), "mapon=0");
    for (int set = 1; set <= 3; ++set) EXPECT_TRUE(shownLabels(set).first.empty() && shownLabels(set).second.empty());
}

TEST_F(RulerTest, BoardsBeyondAHundredLabelTheirFirstHundred) {
    clickMenuItem("开启地图标尺显示_Ctrl+R");
    // Both sides exceed the hundred labels checked here, so placing has to stop at 100 instead of
    // following the board's 101 rows and 130 columns.
    layBoard(101, 130, 5);
    EXPECT_EQ(shownLabels(3), std::make_pair(upTo(100), upTo(100)));
    EXPECT_EQ(ui::labelGeometry(G().display.rulerRowLabels(100, 3)).top, 99 * 5 + 30);
}

TEST_F(RulerTest, CoordinateLabelNamesTheCellUnderThePointer) {
    layBoard(8, 12, 30);
    ui::setText(G().mainWindow, "coordinateLabel", "");
    moveMouse(45, 10);
    EXPECT_EQ(coordinateText(), "") << "the ruler is off";

    clickMenuItem("开启地图标尺显示_Ctrl+R");
    // Pixels map to cells by whole division: 45 / 30 = 1 is column B and 10 / 30 = 0 is row 1. 359
    // and 239 are the last pixels of the 12 by 8 board, and 29 against 30 tests the border between
    // two cells.
    const std::pair<QPoint, const char*> cases[] = {
        {{45, 10}, "B1"}, {{0, 0}, "A1"}, {{359, 239}, "L8"}, {{30, 30}, "B2"}, {{29, 59}, "A2"},
    };
    for (const auto& [at, name] : cases) {
        moveMouse(at.x(), at.y());
        EXPECT_EQ(coordinateText(), name) << at.x() << "," << at.y();
    }
    // Dragged out of the board with the button held: no cell, the name stays.
    moveMouse(-5, 10, Qt::LeftButton);
    // Negative positions need a check of their own, as -1 / 30 truncates to 0 in C++ and would
    // name row 1. 360 is the first pixel right of the 12 columns.
    moveMouse(45, -1, Qt::LeftButton);
    moveMouse(360, 10, Qt::LeftButton);
    EXPECT_EQ(coordinateText(), "A2");

    // Columns past the labelled hundred are named all the same.
    layBoard(5, 110, 5);
    // Pixel 547 over 5 is 109, the 110th column: 4 * 26 + 6, so DF.
    moveMouse(109 * 5 + 2, 2);
    EXPECT_EQ(coordinateText(), "DF1");
}

TEST_F(RulerTest, CtrlRTwiceEndsAsItBeganAndRepeatsWriteNothing) {
    layBoard(8, 12, 30);
    QWidget* area = testing_support::mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    const std::string before = dir.read("qvtxz.ski");
    testing_support::pressKey(area, Qt::Key_R, Qt::ControlModifier, 27);
    EXPECT_TRUE(coordinateLabelShown());
    EXPECT_EQ(shownLabels(1), std::make_pair(upTo(12), upTo(8)));
    testing_support::pressKey(area, Qt::Key_R, Qt::ControlModifier, 27);
    EXPECT_FALSE(coordinateLabelShown());
    EXPECT_TRUE(shownLabels(1).first.empty());
    EXPECT_EQ(dir.read("qvtxz.ski"), before);

    // On while on, off while off: nothing happens, nothing is written.
    cmdRulerOff();
    dir.write("qvtxz.ski", "marker=1\r\n");
    cmdRulerOff();
    cmdRulerOn();
    // Overwriting the whole file with a marker exposes a later save, because a stored mapon line
    // would change its text.
    dir.write("qvtxz.ski", "marker=2\r\n");
    cmdRulerOn();
    clickMenuItem("开启地图标尺_Ctrl+R");
    EXPECT_EQ(dir.read("qvtxz.ski"), "marker=2\r\n");
    EXPECT_TRUE(coordinateLabelShown());
}

TEST_F(RulerTest, LevelFitsWindowSwapsSetsAsTheCellShrinks) {
    clickMenuItem("关卡自动适应窗口-支持全方位皮肤");
    test_boards::setBoard(room(10, 10));
    clickMenuItem("开启地图标尺显示_Ctrl+R");
    ui::setWindowHeight(G().mainWindow, 400);
    ui::setWindowWidth(G().mainWindow, 320);
    // 26 is the smallest cell of set 1 and 25 the largest of set 2, so narrowing the window by ten
    // pixels is enough to swap sets on a board ten cells wide. No placing is called here; the
    // resize has to do it.
    ASSERT_EQ(G().display.cellSize, 26);
    EXPECT_EQ(shownLabels(1), std::make_pair(upTo(10), upTo(10)));
    ui::setWindowWidth(G().mainWindow, 310);
    ASSERT_EQ(G().display.cellSize, 25);
    EXPECT_TRUE(shownLabels(1).first.empty());
    EXPECT_EQ(shownLabels(2), std::make_pair(upTo(10), upTo(10)));
    EXPECT_EQ(ui::labelGeometry(G().display.rulerColumnLabels(10, 2)).left, 9 * 25 + 30);
}

// Builds on the plain game fixture so that the test can write the settings before it calls boot().
class RulerAtStartTest : public testing_support::GameTest {};

TEST_F(RulerAtStartTest, StoredOnShowsTheCoordinateLabelBeforeAnyBoard) {
    dir.write("qvtxz.ski", "mapon=1\r\n");
    boot();
    EXPECT_TRUE(coordinateLabelShown());
    EXPECT_EQ(G().display.rulerOn, 1);
    // Applying the stored state must not save it again: the one-line file stays as written.
    EXPECT_EQ(dir.read("qvtxz.ski"), "mapon=1\r\n");
    EXPECT_EQ(ui::labelText(G().display.rulerColumnLabels(52, 1)), "AZ") << "the labels are made after the reader";
}
