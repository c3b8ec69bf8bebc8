/*
 * Holds the byte scanner against slow models that are easy to read: sets against a table of 256
 * flags, block masks against the plain form, and run starts against a line-by-line reader. The
 * latter two tests share one set of byte classes and ask for each form of instructions by name,
 * passing over a form that answers false. Fixed seeds make the random inputs the same in each run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/byte_scan.h"

namespace {

scan::ByteClasses someClasses() {
    std::array<bool, 256> member{};
    // Read as unsigned char, so that \xA1 and \xFF index 161 and 255 and not below zero. The mark
    // is a member itself, CR and LF are not, and the high halves 2, 4, 5, A and F keep the set
    // within eight.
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
        // The same half may be drawn twice, so a round has between one and eight different ones.
        for (int i = 0; i < halves; ++i) highs.push_back(static_cast<int>(rng() % 16));
        for (int i = 0; i < 20; ++i) member[static_cast<std::size_t>(highs[rng() % highs.size()] * 16 + rng() % 16)] = true;
        scan::NibbleSet set;
        ASSERT_TRUE(scan::NibbleSet::of(member, set));
        for (int b = 0; b < 256; ++b) EXPECT_EQ(set.contains(static_cast<unsigned char>(b)), member[static_cast<std::size_t>(b)]) << b;
    }
    std::array<bool, 256> nine{};
    // The bytes 0x00, 0x10 and so on up to 0x80 share a low half but have nine high ones.
    for (int h = 0; h < 9; ++h) nine[static_cast<std::size_t>(h * 16)] = true;
    scan::NibbleSet set;
    EXPECT_FALSE(scan::NibbleSet::of(nine, set)) << "nine high halves cannot be written so";
}

// Every set of instructions the processor has gives the masks of the plain
// form, on random bytes and on texts of the bytes that matter.
TEST(ByteScan, VectorFormsGiveThePlainMasks) {
    const scan::ByteClasses classes = someClasses();
    std::mt19937 rng(11);
    // The literal is broken before "aZ" because an "a" straight after \x80 would be read as
    // another hex digit. These last three bytes are outside the set.
    const std::string common = " #$*+-.@_\r\n\xA1\xFF\x80" "aZ";
    for (int round = 0; round < 50; ++round) {
        const std::size_t blocks = 1 + rng() % 40;
        std::string bytes(blocks * 64, '\0');
        // Odd rounds draw from all 256 values, even rounds from the common bytes, which puts line
        // ends and marks close together.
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
    }
}

namespace {

// The ends of the first lines of runs of marked lines, one line at a time.
std::vector<std::uint64_t> literalRunStarts(const scan::ByteClasses& classes, const std::string& text) {
    std::vector<std::uint64_t> ends;
    // The start of the text counts as coming after an unmarked line, so a marked first line opens
    // a run.
    bool afterOther = true;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start == text.size()) break;  // no last line after a final LF
            end = text.size();
        }
        // A CR is dropped only before an LF.
        const std::size_t stop = end < text.size() && end > start && text[end - 1] == '\r' ? end - 1 : end;
        bool marked = false, clean = true;
        for (std::size_t i = start; i < stop; ++i) {
            // A line is marked if it has a mark and holds members only. An empty line is clean but
            // has no mark, and a CR left inside a line is no member, so "#\r#" is not marked.
            clean &= classes.set.contains(static_cast<unsigned char>(text[i]));
            marked |= text[i] == classes.mark;
        }
        const bool isMarked = clean && marked;
        // The end is the offset of the LF, or the text's size without one: "##\nx\n#" gives 2 and
        // 6. A second marked line in a row adds nothing.
        if (isMarked && afterOther) ends.push_back(end);
        afterOther = !isMarked;
        // After a last line without an LF this is size + 1, which ends the loop.
        start = end + 1;
    }
    return ends;
}

}  // namespace

// Every form finds the runs of marked lines a line-by-line reader finds, in
// texts whose lines cross blocks, end at a block's edge or end the text
// without an LF.
TEST(ByteScan, MarkedRunStartsOfEveryFormAreTheLineReadersOnes) {
    const scan::ByteClasses classes = someClasses();
    std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"one LF", "\n"},
        {"no final LF", "##\nx\n#"},
        {"last line ends in CR", "x\n##\r"},
        {"CR LF across a block edge", std::string(63, '#') + "\r\n" + "x\n" + std::string(62, '#') + "\r\n"},
        {"LF as a block's last byte", std::string(63, '#') + "\nx\n" + std::string(63, ' ') + "\n#\n"},
        {"LF as the byte after a block", std::string(64, '#') + "\nx\n#"},
        {"text of exactly one block", std::string(63, '#') + "\n"},
        {"a block without a final LF", std::string(64, '#')},
        {"text of exactly two blocks, last byte CR", "x\n" + std::string(125, '#') + "\r"},
        {"CR alone inside a line", "#\r#\n#\n\nx\n"},
        {"a line longer than a batch", std::string(5000, '#') + "\nx\n" + std::string(5000, ' ') + "#\n"},
        {"many firsts in a block", [] {
             // The ends lie at 1, 4, 7 and so on: 21 of them fall into the first 64 bytes.
             std::string s;
             for (int i = 0; i < 40; ++i) s += "#\n\n";
             return s;
         }()},
        {"no mark", "   \n$$$\n"},
    };
    std::mt19937 rng(5);
    const std::vector<std::string> pieces = {"#", "##", " ", "$", "\n", "\r\n", "\r", "\n\n", "x", "\xA1", "\xFF", "####\n"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int length = static_cast<int>(rng() % 600);
        for (int i = 0; i < length; ++i) text += pieces[rng() % pieces.size()];
        texts.emplace_back("random round " + std::to_string(round), text);
    }
    for (const auto& [name, text] : texts) {
        const std::vector<std::uint64_t> want = literalRunStarts(classes, text);
        // The call without a named form is held to the same answer, whichever form it uses.
        EXPECT_EQ(scan::markedRunStarts(classes, text), want) << name;
        for (auto which : {scan::Instructions::Plain, scan::Instructions::Avx2, scan::Instructions::Avx512}) {
            std::vector<std::uint64_t> got;
            if (!scan::markedRunStartsWith(which, classes, text, got)) continue;
            EXPECT_EQ(got, want) << name << " form " << static_cast<int>(which);
        }
    }
}
