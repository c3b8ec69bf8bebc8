#include "platform/gif.h"

#include <gif_lib.h>

#include <QImage>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <iterator>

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
             EGifPutImageDesc(f, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < img.height(); ++y)
            ok = EGifPutLine(f, indices.data() + static_cast<size_t>(y) * img.width(), img.width()) == GIF_OK;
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
