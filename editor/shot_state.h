#pragma once
// Globals of the screen capture window and the shot-to-level tool. They keep
// their values while the windows are closed (the cell tables live in
// EditorState beside them).
#include <string>

#include "editor/shot_recognition.h"
#include "platform/canvas.h"

struct ShotToolState {
    // The capture window.
    pic::Picture captureScreenPicture;  // empty whenever the window is closed
    pic::Picture captureShown;          // the screen as shown: lines and rubber band drawn
    CaptureRect captureRect;
    int captureDragging = 0;
    int captureReleased = 0;
    int captureCrosshair = 0;
    int captureWidth = 0, captureHeight = 0;
    CursorClip captureClip;             // the emulated cursor confinement
    Point captureCursor;                // the logical cursor, screen pixels
    Point captureLastPointer{-1, -1};   // where the real pointer was last reported
    int captureWindow = 0;

    // The shot-to-level window.
    int shotState = 0;
    int shotCols = 0, shotRows = 0;
    int shotCellWidth = 0, shotCellHeight = 0;
    std::string shotSourceImage;  // 24-bit BMP bytes
    pic::Picture shotGridPicture;
    pic::Canvas shotGridCanvas;   // what shotGridCanvas shows
    std::string shotCurrentSymbol;
    int shotDragConfirm = 0;
    int shotUndoAvailable = 0;
    int shotHasCapture = 0;
    int shotLocatorHelpShown = 0;
    ShotOriginalLayout shotOriginalLayout;
    int shotWindow = 0;
    int shotLocatorDrag = 0;      // 1 row bar, 2 column bar, while the left button drags it
    int shotLocatorGrab = 0;      // the press point inside the bar
};
