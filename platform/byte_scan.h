#pragma once
// Bytes classified 64 at a time, with the processor's vector instructions
// where it has them (AVX-512, AVX2) and one byte at a time elsewhere: which
// bytes of a block are LF, CR, one chosen byte and members of a set. Readers
// of large texts work on the masks instead of on every byte.
#include <array>
#include <cstddef>
#include <cstdint>

namespace scan {

// Bit i of each mask stands for byte i of the block.
struct BlockMasks {
    std::uint64_t lf = 0, cr = 0, mark = 0, member = 0;
};

// A set of bytes tested by their two halves: b is a member when
// low[b & 15] & high[b >> 4] is not zero. Any set whose members have at
// most eight different high halves can be written so.
struct NibbleSet {
    std::array<std::uint8_t, 16> low{}, high{};
    // The set of the bytes b with member[b]; false when it has members
    // with more than eight high halves.
    static bool of(const std::array<bool, 256>& member, NibbleSet& out);
    bool contains(unsigned char b) const { return (low[b & 15] & high[b >> 4]) != 0; }
};

struct ByteClasses {
    char mark = 0;  // the byte of BlockMasks::mark
    NibbleSet set;  // the members of BlockMasks::member
};

// The masks of `blocks` blocks of 64 bytes from data, into out[0..blocks).
void classifyBlocks(const ByteClasses& classes, const char* data, std::size_t blocks, BlockMasks* out);
// The same one byte at a time, whatever the processor: the plain form.
void classifyBlocksPlain(const ByteClasses& classes, const char* data, std::size_t blocks, BlockMasks* out);
// The same with the given instructions; false (and nothing written) when
// the processor lacks them. For the tests, which hold each to the plain form.
enum class Instructions { Plain, Avx2, Avx512 };
bool classifyBlocksWith(Instructions which, const ByteClasses& classes, const char* data, std::size_t blocks,
                        BlockMasks* out);

}  // namespace scan
