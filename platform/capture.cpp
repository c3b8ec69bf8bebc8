#include "platform/capture.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <vector>

#include "platform/picture_data.h"
#include "platform/qt_bridge.h"
#include "platform/screenshot_portal.h"

namespace capture {
namespace {

std::function<pic::Picture()>& hook() {
    static std::function<pic::Picture()> h;
    return h;
}

int g_portalTimeLimitMs = kPortalTimeLimitMs;

// A monitor and its place on the window system's screen, in its own pixels.
// Qt keeps a monitor's top-left corner in those pixels and divides only its
// size by the scale: at scale 2 the monitor right of one of 1920 x 1080
// stands at (1920, 0), 960 x 540 logical pixels large.
struct Monitor {
    QScreen* screen;
    QRect pixels;
};

std::vector<Monitor> monitors() {
    std::vector<Monitor> all;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const double k = s->devicePixelRatio();
        all.push_back({s, QRect(g.topLeft(), QSize(static_cast<int>(std::lround(g.width() * k)),
                                                   static_cast<int>(std::lround(g.height() * k))))});
    }
    return all;
}

QRect desktopPixels() {
    QRect all;
    for (const Monitor& m : monitors()) all |= m.pixels;
    return all;
}

// The place on the window system's screen of a logical position, as the
// monitor of that scale and top-left corner counts it.
QPointF toPixels(QPointF logical, QPoint corner, double scale) {
    return QPointF(corner) + (logical - QPointF(corner)) * scale;
}

bool waylandSession() {
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qgetenv("WAYLAND_DISPLAY").isEmpty() ||
           QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

// Every monitor's grab in its place on one picture of the desktop; a null
// image when the window system gives none. Qt's grab of window 0 gives the
// monitor's own part of the screen.
QImage grabMonitors() {
    const QRect desktop = desktopPixels();
    if (desktop.isEmpty()) return {};
    QImage all(desktop.size(), QImage::Format_RGB32);
    all.fill(Qt::black);
    QPainter p(&all);
    bool any = false;
    for (const Monitor& m : monitors()) {
        const QPixmap shot = m.screen->grabWindow(0);
        if (shot.isNull()) continue;
        QImage pixels = shot.toImage();
        pixels.setDevicePixelRatio(1);  // drawn one pixel a pixel
        p.drawImage(m.pixels.topLeft() - desktop.topLeft(), pixels, QRect(QPoint(0, 0), m.pixels.size()));
        any = true;
    }
    p.end();
    return any ? all : QImage();
}

// XWayland hands an X client's grab of the desktop over black, where the
// Wayland windows show.
bool oneColour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != first) return false;
    }
    return true;
}

// Keeps a window over the desktop as it is shown: Qt places a window in the
// coordinates of the monitor it takes the window to be on, and may change
// that monitor as the window maps.
class DesktopCover : public QObject {
public:
    explicit DesktopCover(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    static constexpr const char* kName = "tovik desktop cover";
    static DesktopCover* of(QWidget* window) {
        return static_cast<DesktopCover*>(
            window->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
    }

    void place() {
        // A second try where the first made Qt take the window to the other
        // monitor; a third where that moved it back.
        for (int i = 0; i < 3; ++i) {
            const QRect wanted = logicalDesktop(window_->screen());
            if (window_->geometry() == wanted) return;
            window_->setGeometry(wanted);
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::Show && obj == window_) {
            if (QWindow* handle = window_->windowHandle(); handle && handle != mapped_) {
                mapped_ = handle;
                handle->installEventFilter(this);
            }
            place();
        } else if (e->type() == QEvent::Expose) {
            place();
        }
        return false;
    }

private:
    // The desktop in the logical coordinates of that monitor.
    static QRect logicalDesktop(QScreen* on) {
        const QRect desktop = desktopPixels();
        if (!on) return desktop;
        const QPoint corner = on->geometry().topLeft();
        const double k = on->devicePixelRatio();
        const QPointF topLeft = QPointF(corner) + QPointF(desktop.topLeft() - corner) / k;
        return QRect(QPoint(static_cast<int>(std::floor(topLeft.x())), static_cast<int>(std::floor(topLeft.y()))),
                     QSize(static_cast<int>(std::ceil(desktop.width() / k)),
                           static_cast<int>(std::ceil(desktop.height() / k))));
    }

    QWidget* window_;
    QPointer<QWindow> mapped_;
};

}  // namespace

DesktopArea desktopArea() {
    const QRect d = desktopPixels();
    return {d.x(), d.y(), d.width(), d.height()};
}

pic::Picture grabScreen() {
    if (hook()) return hook()();
    if (!waylandSession()) {
        const QImage shot = grabMonitors();
        if (!shot.isNull() && !oneColour(shot)) return pic::wrap(shot);
    }
    return portalScreenshot(g_portalTimeLimitMs);
}

void setGrabHook(std::function<pic::Picture()> h) { hook() = std::move(h); }

void setPortalTimeLimitMs(int ms) { g_portalTimeLimitMs = ms; }

void coverDesktop(ui::WindowId w) {
    QWidget* window = qtb::windowWidget(w);
    if (!window) return;
    DesktopCover* cover = DesktopCover::of(window);
    if (!cover) cover = new DesktopCover(window);
    cover->place();
}

ScreenPoint pointerPosition() {
    // Qt gives the pointer in logical pixels of the monitor it is on.
    const QPoint p = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {p.x(), p.y()};
    const QPointF at = toPixels(QPointF(p), screen->geometry().topLeft(), screen->devicePixelRatio());
    const QRect desktop = desktopPixels();
    return {static_cast<int>(std::floor(at.x())) - desktop.x(), static_cast<int>(std::floor(at.y())) - desktop.y()};
}

}  // namespace capture
