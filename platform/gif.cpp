#include "platform/gif.h"

#include <gif_lib.h>

#include <QImage>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "platform/files.h"
#include "platform/picture_data.h"

namespace gif {

namespace {

// The palette index of each of at most 256 colours: an open-addressed table
// four times that size, so that a look-up is a multiply and a probe or two.
class ColourIndex {
public:
    ColourIndex() { std::fill(std::begin(keys_), std::end(keys_), kEmpty); }
    // The colour's index, new colours numbered in order met; -1 when a 257th
    // colour comes.
    int indexOf(std::uint32_t rgb, std::vector<GifColorType>& colours) {
        std::uint32_t slot = (rgb * 2654435761u) >> (32 - kBits);
        for (;;) {
            if (keys_[slot] == rgb) return values_[slot];
            if (keys_[slot] == kEmpty) break;
            slot = (slot + 1) & (kSize - 1);
        }
        if (colours.size() == 256) return -1;
        keys_[slot] = rgb;
        values_[slot] = static_cast<std::uint8_t>(colours.size());
        colours.push_back(GifColorType{static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                                       static_cast<GifByteType>(qBlue(rgb))});
        return values_[slot];
    }

private:
    static constexpr int kBits = 10, kSize = 1 << kBits;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // no colour: colours keep 24 bits
    std::uint32_t keys_[kSize];
    std::uint8_t values_[kSize];
};

// Exact palette when the picture has at most 256 colours (the usual case for
// skins), else giflib's quantizer. Runs of one colour are looked up once.
bool paletteOf(const QImage& img, std::vector<GifColorType>& colours, std::vector<GifByteType>& indices) {
    const int w = img.width(), h = img.height();
    indices.resize(static_cast<size_t>(w) * h);
    ColourIndex seen;
    bool fits = true;
    std::uint32_t last = 0xFFFFFFFFu;
    GifByteType lastIndex = 0;
    for (int y = 0; y < h && fits; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        GifByteType* out = indices.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = row[x] & 0xFFFFFF;
            if (c != last) {
                const int i = seen.indexOf(c, colours);
                if (i < 0) {
                    fits = false;
                    break;
                }
                last = c;
                lastIndex = static_cast<GifByteType>(i);
            }
            out[x] = lastIndex;
        }
    }
    if (fits) return true;
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<GifByteType> r(n), g(n), b(n);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            r[i] = static_cast<GifByteType>(qRed(row[x]));
            g[i] = static_cast<GifByteType>(qGreen(row[x]));
            b[i] = static_cast<GifByteType>(qBlue(row[x]));
        }
    }
    colours.assign(256, GifColorType{0, 0, 0});
    int size = 256;
    return GifQuantizeBuffer(w, h, &size, r.data(), g.data(), b.data(), indices.data(), colours.data()) == GIF_OK;
}

// Codes of a few bits each, packed from the lowest bit up.
class CodeWriter {
public:
    explicit CodeWriter(GifByteType* out) : out_(out) {}
    void put(std::uint32_t code, int width) {
        buffer_ |= static_cast<std::uint64_t>(code) << pending_;
        pending_ += width;
        if (pending_ >= 32) {
            std::memcpy(out_, &buffer_, 4);  // little-endian: the lowest bits first
            out_ += 4;
            buffer_ >>= 32;
            pending_ -= 32;
        }
    }
    // The end of the bits within the buffer; the last byte padded with zeros.
    GifByteType* finish() {
        for (; pending_ > 0; pending_ -= 8, buffer_ >>= 8) *out_++ = static_cast<GifByteType>(buffer_);
        return out_;
    }

private:
    GifByteType* out_;
    std::uint64_t buffer_ = 0;
    int pending_ = 0;
};

// The pixels compressed code for code as giflib's EGifPutLine does: a clear
// code first, a new table entry after every miss, the code width raised
// after the first code written once the next entry no longer fits it, and a
// clear code when the table reaches 4095 entries. The table is
// open-addressed and probed inline (giflib calls a function per pixel for
// it, which was most of a frame's time). Returns the compressed bytes
// without sub-block lengths.
std::vector<GifByteType> lzwCompress(const GifByteType* px, std::size_t n, int bits) {
    constexpr int kTableBits = 14, kTableSize = 1 << kTableBits, kMaxCode = 4095;
    constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // key 0xFFFFF: no prefix is code 4095
    // An entry is its key (prefix code, pixel) above its 12-bit code.
    std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[kTableSize]);
    // At most one code per pixel, a clear code per 4000 codes, 12 bits each.
    std::vector<GifByteType> out(n * 2 + 64);
    CodeWriter writer(out.data());
    const std::uint32_t clearCode = 1u << bits;
    std::uint32_t next = 0, limit = 0;
    int width = 0;
    auto reset = [&] {
        std::fill_n(table.get(), kTableSize, kEmpty);
        next = clearCode + 2;
        width = bits + 1;
        limit = 1u << width;
    };
    auto put = [&](std::uint32_t code) {
        writer.put(code, width);
        if (next >= limit) limit = 1u << ++width;
    };
    reset();
    put(clearCode);
    std::uint32_t current = px[0];
    for (const GifByteType *p = px + 1, *end = px + n; p != end; ++p) {
        const std::uint32_t pixel = *p, key = current << 8 | pixel;
        std::uint32_t slot = (key * 2654435761u) >> (32 - kTableBits), e;
        while ((e = table[slot]) != kEmpty && e >> 12 != key) slot = (slot + 1) & (kTableSize - 1);
        if (e != kEmpty) {
            current = e & 0xFFF;
            continue;
        }
        put(current);
        current = pixel;
        if (next >= kMaxCode) {
            put(clearCode);
            reset();
        } else {
            table[slot] = key << 12 | next++;
        }
    }
    put(current);
    put(clearCode + 1);  // end of information
    out.resize(static_cast<std::size_t>(writer.finish() - out.data()));
    return out;
}

// The compressed pixels as the image's data sub-blocks, the code size byte
// being giflib's (written with the image descriptor).
bool putPixels(GifFileType* f, const std::vector<GifByteType>& indices, int bits) {
    const std::vector<GifByteType> data = lzwCompress(indices.data(), indices.size(), std::max(2, bits));
    GifByteType block[256];
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t len = std::min<std::size_t>(255, data.size() - at);
        block[0] = static_cast<GifByteType>(len);
        std::memcpy(block + 1, data.data() + at, len);
        if ((at == 0 ? EGifPutCode(f, 0, block) : EGifPutCodeNext(f, block)) != GIF_OK) return false;
    }
    return EGifPutCodeNext(f, nullptr) == GIF_OK;
}

}  // namespace

bool writeFrame(const pic::Picture& p, const std::string& gamePath) {
    const QImage* src = pic::imageOf(p);
    if (!src || src->isNull()) return false;
    const QImage img = src->convertToFormat(QImage::Format_RGB32);
    std::vector<GifColorType> colours;
    std::vector<GifByteType> indices;
    if (!paletteOf(img, colours, indices)) return false;
    const int bits = std::max(1, GifBitSize(static_cast<int>(colours.size())));
    colours.resize(size_t{1} << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    if (!map) return false;
    const std::string native = files::toNative(gamePath);
    int err = 0;
    GifFileType* f = EGifOpenFileName(native.c_str(), false, &err);
    bool ok = f != nullptr;
    if (ok) {
        ok = EGifPutScreenDesc(f, img.width(), img.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(f, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK &&
             putPixels(f, indices, bits);
        if (EGifCloseFile(f, &err) != GIF_OK) ok = false;
    }
    GifFreeMapObject(map);
    if (!ok) files::removeFile(gamePath);
    return ok;
}

std::optional<Info> readInfo(const std::string& gamePath) {
    const std::string native = files::toNative(gamePath);
    int err = 0;
    GifFileType* f = DGifOpenFileName(native.c_str(), &err);
    if (!f) return std::nullopt;
    if (DGifSlurp(f) != GIF_OK) {
        DGifCloseFile(f, &err);
        return std::nullopt;
    }
    Info info;
    info.width = f->SWidth;
    info.height = f->SHeight;
    for (int i = 0; i < f->ImageCount; ++i) {
        const SavedImage& im = f->SavedImages[i];
        FrameInfo fi;
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(f, i, &gcb) == GIF_OK) fi.delayCs = gcb.DelayTime;
        info.frames.push_back(fi);
        for (int e = 0; e + 1 < im.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = im.ExtensionBlocks[e];
            const ExtensionBlock& next = im.ExtensionBlocks[e + 1];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount >= 3 && next.Bytes[0] == 1) {
                info.loops = true;
                info.loopCount = next.Bytes[1] | (next.Bytes[2] << 8);
            }
        }
    }
    DGifCloseFile(f, &err);
    return info;
}

}  // namespace gif
