#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/codepage.h"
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
