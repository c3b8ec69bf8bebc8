#include "platform/gif.h"

#include <gif_lib.h>

#include <QImage>
#include <cstring>
#include <unordered_map>

#include "platform/files.h"
#include "platform/picture_data.h"

namespace gif {

namespace {

// Exact palette when the picture has at most 256 colours (the usual case for
// skins), else giflib's quantizer.
bool paletteOf(const QImage& img, std::vector<GifColorType>& colours, std::vector<GifByteType>& indices) {
    const int w = img.width(), h = img.height();
    indices.resize(static_cast<size_t>(w) * h);
    std::unordered_map<QRgb, int> seen;
    bool fits = true;
    for (int y = 0; y < h && fits; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x] & 0xFFFFFF;
            auto it = seen.find(c);
            if (it == seen.end()) {
                if (seen.size() == 256) {
                    fits = false;
                    break;
                }
                it = seen.emplace(c, static_cast<int>(seen.size())).first;
                colours.push_back(GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                               static_cast<GifByteType>(qBlue(c))});
            }
            indices[static_cast<size_t>(y) * w + x] = static_cast<GifByteType>(it->second);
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
