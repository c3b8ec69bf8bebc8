#include "platform/byte_scan.h"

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

using Classify = void (*)(const ByteClasses&, const char*, std::size_t, BlockMasks*);

Classify best() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) return classifyAvx512;
    if (__builtin_cpu_supports("avx2")) return classifyAvx2;
    return classifyBlocksPlain;
}

}  // namespace

void classifyBlocks(const ByteClasses& classes, const char* data, std::size_t blocks, BlockMasks* out) {
    static const Classify classify = best();
    classify(classes, data, blocks, out);
}

bool classifyBlocksWith(Instructions which, const ByteClasses& classes, const char* data, std::size_t blocks,
                        BlockMasks* out) {
    __builtin_cpu_init();
    switch (which) {
    case Instructions::Plain: classifyBlocksPlain(classes, data, blocks, out); return true;
    case Instructions::Avx2:
        if (!__builtin_cpu_supports("avx2")) return false;
        classifyAvx2(classes, data, blocks, out);
        return true;
    case Instructions::Avx512:
        if (!__builtin_cpu_supports("avx512bw")) return false;
        classifyAvx512(classes, data, blocks, out);
        return true;
    }
    return false;
}
#else
void classifyBlocks(const ByteClasses& classes, const char* data, std::size_t blocks, BlockMasks* out) {
    classifyBlocksPlain(classes, data, blocks, out);
}

bool classifyBlocksWith(Instructions which, const ByteClasses& classes, const char* data, std::size_t blocks,
                        BlockMasks* out) {
    if (which != Instructions::Plain) return false;
    classifyBlocksPlain(classes, data, blocks, out);
    return true;
}
#endif

}  // namespace scan
