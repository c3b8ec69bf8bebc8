#pragma once
// Real input for the booted MainWindow, as the window system delivers it.
#include <functional>
#include <string>
#include <vector>

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <Qt>

class QWidget;

namespace testing_support {

// A control of the shown main window by its name ("游戏区").
QWidget* mainWindowControl(const char* nameUtf8);
// A key press and release sent to the widget.
void pressKey(QWidget* target, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, unsigned scan = 0,
              const QString& text = {});
// A mouse button pressed and released at (x, y) of the widget.
void clickMouse(QWidget* target, Qt::MouseButton button, int x = 5, int y = 5);
// A mouse press, release or move (button Qt::NoButton) at a point of the widget.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A mouse press, release or move (button Qt::NoButton) as the window system
// delivers it: to the control's window, which hands it on to the control, at
// a place of the control given to a fraction of a pixel (on a screen of scale
// 2 the screen pixel 157 is 78.5), with the buttons held after it.
void sendWindowMouse(QWidget* control, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                     Qt::KeyboardModifiers mods = Qt::NoModifier);
// The screen's scale the test program was started with: QT_SCALE_FACTOR
// times the factor QT_SCREEN_SCALE_FACTORS gives the first screen (the CTest
// entries scaled_screen_*), 1 when neither is set.
double askedScreenScale();
// Triggers the menu or pop-up item of the shown main window with this caption;
// a missing item fails the test.
void triggerMenuItem(const char* captionUtf8);
// A file dragged onto the window (its QWindow, as the window system gives
// it) at (x, y) and dropped there: whether the window took the drag as it
// entered, and the drop.
struct DropTaken {
    bool enter = false, drop = false;
};
DropTaken dropFile(QWidget* window, const std::string& nativePath, int x = 40, int y = 40);
// Files dropped in one drop, each by the bytes of its native path (a name
// that is no UTF-8 travels percent-encoded, as file managers send it).
DropTaken dropFiles(QWidget* window, const std::vector<std::string>& nativePaths, int x = 40, int y = 40);
// A wheel turn of the given notches (negative: towards the user).
void turnWheel(QWidget* target, int notches);
// Lets events and timers run for the given time.
void waitMs(int ms);
// Lets events and timers run until the condition holds; false when it still
// does not after `ms` milliseconds.
bool waitUntil(const std::function<bool()>& condition, int ms = 10000);

// Runs open() and, once a modal window shows (within waitMs), body on it inside
// that window's own loop; then closes it. False when none showed.
// How long a command ran and how often a 20 ms timer ticked meanwhile: a
// window that stays live keeps its timers running. onTick gets the count.
struct TickedRun {
    long long ms = 0;
    int ticks = 0;
};
TickedRun runWhileTicking(const std::function<void()>& run, const std::function<void(int)>& onTick = {});
bool whileModalOpen(const std::function<void()>& open, const std::function<void(QWidget*)>& body, int waitMs = 5000);

}  // namespace testing_support
