/*
 * Pixels live in a QImage behind two types: a Canvas paints into its own image with a short-lived
 * QPainter per call, and a Picture holds a finished image that its copies share. Decoded bytes and
 * a canvas's content both become pictures through wrap, which settles pixel ratio and format once.
 * The encoders then read a picture's image, writing BMP headers by hand and leaving PNG to Qt. A
 * null image stands for "nothing": a canvas without a size ignores drawing, and an empty picture
 * encodes to an empty string.
 */
#include "platform/canvas.h"

#include <QBuffer>
#include <QPainter>
#include <QPen>

#include <cstdint>

#include "platform/picture_data.h"
#include "platform/picture_decode.h"
#include "platform/qt_bridge.h"

namespace pic {
namespace {

// The game's one BMP layout: 14-byte file header, 40-byte info header, rows
// bottom-up as blue, green, red, each padded with zero bytes to a multiple of
// 4, resolution and colour counts 0.
std::string encodeBmp24(const QImage& img) {
    const QImage src = img.convertToFormat(QImage::Format_RGB888);
    const int w = src.width(), h = src.height();
    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and gets (15 + 3) / 4 * 4 = 16.
    // The string starts zero-filled, so padding and unset header fields need no writing.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    const std::size_t imageSize = stride * static_cast<std::size_t>(h);
    std::string out(54 + imageSize, '\0');
    // Writes the lowest byte first whatever the machine's own order: 54 in 4 bytes becomes 54, 0,
    // 0, 0.
    auto put = [&out](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<std::uint32_t>(54 + imageSize), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<std::uint32_t>(imageSize), 4);
    for (int y = 0; y < h; ++y) {
        const uchar* line = src.constScanLine(y);
        char* row = out.data() + 54 + stride * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<char>(line[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(line[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(line[3 * x]);
        }
    }
    return out;
}

std::string encode(const QImage& img, const char* format) {
    if (img.isNull()) return {};
    // Compared as a string, since == on two char pointers would compare addresses. BMP bypasses
    // Qt's writer so that the layout is the one fixed above.
    if (std::string(format) == "BMP") return encodeBmp24(img);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

// Bits above the lowest 24 are ignored; 0xFF8000 gives red 255, green 128, blue 0.
QColor colour(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

Picture wrap(QImage image) {
    if (image.isNull()) return Picture();
    // A picture is its pixels, drawn one pixel a pixel: a grab of a scaled
    // screen comes marked with the screen's ratio, which would draw it at
    // half its size at scale 2.
    image.setDevicePixelRatio(1);
    // An opaque picture is marked so: drawing it is then a copy, not a blend.
    if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32) {
        bool opaque = true;
        // The inner break leaves only the row; the flag in this condition ends the scan at the
        // first pixel that is not opaque.
        for (int y = 0; y < image.height() && opaque; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) != 255) {
                    opaque = false;
                    break;
                }
        }
        // Loses nothing: at alpha 255 a premultiplied colour equals the plain one.
        if (opaque) image = image.convertToFormat(QImage::Format_RGB32);
    }
    // Filled while still writable, then passed on as a pointer to const, so the copies of a
    // Picture can share it.
    auto d = std::make_shared<Picture::Data>();
    d->image = std::move(image);
    return Picture(std::move(d));
}

Picture::Picture() = default;
Picture::Picture(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
bool Picture::empty() const { return !d_ || d_->image.isNull(); }
int Picture::width() const { return empty() ? 0 : d_->image.width(); }
int Picture::height() const { return empty() ? 0 : d_->image.height(); }
bool Picture::samePixels(const Picture& other) const {
    if (empty() || other.empty()) return empty() && other.empty();
    if (d_ == other.d_) return true;
    // The format counts too: the same colours held as RGB32 and as ARGB32 are not alike here.
    return d_->image.format() == other.d_->image.format() && d_->image == other.d_->image;
}

int Picture::pixel(int x, int y) const {
    if (empty() || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    // The mask drops alpha; without it opaque white, 0xFFFFFFFF, would come back as -1.
    return static_cast<int>(d_->image.pixel(x, y) & 0xFFFFFF);
}

bool Picture::transparentAt(int x, int y) const {
    if (empty() || x < 0 || y < 0 || x >= width() || y >= height()) return true;
    // Only alpha 0 counts; a pixel of alpha 1 is already not transparent.
    return qAlpha(d_->image.pixel(x, y)) == 0;
}

Picture Picture::fromBytes(const std::string& bytes) { return wrap(decodePicture(bytes)); }

std::string Picture::toBmpBytes() const { return empty() ? std::string() : encode(d_->image, "BMP"); }
std::string Picture::toPngBytes() const { return empty() ? std::string() : encode(d_->image, "PNG"); }

std::string Picture::toWindowBitmapBytes() const {
    if (empty()) return {};
    const QImage img = d_->image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const std::uint32_t imageSize = static_cast<std::uint32_t>(w) * 4u * static_cast<std::uint32_t>(h);
    constexpr std::uint32_t kInfoSize = 44, kPixels = 14 + kInfoSize;
    std::string out(kPixels + imageSize, '\0');
    auto put = [&out](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, kPixels + imageSize, 4);
    put(10, kPixels, 4);
    put(14, kInfoSize, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);   // planes
    put(28, 32, 2);  // bits per pixel
    put(34, imageSize, 4);
    // Resolution, colours used and important, and the colour slot stay 0.
    for (int y = 0; y < h; ++y) {
        // Walks the output forwards and the source from the bottom, the reverse of encodeBmp24.
        // Rows of 4-byte pixels need no padding.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
        char* dst = out.data() + kPixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            // Bytes are copied one by one so that the fourth keeps its 0; an RGB32 pixel copied
            // whole would put 255 there.
            dst[4 * x] = static_cast<char>(qBlue(row[x]));
            dst[4 * x + 1] = static_cast<char>(qGreen(row[x]));
            dst[4 * x + 2] = static_cast<char>(qRed(row[x]));
        }
    }
    return out;
}

Canvas::Canvas() : d_(std::make_unique<Impl>()) {}
Canvas::Canvas(int width, int height) : Canvas() { resize(width, height); }
// The copy gets its own Impl. QImage shares pixels until one side is painted on, so drawing on
// either canvas leaves the other unchanged.
Canvas::Canvas(const Canvas& other) : d_(std::make_unique<Impl>(*other.d_)) {}
Canvas& Canvas::operator=(const Canvas& other) {
    if (this != &other) *d_ = *other.d_;
    return *this;
}
Canvas::~Canvas() = default;

int Canvas::width() const { return d_->image.width(); }
int Canvas::height() const { return d_->image.height(); }

void Canvas::resize(int width, int height) {
    // A size of 0 or less drops the image, and width and height then read 0; colours and font stay
    // for the next resize.
    if (width <= 0 || height <= 0) {
        d_->image = QImage();
        return;
    }
    d_->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be filled before anything is blended
    // onto it.
    clear();
}

void Canvas::clear() {
    if (!d_->image.isNull()) d_->image.fill(d_->back);
}

// Pixels already on the canvas stay; the colour shows from the next clear or resize.
void Canvas::setBackColour(int rgb) { d_->back = colour(rgb); }

void Canvas::drawPicture(const Picture& p, int x, int y) {
    const QImage* src = imageOf(p);
    if (!src || d_->image.isNull()) return;
    QPainter painter(&d_->image);
    // Blends by default: transparent parts of the picture leave the canvas as it was.
    painter.drawImage(x, y, *src);
}

void Canvas::drawScaled(const Picture& p, int x, int y, int width, int height) {
    const QImage* src = imageOf(p);
    if (!src || d_->image.isNull() || width <= 0 || height <= 0) return;
    QPainter painter(&d_->image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(x, y, width, height), *src);
}

void Canvas::copyRect(const Picture& p, int sx, int sy, int w, int h, int dx, int dy) {
    const QImage* src = imageOf(p);
    if (!src || d_->image.isNull() || w <= 0 || h <= 0) return;
    QPainter painter(&d_->image);
    // Replaces instead of blending, alpha included: a transparent source pixel makes the canvas
    // transparent there, unlike drawPicture.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(dx, dy), *src, QRect(sx, sy, w, h));
}

void Canvas::fillRect(int x, int y, int width, int height, int rgb) {
    if (d_->image.isNull()) return;
    QPainter painter(&d_->image);
    painter.fillRect(x, y, width, height, colour(rgb));
}

void Canvas::drawLine(int x1, int y1, int x2, int y2, int rgb) {
    if (d_->image.isNull()) return;
    QPainter painter(&d_->image);
    painter.setPen(QPen(colour(rgb), 1));
    painter.drawLine(x1, y1, x2, y2);
}

void Canvas::drawFrame(int left, int top, int right, int bottom, int rgb) {
    // Right and bottom belong to the outline: (0, 0, 9, 9) frames 10 x 10 pixels, the area of
    // fillRect with width and height 10.
    drawLine(left, top, right, top, rgb);
    drawLine(right, top, right, bottom, rgb);
    drawLine(right, bottom, left, bottom, rgb);
    drawLine(left, bottom, left, top, rgb);
}

void Canvas::setFont(const std::string& family, int pixelHeight, bool bold) {
    d_->fontFamily = qtb::q(family);
    d_->fontPixels = pixelHeight;
    d_->bold = bold;
}

void Canvas::setTextColour(int rgb) { d_->text = colour(rgb); }
// An invalid QColor stands for "no box", which drawText tests; 0 is still a valid black.
void Canvas::setTextBackColour(int rgb) { d_->textBack = rgb < 0 ? QColor() : colour(rgb); }

void Canvas::drawText(int x, int y, const std::string& text) {
    if (d_->image.isNull()) return;
    QPainter painter(&d_->image);
    QFont f(d_->fontFamily);
    // Qt refuses a pixel size of 0 or less, so such a height falls back to 12.
    f.setPixelSize(d_->fontPixels > 0 ? d_->fontPixels : 12);
    f.setBold(d_->bold);
    painter.setFont(f);
    painter.setPen(d_->text);
    // Qt clips text to this rectangle. The extra 1000 keeps it reaching over the canvas when text
    // starts left of or above it: at x = -200 it still ends 800 pixels past the right edge.
    const QRect area(x, y, d_->image.width() + 1000, d_->image.height() + 1000);
    // Measured after setFont and with the flags used for drawing, so the box fits the text;
    // painted first, or it would hide it.
    if (d_->textBack.isValid())
        painter.fillRect(painter.boundingRect(area, Qt::AlignLeft | Qt::AlignTop, qtb::q(text)), d_->textBack);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, qtb::q(text));
}

// Costs no pixel copy while the image has transparency or is otherwise left as it is; later
// drawing detaches the canvas's image, so the picture keeps its content.
Picture Canvas::picture() const { return wrap(d_->image); }
std::string Canvas::toBmpBytes() const { return picture().toBmpBytes(); }

}  // namespace pic
