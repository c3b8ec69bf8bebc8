#include "platform/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/picture_data.h"
#include "platform/qt_bridge.h"

namespace clip {
namespace {

QClipboard* board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

}  // namespace

bool hasText() {
    QClipboard* c = board();
    if (!c) return false;
    const QMimeData* m = c->mimeData();
    return m && m->hasText() && !m->text().isEmpty();
}

std::string text() {
    QClipboard* c = board();
    return c ? qtb::g(c->text()) : std::string();
}

void setText(const std::string& gbkText) {
    if (QClipboard* c = board()) c->setText(qtb::q(gbkText));
}

void clear() {
    if (QClipboard* c = board()) c->clear();
}

bool hasPicture() {
    QClipboard* c = board();
    if (!c) return false;
    const QMimeData* m = c->mimeData();
    return m && m->hasImage();
}

std::string pictureBmp() {
    QClipboard* c = board();
    if (!c) return {};
    const QImage image = c->image();
    if (image.isNull()) return {};
    return pic::wrap(image.convertToFormat(QImage::Format_RGB32)).toBmpBytes();
}

bool setPicture(const std::string& pictureBytes) {
    QClipboard* c = board();
    if (!c) return false;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(pictureBytes.data()),
                            static_cast<int>(pictureBytes.size())))
        return false;
    c->setImage(image);
    return true;
}

}  // namespace clip
