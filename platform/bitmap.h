#pragma once
// The bitmap reader: a BMP file's width, height and pixel colours.
#include <string>

#include "platform/canvas.h"

namespace bmp {

struct Bitmap {
    // -1 when the file could not be read as a bitmap.
    int width = -1;
    int height = 0;
    pic::Picture picture;
    // 0xRRGGBB; a pixel outside the picture (or of an unread file) reads 0.
    int pixel(int x, int y) const { return picture.pixel(x, y); }
    bool ok() const { return width >= 0; }
};

// Reads a BMP at a game path. Files larger than maxFileBytes, or whose
// declared size exceeds maxWidth x maxHeight, are not decoded (width -1);
// nor is a file cut short read (width -1).
Bitmap loadBitmapFile(const std::string& gamePath, long long maxFileBytes = pic::kMaxBmpFileBytes,
                      int maxWidth = pic::kMaxPictureEdge, int maxHeight = pic::kMaxPictureEdge);
Bitmap loadBitmapBytes(const std::string& bytes, int maxWidth = pic::kMaxPictureEdge,
                       int maxHeight = pic::kMaxPictureEdge);

}  // namespace bmp
