#pragma once
// A picture of the whole desktop, as the capture window freezes it.
#include <functional>

#include "platform/canvas.h"
#include "platform/ui.h"

namespace capture {

// The desktop: every monitor of it, as one rectangle of the window system's
// screen in its own pixels (on monitors of scale 2 twice as many as the
// windows' logical pixels a side). Two monitors side by side of 1920 x 1080
// give a desktop of 3840 x 1080, whichever of them is the primary one.
struct DesktopArea {
    int left = 0, top = 0, width = 0, height = 0;
};
DesktopArea desktopArea();

// The desktop as it shows now, every monitor in its place: a picture of
// desktopArea's size, in the screen's own pixels (a gap between monitors of
// different sizes is black). The window system's grab is taken first; on a
// Wayland desktop (XDG_SESSION_TYPE wayland, WAYLAND_DISPLAY set, or Qt on
// Wayland), or where the grab comes back as one flat colour (XWayland grabs
// black), the desktop's screenshot portal takes it instead. An empty picture
// where neither gives the screen.
pic::Picture grabScreen();

// Tests hand in the picture the grab returns; an empty function restores the
// real grab.
void setGrabHook(std::function<pic::Picture()> hook);

// How long the capture waits for the screenshot portal's answer, in
// milliseconds (kPortalTimeLimitMs); tests shorten it. A portal that asks
// nothing answers within a second or two; one that asks the user first
// (whether the game may take the screen) waits for a click, which takes a
// person seconds. A minute leaves room to read the question, while a portal
// that has hung keeps the player, whose tool window is hidden meanwhile, no
// longer than that from the message that offers a picture file instead.
constexpr int kPortalTimeLimitMs = 60000;
void setPortalTimeLimitMs(int ms);

// Moves and sizes the window so that its client area covers the whole
// desktop: its top-left pixel is the desktop's, and its screen pixels are
// the desktop's, as grabScreen and pointerPosition count them. It stays so
// when it is shown (as Qt maps a window that spans two monitors it may give
// it the other monitor's coordinates, which it is placed again in).
void coverDesktop(ui::WindowId w);

// Where the pointer is on the desktop now, in the screen's own pixels from
// the desktop's top-left corner (within a logical pixel's worth of them: Qt
// rounds it to a logical pixel).
struct ScreenPoint {
    int x = 0, y = 0;
};
ScreenPoint pointerPosition();

}  // namespace capture
