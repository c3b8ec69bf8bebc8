#include "platform/bitmap.h"

#include <cstdint>
#include <filesystem>

#include "platform/files.h"

namespace bmp {

namespace {

std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

bool holdsAllPixels(const std::string& bytes) {
    if (bytes.size() < 30) return false;
    const std::uint32_t headerSize = le(bytes, 14, 4);
    long long width = 0, height = 0, bits = 0, compression = 0;
    if (headerSize == 12) {  // the old core header: 16-bit sizes
        width = le(bytes, 18, 2);
        height = le(bytes, 20, 2);
        bits = le(bytes, 24, 2);
    } else {
        if (bytes.size() < 34) return false;
        width = static_cast<std::int32_t>(le(bytes, 18, 4));
        height = static_cast<std::int32_t>(le(bytes, 22, 4));
        bits = le(bytes, 28, 2);
        compression = le(bytes, 30, 4);
    }
    // Run-length and embedded JPEG or PNG pixels have no size to check here.
    if (compression != 0 && compression != 3 && compression != 6) return true;
    // A size past any picture the game takes is refused by the size limits
    // after this; here it only must not overflow the arithmetic.
    const long long w = width, h = height < 0 ? -static_cast<long long>(height) : height;
    if (w <= 0 || w > (1 << 20) || h > (1 << 20) || bits > 64) return true;
    const long long stride = (w * bits + 31) / 32 * 4;
    return static_cast<long long>(le(bytes, 10, 4)) + stride * h <= static_cast<long long>(bytes.size());
}

Bitmap loadBitmapBytes(const std::string& bytes, int maxWidth, int maxHeight) {
    Bitmap b;
    // A BMP begins with "BM"; anything else is no bitmap, whatever it decodes to.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return b;
    // A file cut short would decode to a picture missing its rows.
    if (!holdsAllPixels(bytes)) return b;
    pic::PictureSize s = pic::declaredSize(bytes);
    if (s.width <= 0 || s.height <= 0 || s.width > maxWidth || s.height > maxHeight) return b;
    b.picture = pic::Picture::fromBytes(bytes);
    if (b.picture.empty()) return b;
    b.width = b.picture.width();
    b.height = b.picture.height();
    return b;
}

Bitmap loadBitmapFile(const std::string& gamePath, long long maxFileBytes, int maxWidth, int maxHeight) {
    std::error_code ec;
    auto size = std::filesystem::file_size(files::toNative(gamePath), ec);
    if (ec || static_cast<long long>(size) > maxFileBytes) return {};
    auto bytes = files::readBytes(gamePath);
    if (!bytes) return {};
    return loadBitmapBytes(*bytes, maxWidth, maxHeight);
}

}  // namespace bmp
