#pragma once
// Private to platform/: the crossing between GBK game texts and Qt, and the
// lookup of a window's Qt objects. No subsystem includes this header.
#include <QObject>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <string>

#include "platform/codepage.h"
#include "platform/ui.h"

class QLabel;

namespace qtb {

inline QString q(const std::string& gbkText) { return QString::fromStdString(cp::gbkToUtf8(gbkText)); }
// What a player types or pastes, and every other text that comes back from
// Qt, keeps each character: those GBK has as GBK writes them, the others
// (an emoji, U+20000) in GB18030's four bytes, which q() gives back whole.
inline std::string g(const QString& s) { return cp::utf8ToGb18030(s.toStdString()); }

QWidget* windowWidget(ui::WindowId w);
// A control (widget by object name), a menu item (action by caption or name)
// or a top-level menu (by title, as its menu action).
QObject* findControl(ui::WindowId w, const std::string& name);
ui::WindowId windowOf(QWidget* widget);
// Texts may come from outside (a site's reply, a level's title, a file
// name): the label shows their characters, never markup or a link.
void showsPlainText(QLabel* l);

// The device's pixels to a logical pixel of what the painter paints on: the
// screen's backing store (2 on a screen of scale 2), or a picture a widget is
// rendered into at one pixel a pixel (anim::capture).
inline qreal paintScale(QPainter& p) {
    const QPaintEngine* engine = p.paintEngine();
    return engine && engine->paintDevice() ? engine->paintDevice()->devicePixelRatio() : 1.0;
}

// The text of the clipboard or of the selection (X's primary selection, which
// a middle click pastes), asked of its owner once: see platform/clipboard.h.
QString clipboardText(bool selection);

// Virtual-key code of a key event, by physical key where the system tells it.
int virtualKey(int qtKey, unsigned nativeScanCode, bool keypad);
int modifierBits(Qt::KeyboardModifiers m);

}  // namespace qtb
