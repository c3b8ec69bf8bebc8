#pragma once
// Pictures and drawing canvases. A Picture is an immutable value, cheap to
// copy (shared pixels); a Canvas is a drawing surface whose content can be
// taken as a Picture. Colours are 0xRRGGBB.
#include <cstdint>
#include <memory>
#include <string>

namespace pic {

// Largest picture edge and pixel count any decoder accepts: a file from
// outside never drives an allocation beyond this.
constexpr int kMaxPictureEdge = 8192;
constexpr long long kMaxPicturePixels = 32LL * 1024 * 1024;
// The largest BMP file of a picture within those limits: 32 bits a pixel
// (whose rows need no padding) after the largest header (the file header
// and a V5 header) and a palette of 256 entries.
constexpr long long kMaxBmpFileBytes = 14 + 124 + 256 * 4 + kMaxPicturePixels * 4;

class Picture {
public:
    Picture();
    bool empty() const;
    int width() const;   // 0 when empty
    int height() const;
    // 0xRRGGBB of a pixel; a pixel outside the picture reads 0.
    int pixel(int x, int y) const;
    // True when the pixel is fully transparent (or outside the picture).
    bool transparentAt(int x, int y) const;
    // True when both hold the same pixels in the same layout (two empty
    // pictures are alike).
    bool samePixels(const Picture& other) const;

    // Decodes BMP, PNG (libpng), JPEG (libjpeg), GIF or ICO bytes; an empty
    // Picture when the bytes are none of them or exceed the limits above. A
    // JPEG is shown as the camera that took it shows it: upright by its Exif
    // orientation, and at the largest of the scales 1/2, 1/4 and 1/8 that
    // brings it within the limits when its full size is beyond them.
    static Picture fromBytes(const std::string& bytes);
    std::string toBmpBytes() const;
    std::string toPngBytes() const;
    // The BMP layout of a window capture: a 14-byte file header, a 44-byte
    // information block (the 40 bytes of the usual one and one colour slot
    // of 0), then 32-bit pixels (blue, green, red, 0) from byte 58, bottom
    // row first.
    std::string toWindowBitmapBytes() const;

    struct Data;  // private to platform/
    explicit Picture(std::shared_ptr<const Data> d);
    const std::shared_ptr<const Data>& data() const { return d_; }

private:
    std::shared_ptr<const Data> d_;
};

// Width and height an encoded picture declares, read from its header only,
// as fromBytes will show it (a JPEG turned by its orientation and at the
// scale it is read at); {-1, -1} when the bytes are no picture the decoders
// know.
struct PictureSize {
    int width = -1, height = -1;
};
PictureSize declaredSize(const std::string& bytes);

class Canvas {
public:
    Canvas();
    Canvas(int width, int height);
    Canvas(const Canvas& other);
    Canvas& operator=(const Canvas& other);
    ~Canvas();

    int width() const;
    int height() const;
    // New size; the content is cleared.
    void resize(int width, int height);
    // Fills the canvas with its background colour (default black).
    void clear();
    void setBackColour(int rgb);

    // The picture at its own size with its top-left corner at (x, y).
    void drawPicture(const Picture& p, int x, int y);
    // The picture scaled into the rectangle (smooth resampling).
    void drawScaled(const Picture& p, int x, int y, int width, int height);
    // Copies the rectangle (sx, sy, w, h) of a picture to (dx, dy) unscaled.
    void copyRect(const Picture& src, int sx, int sy, int w, int h, int dx, int dy);
    void fillRect(int x, int y, int width, int height, int rgb);
    // A one-pixel line from (x1, y1) to (x2, y2), both ends included.
    void drawLine(int x1, int y1, int x2, int y2, int rgb);
    // The outline of the rectangle with corners (left, top) and (right, bottom).
    void drawFrame(int left, int top, int right, int bottom, int rgb);

    // Text in the canvas's font and colour, transparent background, its
    // top-left corner at (x, y). Font family is GBK ("宋体").
    void setFont(const std::string& family, int pixelHeight, bool bold = false);
    void setTextColour(int rgb);
    // A box of this colour behind each text written; -1 (the default): none.
    void setTextBackColour(int rgb);
    void drawText(int x, int y, const std::string& text);

    Picture picture() const;
    std::string toBmpBytes() const;

    struct Impl;  // private to platform/

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace pic
