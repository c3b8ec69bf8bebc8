// BMP files as the programs that write them show them. Qt reads the palette
// and 24-bit layouts right (bottom-up and top-down), given a size read here:
// its reader reports a top-down file's size as invalid. The rest is read
// here: every bit-field layout (16 bits, and 32 bits with or without masks),
// whose channels Qt widens by shifting (a 5-bit 31 becomes 248, not 255) or
// loses beyond 8 bits, and whose alpha it takes where there is none; and
// run-length pixels, where Qt leaves the pixels a file skips uninitialised.
// Headers Qt does not know (the OS/2 2.x header short of 64 bytes, the info
// header with masks of 52 or 56 bytes) are rewritten as the 40-byte one.
#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture_decode.h"

namespace pic {
namespace {

constexpr int kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

struct BmpHeader {
    std::uint32_t size = 0;  // of the header: 12, 16 to 64, 108 or 124
    long long width = 0, height = 0;  // the height positive, top-down or not
    bool topDown = false;
    int bits = 0;
    int compression = 0;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
    std::size_t paletteAt = 0;
    int paletteEntries = 0;
    int entryBytes = 4;
    std::size_t pixelsAt = 0;

    std::size_t stride() const { return static_cast<std::size_t>((width * bits + 31) / 32 * 4); }
    // The bytes of a row without its padding.
    std::size_t rowBytes() const { return static_cast<std::size_t>((width * bits + 7) / 8); }
    bool runLength() const { return compression == kRle8 || compression == kRle4; }
    // 16 and 32 bits are bit fields, with masks given or implied.
    bool bitFields() const { return bits == 16 || bits == 32; }
};

// The header kinds by their size: 12 the OS/2 1.x core header (16-bit
// sizes, 3-byte palette entries); 40 the Windows info header, 52 and 56 the
// same with the masks in it, 108 V4 and 124 V5; every other size from 16 to
// 64 the OS/2 2.x header, whose fields begin as the info header's and run
// on as far as its size says.
std::optional<BmpHeader> readHeader(const std::string& b) {
    if (b.size() < 18 || b[0] != 'B' || b[1] != 'M') return {};
    BmpHeader h;
    h.size = le(b, 14, 4);
    const bool windows = h.size == 40 || h.size == 52 || h.size == 56 || h.size == 108 || h.size == 124;
    const bool os2 = !windows && h.size >= 16 && h.size <= 64;
    if (h.size == 12) {
        if (b.size() < 26) return {};
        h.width = le(b, 18, 2);
        h.height = le(b, 20, 2);
        h.bits = static_cast<int>(le(b, 24, 2));
        h.entryBytes = 3;
    } else if (windows || os2) {
        if (b.size() < 14 + std::size_t{h.size}) return {};
        h.width = static_cast<std::int32_t>(le(b, 18, 4));
        const long long height = static_cast<std::int32_t>(le(b, 22, 4));
        h.topDown = height < 0;
        h.height = h.topDown ? -height : height;
        h.bits = static_cast<int>(le(b, 28, 2));
        h.compression = h.size >= 20 ? static_cast<int>(le(b, 30, 4)) : 0;
        h.coloursUsed = h.size >= 36 ? le(b, 46, 4) : 0;
        // OS/2's compressions 3 and 4 are Huffman 1D and 24-bit run lengths,
        // which no paint program writes.
        if (os2 && h.compression > kRle4) return {};
    } else {
        return {};
    }
    std::size_t after = 14 + std::size_t{h.size};
    if (h.size >= 52 && windows) {
        for (std::size_t i = 0; i < (h.size >= 56 ? 4u : 3u); ++i) h.masks[i] = le(b, 54 + 4 * i, 4);
    } else if (h.size == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
        const std::size_t count = h.compression == kAlphaBitFields ? 4 : 3;
        if (b.size() < after + 4 * count) return {};
        for (std::size_t i = 0; i < count; ++i) h.masks[i] = le(b, after + 4 * i, 4);
        after += 4 * count;
    }
    const bool layoutKnown =
        (h.compression == 0 && (h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32)) ||
        (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4) ||
        ((h.compression == kBitFields || h.compression == kAlphaBitFields) && (h.bits == 16 || h.bits == 32));
    // Run-length pixels are bottom-up only, as Windows reads them.
    if (!layoutKnown || h.width <= 0 || h.height <= 0 || (h.topDown && h.runLength())) return {};
    // Without compression the masks are the implied ones, whatever a V4 or
    // V5 header's mask fields hold: no alpha.
    if (h.compression == 0 && h.bits == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (h.compression == 0 && h.bits == 32) h.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    if (h.bits <= 8) {
        const std::uint32_t full = 1u << h.bits;
        h.paletteEntries = static_cast<int>(h.size == 12 || h.coloursUsed == 0 || h.coloursUsed > full ? full : h.coloursUsed);
    }
    h.paletteAt = after;
    // The pixels begin where the file header says. A palette longer than
    // the room before them is cut to that room; an offset inside the header
    // is taken, as Qt takes it, for pixels right after the palette.
    const std::size_t offset = le(b, 10, 4);
    const std::size_t room = offset >= after ? (offset - after) / static_cast<std::size_t>(h.entryBytes) : 0;
    if (offset >= after && room < static_cast<std::size_t>(h.paletteEntries)) h.paletteEntries = static_cast<int>(room);
    h.pixelsAt = offset >= after ? offset : after + static_cast<std::size_t>(h.paletteEntries * h.entryBytes);
    return h;
}

std::vector<QRgb> paletteOf(const std::string& b, const BmpHeader& h) {
    std::vector<QRgb> colours(256, qRgb(0, 0, 0));
    for (int i = 0; i < h.paletteEntries; ++i) {
        const std::size_t at = h.paletteAt + static_cast<std::size_t>(i * h.entryBytes);
        colours[static_cast<std::size_t>(i)] = qRgb(static_cast<unsigned char>(b[at + 2]),
                                                     static_cast<unsigned char>(b[at + 1]), static_cast<unsigned char>(b[at]));
    }
    return colours;
}

// Paints run-length pixels into `out` (cleared to the palette's first
// colour, which the pixels a file skips keep, as a bitmap cleared before the
// pixels are set shows them), in one pass. A run is clipped to its row: the
// pixels it names past the row's end cost nothing, so the work follows the
// bytes and the picture, never the lengths the runs declare. True when the
// pixels end with the end-of-bitmap mark or have filled every row; false
// when the bytes run out before either.
bool runLengthPixels(const std::string& b, const BmpHeader& h, const std::vector<QRgb>& palette, QImage& out) {
    const std::size_t end = b.size();
    std::size_t at = h.pixelsAt;
    long long x = 0, y = 0;  // y counts rows from the bottom
    // The part of a run of `count` pixels from x that lies in the picture.
    const auto shown = [&](unsigned count) {
        return y < h.height && x < h.width ? std::min<long long>(count, h.width - x) : 0;
    };
    const auto row = [&] { return reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(h.height - 1 - y))) + x; };
    while (y < h.height) {
        if (at + 2 > end) return y == h.height - 1 && x >= h.width;
        const unsigned count = static_cast<unsigned char>(b[at]), value = static_cast<unsigned char>(b[at + 1]);
        at += 2;
        if (count > 0) {  // a run of one index, or of two alternating ones
            const long long n = shown(count);
            if (n > 0) {
                QRgb* line = row();
                if (h.bits == 8) {
                    std::fill(line, line + n, palette[value]);
                } else {
                    const QRgb pair[2] = {palette[value >> 4], palette[value & 0x0F]};
                    for (long long i = 0; i < n; ++i) line[i] = pair[i % 2];
                }
            }
            x += count;
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // move right and up
            if (at + 2 > end) return false;
            x += static_cast<unsigned char>(b[at]);
            y += static_cast<unsigned char>(b[at + 1]);
            at += 2;
        } else {  // `value` indexes as they are, padded to an even byte count
            const std::size_t bytes = h.bits == 8 ? value : (value + 1) / 2;
            if (at + bytes > end) return false;
            const long long n = shown(value);
            QRgb* line = n > 0 ? row() : nullptr;
            for (long long i = 0; i < n; ++i) {
                const unsigned byte = static_cast<unsigned char>(b[at + static_cast<std::size_t>(h.bits == 8 ? i : i / 2)]);
                line[i] = palette[h.bits == 8 ? byte : i % 2 == 0 ? byte >> 4 : byte & 0x0F];
            }
            x += value;
            at += bytes + bytes % 2;
        }
    }
    return true;
}

// The palette's entries and every pixel the header declares are in the
// bytes; the last row's padding may be missing (some writers leave it out,
// and viewers show the picture). Run-length pixels are found whole as they
// are read.
bool holdsAllPixels(const std::string& b, const BmpHeader& h) {
    if (h.paletteAt + static_cast<std::size_t>(h.paletteEntries * h.entryBytes) > b.size()) return false;
    if (h.runLength()) return true;
    return h.pixelsAt + h.stride() * static_cast<std::size_t>(h.height - 1) + h.rowBytes() <= b.size();
}

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;
};

Channel channelOf(std::uint32_t mask) {
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {mask, shift, mask >> shift};
}

// A channel widened to 8 bits over its full range: v * 255 / max, rounded.
int widened(std::uint32_t pixel, const Channel& c) {
    if (c.max == 0) return 0;
    const std::uint64_t v = (pixel & c.mask) >> c.shift;  // up to 32 bits: the product needs 40
    return static_cast<int>((v * 255 + c.max / 2) / c.max);
}

QImage decodeBitFields(const std::string& b, const BmpHeader& h) {
    const Channel red = channelOf(h.masks[0]), green = channelOf(h.masks[1]), blue = channelOf(h.masks[2]),
                  alpha = channelOf(h.masks[3]);
    const int bytes = h.bits / 8;
    const auto pixelAt = [&](long long row, long long x) {
        return le(b, h.pixelsAt + h.stride() * static_cast<std::size_t>(row) + static_cast<std::size_t>(x * bytes), bytes);
    };
    // An alpha mask whose alpha is 0 in every pixel is a writer's that never
    // filled it in: viewers show such a picture opaque.
    bool hasAlpha = false;
    for (long long row = 0; row < h.height && alpha.max != 0 && !hasAlpha; ++row)
        for (long long x = 0; x < h.width && !hasAlpha; ++x) hasAlpha = (pixelAt(row, x) & alpha.mask) != 0;
    QImage out(static_cast<int>(h.width), static_cast<int>(h.height), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull()) return {};
    for (long long row = 0; row < h.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(h.topDown ? row : h.height - 1 - row)));
        for (long long x = 0; x < h.width; ++x) {
            const std::uint32_t p = pixelAt(row, x);
            line[x] = qRgba(widened(p, red), widened(p, green), widened(p, blue), hasAlpha ? widened(p, alpha) : 255);
        }
    }
    return out;
}

QImage decodeRunLength(const std::string& b, const BmpHeader& h) {
    const std::vector<QRgb> palette = paletteOf(b, h);
    QImage out(static_cast<int>(h.width), static_cast<int>(h.height), QImage::Format_RGB32);
    if (out.isNull()) return {};
    out.fill(palette[0]);
    return runLengthPixels(b, h, palette, out) ? out : QImage();
}

// The file with the 40-byte info header in place of its own, for Qt.
std::string withInfoHeader(const std::string& b, const BmpHeader& h) {
    std::string out;
    const auto put = [&out](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::size_t palette = static_cast<std::size_t>(h.paletteEntries) * 4;
    const std::size_t pixels = b.size() - h.pixelsAt;
    out += "BM";
    put(static_cast<std::uint32_t>(54 + palette + pixels), 4);
    put(0, 4);
    put(static_cast<std::uint32_t>(54 + palette), 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(h.width), 4);
    put(static_cast<std::uint32_t>(h.topDown ? -h.height : h.height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(h.bits), 2);
    out.append(16, '\0');  // no compression, image size, resolution
    put(static_cast<std::uint32_t>(h.paletteEntries), 4);
    put(0, 4);
    for (int i = 0; i < h.paletteEntries; ++i) {
        out.append(b, h.paletteAt + static_cast<std::size_t>(i * h.entryBytes), 3);
        out += '\0';
    }
    out.append(b, h.pixelsAt, pixels);
    return out;
}

QImage readWithQt(const std::string& b, const BmpHeader& h) {
    // Qt reads its own header kinds with the palette they declare, from
    // where the pixels begin; anything else is rewritten for it.
    const int qtPalette = h.bits > 8 ? 0 : h.size == 12 || h.coloursUsed == 0 ? 1 << h.bits : static_cast<int>(h.coloursUsed);
    const bool qtKnowsHeader = (h.size == 12 || h.size == 40 || h.size == 64 || h.size == 108 || h.size == 124) &&
                               h.paletteEntries == qtPalette && h.pixelsAt == le(b, 10, 4);
    std::string bytes = qtKnowsHeader ? std::string() : withInfoHeader(b, h);
    const std::size_t pixelsAt = qtKnowsHeader ? h.pixelsAt : 54 + static_cast<std::size_t>(h.paletteEntries) * 4;
    // A last row without its padding: Qt would leave that row unread.
    const std::size_t needed = pixelsAt + h.stride() * static_cast<std::size_t>(h.height);
    const std::size_t size = qtKnowsHeader ? b.size() : bytes.size();
    if (size < needed) {
        if (qtKnowsHeader) bytes = b;
        bytes.resize(needed, '\0');
    }
    const std::string& read = bytes.empty() ? b : bytes;
    QByteArray data = QByteArray::fromRawData(read.data(), static_cast<qsizetype>(read.size()));
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "bmp");
    return reader.read();
}

}  // namespace

bool isBmp(const std::string& bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

PictureSize bmpDeclaredSize(const std::string& bytes) {
    const std::optional<BmpHeader> h = readHeader(bytes);
    if (!h || h->width > 0x7FFFFFFF || h->height > 0x7FFFFFFF) return {};
    return {static_cast<int>(h->width), static_cast<int>(h->height)};
}

QImage decodeBmp(const std::string& bytes) {
    const std::optional<BmpHeader> h = readHeader(bytes);
    if (!h || !withinLimits(h->width, h->height) || !holdsAllPixels(bytes, *h)) return {};
    if (h->bitFields()) return decodeBitFields(bytes, *h);
    if (h->runLength()) return decodeRunLength(bytes, *h);
    return readWithQt(bytes, *h);
}

}  // namespace pic
