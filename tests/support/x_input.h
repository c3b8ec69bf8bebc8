#pragma once
// Input sent through the X server itself, as a user at the keyboard or the
// window manager's close button gives it (tests run under xvfb-run with the
// xcb platform). Each returns false, doing nothing, under another platform.
#include <cstdint>

class QWidget;

namespace testing_support {

// True when the game runs on an X server.
bool onX();
// A key pressed and let go on the window, by its key symbol (0xff53: Right),
// with the X modifier state given (1: Shift, 4: Control).
bool sendXKey(QWidget* window, std::uint32_t keySymbol, std::uint16_t modifierState = 0);
// A click of the mouse button (1 left, 2 middle, 3 right) at the place of the
// widget, as the server sends it to the widget's window.
bool sendXClick(QWidget* widget, std::uint8_t button, int x, int y);
// The window manager's request to close the window (WM_DELETE_WINDOW).
bool sendXClose(QWidget* window);
// Moves the window's client area (below its title bar, where a window
// manager frames it) to (x, y) of the X screen as a player drags it: a
// request to the X server (to the window manager, where one runs) that the
// game hears of only as the window system tells it.
bool moveXWindow(QWidget* window, int x, int y);
// Whether a top-level window of the X server belongs to the process with
// this id (its _NET_WM_PID, which Qt sets on every window it makes there).
bool processHasXWindow(long pid);
// Waits until the X server has sent on what was sent to it.
void syncX();

}  // namespace testing_support
