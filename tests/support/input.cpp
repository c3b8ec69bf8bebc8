/*
 * Feeds key, mouse, wheel and drop events to the game's widgets and lets the event loop run while
 * a test waits. The events are built here and sent synchronously, so their effects can be checked
 * as soon as a call returns, except for work the game leaves to timers or posted events. For that
 * there are waitMs and waitUntil, which pump the loop. runWhileTicking and whileModalOpen instead
 * rely on the code they run to spin an event loop, since their timers fire only there.
 */
#include "support/input.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace testing_support {

QWidget* mainWindowControl(const char* nameUtf8) {
    // Windows of earlier tests may linger closed until deleted: the shown one.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (auto* w = top->findChild<QWidget*>(QString::fromUtf8(nameUtf8))) return w;
    return nullptr;
}

DropTaken dropFile(QWidget* window, const std::string& nativePath, int x, int y) {
    return dropFiles(window, {nativePath}, x, y);
}

DropTaken dropFiles(QWidget* window, const std::vector<std::string>& nativePaths, int x, int y) {
    QList<QUrl> urls;
    // The raw bytes of the path are encoded, with "/" kept as the separator: a byte FF that is no
    // UTF-8 travels as "%FF".
    for (const std::string& p : nativePaths)
        urls.append(QUrl::fromEncoded("file://" + QByteArray::fromStdString(p).toPercentEncoding("/")));
    QMimeData data;
    data.setUrls(urls);
    // The native window exists once the top-level widget has been created, so the window has to be
    // shown before a drop.
    QWindow* w = window->window()->windowHandle();
    QDragEnterEvent enter(QPoint(x, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    QDropEvent drop(QPointF(x, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

void pressKey(QWidget* target, int qtKey, Qt::KeyboardModifiers mods, unsigned scan, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, qtKey, mods, scan, 0, 0, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, mods, scan, 0, 0, text);
    QApplication::sendEvent(target, &up);
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const bool move = type == QEvent::MouseMove;
    QMouseEvent ev(type, QPointF(at), target->mapToGlobal(QPointF(at)), move ? Qt::NoButton : button,
                   type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &ev);
}

void sendWindowMouse(QWidget* control, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                     Qt::KeyboardModifiers mods) {
    QWidget* top = control->window();
    // Only whole offsets are added, so the fraction survives: 78.5 in a control that starts at 10
    // becomes 88.5 in the window.
    const QPointF inWindow = at + QPointF(control->mapTo(top, QPoint(0, 0)));
    const QPointF global = inWindow + QPointF(top->mapToGlobal(QPoint(0, 0)));
    QMouseEvent ev(type, inWindow, inWindow, global, button, held, mods);
    QCoreApplication::sendEvent(top->windowHandle(), &ev);
}

double askedScreenScale() {
    // atof stops at the ";", so "3;2" counts as 3. The two variables multiply: 2 and 1.5 give 3.
    double scale = 1;
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        if (const char* v = std::getenv(name); v && *v) scale *= std::atof(v);  // "3", or "3;2" for two screens
    return scale;
}

void triggerMenuItem(const char* captionUtf8) {
    QWidget* area = mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    for (QAction* a : area->window()->findChildren<QAction*>())
        if (a->text() == QString::fromUtf8(captionUtf8)) return a->trigger();
    FAIL() << "no menu item " << captionUtf8;
}

void turnWheel(QWidget* target, int notches) {
    // Qt counts a wheel turn in eighths of a degree, 120 to a notch, so -2 notches are sent as
    // -240.
    QPointF at(5, 5);
    QWheelEvent ev(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &ev);
}

void clickMouse(QWidget* target, Qt::MouseButton button, int x, int y) {
    const QPointF at(x, y);
    // The held buttons are those after the event: the press lists its button, the release lists
    // none.
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds even with ms 0,
    // and it gets a last look after the final round of events.
    while (!condition()) {
        if (t.elapsed() >= ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TickedRun runWhileTicking(const std::function<void()>& run, const std::function<void(int)>& onTick) {
    TickedRun r;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++r.ticks;
        if (onTick) onTick(r.ticks);
    });
    // The ticks come from the event loop, so a run() that blocks without handling events leaves
    // the count at 0.
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    run();
    r.ms = clock.elapsed();
    ticker.stop();
    return r;
}

bool whileModalOpen(const std::function<void()>& open, const std::function<void(QWidget*)>& body, int waitMs) {
    bool ran = false;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            if (waited.elapsed() > waitMs) poll.stop();
            return;
        }
        // Stopped before body runs, because body may handle events itself and the next tick would
        // then start it a second time on the same window.
        poll.stop();
        ran = true;
        body(w);
        w->close();
    });
    // The poll has to start before open(), which does not return while the modal window is up; the
    // ticks arrive inside that window's loop, and closing the window there lets open() return.
    poll.start(10);
    open();
    return ran;
}

}  // namespace testing_support
