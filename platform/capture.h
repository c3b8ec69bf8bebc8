#pragma once
// A picture of the whole screen, as the capture window freezes it.
#include <functional>

#include "platform/canvas.h"

namespace capture {

// The primary screen as it shows now, in its own pixels (on a screen of
// scale 2 twice as wide and high as ui::screenWidth and ui::screenHeight);
// an empty picture when the window system gives none (a Wayland session
// without screen grabs).
pic::Picture grabScreen();

// Tests hand in the picture the grab returns; an empty function restores the
// real grab.
void setGrabHook(std::function<pic::Picture()> hook);

}  // namespace capture

namespace capture {

// Where the pointer is on the primary screen now, in the screen's own pixels
// (within a logical pixel's worth of them: Qt rounds it to a logical pixel).
struct ScreenPoint {
    int x = 0, y = 0;
};
ScreenPoint pointerPosition();

}  // namespace capture
