#pragma once
// Private to platform/: the pixels behind pic::Picture and pic::Canvas.
#include <QImage>

#include "platform/canvas.h"

namespace pic {

struct Picture::Data {
    QImage image;  // Format_ARGB32_Premultiplied or Format_RGB32
};

struct Canvas::Impl {
    QImage image;
    QColor back = QColor(0, 0, 0);
    QColor text = QColor(0, 0, 0);
    QColor textBack;  // invalid: text on a transparent background
    QString fontFamily;
    int fontPixels = 12;
    bool bold = false;
};

// Wraps an image as a Picture (an empty image gives an empty Picture).
Picture wrap(QImage image);
inline const QImage* imageOf(const Picture& p) { return p.data() ? &p.data()->image : nullptr; }

}  // namespace pic
