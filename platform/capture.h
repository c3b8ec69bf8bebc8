#pragma once
// A picture of the whole screen, as the capture window freezes it.
#include <functional>

#include "platform/canvas.h"

namespace capture {

// The primary screen as it shows now; an empty picture when the window system
// gives none (a Wayland session without screen grabs).
pic::Picture grabScreen();

// Tests hand in the picture the grab returns; an empty function restores the
// real grab.
void setGrabHook(std::function<pic::Picture()> hook);

}  // namespace capture

namespace capture {

// Where the pointer is on the screen now, in screen pixels.
struct ScreenPoint {
    int x = 0, y = 0;
};
ScreenPoint pointerPosition();

}  // namespace capture
