#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/byte_scan.h"

namespace {

scan::ByteClasses someClasses() {
    std::array<bool, 256> member{};
    for (unsigned char b : std::string(" #$*+-.@_\xA1\xFF")) member[b] = true;
    scan::ByteClasses c;
    c.mark = '#';
    EXPECT_TRUE(scan::NibbleSet::of(member, c.set));
    return c;
}

}  // namespace

TEST(ByteScan, ANibbleSetHoldsExactlyItsMembers) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::array<bool, 256> member{};
        // Members spread over at most eight high halves.
        const int halves = 1 + static_cast<int>(rng() % 8);
        std::vector<int> highs;
        for (int i = 0; i < halves; ++i) highs.push_back(static_cast<int>(rng() % 16));
        for (int i = 0; i < 20; ++i) member[static_cast<std::size_t>(highs[rng() % highs.size()] * 16 + rng() % 16)] = true;
        scan::NibbleSet set;
        ASSERT_TRUE(scan::NibbleSet::of(member, set));
        for (int b = 0; b < 256; ++b) EXPECT_EQ(set.contains(static_cast<unsigned char>(b)), member[static_cast<std::size_t>(b)]) << b;
    }
    std::array<bool, 256> nine{};
    for (int h = 0; h < 9; ++h) nine[static_cast<std::size_t>(h * 16)] = true;
    scan::NibbleSet set;
    EXPECT_FALSE(scan::NibbleSet::of(nine, set)) << "nine high halves cannot be written so";
}

// Every set of instructions the processor has gives the masks of the plain
// form, on random bytes and on texts of the bytes that matter.
TEST(ByteScan, VectorFormsGiveThePlainMasks) {
    const scan::ByteClasses classes = someClasses();
    std::mt19937 rng(11);
    const std::string common = " #$*+-.@_\r\n\xA1\xFF\x80" "aZ";
    for (int round = 0; round < 50; ++round) {
        const std::size_t blocks = 1 + rng() % 40;
        std::string bytes(blocks * 64, '\0');
        for (char& c : bytes)
            c = round % 2 ? static_cast<char>(rng() & 0xFF) : common[rng() % common.size()];
        std::vector<scan::BlockMasks> plain(blocks);
        scan::classifyBlocksPlain(classes, bytes.data(), blocks, plain.data());
        for (auto which : {scan::Instructions::Plain, scan::Instructions::Avx2, scan::Instructions::Avx512}) {
            std::vector<scan::BlockMasks> got(blocks);
            if (!scan::classifyBlocksWith(which, classes, bytes.data(), blocks, got.data())) continue;
            for (std::size_t k = 0; k < blocks; ++k) {
                EXPECT_EQ(got[k].lf, plain[k].lf) << static_cast<int>(which) << " block " << k;
                EXPECT_EQ(got[k].cr, plain[k].cr) << static_cast<int>(which) << " block " << k;
                EXPECT_EQ(got[k].mark, plain[k].mark) << static_cast<int>(which) << " block " << k;
                EXPECT_EQ(got[k].member, plain[k].member) << static_cast<int>(which) << " block " << k;
            }
        }
        std::vector<scan::BlockMasks> best(blocks);
        scan::classifyBlocks(classes, bytes.data(), blocks, best.data());
        for (std::size_t k = 0; k < blocks; ++k) EXPECT_EQ(best[k].member, plain[k].member);
    }
}
