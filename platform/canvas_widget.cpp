#include "platform/canvas_widget.h"

#include <QPainter>

#include "platform/picture_data.h"

namespace qtb {

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, true); }

void CanvasWidget::paintContent(QPainter& p, int w, int h) const {
    p.fillRect(0, 0, w, h, Qt::black);
    const QImage* img = pic::imageOf(background);
    if (!img || img->isNull()) return;
    for (int y = 0; y < h; y += img->height())
        for (int x = 0; x < w; x += img->width()) p.drawImage(x, y, *img);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintContent(p, width(), height());
}

}  // namespace qtb
