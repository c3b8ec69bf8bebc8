#pragma once
// Bytes classified 64 at a time, with the processor's vector instructions
// where it has them (AVX-512, AVX2) and one byte at a time elsewhere: which
// bytes of a block are LF, CR, one chosen byte and members of a set. Readers
// of large texts work on the masks instead of on every byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

// The masks of `blocks` blocks of 64 bytes from data, into out[0..blocks),
// one byte at a time, whatever the processor: the plain form.
void classifyBlocksPlain(const ByteClasses& classes, const char* data, std::size_t blocks, BlockMasks* out);
// The same with the given instructions; false (and nothing written) when
// the processor lacks them. For the tests, which hold each to the plain form.
enum class Instructions { Plain, Avx2, Avx512 };
bool classifyBlocksWith(Instructions which, const ByteClasses& classes, const char* data, std::size_t blocks,
                        BlockMasks* out);

// The lines of a text whose bytes are all members of the set and one of
// them the mark ("marked lines"): the end of the first line of every run of
// them, that is of each marked line that starts the text or follows a line
// that is none. A line ends at LF, a CR right before its LF is no part of
// it, the last line needs no LF; its end is the offset of its LF, or the
// size of the text for a last line without one. In text order.
std::vector<std::uint64_t> markedRunStarts(const ByteClasses& classes, std::string_view text);
// The same with the given instructions; false (and `out` untouched) when
// the processor lacks them. For the tests, which hold each to the plain form.
bool markedRunStartsWith(Instructions which, const ByteClasses& classes, std::string_view text,
                         std::vector<std::uint64_t>& out);

}  // namespace scan
