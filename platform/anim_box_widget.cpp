#include "platform/anim_box_widget.h"

#include <QPainter>

namespace qtb {

AnimBoxWidget::AnimBoxWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void AnimBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0));
}

}  // namespace qtb
