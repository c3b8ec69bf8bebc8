/*
 * Checks the window that shows a collection's levels as small pictures, from the placing of the
 * pictures up to choosing one. The layout and drawing tests call their functions directly and need
 * no window. The others set a collection, open the window with F7 or a menu item, and act on it
 * while it is modal, so the opening call does not return until the window is gone. What the window
 * shows is read from the icon box and the shared display state, and what it leaves behind is
 * checked after the opening call returns.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "display/preview_window.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/memory_limit.h"
#include "support/sanitizers.h"

using testing_support::GameTest;

namespace {

// Rows are separated by "/" here. Five cells by three give a thumbnail of 25 x 15 pixels.
constexpr const char* kSmallLevel = "#####/#@$.#/#####";

// A level of `rows` lines of `cols` walls: a thumbnail cols*5 x rows*5.
std::string wallLevel(int rows, int cols) {
    // The separator goes before every row but the first, so wallLevel(2, 3) is "###/###" with no
    // empty row at either end.
    std::string s;
    for (int r = 0; r < rows; ++r) s += (r ? "/" : "") + std::string(static_cast<std::size_t>(cols), '#');
    return s;
}

// A test calls collection() first and then whileOpen(), which sets area for the body. Between two
// windows area still refers to the earlier one, so the helpers that use it belong inside a body.
class PreviewWindow : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", "");  // no level at start: each test sets its own collection
        boot();
    }
    // Fills the collection with copies of one level and sets the current level without loading it.
    // The current level decides where the first page starts: with 1 the page begins at level 2.
    void collection(int levels, int current, const std::string& level = kSmallLevel) {
        testing_support::setCollection(std::vector<std::string>(static_cast<std::size_t>(levels), level));
        G().app.currentLevel = current;
    }
    // Runs body inside the modal window that open() shows; the window is
    // closed afterwards unless body chose a level (or closed it).
    void whileOpen(const std::function<void()>& open, const std::function<void()>& body) {
        // Tells whether the body was reached at all. Without it, an opening call that showed
        // nothing would pass with no check made.
        bool ran = false;
        // Queued before open() because open() blocks in the window's own event loop, and that loop
        // is what runs this callback.
        QTimer::singleShot(0, [&] {
            ran = true;
            area = testing_support::mainWindowControl("图标区");
            // A failed ASSERT leaves only this callback, with the window still open; the guard
            // below then closes it. One that fails inside body() leaves only body(), so the normal
            // closing still follows.
            ASSERT_NE(area, nullptr);
            body();
            // Nothing chosen: close it as the close box does.
            if (G().display.previewChosenLevel == 999999 && G().display.previewWindow)
                area->window()->close();
        });
        // Turns a window that stays open into a failure instead of a hanging test run. It is a
        // local, so it stops by itself when whileOpen() returns in time.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the preview window did not close";
            if (G().display.previewWindow) ui::closeWindow(G().display.previewWindow);
        });
        // Building the thumbnails takes several times longer in a sanitized build.
        guard.start(5000 * testing_support::kSanitizerSlowdown);
        open();
        EXPECT_TRUE(ran);
    }
    void pressF7() { testing_support::pressKey(testing_support::mainWindowControl("游戏区"), Qt::Key_F7); }
    // Each icon's tag is its level number as text, so the tags in box order are the page as shown.
    // An empty box gives an empty list; a tag that is no number would make stoi throw.
    std::vector<int> page() const {
        std::vector<int> levels;
        const int box = G().display.previewIconArea;
        for (int i = 0; i < anim::objectCount(box); ++i) levels.push_back(std::stoi(anim::objectTag(box, anim::objectAt(box, i))));
        return levels;
    }
    // Both ends are included: range(1, 1) is {1}, and a last below first gives an empty list.
    static std::vector<int> range(int first, int last) {
        std::vector<int> r;
        for (int n = first; n <= last; ++n) r.push_back(n);
        return r;
    }
    void key(Qt::Key k) { testing_support::pressKey(area, k); }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) { testing_support::sendMouse(area, type, at, button); }
    // The point is in the bottom right corner, clear of the icons: twenty thumbnails of 25 x 15
    // fill two rows at the top.
    void rightClick() {
        mouse(QEvent::MouseButtonPress, {495, 470}, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, {495, 470}, Qt::RightButton);
    }
    // Returns the box's handle for the level's icon, or 0 when the level is not on the page shown.
    // Callers that go on to click or move test for 0 first.
    int iconOf(int level) const {
        const int box = G().display.previewIconArea;
        for (int i = 0; i < anim::objectCount(box); ++i)
            if (anim::objectTag(box, anim::objectAt(box, i)) == std::to_string(level)) return anim::objectAt(box, i);
        return 0;
    }
    QPoint centreOf(int icon) const {
        anim::ObjectInfo o = anim::objectInfo(G().display.previewIconArea, icon);
        return {o.left + o.width / 2, o.top + o.height / 2};
    }
    QWidget* area = nullptr;
};

TEST(PreviewLayout, RowsWrapWhenAnIconAndItsGapPassTheWidth) {
    struct Case {
        const char* what;
        std::vector<IconSize> icons;
        int areaHeight;
        std::vector<IconPlace> places;
        int grownHeight;
    };
    // Every icon takes its width plus 5. Four of 120 make 4 x 125 = 500, which still fits; a row
    // breaks only above 500. An icon of 496 makes 501 and so wraps even from an empty row, down to
    // 40 + 5 = 45. The height 1010 is 410 + 200 + 400: the row at 410 is counted when the fourth
    // icon leaves it, while that icon's own row at 615 is not.
    const Case cases[] = {
        {"four of 120 fit, the fifth wraps", {{120, 50}, {120, 50}, {120, 50}, {120, 50}, {120, 50}}, 480,
         {{0, 0}, {125, 0}, {250, 0}, {375, 0}, {0, 55}}, 480},
        {"a row is as high as its tallest icon", {{200, 30}, {200, 60}, {200, 40}}, 480, {{0, 0}, {205, 0}, {0, 65}}, 480},
        {"the wrapping icon counts into the row it leaves", {{200, 30}, {200, 60}, {200, 90}}, 480,
         {{0, 0}, {205, 0}, {0, 95}}, 480},
        {"wider than 495 leaves the first row empty", {{496, 40}, {50, 40}}, 480, {{0, 45}, {0, 90}}, 480},
        {"rows past 480 make the area taller", {{300, 200}, {300, 200}, {300, 200}, {300, 200}}, 480,
         {{0, 0}, {0, 205}, {0, 410}, {0, 615}}, 1010},
        {"the area never shrinks", {{300, 200}, {300, 200}, {300, 200}, {300, 200}}, 2000,
         {{0, 0}, {0, 205}, {0, 410}, {0, 615}}, 2000},
        {"an empty page", {}, 480, {}, 480},
    };
    for (const Case& c : cases) {
        PageLayout l = layoutPreviewPage(c.icons, 500, c.areaHeight);
        // The counts must agree before the loop below indexes both lists; an ASSERT ends the test
        // here, so later cases do not run.
        ASSERT_EQ(l.places.size(), c.places.size()) << c.what;
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(l.places[i].x, c.places[i].x) << c.what << ", icon " << i;
            EXPECT_EQ(l.places[i].y, c.places[i].y) << c.what << ", icon " << i;
        }
        EXPECT_EQ(l.areaHeight, c.grownHeight) << c.what;
    }
}

TEST_F(PreviewWindow, ThumbnailDrawsOneTileACellAndTheNumber) {
    testing_support::setCollection({"############/#          #/#          #/#  ##      #/# @+$*.-_  #/#   ######/"
                                    "#          #/############"});
    // The widest row has 12 cells and there are 8 rows, at 5 pixels a cell: 60 x 40.
    pic::Picture t = composeThumbnail(1);
    ASSERT_EQ(t.width(), 60);
    ASSERT_EQ(t.height(), 40);
    // Takes the mean colour of one cell, each channel apart and rounded down, so the check does
    // not depend on single pixels of a tile. Columns and rows count from 1: column 6, row 8 covers
    // x 25 to 29 and y 35 to 39.
    auto average = [&](int col, int row) {
        long r = 0, g = 0, b = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                int p = t.pixel((col - 1) * 5 + x, (row - 1) * 5 + y);
                r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF;
            }
        return static_cast<int>((r / 25) << 16 | (g / 25) << 8 | (b / 25));
    };
    struct Cell {
        int col, row, rgb;
    };
    // The wall is sampled in the bottom row because the number covers part of the top left corner.
    // Player and player on goal share one colour, while box and box on goal must differ.
    const Cell cells[] = {
        {6, 8, 0xCBCACC},                                    // wall
        {3, 5, 0x5A4720}, {4, 5, 0x5A4720},                  // player, player on goal
        {5, 5, 0x8E9F05}, {6, 5, 0x9F0203}, {7, 5, 0x7B6E5B},  // box, box on goal, goal
        {2, 5, 0}, {8, 5, 0}, {9, 5, 0},                     // floor as " ", "-", "_"
        {11, 6, 0}, {12, 6, 0},                              // past the end of a shorter line
    };
    for (const Cell& c : cells) EXPECT_EQ(average(c.col, c.row), c.rgb) << "column " << c.col << ", row " << c.row;
    // The number stands in red on a yellow box at the top-left corner.
    bool yellow = false, red = false;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) {
            int p = t.pixel(x, y);
            yellow |= p == 0xFFFF00;
            // Red is matched by range, not by one value, so blended edges of the digit count too.
            red |= (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(red);
}

// A collection that opens, whose second level has a line of 4,000,000 walls
// among 99 rows and whose third has more lines than a board: F7 draws those
// two as levels that cannot be read, at no cost beyond their text (a picture
// of the second would take gigabytes), and the others as ever.
TEST_F(PreviewWindow, ALevelLargerThanABoardIsDrawnAsOneThatCannotBeRead) {
    std::string wide = std::string(4'000'000, '#') + "\r\n#@$.#\r\n";
    for (int r = 0; r < 97; ++r) wide += "#   #\r\n";
    std::string tall;
    for (int r = 0; r < 102; ++r) tall += "#\r\n";
    dir.write("large.xsb", "#####\r\n#@$.#\r\n#####\r\n\r\n" + wide + "\r\n" + tall + "\r\n#####\r\n#@$.#\r\n#####\r\n");
    ASSERT_TRUE(openCollection(dir.gamePath("large.xsb")));
    ASSERT_EQ(G().app.levelCount, 4);
    G().app.currentLevel = 1;
    // There are four levels, so number 5 cannot be read and its picture gives the size to expect
    // for levels 2 and 3. It is made before the memory limit applies.
    const pic::Picture unreadable = composeThumbnail(5);
    std::vector<int> shown;
    std::vector<std::pair<int, int>> sizes;
    {
        // 768 MiB, far below what a picture 20,000,000 pixels wide and 495 high would need, so an
        // attempt to draw level 2 at full size fails here.
        const testing_support::MemoryLimit limit(768u << 20);
        whileOpen([&] { pressF7(); }, [&] {
            shown = page();
            for (const int level : {2, 3, 4}) {
                const anim::ObjectInfo o = anim::objectInfo(G().display.previewIconArea, iconOf(level));
                sizes.emplace_back(o.width, o.height);
            }
        });
    }
    EXPECT_EQ(shown, range(2, 4));
    const std::vector<std::pair<int, int>> want = {
        {unreadable.width(), unreadable.height()}, {unreadable.width(), unreadable.height()}, {25, 15}};
    EXPECT_EQ(sizes, want);
}

TEST_F(PreviewWindow, PagesForwardAndBackFromTheCurrentLevel) {
    collection(100, 1);
    std::vector<std::vector<int>> pages;
    whileOpen([&] { pressF7(); }, [&] {
        pages.push_back(page());
        key(Qt::Key_PageDown);
        pages.push_back(page());
        key(Qt::Key_PageUp);
        pages.push_back(page());
        key(Qt::Key_PageUp);
        pages.push_back(page());
        key(Qt::Key_PageUp);  // nothing before level 1
        pages.push_back(page());
        key(Qt::Key_Home);    // other keys do nothing
        pages.push_back(page());
        EXPECT_EQ(ui::caption(G().display.previewWindow),
                  gbk("Tovik箱子关卡预览 (使用鼠标中键滚动关卡图标页面右键循环翻页）F7键打开本窗口"));
    });
    ASSERT_EQ(pages.size(), 6u);
    // A page holds 20 levels and starts after the current one. Paging back from 2 to 21 leaves
    // only level 1, and a further step back changes nothing.
    EXPECT_EQ(pages[0], range(2, 21));
    EXPECT_EQ(pages[1], range(22, 41));
    EXPECT_EQ(pages[2], range(2, 21));
    EXPECT_EQ(pages[3], range(1, 1));
    EXPECT_EQ(pages[4], range(1, 1));
    EXPECT_EQ(pages[5], range(1, 1));
    // Closed without a choice: nothing was loaded, the window is gone.
    EXPECT_EQ(G().app.currentLevel, 1);
    EXPECT_EQ(G().display.previewWindow, 0);
}

TEST_F(PreviewWindow, RightButtonWrapsToTheFirstPage) {
    struct Case {
        int levels, current;
        std::vector<int> first, afterPageDown, afterPageUp, afterRight;
    };
    // With the last level current there is nothing after it, so the window opens empty and
    // PageDown stays there; PageUp then shows the last 20 levels. From 93 of 100 the first page
    // has only the 7 levels left. The right click is made in all three cases on a page that ends
    // at the last level, which is where it wraps.
    const Case cases[] = {
        {100, 100, {}, {}, range(81, 100), range(1, 20)},
        {5, 5, {}, {}, range(1, 5), range(1, 5)},
        {100, 93, range(94, 100), range(94, 100), range(74, 93), range(1, 20)},
    };
    for (const Case& c : cases) {
        collection(c.levels, c.current);
        std::vector<std::vector<int>> seen;
        whileOpen([&] { pressF7(); }, [&] {
            seen.push_back(page());
            key(Qt::Key_PageDown);
            seen.push_back(page());
            key(Qt::Key_PageUp);
            seen.push_back(page());
            if (c.current == 93) {  // back at the last page first, as the right button expects
                key(Qt::Key_PageDown);
                EXPECT_EQ(page(), range(94, 100));
            }
            rightClick();
            seen.push_back(page());
        });
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0], c.first) << c.current << " of " << c.levels;
        EXPECT_EQ(seen[1], c.afterPageDown) << c.current << " of " << c.levels;
        EXPECT_EQ(seen[2], c.afterPageUp) << c.current << " of " << c.levels;
        EXPECT_EQ(seen[3], c.afterRight) << c.current << " of " << c.levels;
    }
}

TEST_F(PreviewWindow, ChoosingAThumbnailLoadsThatLevel) {
    collection(100, 1);
    whileOpen([&] { pressF7(); }, [&] {
        // The pages run 2 to 21, 22 to 41 and 42 to 61, so level 57 is on the third.
        key(Qt::Key_PageDown);
        key(Qt::Key_PageDown);
        const int icon = iconOf(57);
        ASSERT_NE(icon, 0);
        mouse(QEvent::MouseButtonPress, centreOf(icon), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, centreOf(icon), Qt::LeftButton);
        // The window only hands the number over; the main window's timer acts.
        EXPECT_EQ(G().display.previewChosenLevel, 57);
        EXPECT_EQ(G().app.currentLevel, 1);
    });
    // The body did not close the window, and whileOpen() leaves it alone once a level is chosen.
    // By the time it returns, the level is loaded, the window closed and the polling timer
    // stopped.
    EXPECT_EQ(G().app.currentLevel, 57);
    EXPECT_EQ(G().display.previewWindow, 0);
    EXPECT_EQ(timer::period(G().display.previewPollTimer), 0);
}

TEST_F(PreviewWindow, PageSizeItemsActAsRadioItemsAndStayForF7) {
    collection(100, 1);
    QAction* forty = nullptr;
    for (QAction* a : testing_support::mainWindowControl("游戏区")->window()->findChildren<QAction*>())
        if (a->text() == QString::fromUtf8("关卡每页预览数40关_F7键")) forty = a;
    ASSERT_NE(forty, nullptr);
    std::vector<int> first;
    // Triggering the item both sets the page size and opens the window, so it serves as the
    // opening call.
    whileOpen([&] { forty->trigger(); }, [&] { first = page(); });
    EXPECT_EQ(first, range(2, 41));
    for (int n : {20, 30, 40, 50})
        EXPECT_EQ(ui::isChecked(G().mainWindow, gbk("关卡每页预览数") + std::to_string(n) + gbk("关_F7键")), n == 40) << n;
    whileOpen([&] { pressF7(); }, [&] { first = page(); });
    EXPECT_EQ(first, range(2, 41));
}

TEST_F(PreviewWindow, WheelScrollsOnlyAnAreaThatGrew) {
    // The top of the icon area within the window: 0 when unscrolled, negative once scrolled down.
    auto top = [&] { return ui::geometry(G().display.previewWindow, gbk("图标区")).top; };
    // Two rows of small thumbnails stay within the 480 pixels, so the wheel has nothing to move.
    collection(30, 1);
    whileOpen([&] { pressF7(); }, [&] {
        testing_support::turnWheel(area, -1);
        EXPECT_EQ(top(), 0);
    });
    // Thumbnails 200 x 150, two a row: ten rows pass 480 pixels.
    collection(30, 1, wallLevel(30, 40));
    whileOpen([&] { pressF7(); }, [&] {
        const int height = anim::boxHeight(G().display.previewIconArea);
        // Twenty icons in ten rows; the last row, at 9 x 155 and 150 high,
        // is counted when its second icon joins it; plus 400.
        EXPECT_EQ(height, 9 * 155 + 150 + 400);
        // One wheel step moves 10 pixels. From -20, five steps up would give 30, but the top stops
        // at 0.
        testing_support::turnWheel(area, -3);
        EXPECT_EQ(top(), -30);
        testing_support::turnWheel(area, 1);
        EXPECT_EQ(top(), -20);
        testing_support::turnWheel(area, 5);
        EXPECT_EQ(top(), 0);
        testing_support::turnWheel(area, -2);
        key(Qt::Key_PageDown);  // paging scrolls back to the top
        EXPECT_EQ(top(), 0);
    });
}

TEST_F(PreviewWindow, IconsTurnWhileTheMouseIsOverThem) {
    collection(10, 1);
    whileOpen([&] { pressF7(); }, [&] {
        const int icon = iconOf(2);
        ASSERT_NE(icon, 0);
        mouse(QEvent::MouseMove, centreOf(icon), Qt::NoButton);
        // The turn runs on the box's clock: give a busy machine time for a tick.
        QElapsedTimer t;
        t.start();
        while (anim::objectInfo(G().display.previewIconArea, icon).angle == 0 && t.elapsed() < 3000) testing_support::waitMs(10);
        // The wait above also ends after three seconds without a turn, so the angle has to be
        // tested again here.
        EXPECT_NE(anim::objectInfo(G().display.previewIconArea, icon).angle, 0);
        mouse(QEvent::MouseMove, {495, 470}, Qt::NoButton);
        testing_support::waitMs(30);
        EXPECT_EQ(anim::objectInfo(G().display.previewIconArea, icon).angle, 0);
    });
}

}  // namespace
