#pragma once
// ScreenCaptureWindow: a frozen picture of the screen, full-screen, from which
// the player drags a rectangle onto the clipboard.
#include "platform/canvas.h"

// Opens the window modally over the picture (the screen as grabbed) and
// returns when it has closed. Afterwards the clipboard holds the chosen
// rectangle and captureWidth, captureHeight its size, or, when the window was
// left with a right click or without a rectangle, all are as they were.
void openScreenCaptureWindow(const pic::Picture& screen);

// The handlers, with x and y in the screen's own pixels (the capture canvas
// covers the screen from its top-left corner; at scale 2 a logical pixel of
// it is two screen pixels a side) and the modifier bits of the platform.
void onCaptureMouseMove(int x, int y, int modifiers);
void onCaptureLeftDown(int x, int y);
void onCaptureLeftUp(int x, int y);
void onCaptureRightDown();
void onCaptureKeyDown(int key, int modifiers);
void onCaptureWindowClosing();
