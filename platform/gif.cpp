#include "platform/gif.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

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

// Where the run of one colour that starts at x ends: eight pixels at a
// time while they all match, which the compiler does in one vector compare.
int runEnd(const QRgb* row, int x, int w) {
    const QRgb c = row[x++];
    for (; x + 8 <= w; x += 8) {
        QRgb differ = 0;
        for (int k = 0; k < 8; ++k) differ |= row[x + k] ^ c;
        if (differ) break;
    }
    while (x < w && row[x] == c) ++x;
    return x;
}

// giflib's quantizer (GifQuantizeBuffer) step for step, straight from the
// picture's pixels: the colours cut to 5 bits a channel are counted; the box
// with the widest channel range (first box, then red, green, blue, on ties)
// among those of two or more colours is sorted along that channel (then the
// next two) and split where the pixels before reach half its count, until
// there are 256 boxes or none to split; a box's colour is the plain mean of
// its colours. giflib's bookkeeping is kept as it is: the half split off
// takes the pixel count of the half that stays and the other way round,
// and ranges are bytes. A cut colour's index is looked up once per run.
class Quantizer {
public:
    void run(const QImage& img, std::vector<GifColorType>& colours, std::vector<GifByteType>& indices) {
        count(img);
        std::vector<Box> boxes(1, Box{0, static_cast<std::uint32_t>(entries_.size()),
                                      static_cast<unsigned long>(img.width()) * img.height(), {0, 0, 0}, {255, 255, 255}});
        boxes.reserve(256);
        while (boxes.size() < 256 && split(boxes)) {
        }
        colours.assign(256, GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& box = boxes[i];
            long sum[3] = {0, 0, 0};
            for (std::uint32_t e = box.begin; e < box.begin + box.size; ++e) {
                index_[entries_[e]] = static_cast<GifByteType>(i);
                for (int c = 0; c < 3; ++c) sum[c] += channel(entries_[e], c);
            }
            const long n = box.size;
            colours[i] = GifColorType{static_cast<GifByteType>((sum[0] << 3) / n), static_cast<GifByteType>((sum[1] << 3) / n),
                                      static_cast<GifByteType>((sum[2] << 3) / n)};
        }
        map(img, indices);
    }

private:
    struct Box {
        std::uint32_t begin, size;  // entries_[begin, begin + size)
        unsigned long count;        // pixels, as giflib keeps it
        GifByteType min[3], width[3];
    };

    static std::uint32_t cut(std::uint32_t rgb) { return (rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x3E0) | (rgb >> 3 & 0x1F); }
    // Channel c (0 red, 1 green, 2 blue) of a cut colour, 5 bits.
    static std::uint32_t channel(std::uint32_t cutColour, int c) { return cutColour >> (10 - 5 * c) & 31; }
    // The sort key along channel `axis`: that channel, then the next two.
    static std::uint32_t keyOf(std::uint32_t cutColour, int axis) {
        return channel(cutColour, axis) << 10 | channel(cutColour, (axis + 1) % 3) << 5 | channel(cutColour, (axis + 2) % 3);
    }
    static std::uint32_t fromKey(std::uint32_t key, int axis) {
        std::uint32_t c = 0;
        for (int k = 0; k < 3; ++k) c |= (key >> (10 - 5 * k) & 31) << (10 - 5 * ((axis + k) % 3));
        return c;
    }

    // The pixel count of every cut colour, and the colours present in order.
    void count(const QImage& img) {
        counts_.assign(kColours, 0);
        const int w = img.width(), h = img.height();
        for (int y = 0; y < h; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0, end; x < w; x = end) {
                end = runEnd(row, x, w);
                counts_[cut(row[x])] += static_cast<std::uint32_t>(end - x);
            }
        }
        entries_.clear();
        for (std::uint32_t c = 0; c < kColours; ++c)
            if (counts_[c]) entries_.push_back(static_cast<std::uint16_t>(c));
    }

    bool split(std::vector<Box>& boxes) {
        int widest = -1, axis = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (int c = 0; c < 3; ++c)
                if (boxes[i].width[c] > widest && boxes[i].size > 1) {
                    widest = boxes[i].width[c];
                    at = i;
                    axis = c;
                }
        if (widest < 0) return false;
        Box& box = boxes[at];
        std::uint16_t* e = entries_.data() + box.begin;
        sortAlong(e, box.size, axis);
        long sum = static_cast<long>(box.count / 2) - static_cast<long>(counts_[e[0]]);
        std::uint32_t first = 1;
        unsigned long firstCount = counts_[e[0]];
        while (first < box.size && (sum -= counts_[e[first]]) >= 0 && first + 1 < box.size) firstCount += counts_[e[first++]];
        const GifByteType maxColour = static_cast<GifByteType>(channel(e[first - 1], axis) << 3);
        const GifByteType minColour = static_cast<GifByteType>(channel(e[first], axis) << 3);
        Box rest = box;
        rest.begin = box.begin + first;
        rest.size = box.size - first;
        rest.count = firstCount;
        rest.width[axis] = static_cast<GifByteType>(rest.min[axis] + rest.width[axis] - minColour);
        rest.min[axis] = minColour;
        box.size = first;
        box.count -= firstCount;
        box.width[axis] = static_cast<GifByteType>(maxColour - box.min[axis]);
        boxes.push_back(rest);
        return true;
    }

    // Sorts distinct cut colours by their key along `axis`: a bit per key.
    void sortAlong(std::uint16_t* e, std::uint32_t n, int axis) {
        std::uint32_t low = kColours, high = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t k = keyOf(e[i], axis);
            seen_[k >> 6] |= std::uint64_t{1} << (k & 63);
            low = std::min(low, k >> 6);
            high = std::max(high, k >> 6);
        }
        std::uint32_t j = 0;
        for (std::uint32_t wd = low; wd <= high; ++wd) {
            for (std::uint64_t bits = seen_[wd]; bits; bits &= bits - 1)
                e[j++] = static_cast<std::uint16_t>(fromKey(wd << 6 | static_cast<std::uint32_t>(__builtin_ctzll(bits)), axis));
            seen_[wd] = 0;
        }
    }

    void map(const QImage& img, std::vector<GifByteType>& indices) {
        const int w = img.width(), h = img.height();
        indices.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            GifByteType* out = indices.data() + static_cast<std::size_t>(y) * w;
            for (int x = 0, end; x < w; x = end) {
                end = runEnd(row, x, w);
                std::memset(out + x, index_[cut(row[x])], static_cast<std::size_t>(end - x));
            }
        }
    }

    static constexpr std::uint32_t kColours = 1 << 15;
    std::vector<std::uint32_t> counts_;
    std::vector<std::uint16_t> entries_;
    GifByteType index_[kColours];
    std::uint64_t seen_[kColours / 64] = {};
};

// Exact palette when the picture has at most 256 colours (the usual case for
// skins), else the quantizer. A run of one colour is looked up once.
bool paletteOf(const QImage& img, std::vector<GifColorType>& colours, std::vector<GifByteType>& indices) {
    const int w = img.width(), h = img.height();
    indices.resize(static_cast<size_t>(w) * h);
    ColourIndex seen;
    bool fits = true;
    for (int y = 0; y < h && fits; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        GifByteType* out = indices.data() + static_cast<size_t>(y) * w;
        for (int x = 0, end; x < w; x = end) {
            end = runEnd(row, x, w);
            const int i = seen.indexOf(row[x] & 0xFFFFFF, colours);
            if (i < 0) {
                fits = false;
                break;
            }
            std::memset(out + x, i, static_cast<std::size_t>(end - x));
        }
    }
    if (!fits) std::make_unique<Quantizer>()->run(img, colours, indices);
    return true;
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
// clear code when the table reaches 4095 entries. giflib calls a function
// per pixel to probe its table, which was most of a frame's time. Here the
// rows of a frame repeating, and runs extending the same way, a code's last
// two steps taken are tried first, then its last extension, and only then
// the open-addressed table, probed inline. Entries are never removed but by
// a clear code, so what was met before stays true until then.
// The compressed bytes, without sub-block lengths, go to `out`; returns
// their count. `out` holds two bytes a pixel and 64 more: at most one code
// per pixel, a clear code per 4000 codes, 12 bits each.
std::size_t lzwCompress(const GifByteType* px, std::size_t n, int bits, GifByteType* out) {
    constexpr int kTableBits = 14, kTableSize = 1 << kTableBits, kMaxCode = 4095;
    constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // code 4095, which never comes
    // An entry is its key (prefix code, pixel) above its 12-bit code.
    std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[kTableSize]);
    // Per code, the pixel above the code of the extension last met or made,
    // and the two pixels above the code reached by the last two steps.
    std::unique_ptr<std::uint32_t[]> lastStep(new std::uint32_t[kMaxCode + 1]);
    std::unique_ptr<std::uint32_t[]> lastTwoSteps(new std::uint32_t[kMaxCode + 1]);
    CodeWriter writer(out);
    const std::uint32_t clearCode = 1u << bits;
    std::uint32_t next = 0, limit = 0;
    int width = 0;
    auto reset = [&] {
        std::fill_n(table.get(), kTableSize, kEmpty);
        std::fill_n(lastStep.get(), kMaxCode + 1, kEmpty);
        std::fill_n(lastTwoSteps.get(), kMaxCode + 1, kEmpty);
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
    // The code before the last single step and that step's pixel (kEmpty:
    // the last move was no single step).
    std::uint32_t before = kEmpty, beforePixel = 0;
    const GifByteType* const end = px + n;
    for (const GifByteType* p = px + 1; p != end;) {
        if (end - p >= 2) {
            const std::uint32_t two = lastTwoSteps[current];
            if (two >> 12 == (static_cast<std::uint32_t>(p[0]) << 8 | p[1])) {
                current = two & 0xFFF;
                before = kEmpty;
                p += 2;
                continue;
            }
        }
        const std::uint32_t pixel = *p++, guess = lastStep[current];
        std::uint32_t reached;
        if (guess >> 12 == pixel) {
            reached = guess & 0xFFF;
        } else {
            const std::uint32_t key = current << 8 | pixel;
            std::uint32_t slot = (key * 2654435761u) >> (32 - kTableBits), e;
            while ((e = table[slot]) != kEmpty && e >> 12 != key) slot = (slot + 1) & (kTableSize - 1);
            if (e == kEmpty) {
                put(current);
                if (next >= kMaxCode) {
                    put(clearCode);
                    reset();
                } else {
                    lastStep[current] = pixel << 12 | next;
                    table[slot] = key << 12 | next++;
                }
                current = pixel;
                before = kEmpty;
                continue;
            }
            reached = e & 0xFFF;
            lastStep[current] = pixel << 12 | reached;
        }
        if (before != kEmpty) lastTwoSteps[before] = beforePixel << 20 | pixel << 12 | reached;
        before = current;
        beforePixel = pixel;
        current = reached;
    }
    put(current);
    put(clearCode + 1);  // end of information
    return static_cast<std::size_t>(writer.finish() - out);
}

// The compressed pixels as the image's data sub-blocks, the code size byte
// being giflib's (written with the image descriptor).
bool putPixels(GifFileType* f, const std::vector<GifByteType>& indices, int bits) {
    const std::unique_ptr<GifByteType[]> data(new GifByteType[indices.size() * 2 + 64]);
    const std::size_t size = lzwCompress(indices.data(), indices.size(), std::max(2, bits), data.get());
    GifByteType block[256];
    for (std::size_t at = 0; at < size; at += 255) {
        const std::size_t len = std::min<std::size_t>(255, size - at);
        block[0] = static_cast<GifByteType>(len);
        std::memcpy(block + 1, data.get() + at, len);
        if ((at == 0 ? EGifPutCode(f, 0, block) : EGifPutCodeNext(f, block)) != GIF_OK) return false;
    }
    return EGifPutCodeNext(f, nullptr) == GIF_OK;
}

// giflib's output into a string of ours (the file's UserData).
int toString(GifFileType* f, const GifByteType* bytes, int length) {
    static_cast<std::string*>(f->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

// A GIF file opened for reading as every file of the game is read (a
// regular file only, no link another user made in the run directory
// followed); giflib closes the descriptor with the file.
GifFileType* openForReading(const std::string& gamePath, int* err) {
    const int fd = files::openRegularNative(files::toNative(gamePath), O_RDONLY);
    if (fd < 0) return nullptr;
    GifFileType* f = DGifOpenFileHandle(fd, err);
    if (!f) ::close(fd);
    return f;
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
    // Made in memory, then written as every file is: a temporary file of
    // its own renamed over the name, so that a link at the name is replaced,
    // never written through.
    std::string bytes;
    int err = 0;
    GifFileType* f = EGifOpen(&bytes, toString, &err);
    bool ok = f != nullptr;
    if (ok) {
        ok = EGifPutScreenDesc(f, img.width(), img.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(f, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK &&
             putPixels(f, indices, bits);
        if (EGifCloseFile(f, &err) != GIF_OK) ok = false;
    }
    GifFreeMapObject(map);
    if (!ok) return false;
    files::AtomicWrite file(gamePath, files::Durability::Scratch);
    return file.begin() && file.write(bytes) && file.commit();
}

std::optional<Info> readInfo(const std::string& gamePath) {
    int err = 0;
    GifFileType* f = openForReading(gamePath, &err);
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

std::optional<int> countWholeImages(const std::string& gamePath) {
    int err = 0;
    GifFileType* f = openForReading(gamePath, &err);
    if (!f) return std::nullopt;
    const std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(f, [](GifFileType* g) {
        int e = 0;
        DGifCloseFile(g, &e);
    });
    std::vector<GifPixelType> row;
    int images = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(f, &type) != GIF_OK) return std::nullopt;
        switch (type) {
            case IMAGE_DESC_RECORD_TYPE: {
                if (DGifGetImageDesc(f) != GIF_OK) return std::nullopt;
                const GifImageDesc& d = f->Image;
                if (d.Width <= 0 || d.Height <= 0) return std::nullopt;
                row.resize(static_cast<std::size_t>(d.Width));
                for (int y = 0; y < d.Height; ++y)
                    if (DGifGetLine(f, row.data(), d.Width) != GIF_OK) return std::nullopt;
                ++images;
                break;
            }
            case EXTENSION_RECORD_TYPE: {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(f, &code, &block) != GIF_OK) return std::nullopt;
                while (block)
                    if (DGifGetExtensionNext(f, &block) != GIF_OK) return std::nullopt;
                break;
            }
            case TERMINATE_RECORD_TYPE:
                return images;
            default:
                return std::nullopt;
        }
    }
}

}  // namespace gif
