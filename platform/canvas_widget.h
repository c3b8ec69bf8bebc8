#pragma once
// Private to platform/: the widget behind a canvas control.
#include <QWidget>

#include "platform/canvas.h"

class QPainter;

namespace qtb {

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr);
    pic::Picture background;
    // The background at the screen's own pixels, once from the top-left
    // corner (a screen grab shown as the screen showed it), instead of
    // repeated at one picture pixel a logical pixel.
    bool screenPixels = false;
    // Paints the back colour and the repeated background over (0, 0, w, h).
    void paintContent(QPainter& p, int w, int h) const;
    // The same over the part of it a repaint exposes.
    void paintContent(QPainter& p, int w, int h, const QRect& exposed) const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace qtb
