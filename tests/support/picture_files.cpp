/*
 * Writes pictures as BMP, PNG, JPEG, GIF and ICO bytes in the layout a test asks for, and works
 * out which colours a reader should get back where the layout loses some. BMP and plain ICO images
 * are laid down byte by byte; the others go through libpng, libjpeg and giflib into memory.
 * Palettes are gathered in order of first appearance, and the pixels are then written as indices
 * into them. throughMasks and throughPng share the rounding of the writers, so a change to one
 * side has to reach the other. Two further functions edit the segments of a finished JPEG.
 */
#include "picture_files.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace testing_support {
namespace {

// Low byte first: put(out, 0x0102, 2) appends 02 01. Bits above the given number of bytes are
// dropped.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::string le(std::uint32_t v, int bytes) {
    std::string s;
    put(s, v, bytes);
    return s;
}

QImage argb(const QImage& source) { return source.convertToFormat(QImage::Format_ARGB32); }

// A channel of 8 bits stored in `bits` bits, and widened back.
std::uint32_t narrowed(int v8, std::uint32_t max) {
    // Adding 127, half of 255, rounds to the nearest step: 128 in five bits (max 31) is 4095 /
    // 255, so 16.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v8) * max + 127) / 255);
}
int widened(std::uint32_t v, std::uint32_t max) {
    // The way back rounds too, so 16 of 31 becomes 4095 / 31 = 132, not the 128 it came from. max
    // must not be 0.
    return static_cast<int>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
}

std::uint32_t channelBits(int v8, std::uint32_t mask) {
    // Has to come before the shift: an empty mask has 32 trailing zeros, and shifting a 32-bit
    // value by 32 is undefined. For mask 0x03E0 the shift is 5 and the largest value 31, so 255
    // becomes 0x03E0.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    return narrowed(v8, mask >> shift) << shift;
}

// The picture's colours (alpha dropped) in their order of appearance.
struct Palette {
    std::vector<QRgb> colours;
    std::map<QRgb, int> index;
    // The alpha is forced to 255 here as in paletteOf, or the key would not be found. A colour
    // that was not gathered makes at() throw.
    int of(QRgb c) const { return index.at(c | 0xFF000000u); }
};
Palette paletteOf(const QImage& img, int bits) {
    Palette p;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000u;
            // The size is read before the colour is added, so a new colour's index is the place it
            // gets in colours; a repeated colour changes neither container.
            if (p.index.emplace(c, static_cast<int>(p.colours.size())).second) p.colours.push_back(c);
        }
    // A depth of 4 bits has room for 16 colours; a seventeenth is refused rather than written as
    // an index that would spill into the next pixel.
    if (p.colours.size() > (std::size_t{1} << bits)) throw std::invalid_argument("too many colours for the palette");
    return p;
}

// The rows of a palette picture in file order, as indices.
std::vector<std::vector<int>> indexRows(const QImage& img, const Palette& p, bool topDown) {
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < img.height(); ++i) {
        // A bottom-up file starts with the picture's last row: with height 3 the order is 2, 1, 0.
        const int y = topDown ? i : img.height() - 1 - i;
        std::vector<int> row;
        for (int x = 0; x < img.width(); ++x) row.push_back(p.of(img.pixel(x, y)));
        rows.push_back(row);
    }
    return rows;
}

// Run-length pixels: each row's runs (two or more alike) as counted pairs,
// stretches of three or more single pixels in absolute mode, an end-of-line
// mark after each row and the end-of-bitmap mark.
std::string rleRows(const std::vector<std::vector<int>>& rows, int bits, bool endsEarly) {
    // Rows are counted in file order, so in a bottom-up file the ones left out at the end are the
    // top of the picture. Only rows that hold index 0 throughout are dropped.
    std::size_t last = rows.size();
    if (endsEarly)
        while (last > 0 && std::all_of(rows[last - 1].begin(), rows[last - 1].end(), [](int i) { return i == 0; })) --last;
    std::string out;
    // At 4 bits a run byte holds the colours of two alternating pixels, so one colour is put in
    // both halves: index 3 becomes 0x33.
    const auto pixelByte = [bits](int i) { return static_cast<char>(bits == 4 ? (i << 4 | i) : i); };
    for (std::size_t r = 0; r < last; ++r) {
        const std::vector<int>& row = rows[r];
        const std::size_t w = row.size();
        std::size_t i = 0;
        while (i < w) {
            // The count is one byte, hence the limit of 255; a longer run goes on as a new pair.
            // Runs stop at the row's end because each row is coded alone.
            std::size_t run = 1;
            while (i + run < w && run < 255 && row[i + run] == row[i]) ++run;
            // Counts pixels that differ from their right neighbour, so the stretch stops before
            // the next run. For 1 2 3 4 4 it is 3, and the two 4s are left to be coded as a run.
            std::size_t single = 0;
            while (i + single < w && single < 254 && (i + single + 1 >= w || row[i + single] != row[i + single + 1])) ++single;
            // After a zero byte the values 0, 1 and 2 are the marks for end of line, end of bitmap
            // and a move, so an absolute stretch needs at least three pixels. One or two single
            // pixels go out as runs of length 1.
            if (run == 1 && single >= 3) {
                out += '\0';
                out += static_cast<char>(single);
                std::string data;
                if (bits == 8)
                    for (std::size_t k = 0; k < single; ++k) data += static_cast<char>(row[i + k]);
                else
                    for (std::size_t k = 0; k < single; k += 2)
                        data += static_cast<char>(row[i + k] << 4 | (k + 1 < single ? row[i + k + 1] : 0));
                // Absolute data is filled to an even number of bytes, and the count does not
                // include the filler: five 4-bit pixels take three bytes and one zero.
                if (data.size() % 2) data += '\0';
                out += data;
                i += single;
            } else {
                out += static_cast<char>(run);
                out += pixelByte(row[i]);
                i += run;
            }
        }
        // The length is given explicitly because the mark is made of zero bytes, which would
        // otherwise end the string at once.
        out += std::string("\0\0", 2);
    }
    out += std::string("\0\1", 2);
    return out;
}

// Depends on the position alone, so the same picture gives the same bytes each time. The 1 keeps
// the first pixel's noise from being zero.
std::uint32_t noise(int x, int y) { return static_cast<std::uint32_t>(x * 37 + y * 11 + 1) & 0xFF; }

std::string packedRows(const QImage& img, const BmpLayout& l, const Palette& palette) {
    const int w = img.width(), h = img.height();
    // Rows are rounded up to whole groups of four bytes: three pixels of 24 bits are 72 bits,
    // which gives a stride of 12 for 9 bytes of data.
    const std::size_t stride = (static_cast<std::size_t>(w) * l.bits + 31) / 32 * 4;
    std::array<std::uint32_t, 4> masks = l.masks;
    // An uncompressed 16-bit BMP carries no masks; readers take five bits for each colour, with
    // the top bit unused.
    if (l.compression == 0 && l.bits == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    std::string out;
    for (int i = 0; i < h; ++i) {
        const int y = l.topDown ? i : h - 1 - i;
        std::string row;
        if (l.bits <= 8) {
            std::uint32_t acc = 0;
            int filled = 0;
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel ends up in the highest bits. Ten 1-bit pixels make one full
                // byte and two bits left over, which the shift after the loop moves up by 6. The
                // depth has to divide 8, or filled would step past it.
                acc = acc << l.bits | static_cast<std::uint32_t>(palette.of(img.pixel(x, y)));
                filled += l.bits;
                if (filled == 8) row += static_cast<char>(acc), acc = 0, filled = 0;
            }
            if (filled) row += static_cast<char>(acc << (8 - filled));
        } else {
            for (int x = 0; x < w; ++x) {
                const QRgb c = img.pixel(x, y);
                if (l.bits == 24 || (l.bits == 32 && l.compression == 0)) {
                    row += static_cast<char>(qBlue(c));
                    row += static_cast<char>(qGreen(c));
                    row += static_cast<char>(qRed(c));
                    if (l.bits == 32) row += static_cast<char>(l.unusedBitsNoise ? noise(x, y) : 0);
                } else {
                    std::uint32_t v = channelBits(qRed(c), masks[0]) | channelBits(qGreen(c), masks[1]) |
                                      channelBits(qBlue(c), masks[2]) | channelBits(qAlpha(c), masks[3]);
                    // The multiplication repeats the noise byte over all four bytes, and the
                    // inverted masks keep it to bits that belong to no channel. A correct reader
                    // must get the same picture with or without it.
                    if (l.unusedBitsNoise) v |= noise(x, y) * 0x01010101u & ~(masks[0] | masks[1] | masks[2] | masks[3]);
                    put(row, v, l.bits / 8);
                }
            }
        }
        row.resize(stride, '\0');
        out += row;
    }
    // Takes off just the last row's filler: with a stride of 12 and 9 bytes of pixels, 3 bytes go.
    // The sizes in the headers are taken from the shortened data.
    if (l.lastPaddingMissing) out.resize(out.size() - (stride - (static_cast<std::size_t>(w) * l.bits + 7) / 8));
    return out;
}

}  // namespace

QImage throughMasks(const QImage& source, const std::array<std::uint32_t, 4>& masks) {
    QImage img = argb(source);
    // none is what a missing channel reads as: 0 for a colour, 255 for alpha, so a layout without
    // an alpha mask gives an opaque picture.
    const auto through = [](int v8, std::uint32_t mask, int none) {
        if (mask == 0) return none;
        const std::uint32_t max = mask >> std::countr_zero(mask);
        return widened(narrowed(v8, max), max);
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            img.setPixel(x, y, qRgba(through(qRed(c), masks[0], 0), through(qGreen(c), masks[1], 0),
                                     through(qBlue(c), masks[2], 0), through(qAlpha(c), masks[3], 255)));
        }
    return img;
}

std::string bmpFile(const QImage& source, const BmpLayout& l) {
    const QImage img = argb(source);
    const Palette palette = l.bits <= 8 ? paletteOf(img, l.bits) : Palette{};
    // The pixels are made before the header, which has to state their size. Compressions 1 and 2
    // are the run-length ones for 8 and 4 bits.
    const std::string pixels = l.compression == 1 || l.compression == 2
                                   ? rleRows(indexRows(img, palette, l.topDown), l.bits, l.rleEndsEarly)
                                   : packedRows(img, l, palette);
    const std::uint32_t colours = static_cast<std::uint32_t>(palette.colours.size());
    std::string header;
    // The 12-byte core header stores width and height in 16 bits and ends at the bit depth, with
    // no field for compression or colour count.
    if (l.headerSize == 12) {
        put(header, 12, 4);
        put(header, static_cast<std::uint32_t>(img.width()), 2);
        put(header, static_cast<std::uint32_t>(img.height()), 2);
        put(header, 1, 2);
        put(header, static_cast<std::uint32_t>(l.bits), 2);
    } else {
        put(header, static_cast<std::uint32_t>(l.headerSize), 4);
        put(header, static_cast<std::uint32_t>(img.width()), 4);
        // A negative height marks rows stored from the top down: 3 rows are written as -3, the
        // bytes FD FF FF FF.
        put(header, static_cast<std::uint32_t>(l.topDown ? -img.height() : img.height()), 4);
        put(header, 1, 2);
        put(header, static_cast<std::uint32_t>(l.bits), 2);
        put(header, static_cast<std::uint32_t>(l.compression), 4);
        put(header, static_cast<std::uint32_t>(pixels.size()), 4);
        put(header, 2835, 4);
        put(header, 2835, 4);
        put(header, colours, 4);
        put(header, 0, 4);
        // Just these sizes have colour masks right after the first 40 bytes. Other sizes, such as
        // 64, are OS/2 headers whose bytes there mean something else, so they stay zero.
        const bool windows = l.headerSize == 40 || l.headerSize == 52 || l.headerSize == 56 || l.headerSize >= 108;
        if (windows && l.headerSize > 40) {
            // Three masks fill a header of 52 bytes exactly (40 + 12); the fourth, for alpha,
            // needs 56.
            for (int i = 0; i < (l.headerSize == 52 ? 3 : 4); ++i) put(header, l.masks[static_cast<std::size_t>(i)], 4);
            if (l.headerSize >= 108) {
                put(header, 0x73524742, 4);  // "sRGB"
                header.resize(108, '\0');
            }
        }
        // Works in both directions: a size of 16 cuts the fields off after the bit depth, a size
        // of 124 adds zeros.
        header.resize(static_cast<std::size_t>(l.headerSize), '\0');  // OS/2 2.x: its first fields, the rest 0
    }
    // A 40-byte header has no room for masks, so they follow it, ahead of any palette. With three
    // of them the pixels start at 14 + 40 + 12 = 66.
    if (l.headerSize == 40 && (l.compression == 3 || l.compression == 6))
        for (int i = 0; i < (l.compression == 6 ? 4 : 3); ++i) put(header, l.masks[static_cast<std::size_t>(i)], 4);
    for (const QRgb c : palette.colours) {
        header += static_cast<char>(qBlue(c));
        header += static_cast<char>(qGreen(c));
        header += static_cast<char>(qRed(c));
        // Palette entries are three bytes after the core header and four after the others, the
        // fourth being zero.
        if (l.headerSize != 12) header += '\0';
    }
    // A header without a count of colours used (the core header, an OS/2
    // 2.x header short of it) has a palette of 2^bits entries.
    if ((l.headerSize == 12 || l.headerSize < 36) && l.bits <= 8)
        header.resize(header.size() + (l.headerSize == 12 ? 3 : 4) * ((std::size_t{1} << l.bits) - colours), '\0');
    // Taken last, when the header string also holds masks and palette. The 14 is the size of the
    // file header put in front of it.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size());
    return "BM" + le(offset + static_cast<std::uint32_t>(pixels.size()), 4) + le(0, 4) + le(offset, 4) + header + pixels;
}

namespace {

// Owns the libpng structures, so they are freed on a normal return and when an exception passes.
// libpng keeps a pointer to this object for its write callback, so it must stay where it was made.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string out;
    PngWriter() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        info = png_create_info_struct(png);
        png_set_write_fn(
            png, this,
            [](png_structp p, png_bytep data, png_size_t n) {
                static_cast<PngWriter*>(png_get_io_ptr(p))->out.append(reinterpret_cast<const char*>(data), n);
            },
            nullptr);
    }
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

QImage throughPng(const QImage& source, const PngLayout& l) {
    QImage img = argb(source);
    const std::uint32_t max = (1u << l.bitDepth) - 1;
    // Palette entries have 8 bits whatever the index depth, and 16-bit samples hold the full 8-bit
    // value, so neither loses anything. At 4 bits 100 becomes 6 of 15 and reads back as 102.
    const auto sample = [&](int v8) { return l.colourType == 3 || l.bitDepth == 16 ? v8 : widened(narrowed(v8, max), max); };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const bool grey = l.colourType == 0 || l.colourType == 4;
            // The grey types take the red channel alone, as pngFile does; green and blue of the
            // source are ignored.
            const int r = sample(qRed(c)), g = grey ? r : sample(qGreen(c)), b = grey ? r : sample(qBlue(c));
            int a = 255;
            // Partial alpha survives in the types with an alpha channel and in a palette with
            // transparency. Grey and RGB have a single transparent key, so there alpha 0 stays 0
            // and any other alpha turns into 255.
            if (l.colourType == 4 || l.colourType == 6 || (l.colourType == 3 && l.transparency)) a = sample(qAlpha(c));
            else if (l.transparency && qAlpha(c) == 0) a = 0;
            img.setPixel(x, y, qRgba(r, g, b, a));
        }
    return img;
}

std::string pngFile(const QImage& source, const PngLayout& l) {
    const QImage img = argb(source);
    const int w = img.width(), h = img.height();
    PngWriter pw;
    // libpng reports an error by jumping back here, so the point is set before the header, palette
    // or pixels are handed over.
    if (setjmp(png_jmpbuf(pw.png))) throw std::runtime_error("libpng could not write the test picture");
    png_set_IHDR(pw.png, pw.info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), l.bitDepth, l.colourType,
                 l.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const std::uint32_t max = (1u << l.bitDepth) - 1;
    std::map<QRgb, int> paletteIndex;
    std::uint32_t key = 0;  // the grey value or colour of transparent pixels
    if (l.colourType == 3) {
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With transparency the alpha is part of the key, so one colour with two alphas
                // takes two palette entries.
                const QRgb c = l.transparency ? img.pixel(x, y) : img.pixel(x, y) | 0xFF000000u;
                if (paletteIndex.emplace(c, static_cast<int>(colours.size())).second) {
                    colours.push_back({static_cast<png_byte>(qRed(c)), static_cast<png_byte>(qGreen(c)),
                                       static_cast<png_byte>(qBlue(c))});
                    alphas.push_back(static_cast<png_byte>(qAlpha(c)));
                }
            }
        if (colours.size() > max + 1) throw std::invalid_argument("too many colours for the palette");
        png_set_PLTE(pw.png, pw.info, colours.data(), static_cast<int>(colours.size()));
        // One alpha for each palette entry, in the same order; the two lists grow together above.
        if (l.transparency) png_set_tRNS(pw.png, pw.info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    } else if (l.transparency && (l.colourType == 0 || l.colourType == 2)) {
        // A key no opaque pixel has: the first value from the top down (a
        // 16-bit grey key is a multiple of 257, as the samples are).
        const std::uint32_t greyMax = l.bitDepth == 16 ? 255 : max;
        // Grey values are marked after narrowing, since different greys can meet: at 4 bits both
        // 100 and 102 are stored as 6, and a key of 6 would make both transparent.
        std::vector<bool> used(l.colourType == 0 ? greyMax + 1 : 1u << 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) != 0) used[l.colourType == 0 ? narrowed(qRed(c), greyMax) : c & 0xFFFFFF] = true;
            }
        key = l.colourType == 0 ? greyMax : 0xFFFFFF;
        // The comparison reads the key before lowering it, so 0 is tried as well, and the throw
        // comes before an index wrapped below zero could be used.
        while (used[key])
            if (key-- == 0) throw std::invalid_argument("no value left for the transparent key");
        png_color_16 value{};
        // Multiplying by 257 repeats the byte in both halves of the 16-bit value, so 255 becomes
        // 65535.
        const auto at = [&](std::uint32_t v8) { return static_cast<png_uint_16>(l.bitDepth == 16 ? v8 * 257 : v8); };
        if (l.colourType == 0) value.gray = at(key);
        else value.red = at(key >> 16), value.green = at(key >> 8 & 0xFF), value.blue = at(key & 0xFF);
        png_set_tRNS(pw.png, pw.info, nullptr, 0, &value);
    }
    if (l.gamma > 0) png_set_gAMA(pw.png, pw.info, l.gamma);
    // Writes out what has been set on info, so palette, transparency and gamma have to be set
    // before this call to stand ahead of the pixels.
    png_write_info(pw.png, pw.info);
    std::vector<std::string> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::vector<std::uint32_t> samples;
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            const bool keyed = l.transparency && qAlpha(c) == 0 && (l.colourType == 0 || l.colourType == 2);
            if (l.colourType == 3) {
                samples.push_back(static_cast<std::uint32_t>(paletteIndex.at(l.transparency ? c : c | 0xFF000000u)));
                continue;
            }
            const auto scaled = [&](int v8) { return l.bitDepth == 16 ? static_cast<std::uint32_t>(v8) * 257 : narrowed(v8, max); };
            if (l.colourType == 0 || l.colourType == 4) {
                // The stored key has to equal the value given to png_set_tRNS bit for bit, hence
                // the same factor of 257 at 16 bits.
                samples.push_back(keyed ? (l.bitDepth == 16 ? key * 257 : key) : scaled(qRed(c)));
            } else if (keyed) {
                for (const int v8 : {static_cast<int>(key >> 16), static_cast<int>(key >> 8 & 0xFF), static_cast<int>(key & 0xFF)})
                    samples.push_back(scaled(v8));
            } else {
                for (const int v8 : {qRed(c), qGreen(c), qBlue(c)}) samples.push_back(scaled(v8));
            }
            if (l.colourType == 4 || l.colourType == 6) samples.push_back(scaled(qAlpha(c)));
        }
        std::string& row = rows[static_cast<std::size_t>(y)];
        if (l.bitDepth == 16) {
            // PNG stores 16-bit samples high byte first, unlike the BMP fields above.
            for (const std::uint32_t s : samples) row += static_cast<char>(s >> 8), row += static_cast<char>(s & 0xFF);
        } else {
            // Depths below 8 occur with a single sample per pixel, packed from the highest bit; at
            // depth 8 each sample completes a byte. The rest of a last byte is zero.
            std::uint32_t acc = 0;
            int filled = 0;
            for (const std::uint32_t s : samples) {
                acc = acc << l.bitDepth | s;
                filled += l.bitDepth;
                if (filled == 8) row += static_cast<char>(acc), acc = 0, filled = 0;
            }
            if (filled) row += static_cast<char>(acc << (8 - filled));
        }
    }
    // Pointers are taken once the rows are complete, because a growing string may move its bytes.
    // png_write_image needs the whole picture at once: for Adam7 it goes over the rows several
    // times.
    std::vector<png_bytep> pointers;
    for (std::string& row : rows) pointers.push_back(reinterpret_cast<png_bytep>(row.data()));
    png_write_image(pw.png, pointers.data());
    png_write_end(pw.png, nullptr);
    return pw.out;
}

namespace {

// mgr has to stay the first member: the error callback receives a pointer to it and casts that
// back to the whole struct to reach jump.
struct JpegFailure {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

}  // namespace

std::string exifBlock(const JpegLayout& l) {
    const bool big = l.exifBigEndian;
    const auto word = [big](std::string& out, std::uint32_t v, int bytes) {
        // The same loop serves both byte orders: for the value 42 in two bytes, big-endian gives
        // 00 2A and little-endian 2A 00.
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * (big ? bytes - 1 - i : i)) & 0xFF);
    };
    // Offsets inside the block count from this byte-order mark, not from the "Exif" prefix added
    // at the end. kData is therefore 8 + 2 + 48 + 4 = 62.
    std::string tiff = big ? "MM" : "II";
    word(tiff, 42, 2);
    word(tiff, 8, 4);  // the first directory right after the header
    // Make (four ASCII bytes in place), Orientation, XResolution (a rational
    // stored after the directory), ResolutionUnit; then no next directory.
    constexpr std::uint32_t kEntries = 4, kData = 8 + 2 + 12 * kEntries + 4;
    word(tiff, kEntries, 2);
    // A value shorter than four bytes stands at the start of its field, with zeros after it:
    // orientation 6 is 00 06 00 00 in big-endian order and 06 00 00 00 in little-endian.
    const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value, int valueBytes) {
        word(tiff, tag, 2);
        word(tiff, type, 2);
        word(tiff, count, 4);
        word(tiff, value, valueBytes);
        tiff.append(static_cast<std::size_t>(4 - valueBytes), '\0');
    };
    word(tiff, 0x010F, 2);  // Make: ASCII text in place of the value
    word(tiff, 2, 2);
    word(tiff, 4, 4);
    // The fourth byte is the text's closing zero, which the count of 4 includes. Four bytes are
    // the most that fit in the entry itself.
    tiff += std::string("Cam", 4);
    entry(0x0112, 3, 1, static_cast<std::uint32_t>(l.exifOrientation), 2);
    entry(0x011A, 5, 1, kData, 4);
    entry(0x0128, 3, 1, 2, 2);
    // This zero ends the directory at byte 62, so the two words after it, 72 over 1, lie where the
    // resolution entry points.
    word(tiff, 0, 4);
    word(tiff, 72, 4);
    word(tiff, 1, 4);
    return std::string("Exif\0\0", 6) + tiff;
}

std::string jpegFile(const QImage& source, const JpegLayout& l) {
    const QImage img = argb(source);
    return jpegFile(img.width(), img.height(), [&img](int x, int y) { return img.pixel(x, y); }, l);
}

// A slow ramp: red rises by one every 64 columns and green every 32 rows. qRgb keeps the low eight
// bits, so green starts again from 0 at row 5312.
QRgb skyColour(int x, int y) { return qRgb(40 + x / 64, 90 + y / 32, 230 - (x + y) / 64); }
QRgb detailColour(int x, int y) { return qRgb((x * 7 + y * 3) & 0xFF, (x ^ y) * 5 & 0xFF, (x / 3 * (y / 5)) & 0xFF); }
// A hash of the position without stored state, so a pixel has the same colour in whatever order
// the callers ask. The unsigned products wrap by rule, not by accident.
QRgb noiseColour(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 2246822519u;
    h ^= h >> 15;
    h *= 2654435761u;
    h ^= h >> 13;
    return 0xFF000000u | (h & 0xFFFFFFu);
}

std::string jpegFile(int width, int height, const std::function<QRgb(int x, int y)>& colourAt, const JpegLayout& l) {
    jpeg_compress_struct cinfo{};
    JpegFailure err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    // error_exit must not return to libjpeg, and the library's own version ends the process; the
    // jump turns the failure into an exception instead.
    err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1); };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw std::runtime_error("libjpeg could not write the test picture");
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    const bool inks = l.space == JpegLayout::Cmyk || l.space == JpegLayout::Ycck;
    cinfo.input_components = l.space == JpegLayout::Grey ? 1 : inks ? 4 : 3;
    cinfo.in_color_space = l.space == JpegLayout::Grey ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_RGB;
    // Needs the component count and input colour space set above, and resets the other settings,
    // so each choice below has to come after it.
    jpeg_set_defaults(&cinfo);
    if (l.space == JpegLayout::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    // With YCCK the marker is written whatever adobe says, since it is what tells a reader that
    // the inks went through a colour transform.
    if (inks) cinfo.write_Adobe_marker = l.adobe || l.space == JpegLayout::Ycck ? TRUE : FALSE;
    // Without the JFIF segment the Exif block comes first after the start of the image, where Exif
    // readers look for it.
    if (l.exifOrientation != 0) cinfo.write_JFIF_header = FALSE;
    // The defaults store the colour planes at half size in both directions; a factor of 1 for each
    // component keeps them at full size.
    if (!l.subsampled)
        for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_set_quality(&cinfo, l.quality, TRUE);
    cinfo.arith_code = l.arithmetic ? TRUE : FALSE;
    std::vector<jpeg_scan_info> script;
    for (const JpegLayout::Scan& s : l.scans) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = static_cast<int>(s.components.size());
        std::copy(s.components.begin(), s.components.end(), scan.component_index);
        scan.Ss = s.firstCoefficient, scan.Se = s.lastCoefficient, scan.Ah = s.shiftBefore, scan.Al = s.shift;
        script.push_back(scan);
    }
    // An explicit list of scans takes precedence over progressive. libjpeg keeps the pointer, so
    // script must live unchanged until the compression is finished.
    if (!script.empty()) {
        cinfo.scan_info = script.data();
        cinfo.num_scans = static_cast<int>(script.size());
    } else if (l.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // An application marker has a fixed place in the calls: after jpeg_start_compress and before
    // the first row.
    if (l.exifOrientation != 0) {
        const std::string exif = exifBlock(l);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }
    // Four samples a pixel is the most a colour space here needs; grey and RGB use the front part
    // of the row.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 4);
    // Files with the Adobe marker store inks upside down, 255 meaning no ink.
    const bool inverted = l.adobe || l.space == JpegLayout::Ycck;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            const QRgb c = colourAt(x, y);
            JSAMPLE* p = row.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(cinfo.input_components);
            if (l.space == JpegLayout::Grey) {
                p[0] = static_cast<JSAMPLE>(qRed(c));
            } else if (!inks) {
                p[0] = static_cast<JSAMPLE>(qRed(c)), p[1] = static_cast<JSAMPLE>(qGreen(c)), p[2] = static_cast<JSAMPLE>(qBlue(c));
            } else {
                // Inks with the black taken out: K from the brightest channel.
                const int most = std::max({qRed(c), qGreen(c), qBlue(c)});
                const int k = 255 - most;
                // For red 200, green 100, blue 200 the black is 55 and the inks are 0, 128, 0;
                // inverted, the four bytes are 255, 127, 255, 200. Pure black has no brightest
                // channel to divide by, so its colour inks are 0.
                const auto ink = [&](int v) { return most == 0 ? 0 : ((most - v) * 255 + most / 2) / most; };
                const int v[4] = {ink(qRed(c)), ink(qGreen(c)), ink(qBlue(c)), k};
                for (int i = 0; i < 4; ++i) p[i] = static_cast<JSAMPLE>(inverted ? 255 - v[i] : v[i]);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer is complete once jpeg_finish_compress has run. It was allocated for the caller,
    // so destroying the compressor does not release it.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string jpegDeclaring(std::string jpeg, int width, int height) {
    // Starts behind the two bytes of the start mark and steps from segment to segment. A segment's
    // length counts its own two bytes but not the two of the marker, hence the 2 added for each
    // step.
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        const unsigned marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(jpeg[at + 2]) << 8 |
                                                            static_cast<unsigned char>(jpeg[at + 3]));
        if (marker >= 0xC0 && marker <= 0xC2) {  // baseline, extended, progressive
            // The frame segment has marker, length and one byte of precision before the height,
            // then the width, both high byte first: 300 is 01 2C. The coded data is left as it
            // was, so the file declares a size its pixels do not match.
            jpeg[at + 5] = static_cast<char>(height >> 8), jpeg[at + 6] = static_cast<char>(height & 0xFF);
            jpeg[at + 7] = static_cast<char>(width >> 8), jpeg[at + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
        at += 2 + length;
    }
    throw std::invalid_argument("no start of frame in the JPEG");
}

// Scans are counted from 0, and the copies are added behind the original: copies = 2 leaves it
// three times in the file. A copy starts at the scan's own marker, so tables that stand before it
// are not repeated.
std::string jpegRepeatingScan(const std::string& jpeg, int scan, int copies) {
    const auto byte = [&jpeg](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    int seen = 0;
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        const unsigned marker = byte(at + 1);
        const std::size_t length = static_cast<std::size_t>(byte(at + 2) << 8 | byte(at + 3));
        if (marker != 0xDA) {
            at += 2 + length;
            continue;
        }
        // The coded data ends at the first marker that is neither a stuffed
        // zero nor a restart mark.
        std::size_t end = at + 2 + length;
        while (end + 1 < jpeg.size() && !(byte(end) == 0xFF && byte(end + 1) != 0 && (byte(end + 1) < 0xD0 || byte(end + 1) > 0xD7)))
            ++end;
        if (seen++ == scan) {
            const std::string once = jpeg.substr(at, end - at);
            std::string out = jpeg.substr(0, end);
            out.reserve(jpeg.size() + once.size() * static_cast<std::size_t>(copies));
            for (int i = 0; i < copies; ++i) out += once;
            return out + jpeg.substr(end);
        }
        // Goes on at the marker that ended the coded data, which may be a table for the next scan,
        // the next scan or the end of the image.
        at = end;
    }
    throw std::invalid_argument("the JPEG has no such scan");
}

std::string gifFile(const QImage& source, const GifLayout& l) {
    const QImage img = argb(source);
    std::vector<GifColorType> colours;
    std::map<QRgb, int> index;
    int transparentIndex = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const bool clear = l.transparency && qAlpha(c) == 0;
            // Transparent pixels share the key 0 whatever colour they carry, so they take one
            // entry together. An opaque colour has its alpha bits set and cannot collide with it.
            const QRgb keyOf = clear ? 0 : c | 0xFF000000u;
            if (index.emplace(keyOf, static_cast<int>(colours.size())).second) {
                if (clear) transparentIndex = static_cast<int>(colours.size());
                colours.push_back({static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                   static_cast<GifByteType>(qBlue(c))});
            }
        }
    if (colours.size() > 256) throw std::invalid_argument("too many colours for a GIF");
    // A GIF colour table has a power of two of entries, at least 2: five colours need 3 bits, and
    // black fills the table up to 8.
    int bits = 1;
    while ((1u << bits) < colours.size()) ++bits;
    colours.resize(std::size_t{1} << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    std::string out;
    int error = 0;
    // giflib hands its output to this callback with the string as UserData; returning n tells it
    // that all bytes were taken.
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        return n;
    }, &error);
    if (!gif) throw std::runtime_error("giflib could not open the writer");
    // Chooses GIF89a, the version that knows the graphics control block used for transparency.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, img.width(), img.height(), bits, 0, map);
    if (transparentIndex >= 0) {
        // The first byte says that a transparent index is given, the next two are a delay of 0,
        // and the last is the index.
        const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(transparentIndex)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), l.interlaced, nullptr);
    // giflib writes lines in the order it gets them, so interlacing is done here. Ten rows go out
    // as 0 8, then 4, then 2 6, then 1 3 5 7 9.
    std::vector<int> order;
    if (l.interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < img.height(); y += step) order.push_back(y);
    } else {
        for (int y = 0; y < img.height(); ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(img.width()));
    for (const int y : order) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            line[static_cast<std::size_t>(x)] =
                static_cast<GifPixelType>(index.at(l.transparency && qAlpha(c) == 0 ? 0 : c | 0xFF000000u));
        }
        EGifPutLine(gif, line.data(), img.width());
    }
    // Closing writes the end of the file, so out is complete only after this.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// The images are encoded first and the directory written afterwards, because each directory entry
// states the size and the offset of its data.
std::string icoFile(const std::vector<IconImage>& images) {
    std::vector<std::string> data;
    for (const IconImage& i : images) {
        const QImage img = argb(i.picture);
        if (i.asPng) {
            data.push_back(pngFile(img, {6, 8, false, false}));
            continue;
        }
        const int w = img.width(), h = img.height();
        // An icon's bitmap has no "BM" file header, and its height counts the colour rows and the
        // mask rows together: a 32-pixel icon states 64.
        std::string d = le(40, 4) + le(static_cast<std::uint32_t>(w), 4) + le(static_cast<std::uint32_t>(2 * h), 4) + le(1, 2) +
                        le(32, 2) + std::string(24, '\0');
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = img.pixel(x, y);
                d += static_cast<char>(qBlue(c)), d += static_cast<char>(qGreen(c)), d += static_cast<char>(qRed(c));
                d += static_cast<char>(qAlpha(c));
            }
        // The mask has one bit a pixel in rows of whole four-byte groups, so a width of 48 takes 8
        // bytes. A set bit marks a transparent pixel.
        const std::size_t maskStride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
        for (int y = h - 1; y >= 0; --y) {
            std::string row(maskStride, '\0');
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the second byte.
            for (int x = 0; x < w; ++x)
                if (qAlpha(img.pixel(x, y)) == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            d += row;
        }
        data.push_back(d);
    }
    std::string out = le(0, 2) + le(1, 2) + le(static_cast<std::uint32_t>(images.size()), 2);
    // Six bytes of header and 16 for each entry come before the data, so with two images the first
    // starts at 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage& img = images[i].picture;
        // The size field is one byte, in which 0 stands for 256.
        out += static_cast<char>(img.width() >= 256 ? 0 : img.width());
        out += static_cast<char>(img.height() >= 256 ? 0 : img.height());
        out += std::string(2, '\0');
        out += le(1, 2) + le(32, 2) + le(static_cast<std::uint32_t>(data[i].size()), 4) + le(offset, 4);
        offset += static_cast<std::uint32_t>(data[i].size());
    }
    // Same order as the entries, which the offsets added up above depend on.
    for (const std::string& d : data) out += d;
    return out;
}

}  // namespace testing_support
