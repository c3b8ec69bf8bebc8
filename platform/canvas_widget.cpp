#include "platform/canvas_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/picture_data.h"
#include "platform/qt_bridge.h"

namespace qtb {

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, true); }

void CanvasWidget::paintContent(QPainter& p, int w, int h) const { paintContent(p, w, h, QRect(0, 0, w, h)); }

void CanvasWidget::paintContent(QPainter& p, int w, int h, const QRect& exposed) const {
    const QRect area = exposed.intersected(QRect(0, 0, w, h));
    if (area.isEmpty()) return;
    const QImage* img = pic::imageOf(background);
    const bool tiles = img && !img->isNull();
    // Opaque tiles cover every pixel of the area: black under them would
    // never show.
    if (!tiles || img->hasAlphaChannel() || screenPixels) p.fillRect(area, Qt::black);
    if (!tiles) return;
    if (screenPixels) {
        const qreal scale = paintScale(p);
        p.drawImage(QRectF(0, 0, img->width() / scale, img->height() / scale), *img);
        return;
    }
    // Only the tiles that reach into the exposed part: the rest would be
    // clipped away, pixel for pixel.
    const int tw = img->width(), th = img->height();
    for (int y = area.top() / th * th; y <= area.bottom(); y += th)
        for (int x = area.left() / tw * tw; x <= area.right(); x += tw) p.drawImage(x, y, *img);
}

void CanvasWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    paintContent(p, width(), height(), e->region().boundingRect());
}

}  // namespace qtb
