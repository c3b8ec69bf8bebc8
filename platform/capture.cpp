#include "platform/capture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "platform/picture_data.h"

namespace capture {
namespace {

std::function<pic::Picture()>& hook() {
    static std::function<pic::Picture()> h;
    return h;
}

}  // namespace

pic::Picture grabScreen() {
    if (hook()) return hook()();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull()) return {};
    return pic::wrap(shot.toImage().convertToFormat(QImage::Format_RGB32));
}

void setGrabHook(std::function<pic::Picture()> h) { hook() = std::move(h); }

}  // namespace capture

#include <QCursor>

#include <cmath>

namespace capture {

ScreenPoint pointerPosition() {
    // Qt gives the pointer in logical pixels: scaled back to the screen's.
    const QPoint p = QCursor::pos();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {p.x(), p.y()};
    const double scale = screen->devicePixelRatio();
    const QPoint from = screen->geometry().topLeft();
    return {static_cast<int>(std::floor((p.x() - from.x()) * scale)),
            static_cast<int>(std::floor((p.y() - from.y()) * scale))};
}

}  // namespace capture
