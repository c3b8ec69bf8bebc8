#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <cstdlib>
#include <optional>

#include "platform/qt_bridge.h"
#include "platform/ui.h"

namespace {

// Room a control gives its text, and the size its text needs there, both as
// the style lays the control out and in the control's own font.
struct TextFit {
    QString text;
    QSize needed;
    QRect room;
};

constexpr int kTextFlags = Qt::TextShowMnemonic;

// The block of lines a text takes, less the blank below the ink of its last
// line: a line's descent may reach into a control's frame, its glyphs may not.
QSize blockSize(const QFontMetrics& fm, const QRect& room, bool wrap, int flags, const QString& text) {
    const QSize block = wrap ? fm.boundingRect(QRect(0, 0, room.width(), 100000), flags | Qt::TextWordWrap, text).size()
                             : fm.size(flags, text);
    QString oneLine = text;
    oneLine.replace('\n', ' ');
    const QRect ink = fm.tightBoundingRect(oneLine);
    return {block.width(), block.height() - fm.height() + (ink.bottom() + fm.ascent() + 1)};
}

std::optional<TextFit> fitOf(QWidget* w) {
    w->ensurePolished();  // a style sheet's font counts
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty()) return std::nullopt;
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        return TextFit{l->text(), blockSize(fm, room, l->wordWrap(), 0, l->text()), room};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty()) return std::nullopt;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.textAlignment = g->alignment();
        // The label's rectangle is made to the text's size; it must lie in the box.
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        return TextFit{g->title(), QSize(label.right() + 1, label.height()), g->rect()};
    }
    // Push buttons, radio buttons and check boxes (a tool bar's buttons show pictures).
    auto* b = qobject_cast<QAbstractButton*>(w);
    const QStyle::SubElement contents = qobject_cast<QPushButton*>(w)    ? QStyle::SE_PushButtonContents
                                        : qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                                        : qobject_cast<QCheckBox*>(w)    ? QStyle::SE_CheckBoxContents
                                                                         : QStyle::SE_CustomBase;
    if (!b || contents == QStyle::SE_CustomBase || b->text().isEmpty()) return std::nullopt;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    const QRect room = b->style()->subElementRect(contents, &opt, b);
    // A push button two lines tall wraps a text too wide for one line.
    const bool wraps = contents == QStyle::SE_PushButtonContents && fm.size(kTextFlags, b->text()).width() > room.width() &&
                       room.height() >= 2 * fm.height();
    return TextFit{b->text(), blockSize(fm, room, wraps, kTextFlags, b->text()), room};
}

QStringList definitions() {
    QStringList names;
    for (const QString& f : QDir(":/windows").entryList({"*.ui"}, QDir::Files)) names << f.chopped(3);
    return names;
}

}  // namespace

// Every label, button, radio button, check box and group box of every window
// shows its whole text in the CJK font the game uses.
TEST(WindowTexts, EveryTextOfEveryWindowFitsItsControl) {
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "WenQuanYi Micro Hei");
    const QStringList names = definitions();
    ASSERT_GE(names.size(), 10);
    for (const QString& name : names) {
        const ui::WindowId w = ui::loadWindow(name.toStdString());
        ASSERT_NE(w, 0) << name.toStdString();
        QWidget* top = qtb::windowWidget(w);
        if (const char* out = std::getenv("TOVIK_SHOT_DIR")) top->grab().save(QString(out) + "/" + name + ".png");
        for (QWidget* c : top->findChildren<QWidget*>()) {
            const auto fit = fitOf(c);
            if (!fit) continue;
            EXPECT_TRUE(fit->needed.width() <= fit->room.width() && fit->needed.height() <= fit->room.height())
                << name.toStdString() << " / " << c->objectName().toStdString() << " \"" << fit->text.toStdString()
                << "\": needs " << fit->needed.width() << " x " << fit->needed.height() << ", has "
                << fit->room.width() << " x " << fit->room.height() << " (font " << QFontInfo(c->font()).pixelSize()
                << " px)";
        }
        ui::closeWindow(w);
    }
    QApplication::processEvents();
}
