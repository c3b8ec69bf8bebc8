#include "editor/screen_capture_window.h"

#include <cmath>
#include <string>

#include "app/globals.h"
#include "editor/editor_state.h"
#include "editor/shot_recognition.h"
#include "platform/canvas_control.h"
#include "platform/capture.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {

const std::string& captureCanvasName() { return gbk("画板1"); }
const std::string& magnifierName() { return gbk("画板2"); }

constexpr int kCrosshairColour = 0x00FF00;
constexpr int kRubberBandColour = 0xFF0000;
constexpr int kMagnifierLineColour = 0xFF0000;

// The capture works in the screen's own pixels over the whole desktop, every
// monitor of it, whatever the screen's scale: the frozen desktop is shown one
// pixel a screen pixel, and the cursor, the cross-hair, the rubber band and
// the cut are screen pixels from the desktop's top-left corner, so a picture
// shown 1:1 on a screen of scale 2, or on the second monitor, is cut at its
// own size. Only the places of the window's controls (the magnifier) are
// logical pixels.
int screenW() {
    const int w = capture::desktopArea().width;
    return w > 0 ? w : G().editor.captureScreenPicture.width();
}
int screenH() {
    const int h = capture::desktopArea().height;
    return h > 0 ? h : G().editor.captureScreenPicture.height();
}
// A place in screen pixels as a place of the window.
int logical(int screenPixels) { return static_cast<int>(std::floor(screenPixels / ui::screenScale())); }
// The logical pixels that cover that many screen pixels.
int logicalCovering(int screenPixels) { return static_cast<int>(std::ceil(screenPixels / ui::screenScale())); }

// The logical cursor for a pointer report: the pointer where it moved, held
// inside the confinement; the nudged cursor while the pointer stands still.
Point cursorFor(int x, int y) {
    auto& s = G().editor;
    if (x != s.captureLastPointer.x || y != s.captureLastPointer.y) {
        s.captureLastPointer = {x, y};
        s.captureCursor = confinedCursor(s.captureClip, x, y, screenW(), screenH());
    }
    return s.captureCursor;
}

// The canvas and the magnifier for the cursor at (x, y), in the order the
// window draws them.
void redrawAt(int x, int y) {
    auto& s = G().editor;
    const ui::WindowId w = s.captureWindow;
    const int cw = screenW(), ch = screenH();
    pic::Canvas shown(cw, ch);
    shown.drawPicture(s.captureScreenPicture, 0, 0);

    pic::Canvas source(80, 80);
    source.copyRect(shown.picture(), x - 40, y - 40, 80, 80, 0, 0);
    pic::Canvas magnifier(240, 240);
    magnifier.drawScaled(source.picture(), 0, 0, 240, 240);
    magnifier.drawLine(0, 121, 240, 121, kMagnifierLineColour);
    magnifier.drawLine(121, 0, 121, 240, kMagnifierLineColour);
    magnifier.setFont(gbk("宋体"), 12);
    magnifier.setTextColour(0xFFFF00);
    magnifier.drawText(125, 125, std::to_string(x) + "," + std::to_string(y));
    ui::setCanvasBackground(w, gbk("画板3"), source.picture());
    ui::setCanvasBackground(w, magnifierName(), magnifier.picture());
    const Point at = magnifierPlace(logical(x), logical(y), logical(cw), logical(ch));
    ui::setGeometry(w, magnifierName(), {at.x, at.y, 240, 240});
    ui::setVisible(w, magnifierName(), true);

    if (s.captureCrosshair == 1) {
        shown.drawLine(0, y, cw, y, kCrosshairColour);
        shown.drawLine(x, 0, x, ch, kCrosshairColour);
    }
    if (s.captureDragging == 1) {
        s.captureRect.right = x;
        s.captureRect.bottom = y;
        shown.drawFrame(s.captureRect.left, s.captureRect.top, x, y, kRubberBandColour);
    }
    s.captureShown = shown.picture();
    ui::setCanvasScreenPicture(w, captureCanvasName(), s.captureShown);
}

void closeCaptureWindow() {
    const ui::WindowId w = G().editor.captureWindow;
    if (w && ui::windowExists(w)) ui::closeWindow(w);
}

void onCaptureWindowCreated(ui::WindowId w, const pic::Picture& screen) {
    auto& s = G().editor;
    s.captureWindow = w;
    s.captureScreenPicture = screen;
    s.captureShown = screen;
    capture::coverDesktop(w);
    ui::setGeometry(w, captureCanvasName(), {0, 0, logicalCovering(screenW()), logicalCovering(screenH())});
    ui::setCanvasScreenPicture(w, captureCanvasName(), screen);
    const capture::ScreenPoint p = capture::pointerPosition();
    s.captureCursor = confinedCursor(s.captureClip, p.x, p.y, screenW(), screenH());
    s.captureLastPointer = {-1, -1};
    ui::setGeometry(w, magnifierName(),
                    {logical(s.captureCursor.x) + 50, logical(s.captureCursor.y) + 50, 240, 240});
    ui::setVisible(w, magnifierName(), true);
    ui::setFocus(w, captureCanvasName());

    const std::string& canvas = captureCanvasName();
    // The canvas covers the desktop from its top-left corner: its screen
    // pixels are the desktop's.
    ui::bind(w, canvas, ui::Event::MouseMove,
             [](const ui::EventArgs& a) { onCaptureMouseMove(a.pixelX, a.pixelY, a.modifiers); });
    ui::bind(w, canvas, ui::Event::MouseDown, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onCaptureLeftDown(a.pixelX, a.pixelY);
        else if (a.button == ui::kRightButton) onCaptureRightDown();
    });
    ui::bind(w, canvas, ui::Event::MouseUp, [](const ui::EventArgs& a) {
        if (a.button == ui::kLeftButton) onCaptureLeftUp(a.pixelX, a.pixelY);
    });
    ui::bind(w, canvas, ui::Event::KeyDown, [](const ui::EventArgs& a) { onCaptureKeyDown(a.key, a.modifiers); });
    ui::bind(w, "", ui::Event::Closed, [](const ui::EventArgs&) { onCaptureWindowClosing(); });
}

}  // namespace

void onCaptureMouseMove(int x, int y, int modifiers) {
    auto& s = G().editor;
    if (!s.captureWindow) return;
    Point c = cursorFor(x, y);
    s.captureClip = clipAfterMove(s.captureClip, modifiers, c.x, c.y, screenH());
    c = s.captureCursor = confinedCursor(s.captureClip, c.x, c.y, screenW(), screenH());
    redrawAt(c.x, c.y);
}

void onCaptureLeftDown(int x, int y) {
    auto& s = G().editor;
    const Point c = cursorFor(x, y);
    s.captureReleased = 0;
    s.captureDragging = 1;
    s.captureRect.left = c.x;
    s.captureRect.top = c.y;
}

void onCaptureLeftUp(int x, int y) {
    auto& s = G().editor;
    if (s.captureDragging != 1) return;  // a release without its press in this window
    const Point c = cursorFor(x, y);
    s.captureReleased = 1;
    s.captureDragging = 0;
    s.captureRect = normalisedCaptureRect(s.captureRect.left, s.captureRect.top, c.x, c.y);
    const pic::Picture cut = capturedPicture(s.captureShown, s.captureRect);
    // A rectangle without pixels leaves the clipboard and the last size alone.
    if (!cut.empty()) {
        s.captureWidth = s.captureRect.right - s.captureRect.left;
        s.captureHeight = s.captureRect.bottom - s.captureRect.top;
        clip::setPicture(cut.toBmpBytes());
    }
    closeCaptureWindow();
}

void onCaptureRightDown() { closeCaptureWindow(); }

void onCaptureKeyDown(int key, int modifiers) {
    auto& s = G().editor;
    Point c = s.captureCursor;
    switch (key) {
        case 37: --c.x; break;
        case 38: --c.y; break;
        case 39: ++c.x; break;
        case 40: ++c.y; break;
        default: return;
    }
    s.captureCursor = confinedCursor(s.captureClip, c.x, c.y, screenW(), screenH());
    // The nudge moves the cursor as the mouse would: the move handler follows.
    const Point pointer = s.captureLastPointer;
    onCaptureMouseMove(pointer.x, pointer.y, modifiers);
}

void onCaptureWindowClosing() {
    auto& s = G().editor;
    s.captureDragging = 0;
    s.captureClip = {};
    // The frozen screen may show anything: it does not outlive the window.
    s.captureScreenPicture = {};
    s.captureShown = {};
    if (s.captureWindow && ui::windowExists(s.captureWindow)) {
        ui::clearCanvas(s.captureWindow, captureCanvasName());
        ui::clearCanvas(s.captureWindow, magnifierName());
        ui::clearCanvas(s.captureWindow, gbk("画板3"));
    }
}

void openScreenCaptureWindow(const pic::Picture& screen) {
    const ui::WindowId w =
        ui::loadWindow("ScreenCaptureWindow", [&screen](ui::WindowId created) { onCaptureWindowCreated(created, screen); });
    if (!w) return;
    ui::showModal(w);
    onCaptureWindowClosing();
    if (ui::windowExists(w)) ui::closeWindow(w);
    G().editor.captureWindow = 0;
}
