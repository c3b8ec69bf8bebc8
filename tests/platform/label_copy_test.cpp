// A label copied from a template draws as the template does: the font,
// colours and transparency the template's style sheet gives it, whether the
// copy is made before the window first shows or after.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "platform/labels.h"
#include "platform/qt_bridge.h"
#include "platform/ui.h"

namespace {

QImage drawn(QLabel* l) { return l->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The copy of the label that carries text, among the unnamed labels.
QLabel* copyShowing(QWidget* top, const QString& text) {
    for (QLabel* l : top->findChildren<QLabel*>())
        if (l->objectName().isEmpty() && l->text() == text) return l;
    return nullptr;
}

}  // namespace

TEST(LabelCopies, DrawAsTheirTemplatesDo) {
    const ui::WindowId w = ui::loadWindow("MainWindow");
    ASSERT_NE(w, 0);
    QWidget* top = qtb::windowWidget(w);
    const char* templates[] = {"BB", "BB1", "BB2", "BB3", "BB4", "BB5", "coordinateLabel"};
    std::vector<std::pair<QLabel*, QLabel*>> pairs;  // template, copy
    auto copyAll = [&](const char* tag) {
        for (const char* name : templates) {
            auto* t = top->findChild<QLabel*>(name);
            ASSERT_NE(t, nullptr) << name;
            const std::string text = std::string("C7") + tag + std::to_string(pairs.size());
            const ui::LabelId id = ui::copyLabel(w, name);
            ui::setLabelText(id, text);
            QLabel* c = copyShowing(top, QString::fromStdString(text));
            ASSERT_NE(c, nullptr) << name;
            pairs.push_back({t, c});
        }
    };
    copyAll("a");  // before the window has ever shown
    ui::showWindow(w);
    QApplication::processEvents();
    copyAll("b");
    for (const auto& [t, c] : pairs) {
        SCOPED_TRACE(t->objectName().toStdString() + " copied as " + c->text().toStdString());
        t->setText(c->text());
        EXPECT_EQ(c->font().pixelSize(), t->font().pixelSize());
        EXPECT_EQ(c->font().family().toStdString(), t->font().family().toStdString());
        EXPECT_EQ(c->geometry(), t->geometry());
        EXPECT_TRUE(drawn(c) == drawn(t)) << "the copy draws otherwise than its template";
    }
    ui::closeWindow(w);
    QApplication::processEvents();
}
