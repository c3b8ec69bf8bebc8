/*
 * Looks up a control by window and name, checks that it is the widget type expected, and sets or
 * reads its picture; where the lookup fails, setters do nothing and getters return an empty
 * picture. A canvas control stores its picture and a display flag and paints them later, while
 * labels and window backgrounds use Qt's own pixmap and palette.
 */
#include "platform/canvas_control.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "platform/canvas_widget.h"
#include "platform/picture_data.h"
#include "platform/qt_bridge.h"

namespace ui {
namespace {

// The cast gives null for a missing control and for one of another class, so callers need one
// test.
qtb::CanvasWidget* canvasOf(WindowId w, const std::string& control) {
    return qobject_cast<qtb::CanvasWidget*>(qtb::findControl(w, control));
}

}  // namespace

void setCanvasBackground(WindowId w, const std::string& control, const pic::Picture& p) {
    if (auto* c = canvasOf(w, control)) {
        c->background = p;
        // Both setters write this flag because they share one background; otherwise a picture set
        // after a screen grab would not repeat.
        c->screenPixels = false;
        c->update();
    }
}

void setCanvasScreenPicture(WindowId w, const std::string& control, const pic::Picture& p) {
    if (auto* c = canvasOf(w, control)) {
        c->background = p;
        c->screenPixels = true;
        c->update();
    }
}

pic::Picture canvasBackground(WindowId w, const std::string& control) {
    auto* c = canvasOf(w, control);
    return c ? c->background : pic::Picture();
}

void clearCanvas(WindowId w, const std::string& control) { setCanvasBackground(w, control, pic::Picture()); }

pic::Picture canvasPicture(WindowId w, const std::string& control) {
    auto* c = canvasOf(w, control);
    if (!c || c->width() <= 0 || c->height() <= 0) return {};
    // Starts uninitialised; paintContent covers it all, with black or with opaque tiles.
    QImage img(c->size(), QImage::Format_RGB32);
    QPainter p(&img);
    c->paintContent(p, img.width(), img.height());
    p.end();
    return pic::wrap(img);
}

void setWindowBackground(WindowId w, const pic::Picture& p) {
    QWidget* top = qtb::windowWidget(w);
    if (!top) return;
    QWidget* client = top;
    // A main window's central widget lies over it, so the brush goes there.
    if (auto* mw = qobject_cast<QMainWindow*>(top); mw && mw->centralWidget()) client = mw->centralWidget();
    const QImage* img = pic::imageOf(p);
    QPalette pal = client->palette();
    if (img && !img->isNull())
        pal.setBrush(QPalette::Window, QBrush(*img));
    else
        pal.setBrush(QPalette::Window, QApplication::palette().window());
    client->setPalette(pal);
    // Without this a child widget would not paint its Window brush.
    client->setAutoFillBackground(true);
    client->update();
}

void setPictureBox(WindowId w, const std::string& control, const pic::Picture& p) {
    auto* label = qobject_cast<QLabel*>(qtb::findControl(w, control));
    if (!label) return;
    const QImage* image = pic::imageOf(p);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(image ? QPixmap::fromImage(*image) : QPixmap());
}

pic::Picture pictureBoxPicture(WindowId w, const std::string& control) {
    auto* label = qobject_cast<QLabel*>(qtb::findControl(w, control));
    if (!label || label->pixmap().isNull()) return {};
    // Rebuilt from the label's pixmap, whereas canvasBackground returns the very picture that was
    // set.
    return pic::wrap(label->pixmap().toImage());
}

}  // namespace ui
