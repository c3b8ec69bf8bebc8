#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/picture_data.h"
#include "platform/ui.h"

namespace {

QLabel* labelIn(ui::WindowId w, const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* l = top->findChild<QLabel*>(QString::fromUtf8(name)); l && ui::text(w, name) == l->text().toStdString())
            return l;
    return nullptr;
}

}  // namespace

// Controls are looked up by name again and again; what one lookup found must
// not answer a later one for another window, after the widget went, or after
// it took another name.
TEST(WindowControls, ANameAnswersForItsOwnWindowAndItsWidgetAsItIsNow) {
    const ui::WindowId a = ui::loadWindow("MainWindow");
    const ui::WindowId b = ui::loadWindow("MainWindow");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ui::setText(a, "coordinateLabel", "A1");
    ui::setText(b, "coordinateLabel", "B2");
    EXPECT_EQ(ui::text(a, "coordinateLabel"), "A1");
    EXPECT_EQ(ui::text(b, "coordinateLabel"), "B2");

    QLabel* inA = labelIn(a, "coordinateLabel");
    ASSERT_NE(inA, nullptr);
    ASSERT_EQ(inA->text(), "A1");
    inA->setObjectName("renamedLabel");
    EXPECT_FALSE(ui::controlExists(a, "coordinateLabel")) << "a renamed widget no longer answers to its old name";
    EXPECT_EQ(ui::text(a, "renamedLabel"), "A1");
    delete inA;
    EXPECT_FALSE(ui::controlExists(a, "renamedLabel")) << "a deleted widget answers no more";
    EXPECT_EQ(ui::text(b, "coordinateLabel"), "B2") << "the other window keeps its own";

    ui::closeWindow(a);
    EXPECT_FALSE(ui::controlExists(a, "renamedLabel"));
    EXPECT_TRUE(ui::controlExists(b, "coordinateLabel"));
    ui::closeWindow(b);
}

// A menu item added or renamed at run time may take a name another control
// answered to before: the name then finds the first control of the window
// that has it, as a search of the window does, not the one found before.
TEST(WindowControls, ANameGivenAtRunTimeFindsTheFirstControlWithIt) {
    const ui::WindowId w = ui::loadWindow("MainWindow");
    ASSERT_NE(w, 0);
    // Items of the share menu, which comes after the window menu.
    const std::string fast = gbk("制作速度快"), slow = gbk("制作速度慢");
    ASSERT_TRUE(ui::controlExists(w, fast));
    ASSERT_TRUE(ui::controlExists(w, slow));
    const ui::MenuId windowMenu = ui::findMenu(w, gbk("窗口"));
    ASSERT_NE(windowMenu, 0);
    auto lastEntry = [&] { return ui::menuEntries(w, windowMenu).back().caption; };

    ui::addMenuItem(w, windowMenu, fast, [] {});
    ui::setText(w, fast, gbk("新名"));
    EXPECT_EQ(lastEntry(), gbk("新名")) << "an added item";
    EXPECT_TRUE(ui::controlExists(w, fast)) << "the share menu's item keeps its name";

    ui::setText(w, gbk("新名"), slow);
    ui::setText(w, slow, gbk("再名"));
    EXPECT_EQ(lastEntry(), gbk("再名")) << "a renamed item";
    EXPECT_TRUE(ui::controlExists(w, slow));
    ui::closeWindow(w);
}

// A canvas repaints only what a change exposes; what the player then sees
// must be what painting the whole canvas shows, its repeated picture in line,
// black under the clear pixels of a picture that has some.
TEST(WindowControls, ACanvasRepaintedInPartsShowsWhatAWholePaintShows) {
    const ui::WindowId w = ui::loadWindow("MainWindow");
    ASSERT_NE(w, 0);
    ui::showWindow(w);
    QWidget* canvas = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = top->findChild<QWidget*>("backgroundCanvas"); c && top->isVisible()) canvas = c;
    ASSERT_NE(canvas, nullptr);
    auto seen = [&] {
        QApplication::processEvents();
        const QPoint at = canvas->mapTo(canvas->window(), QPoint(0, 0));
        return canvas->window()
            ->windowHandle()
            ->screen()
            ->grabWindow(canvas->window()->winId(), at.x(), at.y(), 200, 120)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    for (const bool clearCorner : {false, true}) {
        QImage tile(7, 5, QImage::Format_ARGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) tile.setPixel(x, y, qRgb(x * 36, y * 50, 0x40));
        if (clearCorner)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) tile.setPixel(x, y, qRgba(0, 0, 0, 0));
        ui::setCanvasBackground(w, "backgroundCanvas", pic::wrap(tile));
        ui::setText(w, "coordinateLabel", "A1");
        ui::setGeometry(w, "coordinateLabel", {4, 12, 24, 16});
        ui::setVisible(w, "coordinateLabel", true);
        canvas->update();
        seen();
        // Moved and hidden, the label leaves parts of the canvas to paint again.
        ui::setGeometry(w, "coordinateLabel", {53, 41, 24, 16});
        seen();
        ui::setVisible(w, "coordinateLabel", false);
        const QImage parts = seen();
        canvas->update();
        EXPECT_EQ(parts, seen()) << (clearCorner ? "with clear pixels" : "opaque");
        if (clearCorner) {
            EXPECT_EQ(parts.pixel(56, 40) & 0xFFFFFF, 0u) << "black under a clear pixel";
        }
    }
    ui::closeWindow(w);
}
