// Where the game's windows stand on the screen, whatever the window system
// would choose by itself (a dialog centred, a window at 0, 0): the full
// screen mode covers the screen's available area, every secondary window
// opens at its own place. Also run on a bare X server (see tests/CMakeLists.txt).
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
#include "platform/ui.h"
#include "support/board_setup.h"
#include "support/fake_site.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;

namespace {

constexpr const char* kLevel = "#######/#@$.  #/#  $. #/#######";

// The window's outer rectangle as the game reads it.
QRect outerRect(ui::WindowId w) {
    return {ui::windowLeft(w), ui::windowTop(w), ui::windowWidth(w), ui::windowHeight(w)};
}

std::string text(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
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
    }
    void TearDown() override {
        unsetenv("TOVIK_RESULTS_SITE");
        unsetenv("TOVIK_COMPETITION_SITE");
        GameTest::TearDown();
    }
    QWidget* area = nullptr;
    testing_support::FakeSite site;
};

}  // namespace

// F11 and the menu's full screen mode, from a window centred on the screen:
// the whole window lies on the screen's available area and covers it.
TEST_F(WindowPlaces, FullScreenCoversTheAvailableAreaOfTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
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
        ui::setWindowWidth(w, 400);
        ui::setWindowHeight(w, 300);
        ui::moveWindow(w, (available.width() - 400) / 2, (available.height() - 300) / 2);
        testing_support::waitMs(50);
        way.run();
        EXPECT_EQ(settled([w] { return text(outerRect(w)); }, text(available)), text(available));
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

// Each secondary window opens with its outer top-left corner at (50, 50).
TEST_F(WindowPlaces, SecondaryWindowsOpenAtTheirOwnPlace) {
    testing_support::FakeReply list;
    list.body = "{\"id\":7,\"label\":\"x\",\"list\":[{\"time\":\"10:00\",\"name\":\"abc\",\"country\":\"CN\","
                "\"move\":12,\"push\":5}]}";
    site.answer("/api/competition/submission/?t=main", list);
    const struct {
        const char* window;
        std::function<void()> open;
    } windows[] = {
        {"PreviewWindow", [this] { testing_support::pressKey(area, Qt::Key_F7); }},
        {"MoveRecordWindow", [this] { testing_support::pressKey(area, Qt::Key_F5); }},
        {"SolutionRecordWindow", [this] { testing_support::pressKey(area, Qt::Key_F6); }},
        {"LevelDatabaseWindow", [this] { testing_support::pressKey(area, Qt::Key_O, Qt::ControlModifier); }},
        {"CompetitionSubmitWindow", [] { testing_support::triggerMenuItem("提交过关答案_上传答案"); }},
        {"CompetitionListWindow", [] { testing_support::triggerMenuItem("完成比赛仓库员列表"); }},
        {"PlayerProfileWindow", [] { testing_support::triggerMenuItem("修改截图中解关玩家资料"); }},
        {"NewLevelDialog",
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
        std::string name, place;
        const bool shown = testing_support::whileModalOpen(c.open, [&](QWidget* w) {
            name = w->objectName().toStdString();
            place = settled([w] { return std::to_string(w->frameGeometry().left()) + "," + std::to_string(w->frameGeometry().top()); },
                            "50,50");
        });
        EXPECT_TRUE(shown);
        EXPECT_EQ(name, c.window);
        EXPECT_EQ(place, "50,50");
    }
}
