// Picture files made in memory for the picture readers' tests, in the
// layouts other programs write: BMPs of every header, bit count and
// compression (written here byte by byte), PNGs through libpng's writer,
// JPEGs through libjpeg's compressor, GIFs through giflib, icons by hand.
// The source of each is a QImage in Format_ARGB32.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct BmpLayout {
    // 12 (OS/2 1.x core), 16 to 64 (OS/2 2.x, but 40, 52 and 56: the Windows
    // info header and its versions with masks), 108 (V4) or 124 (V5).
    int headerSize = 40;
    int bits = 24;         // 1, 4, 8, 16, 24, 32
    int compression = 0;   // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
    // Red, green, blue, alpha masks of a bit-field layout (also written into
    // the mask fields of 52-byte and longer headers).
    std::array<std::uint32_t, 4> masks{};
    bool topDown = false;
    // The bits of a 16- or 32-bit pixel that no mask names (the fourth byte
    // of a 32-bit pixel without masks): 0, or bits that vary from pixel to
    // pixel (what some writers leave there).
    bool unusedBitsNoise = false;
    // RLE: the rows above the last one holding a colour other than the
    // palette's first are left to the end-of-bitmap mark.
    bool rleEndsEarly = false;
    // The padding of the last row (the file's last bytes) left out.
    bool lastPaddingMissing = false;
};
// The colour each pixel of `source` has once stored in a layout with these
// masks and widened again to 8 bits (v * 255 / max, rounded): what a reader
// that widens every channel to its full range shows.
QImage throughMasks(const QImage& source, const std::array<std::uint32_t, 4>& masks);
// A BMP of the picture; a palette layout takes the picture's colours in
// their order of appearance (at most 2^bits of them).
std::string bmpFile(const QImage& source, const BmpLayout& layout);

struct PngLayout {
    int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    // Types without alpha: pixels of alpha 0 are written as one key colour
    // and a tRNS chunk names it. Palette: tRNS holds each entry's alpha.
    bool transparency = false;
    double gamma = 0;  // a gAMA chunk of this gamma; 0: none
};
// Grey types take the picture's red channel, scaled to the bit depth.
std::string pngFile(const QImage& source, const PngLayout& layout);
// The picture as the PNG layout holds it: grey from red, each channel at the
// bit depth and widened again.
QImage throughPng(const QImage& source, const PngLayout& layout);

struct JpegLayout {
    enum Space { Rgb, Grey, Cmyk, Ycck } space = Rgb;
    bool progressive = false;
    // CMYK and YCCK: an Adobe marker, with the inks stored inverted (255 no
    // ink), as Photoshop and ImageMagick write them; without it, plain inks.
    bool adobe = true;
    int quality = 95;
    // An Exif block (APP1, as cameras write it, in place of the JFIF one)
    // whose first directory holds this orientation among other entries, in
    // the byte order of Motorola ("MM") or of Intel ("II"); 0: none.
    int exifOrientation = 0;
    bool exifBigEndian = false;
    // YCbCr and YCCK: the colour at half the width and height (4:2:0, and
    // the black of YCCK at full), libjpeg's default; otherwise every
    // component at full size.
    bool subsampled = false;
    // Arithmetic coding in place of Huffman's.
    bool arithmetic = false;
    // A progressive file's scans in this order, as an encoder's script: each
    // its components (indexes), its band of coefficients (in zigzag order)
    // and the shift of their values it sends (JPEG's Al; the earlier shift
    // it refines, Ah, 0 for a first pass). None: libjpeg's progression.
    struct Scan {
        std::vector<int> components;
        int firstCoefficient, lastCoefficient, shiftBefore, shift;
    };
    std::vector<Scan> scans{};
};
std::string jpegFile(const QImage& source, const JpegLayout& layout);
// Colours of pictures made pixel by pixel. A sky: colours that change
// slowly, as a photo's large calm areas, whose blocks have few AC
// coefficients (at libjpeg's default quality 75 a progressive 8192 x 4096
// is some 210 KB, its last refinement 55 bytes). Fine detail: edges in
// every block, and coefficients in every band of every scan.
QRgb skyColour(int x, int y);
QRgb detailColour(int x, int y);
// Noise: every pixel its own colour, the most coded bytes a picture can ask
// of an encoder (at quality 100, some 3 bytes a pixel).
QRgb noiseColour(int x, int y);
// A JPEG of a picture too large to hold as a QImage, its pixels given one by
// one (opaque, 0xAARRGGBB).
std::string jpegFile(int width, int height, const std::function<QRgb(int x, int y)>& colourAt, const JpegLayout& layout);
// The JPEG with its start-of-frame segment declaring this size, its pixels
// those of the size it had: what a header alone can ask for.
std::string jpegDeclaring(std::string jpeg, int width, int height);
// The JPEG with its scan `scan` (counted from 0: its start-of-scan segment
// and the coded data after it) followed by `copies` copies of itself. A
// progressive file's first scan of an AC band repeated reads again as it
// read the first time (libjpeg warns of a bogus progression, and shows it):
// a file of thousands of scans, each read over every block of the picture,
// and, for blocks without AC coefficients, each a few bytes long.
std::string jpegRepeatingScan(const std::string& jpeg, int scan, int copies);
// The Exif block of an APP1 segment ("Exif\0\0" and the TIFF header and
// first directory after it) with the layout's orientation.
std::string exifBlock(const JpegLayout& layout);

struct GifLayout {
    bool interlaced = false;
    // Pixels of alpha 0 are one palette entry named transparent.
    bool transparency = false;
};
std::string gifFile(const QImage& source, const GifLayout& layout);

// An icon file of the given images in its directory's order, each stored as
// a PNG or as a 32-bit icon bitmap with its AND mask.
struct IconImage {
    QImage picture;
    bool asPng = false;
};
std::string icoFile(const std::vector<IconImage>& images);

}  // namespace testing_support
