// Where the game's windows stand on the screen, whatever the window system
// would choose by itself (a dialog centred, a window at 0, 0): each on the
// monitor the game stands on. The full screen mode covers that monitor's
// available area, a level load centres the window on it, every secondary
// window opens at its own place on it. Also run on a bare X server, under a
// window manager and on two monitors, where the player has first moved the
// game to the monitor that is not the primary one (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/globals.h"
#include "app/solution_records.h"
#include "display/display_state.h"
#include "display/layout.h"
#include "platform/ui.h"
#include "support/board_setup.h"
#include "support/fake_site.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/x_input.h"

using testing_support::GameTest;

namespace {

constexpr const char* kLevel = "#######/#@$.  #/#  $. #/#######";

std::string text(const QPoint& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

std::string text(const QRect& r) {
    return text(r.topLeft()) + " " + std::to_string(r.width()) + " x " + std::to_string(r.height());
}

// A window manager answers in its own time: waits up to two seconds for the
// text `seen` gives to read `wanted`, and gives the last one read.
std::string settled(const std::function<std::string()>& seen, const std::string& wanted) {
    std::string now = seen();
    for (int waited = 0; now != wanted && waited < 2000; waited += 20) {
        testing_support::waitMs(20);
        now = seen();
    }
    return now;
}

class WindowPlaces : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        setenv("TOVIK_RESULTS_SITE", site.address().c_str(), 1);
        setenv("TOVIK_COMPETITION_SITE", (site.address() + "/").c_str(), 1);
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        testing_support::putLevel(kLevel, 1, 3);
        dialogs.boxes.clear();
        // With two monitors the player takes the game to the one that is
        // not the primary one.
        for (QScreen* s : QGuiApplication::screens())
            if (s != monitor) monitor = s;
        ASSERT_NE(monitor, nullptr);
        ASSERT_NO_FATAL_FAILURE(drag(monitor->geometry().topLeft() + QPoint(10, 10)));
    }
    void TearDown() override {
        unsetenv("TOVIK_RESULTS_SITE");
        unsetenv("TOVIK_COMPETITION_SITE");
        GameTest::TearDown();
    }
    QWidget* mainWindow() const { return area->window(); }
    // The main window's outer rectangle on the desktop of all monitors.
    QRect outer() const { return mainWindow()->frameGeometry(); }
    // The player drags the main window's top-left corner to this place of
    // the desktop (where there is no X server, the window is moved there).
    void drag(QPoint to) {
        // The game's own last move is known to Qt first: Qt reads a window's
        // place from the X server as each notice of a move comes, and would
        // read this one's in place of the game's.
        testing_support::syncX();
        testing_support::waitMs(50);
        // The window manager places the client area, below the title bar,
        // in its own time: on a busy machine it may still be finishing what
        // came before (a maximised window it does not move), so the drag is
        // made again until the window stands there.
        std::string at;
        for (int tries = 0; tries < 10 && at != text(to); ++tries) {
            const QPoint client = to + mainWindow()->geometry().topLeft() - outer().topLeft();
            if (!testing_support::moveXWindow(mainWindow(), client.x(), client.y())) mainWindow()->move(to);
            at = settled([this] { return text(outer().topLeft()); }, text(to));
        }
        ASSERT_EQ(at, text(to));
        ASSERT_EQ(mainWindow()->screen(), monitor);
    }
    QWidget* area = nullptr;
    // The monitor the game stands on.
    QScreen* monitor = QGuiApplication::primaryScreen();
    testing_support::FakeSite site;
};

}  // namespace

// F11 and the menu's full screen mode, from a window centred on its monitor:
// the whole window lies on the monitor's available area and covers it.
TEST_F(WindowPlaces, FullScreenCoversTheAvailableAreaOfTheMonitor) {
    const QRect available = monitor->availableGeometry();
    const struct {
        const char* how;
        std::function<void()> run;
    } ways[] = {
        {"F11", [this] { testing_support::pressKey(area, Qt::Key_F11); }},
        {"menu", [] { testing_support::triggerMenuItem("全屏游戏模式_F11键"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const ui::WindowId w = G().mainWindow;
        // Out of the full screen mode the way before left it in.
        mainWindow()->setWindowState(mainWindow()->windowState() & ~Qt::WindowMaximized);
        ui::setWindowWidth(w, 400);
        ui::setWindowHeight(w, 300);
        ASSERT_NO_FATAL_FAILURE(drag(available.topLeft() + QPoint((available.width() - 400) / 2, (available.height() - 300) / 2)));
        way.run();
        EXPECT_EQ(settled([this] { return text(outer()); }, text(available)), text(available));
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

// A level load in window-fits-level mode (Escape loads the level again,
// PageDown the next one) centres the window on the free area of the monitor
// the player put it on.
TEST_F(WindowPlaces, LevelLoadsCentreTheWindowOnItsMonitor) {
    ASSERT_EQ(G().display.windowFitsLevel, 1);
    const QRect free = monitor->availableGeometry();
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_PageDown}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "PageDown");
        ASSERT_NO_FATAL_FAILURE(drag(free.topLeft() + QPoint(10, 10)));
        testing_support::pressKey(area, key);
        const WindowPosition centred =
            centredWindowPosition({free.left(), free.top(), free.width(), free.height()}, outer().width(), outer().height());
        const std::string wanted = text(QPoint(centred.left, centred.top));
        EXPECT_EQ(settled([this] { return text(outer().topLeft()); }, wanted), wanted);
        EXPECT_EQ(mainWindow()->screen(), monitor);
    }
    EXPECT_EQ(G().app.currentLevel, 2);
}

// The level editor (F4) takes the monitor the game stands on: its available
// area's top-left corner, the monitor's width.
TEST_F(WindowPlaces, TheEditorTakesTheGamesMonitor) {
    testing_support::pressKey(area, Qt::Key_F4);
    QWidget* grid = testing_support::mainWindowControl("关卡编辑区");
    ASSERT_TRUE(grid && grid->isVisible());
    const QRect free = monitor->availableGeometry();
    EXPECT_EQ(settled([this] { return text(outer().topLeft()); }, text(free.topLeft())), text(free.topLeft()));
    EXPECT_EQ(outer().width(), monitor->geometry().width());
    EXPECT_EQ(mainWindow()->screen(), monitor);
}

// Each secondary window opens with its outer top-left corner at its own
// place, counted from the top-left corner of the game's monitor: (50, 50),
// and the picture-to-level tool at (0, 0).
TEST_F(WindowPlaces, SecondaryWindowsOpenAtTheirOwnPlaceOnTheGamesMonitor) {
    testing_support::FakeReply list;
    list.body = "{\"id\":7,\"label\":\"x\",\"list\":[{\"time\":\"10:00\",\"name\":\"abc\",\"country\":\"CN\","
                "\"move\":12,\"push\":5}]}";
    site.answer("/api/competition/submission/?t=main", list);
    const struct {
        const char* window;
        QPoint place;
        std::function<void()> open;
    } windows[] = {
        {"PreviewWindow", {50, 50}, [this] { testing_support::pressKey(area, Qt::Key_F7); }},
        {"MoveRecordWindow", {50, 50}, [this] { testing_support::pressKey(area, Qt::Key_F5); }},
        {"SolutionRecordWindow", {50, 50}, [this] { testing_support::pressKey(area, Qt::Key_F6); }},
        {"LevelDatabaseWindow", {50, 50}, [this] { testing_support::pressKey(area, Qt::Key_O, Qt::ControlModifier); }},
        {"CompetitionSubmitWindow", {50, 50}, [] { testing_support::triggerMenuItem("提交过关答案_上传答案"); }},
        {"CompetitionListWindow", {50, 50}, [] { testing_support::triggerMenuItem("完成比赛仓库员列表"); }},
        {"PlayerProfileWindow", {50, 50}, [] { testing_support::triggerMenuItem("修改截图中解关玩家资料"); }},
        {"ShotToLevelWindow", {0, 0}, [] { testing_support::triggerMenuItem("关卡截图转换XSB文件辅助小工具"); }},
        {"NewLevelDialog", {50, 50},
         [this] {
             testing_support::pressKey(area, Qt::Key_F4);
             auto* bar = qobject_cast<QToolBar*>(testing_support::mainWindowControl("工具条"));
             ASSERT_NE(bar, nullptr);
             QWidget* newLevel = bar->widgetForAction(bar->actions().value(18));
             ASSERT_NE(newLevel, nullptr);
             testing_support::clickMouse(newLevel, Qt::LeftButton, newLevel->width() / 2, newLevel->height() / 2);
         }},
    };
    ASSERT_TRUE(addLevelRecord(1, 1, "R"));  // F6 opens its window for a level with a record only
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        const std::string wanted = text(monitor->geometry().topLeft() + c.place);
        std::string name, place;
        const bool shown = testing_support::whileModalOpen(c.open, [&](QWidget* w) {
            name = w->objectName().toStdString();
            place = settled([w] { return text(w->frameGeometry().topLeft()); }, wanted);
        });
        EXPECT_TRUE(shown);
        EXPECT_EQ(name, c.window);
        EXPECT_EQ(place, wanted);
    }
}
