#include "platform/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOVIK_X86 1
#endif

namespace scan {

bool NibbleSet::of(const std::array<bool, 256>& member, NibbleSet& out) {
    out = NibbleSet{};
    int bits = 0;
    for (int h = 0; h < 16; ++h) {
        bool any = false;
        for (int l = 0; l < 16; ++l) any |= member[static_cast<std::size_t>(h * 16 + l)];
        if (!any) continue;
        if (bits == 8) return false;
        const auto bit = static_cast<std::uint8_t>(1u << bits++);
        out.high[static_cast<std::size_t>(h)] = bit;
        for (int l = 0; l < 16; ++l)
            if (member[static_cast<std::size_t>(h * 16 + l)]) out.low[static_cast<std::size_t>(l)] |= bit;
    }
    return true;
}

void classifyBlocksPlain(const ByteClasses& classes, const char* data, std::size_t blocks, BlockMasks* out) {
    for (std::size_t k = 0; k < blocks; ++k) {
        BlockMasks m;
        const char* p = data + k * 64;
        for (int i = 0; i < 64; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (b == '\n') m.lf |= bit;
            if (b == '\r') m.cr |= bit;
            if (b == static_cast<unsigned char>(classes.mark)) m.mark |= bit;
            if (classes.set.contains(b)) m.member |= bit;
        }
        out[k] = m;
    }
}

namespace {

// What markedRunStarts needs of a block: its LFs, the bytes that may stand
// in a marked line (members, and a CR right before an LF; never an LF) and
// the bytes that are neither the mark nor an LF.
struct LineMasks {
    std::uint64_t lf = 0, clean = 0, noMark = 0;
};

// realLf: the block's LFs that are bytes of the text (the block past the
// end is filled with LFs that end lines but drop no CR); lfNext: the byte
// after the block is an LF.
[[gnu::always_inline]] inline LineMasks lineMasksOf(const BlockMasks& m, std::uint64_t lfNext, std::uint64_t realLf) {
    const std::uint64_t crBeforeLf = m.cr & (((m.lf & realLf) >> 1) | (lfNext << 63));
    return {m.lf, (m.member | crBeforeLf) & ~m.lf, ~m.mark & ~m.lf};
}

// The marked lines looked at 64 bytes at a time through their masks. A
// line ends at each LF bit; it is marked when all its bytes may stand in
// one and one of them is the mark. Both questions are answered for every
// line of a block at once by an addition: a 1 added at the start of each
// line runs as a carry through the bytes that pass the test and reaches the
// line's LF only when every byte passed; the carry out of a block continues
// the line into the next one. The same addition over "not an LF" carries
// the mark of a line that is not marked to the next line's LF, which tells
// the marked lines that follow one.
struct RunScan {
    // Carries into bit 0 of the next block: a line starts there or runs on
    // with every byte clean and no mark yet (noMark); the line before the
    // one there is not marked (after).
    std::uint64_t cleanIn = 1, noMarkIn = 1, afterIn = 1;

    // The first lines of runs that end in the block, as a mask of their LFs.
    [[gnu::always_inline]] std::uint64_t block(const LineMasks& m) {
        const std::uint64_t lf = m.lf;
        const std::uint64_t lineStarts = lf << 1;
        std::uint64_t clean = 0, noMark = 0, after = 0;
        const bool cleanOut = __builtin_add_overflow(m.clean, lineStarts | cleanIn, &clean);
        const bool noMarkOut = __builtin_add_overflow(m.noMark, lineStarts | noMarkIn, &noMark);
        const std::uint64_t markedEnds = clean & ~noMark & lf;
        const std::uint64_t otherEnds = lf & ~markedEnds;
        const bool afterOut = __builtin_add_overflow(~lf, (otherEnds << 1) | afterIn, &after);
        cleanIn = static_cast<std::uint64_t>(cleanOut) | (lf >> 63);
        noMarkIn = static_cast<std::uint64_t>(noMarkOut) | (lf >> 63);
        afterIn = static_cast<std::uint64_t>(afterOut) | (otherEnds >> 63);
        return after & markedEnds;
    }
};

// The ends of the firsts in `count` blocks from data (offset `base` in the
// text) into ends, as many as it answers: every block but the last is
// followed by a byte of the text; the last one's lfNext and realLf are
// given. `Lines` gives a block's LineMasks. Each form's copy is made in a
// function of its own instructions (flattened, so that the masks never
// leave the registers). Most blocks end no first line and few more than
// one, so the common case is written without a branch of its own.
template <typename Lines>
[[gnu::always_inline]] inline std::size_t firstsOfBlocks(RunScan& state, const Lines& lines, const char* data,
                                                        std::size_t count, std::uint64_t base, std::uint64_t lastLfNext,
                                                        std::uint64_t lastRealLf, std::uint64_t* ends) {
    RunScan s = state;
    std::size_t n = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const char* p = data + k * 64;
        const bool last = k + 1 == count;
        std::uint64_t f = s.block(last ? lines(p, lastLfNext, lastRealLf) : lines(p, p[64] == '\n', ~std::uint64_t{0}));
        const std::uint64_t at = base + k * 64;
        ends[n] = at + static_cast<std::uint64_t>(std::countr_zero(f));
        n += f != 0;
        if ((f & (f - 1)) != 0) [[unlikely]]
            for (f &= f - 1; f != 0; f &= f - 1) ends[n++] = at + static_cast<std::uint64_t>(std::countr_zero(f));
    }
    state = s;
    return n;
}

using FirstsOfBlocks = std::size_t (*)(RunScan&, const ByteClasses&, const char*, std::size_t, std::uint64_t,
                                       std::uint64_t, std::uint64_t, std::uint64_t*);

struct PlainLines {
    const ByteClasses& classes;
    LineMasks operator()(const char* p, std::uint64_t lfNext, std::uint64_t realLf) const {
        BlockMasks m;
        classifyBlocksPlain(classes, p, 1, &m);
        return lineMasksOf(m, lfNext, realLf);
    }
};

[[gnu::flatten]] std::size_t firstsPlain(RunScan& s, const ByteClasses& classes, const char* data, std::size_t count,
                                         std::uint64_t base, std::uint64_t lastLfNext, std::uint64_t lastRealLf,
                                         std::uint64_t* ends) {
    return firstsOfBlocks(s, PlainLines{classes}, data, count, base, lastLfNext, lastRealLf, ends);
}

constexpr std::size_t kBatch = 64;  // blocks looked at a time: 4 KiB of text
// Ends a batch may hold: a first line takes at least three bytes ("#", its
// LF and the LF of an empty line before it), so a block ends at most 22.
constexpr std::size_t kBatchEnds = kBatch * 22;

std::vector<std::uint64_t> runStarts(FirstsOfBlocks firstsOf, const ByteClasses& classes, std::string_view text) {
    std::vector<std::uint64_t> ends;
    RunScan s;
    const char* const data = text.data();
    const std::size_t size = text.size();
    const std::size_t whole = size / 64;
    std::uint64_t found[kBatchEnds];
    for (std::size_t b0 = 0; b0 < whole; b0 += kBatch) {
        const std::size_t count = std::min(kBatch, whole - b0);
        const char* p = data + b0 * 64;
        const std::size_t next = (b0 + count) * 64;
        const std::uint64_t lfNext = next < size && data[next] == '\n';
        const std::size_t n = firstsOf(s, classes, p, count, b0 * 64, lfNext, ~std::uint64_t{0}, found);
        ends.insert(ends.end(), found, found + n);
    }
    // The rest, and LFs after it: the first ends a last line without one.
    const std::size_t rest = size - whole * 64;
    char tail[64];
    std::memcpy(tail, data + whole * 64, rest);
    std::memset(tail + rest, '\n', 64 - rest);
    const std::size_t n = firstsOf(s, classes, tail, 1, whole * 64, 0, (std::uint64_t{1} << rest) - 1, found);
    ends.insert(ends.end(), found, found + n);
    // A last line without LF ends at the end of the text, not past it.
    if (!ends.empty()) ends.back() = std::min<std::uint64_t>(ends.back(), size);
    return ends;
}

}  // namespace

#ifdef TOVIK_X86
namespace {

__attribute__((target("avx2"))) inline std::uint64_t bits(__m256i m) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m)));
}

__attribute__((target("avx512f,avx512bw"))) void classifyAvx512(const ByteClasses& classes, const char* data,
                                                                  std::size_t blocks, BlockMasks* out) {
    // The tables once in each 128-bit lane, as the byte shuffle reads them.
    std::uint8_t lows[64], highs[64];
    for (int i = 0; i < 64; ++i) lows[i] = classes.set.low[static_cast<std::size_t>(i % 16)];
    for (int i = 0; i < 64; ++i) highs[i] = classes.set.high[static_cast<std::size_t>(i % 16)];
    const __m512i low = _mm512_loadu_si512(lows), high = _mm512_loadu_si512(highs);
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i lf = _mm512_set1_epi8('\n'), cr = _mm512_set1_epi8('\r'), mark = _mm512_set1_epi8(classes.mark);
    for (std::size_t k = 0; k < blocks; ++k) {
        const __m512i v = _mm512_loadu_si512(data + k * 64);
        const __m512i l = _mm512_shuffle_epi8(low, _mm512_and_si512(v, nibble));
        const __m512i h = _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble));
        out[k].lf = _mm512_cmpeq_epi8_mask(v, lf);
        out[k].cr = _mm512_cmpeq_epi8_mask(v, cr);
        out[k].mark = _mm512_cmpeq_epi8_mask(v, mark);
        out[k].member = _mm512_test_epi8_mask(l, h);
    }
}

__attribute__((target("avx2"))) void classifyAvx2(const ByteClasses& classes, const char* data, std::size_t blocks,
                                                    BlockMasks* out) {
    const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(classes.set.low.data())));
    const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(classes.set.high.data())));
    const __m256i nibble = _mm256_set1_epi8(0x0F), zero = _mm256_setzero_si256();
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'), mark = _mm256_set1_epi8(classes.mark);
    for (std::size_t k = 0; k < blocks; ++k) {
        BlockMasks m;
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + k * 64 + half * 32));
            const __m256i l = _mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble));
            const __m256i h = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
            const int shift = half * 32;
            m.lf |= bits(_mm256_cmpeq_epi8(v, lf)) << shift;
            m.cr |= bits(_mm256_cmpeq_epi8(v, cr)) << shift;
            m.mark |= bits(_mm256_cmpeq_epi8(v, mark)) << shift;
            m.member |= (~bits(_mm256_cmpeq_epi8(_mm256_and_si256(l, h), zero)) & 0xFFFFFFFFu) << shift;
        }
        out[k] = m;
    }
}

struct Avx2Lines {
    const ByteClasses& classes;
    __attribute__((target("avx2"))) LineMasks operator()(const char* p, std::uint64_t lfNext, std::uint64_t realLf) const {
        BlockMasks m;
        classifyAvx2(classes, p, 1, &m);
        return lineMasksOf(m, lfNext, realLf);
    }
};

__attribute__((target("avx2,bmi,bmi2"), flatten)) std::size_t firstsAvx2(RunScan& s, const ByteClasses& classes,
                                                                          const char* data, std::size_t count,
                                                                          std::uint64_t base, std::uint64_t lastLfNext,
                                                                          std::uint64_t lastRealLf, std::uint64_t* ends) {
    return firstsOfBlocks(s, Avx2Lines{classes}, data, count, base, lastLfNext, lastRealLf, ends);
}

// The line masks straight from the compares, combined in the mask registers.
struct Avx512Lines {
    __m512i low, high, mark;
    __attribute__((target("avx512f,avx512bw,bmi,bmi2"))) explicit Avx512Lines(const ByteClasses& classes) {
        std::uint8_t lows[64], highs[64];
        for (int i = 0; i < 64; ++i) lows[i] = classes.set.low[static_cast<std::size_t>(i % 16)];
        for (int i = 0; i < 64; ++i) highs[i] = classes.set.high[static_cast<std::size_t>(i % 16)];
        low = _mm512_loadu_si512(lows);
        high = _mm512_loadu_si512(highs);
        mark = _mm512_set1_epi8(classes.mark);
    }
    __attribute__((target("avx512f,avx512bw,bmi,bmi2"))) LineMasks operator()(const char* p, std::uint64_t lfNext,
                                                                     std::uint64_t realLf) const {
        const __m512i nibble = _mm512_set1_epi8(0x0F);
        const __m512i v = _mm512_loadu_si512(p);
        const __m512i l = _mm512_shuffle_epi8(low, _mm512_and_si512(v, nibble));
        const __m512i h = _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble));
        const __mmask64 lf = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
        const __mmask64 lfAfter = _kor_mask64(_kshiftri_mask64(_kand_mask64(lf, realLf), 1), lfNext << 63);
        const __mmask64 crBeforeLf = _mm512_mask_cmpeq_epi8_mask(lfAfter, v, _mm512_set1_epi8('\r'));
        const __mmask64 clean = _kandn_mask64(lf, _kor_mask64(_mm512_test_epi8_mask(l, h), crBeforeLf));
        const __mmask64 noMark = _knot_mask64(_kor_mask64(_mm512_cmpeq_epi8_mask(v, mark), lf));
        LineMasks m{_cvtmask64_u64(lf), _cvtmask64_u64(clean), _cvtmask64_u64(noMark)};
        // Each mask moved to a general register once (the compiler would
        // move some of them again for every use).
        asm("" : "+r"(m.lf), "+r"(m.clean), "+r"(m.noMark));
        return m;
    }
};

__attribute__((target("avx512f,avx512bw,bmi,bmi2"), flatten)) std::size_t firstsAvx512(
    RunScan& s, const ByteClasses& classes, const char* data, std::size_t count, std::uint64_t base,
    std::uint64_t lastLfNext, std::uint64_t lastRealLf, std::uint64_t* ends) {
    return firstsOfBlocks(s, Avx512Lines(classes), data, count, base, lastLfNext, lastRealLf, ends);
}

using Classify = void (*)(const ByteClasses&, const char*, std::size_t, BlockMasks*);

// Each form with the given instructions; nothing when the processor lacks them.
Classify classifierOf(Instructions which) {
    __builtin_cpu_init();
    switch (which) {
    case Instructions::Plain: return classifyBlocksPlain;
    case Instructions::Avx2: return __builtin_cpu_supports("avx2") ? classifyAvx2 : nullptr;
    case Instructions::Avx512: return __builtin_cpu_supports("avx512bw") ? classifyAvx512 : nullptr;
    }
    return nullptr;
}

FirstsOfBlocks firstsOf(Instructions which) {
    __builtin_cpu_init();
    switch (which) {
    case Instructions::Plain: return firstsPlain;
    case Instructions::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") ? firstsAvx2 : nullptr;
    case Instructions::Avx512:
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2") ? firstsAvx512 : nullptr;
    }
    return nullptr;
}

Instructions best() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2")) return Instructions::Avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")) return Instructions::Avx2;
    return Instructions::Plain;
}

}  // namespace
#else
namespace {

using Classify = void (*)(const ByteClasses&, const char*, std::size_t, BlockMasks*);

Classify classifierOf(Instructions which) { return which == Instructions::Plain ? classifyBlocksPlain : nullptr; }
FirstsOfBlocks firstsOf(Instructions which) { return which == Instructions::Plain ? firstsPlain : nullptr; }
Instructions best() { return Instructions::Plain; }

}  // namespace
#endif

bool classifyBlocksWith(Instructions which, const ByteClasses& classes, const char* data, std::size_t blocks,
                        BlockMasks* out) {
    const Classify classify = classifierOf(which);
    if (!classify) return false;
    classify(classes, data, blocks, out);
    return true;
}

std::vector<std::uint64_t> markedRunStarts(const ByteClasses& classes, std::string_view text) {
    static const FirstsOfBlocks firsts = firstsOf(best());
    return runStarts(firsts, classes, text);
}

bool markedRunStartsWith(Instructions which, const ByteClasses& classes, std::string_view text,
                         std::vector<std::uint64_t>& out) {
    const FirstsOfBlocks firsts = firstsOf(which);
    if (!firsts) return false;
    out = runStarts(firsts, classes, text);
    return true;
}

}  // namespace scan
