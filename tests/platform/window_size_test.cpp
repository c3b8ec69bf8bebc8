/*
 * Tests how a window's size, frame and maximise button behave when the program sets them, and when
 * the size-changed event is raised. The fixture loads a fresh window for each test and binds a
 * handler that counts the events and notes the size at that moment. Tests reset the count just
 * before the step they measure, then compare it and the noted size.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui.h"

namespace {

// The main window's definition, loaded bare, counting its size changes.
class WindowSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = ui::loadWindow("MainWindow");
        ASSERT_NE(w, 0);
        // The size is read inside the handler, so the tests also prove that the new size is in
        // place by the time the event is raised.
        ui::bind(w, "", ui::Event::SizeChanged, [this](const ui::EventArgs&) {
            ++changes;
            seen = {ui::windowWidth(w), ui::windowHeight(w)};
        });
    }
    // Events still queued after the close are run here, before the fixture that the handler points
    // to is gone.
    void TearDown() override {
        ui::closeWindow(w);
        QApplication::processEvents();
    }
    ui::WindowId w = 0;
    int changes = 0;
    std::pair<int, int> seen;
};

TEST_F(WindowSizeTest, SettingASideRaisesSizeChangedWithTheNewSize) {
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        if (visible) ui::showWindow(w);
        // Reset after showing the window, so that size changes raised by the showing are not
        // counted.
        changes = 0;
        ui::setWindowHeight(w, 385);
        EXPECT_EQ(changes, 1);
        ui::setWindowWidth(w, visible ? 620 : 360);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(seen, std::make_pair(visible ? 620 : 360, 385));
        // The same size again is no change.
        ui::setWindowWidth(w, visible ? 620 : 360);
        EXPECT_EQ(changes, 2);
    }
}

TEST_F(WindowSizeTest, AFixedFrameStillTakesTheSizesTheGameSets) {
    ui::showWindow(w);
    EXPECT_TRUE(ui::hasResizableFrame(w));
    EXPECT_TRUE(ui::hasMaximizeButton(w));
    ui::setResizableFrame(w, false);
    ui::setMaximizeButton(w, false);
    EXPECT_FALSE(ui::hasResizableFrame(w));
    EXPECT_FALSE(ui::hasMaximizeButton(w));
    ui::setWindowWidth(w, 500);
    ui::setWindowHeight(w, 300);
    // Both sides are read after both were set, so setting the height must leave the width alone.
    EXPECT_EQ(std::make_pair(ui::windowWidth(w), ui::windowHeight(w)), std::make_pair(500, 300));
    ui::setResizableFrame(w, true);
    ui::setMaximizeButton(w, true);
    EXPECT_TRUE(ui::hasResizableFrame(w));
    EXPECT_TRUE(ui::hasMaximizeButton(w));
}

TEST_F(WindowSizeTest, MaximisingFillsTheScreenAndRaisesSizeChanged) {
    ui::showWindow(w);
    ui::setWindowWidth(w, 400);
    changes = 0;
    ui::maximizeWindow(w);
    // Maximising may pass through several sizes; the count is a minimum, and the last size noted
    // has to be the full screen.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(seen, std::make_pair(ui::screenWidth(), ui::screenHeight()));
    // Rules out a match of two zero sizes above.
    EXPECT_GT(ui::screenWidth(), 0);
}

}  // namespace
