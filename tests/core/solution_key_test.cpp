#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/moves.h"

namespace {

struct Case {
    std::string_view in, out;
};

}  // namespace

// The letters of the word "Solution" are moves ("l", "u"), so a copied key
// must go before anything reads the letters.
TEST(SolutionKey, ALeadingKeyGoesInAnyCaseWithOrWithoutBlanks) {
    // "\xA1\xA1" is the full-width space.
    const Case cases[] = {
        {"Solution: R", "R"},
        {"solution:R", "R"},
        {"SOLUTION : uR", "uR"},
        {"  Solution:\tlR", "lR"},
        {"\r\nSolution:\r\nrR", "\r\nrR"},
        {"\xA1\xA1Solution:\xA1\xA1R", "R"},
        {"Solution (12/3): rR", "rR"},       // the long key of a level file
        {"Solution: Solution: R", "R"},      // copied twice
        {"R", "R"},
        {"", ""},
        {"  uR", "  uR"},                    // no key: the text whole
        {"Solution R", "Solution R"},        // no colon: no key
        {"Solution\r\n:R", "Solution\r\n:R"},  // the colon on another line
        {"Solutio: R", "Solutio: R"},
        {"rR Solution: x", "rR Solution: x"},  // only a leading key
    };
    for (const Case& c : cases) EXPECT_EQ(core::withoutSolutionKey(c.in), c.out) << c.in;
}

// A copied answer often comes with the lines of its level file around it, or
// with the colon of a Chinese keyboard: the words of the keys hold "l", "u",
// "r" and "d" and must never be read as moves.
TEST(SolutionKey, KeyLinesGoWhereverTheyStandAndEitherColonEndsAKey) {
    // "\xA3\xBA" is the full-width colon, "\xA1\xA1" the full-width space.
    const Case cases[] = {
        {"Solution\xA3\xBAR", "R"},
        {"solution \xA3\xBA rR", "rR"},
        {"Solution (12/3)\xA3\xBArR", "rR"},
        {"Title: x\r\nSolution: R", "R"},
        {"Title: x\nAuthor: Ruud\nSolution: uR\n", "uR\n"},
        {"TITLE:x\r\nauthor+ : Lu\r\nTime\xA3\xBA 12:00\r\nSolution\xA3\xBA rR\r\n", "rR\r\n"},
        {"Solution: rR\r\nAuthor: Lu\r\n", "rR\r\n"},          // keys after the answer
        {"  Title: x\r\n\xA1\xA1Solution: R", "R"},             // indented
        {"rR\r\nSolution: RR", "rR\r\nRR"},                    // a key on a later line
        {"Title: x\r\nSolution:\r\nrR", "\r\nrR"},             // the answer on the line after
        {"Comment: x\r\nR", "Comment: x\r\nR"},                // no key of a level file
        {"Titles: x\r\nR", "Titles: x\r\nR"},
        {"Title x\r\nR", "Title x\r\nR"},                      // no colon: no key
        {"My Title: x\r\nR", "My Title: x\r\nR"},
        {"\xB1\xEA\xCC\xE2\xA3\xBAx\r\nR", "\xB1\xEA\xCC\xE2\xA3\xBAx\r\nR"},  // a Chinese key stays
        // The bytes A3 BA across two characters are no colon.
        {"Solution\xB0\xA3\xBA\xA1R", "Solution\xB0\xA3\xBA\xA1R"},
        {"Title\xB0\xA3\xBA\xA1x\r\nR", "Title\xB0\xA3\xBA\xA1x\r\nR"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::withoutKeyLines(c.in), c.out) << c.in;
}

// Texts without keys, answers as they are copied: unchanged, byte for byte.
TEST(SolutionKey, ATextWithoutKeysComesBackAsItIs) {
    const std::string_view texts[] = {
        "", "R", "rRuuLLdd", "uu rr\r\nLL\xA1\xA1", "uRR\r\n", "\r\n\r\nrR\r\n", "\tuR\t", "rR 12 uR",
        "\xB4\xF0\xB0\xB8: rR",  // a Chinese word before an ASCII colon
        "lurd:rR",               // no key of a level file
        "\xD6\xC6u\xA3\xBAR",    // a double-byte character before a full-width colon
    };
    for (std::string_view t : texts) EXPECT_EQ(core::withoutKeyLines(t), t) << t;
}
