// Picture files from outside, each kind through the library that reads it
// as the programs that write it show it: PNG through libpng (every colour
// type, bit depth and interlace; the gamma a file declares applied for an
// sRGB screen, as browsers do), JPEG through libjpeg (CMYK and YCCK converted
// here; turned upright by its Exif orientation, and read at a reduced scale
// when larger than the limits, as a camera's photo is shown), GIF, ICO and
// the rest through Qt; BMP in platform/bmp_decode.cpp.
// libjpeg and Qt fill in what a file cut short lacks: such a file is found
// here (libjpeg's warning, the GIF's blocks, the icon's directory) and refused.
// What a file declares costs only what its bytes hold: libpng skips every
// chunk the picture does not need (a text chunk may declare two gigabytes),
// and libjpeg saves no marker, keeps at most the coefficients of the
// largest picture read at full size and reads only the scans whose work its
// picture's blocks allow.
#include <QBuffer>
#include <QImageReader>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/picture_decode.h"

namespace pic {

bool withinLimits(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxPictureEdge && height <= kMaxPictureEdge &&
           width * height <= kMaxPicturePixels;
}

namespace {

unsigned byteAt(const std::string& b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | byteAt(b, at + static_cast<std::size_t>(i));
    return v;
}

bool isPng(const std::string& b) { return b.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(b.data()), 0, 8) == 0; }
bool isJpeg(const std::string& b) { return b.size() >= 3 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8 && byteAt(b, 2) == 0xFF; }
bool isGif(const std::string& b) { return b.size() >= 13 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0); }
// ICO and CUR: a directory of pictures.
bool isIcon(const std::string& b) {
    return b.size() >= 6 && byteAt(b, 0) == 0 && byteAt(b, 1) == 0 && (byteAt(b, 2) == 1 || byteAt(b, 2) == 2) && byteAt(b, 3) == 0;
}

// ---- PNG

// The most a chunk that libpng reads whole may hold: the chunks kept hold a
// palette at most (768 bytes); the pixels are read in pieces.
constexpr png_alloc_size_t kPngChunkBytes = 64 * 1024;

void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngQuiet(png_structp, png_const_charp) {}

struct PngReader {
    const std::string& bytes;
    std::size_t at = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    explicit PngReader(const std::string& b) : bytes(b) {}
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (n > r->bytes.size() - r->at) png_error(png, "the file ends early");
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
}

// Reads the header, and with `out` the pixels as 8-bit BGRA (QImage's
// ARGB32 on a little-endian host). libpng's errors, the end of the bytes
// among them, jump back here: everything this keeps lives in the caller.
bool readPng(PngReader& r, PictureSize& size, QImage* out) {
    if (!r.png || !r.info) return false;
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r, pngRead);
    // libpng reads a text chunk (and most others) whole into a buffer of the
    // length the chunk declares, cleared first: a few bytes can ask for two
    // gigabytes. Only what the pixels need is read (IHDR, PLTE, tRNS, IDAT,
    // and gAMA and sRGB for the gamma); every other chunk is skipped through
    // a small buffer, so it costs the bytes that are there. A chunk that
    // declares more than the file holds is a file cut short.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kGamma[] = "gAMA\0sRGB";
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_AS_DEFAULT, kGamma, 2);
    // Should a libpng read more of them itself: none kept, none large.
    png_set_chunk_cache_max(r.png, 1);
    png_set_chunk_malloc_max(r.png, kPngChunkBytes);
    if (out) png_set_user_limits(r.png, kMaxPictureEdge, kMaxPictureEdge);
    png_read_info(r.png, r.info);
    size = {static_cast<int>(png_get_image_width(r.png, r.info)), static_cast<int>(png_get_image_height(r.png, r.info))};
    if (!out) return true;
    if (!withinLimits(size.width, size.height)) return false;
    png_set_expand(r.png);        // palette to colours, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(r.png);      // 16 bits to 8, rounded
    png_set_gray_to_rgb(r.png);
    // A file without gamma is sRGB; one that declares another is corrected.
    png_set_alpha_mode(r.png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_bgr(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != static_cast<png_size_t>(size.width) * 4) return false;
    *out = QImage(size.width, size.height, QImage::Format_ARGB32);
    if (out->isNull()) return false;
    r.rows.resize(static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y) r.rows[static_cast<std::size_t>(y)] = out->scanLine(y);
    png_read_image(r.png, r.rows.data());
    // The chunks after the pixels change nothing shown: a file whose end
    // chunk is missing is read whole, as viewers read it.
    return true;
}

// ---- JPEG

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool endOfBytes = false;   // the bytes ended before the end mark
    bool pixelsShort = false;  // the pixels needed bits where the bytes or their segment ended
};

void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// libjpeg reads on past the end of a file cut short, as if the rest were
// empty, with only warnings: that the bytes ended, and that the pixels
// needed more where they ended (or where a segment ended before its restart
// mark). Pixels short refuse the picture. The end of the bytes alone refuses
// it when it came before the rows were read (a progressive file's scans are
// all read at the start, and an end there may be one between scans); met
// while the last rows are read or after them, it is a file short of its end
// mark only, which viewers show whole.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF) err->endOfBytes = true;
    if (code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC) err->pixelsShort = true;
}

// A progressive file may hold any number of scans, and libjpeg reads each
// one over every block of the components it names, whatever its bytes: a
// scan that refines nothing, or one of a band the blocks leave empty, is a
// few bytes and a pass over the picture. The work a file asks for is
// counted as each scan begins, before its data is read, in coefficients of
// a Huffman-coded band decoded in one block:
// - each block the scan touches costs a fixed part (the decoder's call, a
//   block of a run of empty ones: some 24 coefficients) and its band's
//   coefficients, which a refinement walks in every block;
// - an arithmetic-coded scan decides each coefficient up to its band's end
//   (a refinement walks back from there), each decision counted as eight
//   coefficients;
// - each scan costs its tables and set-up too, so that thousands of scans
//   of a small picture count.
// A picture's blocks allow 2048 each (all components, at full size whatever
// the scale it is read at), and a small picture what 64 scans cost besides.
// libjpeg's progression asks for some 260 to 340 a block (4:2:0, 4:4:4,
// grey, CMYK, YCCK), an optimising encoder's script less, four bit planes of
// three bands some 550, and libjpeg's progression arithmetic-coded 1350 to
// 1750: each reads at every size and scale. A file that asks for more is
// refused as one that cannot be read, as the scan that would pass the bound
// begins: at the limits within about what reading an ordinary progressive
// file of the same layout takes, some 1.2 s for 4:2:0 and 3 s for CMYK (the
// most blocks), arithmetic-coded 4.5 s (3.3 s as written).
// Beside the walks, decoding the coded data costs by its bytes: some 15 to 30
// ns a byte for Huffman's codes, so that the largest file within the limits
// reads in a few seconds, but 120 to 170 ns for arithmetic coding, where a
// picture of noise at the limits (100 MB as libjpeg writes it at quality
// 100) took twelve seconds. An arithmetic-coded file is refused once it has
// read more coded bytes than about three seconds decode; a photo at the
// limits holds a few megabytes.
constexpr unsigned long kJpegArithmeticBytes = 16ul << 20;
constexpr long long kJpegBlockWork = 24;
constexpr long long kJpegArithmeticWork = 8;
constexpr long long kJpegScanWork = 1024;
constexpr long long kJpegWorkPerBlock = 2048;
constexpr long long kJpegFreeWork = 64 * kJpegScanWork;

struct JpegWork {
    jpeg_progress_mgr mgr{};  // first: libjpeg's pointer to it is one to this
    long long budget = 0;
    long long spent = 0;
    int scansCounted = 0;
    unsigned long fileBytes = 0;  // all of them in libjpeg's source from the start
};

// The work the picture's blocks allow, from the header: every component's
// blocks at full size, which libjpeg reads whatever the scale.
long long jpegBudget(const jpeg_decompress_struct& cinfo) {
    long long blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += static_cast<long long>(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    return blocks * kJpegWorkPerBlock + kJpegFreeWork;
}

// libjpeg asks its progress monitor before each row of blocks it reads (and
// before each row it gives out), and has read a scan's header and set up
// its pass when the count of scans begun goes up.
void jpegProgress(j_common_ptr common) {
    if (!common->is_decompressor) return;
    const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* work = reinterpret_cast<JpegWork*>(common->progress);
    if (cinfo->arith_code && work->fileBytes - cinfo->src->bytes_in_buffer > kJpegArithmeticBytes) jpegFail(common);
    if (cinfo->input_scan_number <= work->scansCounted) return;
    work->scansCounted = cinfo->input_scan_number;
    const long long blocks = static_cast<long long>(cinfo->blocks_in_MCU) * cinfo->MCUs_per_row * cinfo->MCU_rows_in_scan;
    const long long coefficients = cinfo->arith_code ? kJpegArithmeticWork * (cinfo->Se + 1) : cinfo->Se - cinfo->Ss + 1;
    work->spent += kJpegScanWork + blocks * (kJpegBlockWork + coefficients);
    if (work->spent > work->budget) jpegFail(common);
}

struct JpegReader {
    const std::string& bytes;
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    JpegWork work{};
    explicit JpegReader(const std::string& b) : bytes(b) {
        cinfo.err = jpeg_std_error(&err.mgr);
        err.mgr.error_exit = jpegFail;
        err.mgr.emit_message = jpegMessage;
        work.mgr.progress_monitor = jpegProgress;
    }
    ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
};

// CMYK inks to RGB. Adobe's marker (Photoshop, ImageMagick and most others)
// says the inks are stored inverted, 255 for none; without it 0 is none.
QRgb fromInks(const JSAMPLE* p, bool inverted) {
    const auto ink = [&](int i) { return inverted ? p[i] : 255 - p[i]; };  // as 255 for none
    const int k = ink(3);
    return qRgb((ink(0) * k + 127) / 255, (ink(1) * k + 127) / 255, (ink(2) * k + 127) / 255);
}

// libjpeg keeps a progressive file's coefficients for the whole picture at
// its full size, whatever the scale it is read at: at most those of the
// largest picture read at full size (four components of two bytes a pixel)
// and a little for the rest. A file that needs more is refused.
constexpr long kJpegMemoryBytes = kMaxPicturePixels * 4 * static_cast<long>(sizeof(JCOEF)) + (16L << 20);

// The orientation (1 to 8) that the first Exif block's first directory
// gives, as cameras write it: the turn and mirror that show the picture
// upright. 1 (as stored) when there is none or it cannot be read. Every
// offset is checked against the block, which a segment's length holds to
// 64 KB.
int tiffOrientation(std::string_view t) {
    if (t.size() < 8) return 1;
    const bool big = t.substr(0, 4) == std::string_view("MM\0*", 4);
    if (!big && t.substr(0, 4) != std::string_view("II*\0", 4)) return 1;
    const auto number = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint32_t{static_cast<unsigned char>(t[at + static_cast<std::size_t>(i)])} << (8 * (big ? n - 1 - i : i));
        return v;
    };
    const std::size_t directory = number(4, 4);
    if (directory > t.size() - 2) return 1;
    const std::size_t entries = number(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + 12 * i;
        if (at + 12 > t.size()) return 1;
        if (number(at, 2) != 0x0112) continue;
        // A SHORT (type 3) of one value, held in the entry itself.
        if (number(at + 2, 2) != 3 || number(at + 4, 4) != 1) return 1;
        const std::uint32_t v = number(at + 8, 2);
        return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
    }
    return 1;
}

// The segments before the pixels, each its marker and its length, walked
// within the bytes up to the first scan; the first APP1 that begins "Exif"
// and two zeros holds the orientation.
int jpegOrientation(const std::string& b) {
    std::size_t at = 2;  // after the start-of-image mark
    while (at + 4 <= b.size() && byteAt(b, at) == 0xFF) {
        const unsigned marker = byteAt(b, at + 1);
        if (marker == 0xFF) {  // a fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the first scan, or the end
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // marks without a length
            at += 2;
            continue;
        }
        const std::size_t length = byteAt(b, at + 2) << 8 | byteAt(b, at + 3);
        if (length < 2 || length > b.size() - at - 2) return 1;
        const std::string_view segment(b.data() + at + 4, length - 2);
        if (marker == 0xE1 && segment.substr(0, 6) == std::string_view("Exif\0\0", 6)) return tiffOrientation(segment.substr(6));
        at += 2 + length;
    }
    return 1;
}

// Orientations 5 to 8 turn the picture a quarter: its width and height swap.
bool turnsAQuarter(int orientation) { return orientation >= 5; }

// Where the pixels of a stored row go in the picture as shown: the first
// one's place and the step to the next, for a stored picture of width w and
// height h (Exif's orientations: 2 mirrored, 3 turned half, 4 flipped, 5 the
// diagonal mirror, 6 a quarter clockwise to show, 7 the other diagonal, 8 a
// quarter counter-clockwise).
struct RowPlace {
    QRgb* first;
    std::ptrdiff_t step;
};
RowPlace placeOfRow(QImage& shown, int orientation, std::ptrdiff_t y, std::ptrdiff_t w, std::ptrdiff_t h) {
    QRgb* base = reinterpret_cast<QRgb*>(shown.bits());
    const std::ptrdiff_t line = shown.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const auto at = [&](std::ptrdiff_t x, std::ptrdiff_t row) { return base + row * line + x; };
    switch (orientation) {
    case 2: return {at(w - 1, y), -1};
    case 3: return {at(w - 1, h - 1 - y), -1};
    case 4: return {at(0, h - 1 - y), 1};
    case 5: return {at(y, 0), line};
    case 6: return {at(h - 1 - y, 0), line};
    case 7: return {at(h - 1 - y, w - 1), -line};
    case 8: return {at(y, w - 1), -line};
    default: return {at(0, y), 1};
    }
}

// Reads the header, and with `out` the pixels; libjpeg's errors jump back
// here: everything this keeps lives in the caller. The size is the picture's
// as shown: turned by its orientation, and at the largest of libjpeg's
// reduced scales (1/2, 1/4, 1/8) that brings it within the limits when its
// full size is not; a camera's photo of 48 megapixels is read at half.
bool readJpeg(JpegReader& r, PictureSize& size, QImage* out) {
    jpeg_decompress_struct& cinfo = r.cinfo;
    if (setjmp(r.err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kJpegMemoryBytes;
    cinfo.progress = &r.work.mgr;
    r.work.fileBytes = static_cast<unsigned long>(r.bytes.size());
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(r.bytes.data()), r.work.fileBytes);
    jpeg_read_header(&cinfo, TRUE);
    const int orientation = jpegOrientation(r.bytes);
    cinfo.scale_num = 1;
    for (const unsigned denominator : {1u, 2u, 4u, 8u}) {
        cinfo.scale_denom = denominator;
        jpeg_calc_output_dimensions(&cinfo);
        if (withinLimits(cinfo.output_width, cinfo.output_height)) break;
    }
    // Beyond the limits at every scale: its full size, which they refuse.
    const bool fits = withinLimits(cinfo.output_width, cinfo.output_height);
    const int width = static_cast<int>(fits ? cinfo.output_width : cinfo.image_width);
    const int height = static_cast<int>(fits ? cinfo.output_height : cinfo.image_height);
    size = turnsAQuarter(orientation) ? PictureSize{height, width} : PictureSize{width, height};
    if (!out) return true;
    if (!fits) return false;
    // libjpeg gives RGB from grey and YCbCr but not from inks: those come as
    // CMYK (from YCCK too) and are converted here.
    const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = inks ? JCS_CMYK : JCS_RGB;
    r.work.budget = jpegBudget(cinfo);
    jpeg_start_decompress(&cinfo);
    if (r.err.endOfBytes) return false;
    if (static_cast<int>(cinfo.output_width) != width || static_cast<int>(cinfo.output_height) != height) return false;
    *out = QImage(size.width, size.height, QImage::Format_RGB32);
    if (out->isNull()) return false;
    const JDIMENSION stride = cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const RowPlace place = placeOfRow(*out, orientation, static_cast<std::ptrdiff_t>(cinfo.output_scanline), width, height);
        jpeg_read_scanlines(&cinfo, row, 1);
        // Pixels short refuse the picture: the rest is not worth reading.
        if (r.err.pixelsShort) return false;
        const JSAMPLE* p = row[0];
        QRgb* to = place.first;
        for (int x = 0; x < width; ++x, p += cinfo.output_components, to += place.step)
            *to = inks ? fromInks(p, cinfo.saw_Adobe_marker) : qRgb(p[0], p[1], p[2]);
    }
    jpeg_finish_decompress(&cinfo);
    return !r.err.pixelsShort;
}

// A reader's pixels, or its header's size alone.
template <class Reader>
QImage decodeWith(const std::string& bytes, bool (*read)(Reader&, PictureSize&, QImage*)) {
    Reader reader(bytes);
    PictureSize size;
    QImage out;
    return read(reader, size, &out) ? out : QImage();
}
template <class Reader>
PictureSize headerSizeWith(const std::string& bytes, bool (*read)(Reader&, PictureSize&, QImage*)) {
    Reader reader(bytes);
    PictureSize size;
    return read(reader, size, nullptr) ? size : PictureSize{};
}

// ---- GIF, ICO and what else Qt reads

// Every block of a GIF that begins in the bytes ends in them, and a frame
// is among them. A GIF is read whole without its trailer, as viewers read it.
bool gifWhole(const std::string& b) {
    const auto table = [](unsigned flags) { return flags & 0x80 ? std::size_t{3} << ((flags & 7) + 1) : 0; };
    std::size_t at = 13 + table(byteAt(b, 10));
    // Sub-blocks, each its length and its bytes, up to the empty one.
    const auto subBlocks = [&] {
        while (at < b.size()) {
            const unsigned n = byteAt(b, at++);
            if (n == 0) return true;
            at += n;
        }
        return false;
    };
    bool frame = false;
    while (at < b.size()) {
        const unsigned kind = byteAt(b, at++);
        if (kind == 0x21) {  // an extension: its label, its sub-blocks
            if (++at > b.size() || !subBlocks()) return false;
        } else if (kind == 0x2C) {  // a frame: its place, its colours, its code size, its sub-blocks
            if (at + 9 > b.size()) return false;
            at += 9 + table(byteAt(b, at + 8));
            if (++at > b.size() || !subBlocks()) return false;
            frame = true;
        } else {  // the trailer, or bytes after the picture that no viewer reads
            break;
        }
    }
    return frame && at <= b.size();
}

// The directory's pictures all lie within the bytes.
bool iconWhole(const std::string& b) {
    const std::size_t count = le(b, 4, 2);
    if (count == 0 || 6 + 16 * count > b.size()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = le(b, 6 + 16 * i + 8, 4), offset = le(b, 6 + 16 * i + 12, 4);
        if (offset > b.size() || size > b.size() - offset) return false;
    }
    return true;
}

// A GIF is painted on its logical screen, which can be larger than the frame
// size the reader reports: the declared size is the larger of the two.
QSize declaredByQt(const std::string& bytes, QImageReader& reader) {
    QSize s = reader.size();
    if (isGif(bytes) && s.isValid())
        s = s.expandedTo(QSize(static_cast<int>(le(bytes, 6, 2)), static_cast<int>(le(bytes, 8, 2))));
    return s;
}

QImage decodeWithQt(const std::string& bytes) {
    if ((isGif(bytes) && !gifWhole(bytes)) || (isIcon(bytes) && !iconWhole(bytes))) return {};
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize s = declaredByQt(bytes, reader);
    if (!s.isValid() || !withinLimits(s.width(), s.height())) return {};
    return reader.read();
}

}  // namespace

QImage decodePicture(const std::string& bytes) {
    const QImage image = isBmp(bytes)    ? decodeBmp(bytes)
                         : isPng(bytes)  ? decodeWith(bytes, readPng)
                         : isJpeg(bytes) ? decodeWith(bytes, readJpeg)
                                         : decodeWithQt(bytes);
    // The size checked before decoding is the header's; a GIF's frame can be
    // smaller than the screen it is painted on, so the result is checked too.
    if (image.isNull() || !withinLimits(image.width(), image.height())) return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

PictureSize declaredSize(const std::string& bytes) {
    if (isBmp(bytes)) return bmpDeclaredSize(bytes);
    if (isPng(bytes)) return headerSizeWith(bytes, readPng);
    if (isJpeg(bytes)) return headerSizeWith(bytes, readJpeg);
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize s = declaredByQt(bytes, reader);
    if (!s.isValid()) return {};
    return {s.width(), s.height()};
}

}  // namespace pic
