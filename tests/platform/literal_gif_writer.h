#pragma once
// A GIF frame written the plain way, all through giflib: the exact palette
// found with a map from colour to index, else giflib's quantizer over three
// planes, and the pixels compressed line by line by EGifPutLine. Slow, and
// kept as the reference gif::writeFrame must agree with byte for byte.
#include <gif_lib.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace literal {

inline bool gifPalette(const QImage& img, std::vector<GifColorType>& colours, std::vector<GifByteType>& indices) {
    const int w = img.width(), h = img.height();
    const std::size_t n = static_cast<std::size_t>(w) * h;
    indices.assign(n, 0);
    std::map<std::uint32_t, int> seen;
    bool fits = true;
    for (int y = 0; y < h && fits; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = img.pixel(x, y) & 0xFFFFFF;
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
            indices[static_cast<std::size_t>(y) * w + x] = static_cast<GifByteType>(it->second);
        }
    if (fits) return true;
    std::vector<GifByteType> r(n), g(n), b(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            r[i] = static_cast<GifByteType>(qRed(c));
            g[i] = static_cast<GifByteType>(qGreen(c));
            b[i] = static_cast<GifByteType>(qBlue(c));
        }
    colours.assign(256, GifColorType{0, 0, 0});
    int size = 256;
    return GifQuantizeBuffer(w, h, &size, r.data(), g.data(), b.data(), indices.data(), colours.data()) == GIF_OK;
}

// Writes the picture (Format_RGB32) to the native path.
inline bool writeGifFrame(const QImage& img, const std::string& nativePath) {
    std::vector<GifColorType> colours;
    std::vector<GifByteType> indices;
    if (!gifPalette(img, colours, indices)) return false;
    const int bits = std::max(1, GifBitSize(static_cast<int>(colours.size())));
    colours.resize(std::size_t{1} << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    if (!map) return false;
    int err = 0;
    GifFileType* f = EGifOpenFileName(nativePath.c_str(), false, &err);
    bool ok = f != nullptr;
    if (ok) {
        ok = EGifPutScreenDesc(f, img.width(), img.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(f, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < img.height(); ++y)
            ok = EGifPutLine(f, indices.data() + static_cast<std::size_t>(y) * img.width(), img.width()) == GIF_OK;
        if (EGifCloseFile(f, &err) != GIF_OK) ok = false;
    }
    GifFreeMapObject(map);
    return ok;
}

}  // namespace literal
