#pragma once
// Canvas controls of a window (class "Canvas" in a window definition): a
// surface that shows a background picture, repeated from its top-left corner
// over the whole control, on its back colour.
#include <string>

#include "platform/canvas.h"
#include "platform/ui.h"

namespace ui {

// The picture shown behind the control's content; an empty picture leaves
// the back colour alone.
void setCanvasBackground(WindowId w, const std::string& control, const pic::Picture& p);
pic::Picture canvasBackground(WindowId w, const std::string& control);
// Shows the picture at the screen's own pixels, one picture pixel a screen
// pixel from the control's top-left corner, not repeated: a screen grab as
// the screen showed it (at scale 2 a picture of 800 pixels takes 400 of the
// control's). The control's mouse events then mean the picture's pixel at
// EventArgs::pixelX and pixelY.
void setCanvasScreenPicture(WindowId w, const std::string& control, const pic::Picture& p);
// Removes the background picture: the control shows its back colour (black).
void clearCanvas(WindowId w, const std::string& control);
// What the control shows at its current size.
pic::Picture canvasPicture(WindowId w, const std::string& control);

// The window's own background: the picture repeated over its client area,
// seen wherever no control covers it.
void setWindowBackground(WindowId w, const pic::Picture& p);

// Picture boxes (a label in a window definition): the picture shown, centred.
void setPictureBox(WindowId w, const std::string& control, const pic::Picture& p);
pic::Picture pictureBoxPicture(WindowId w, const std::string& control);

}  // namespace ui
