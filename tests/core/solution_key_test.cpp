#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/moves.h"

// The letters of the word "Solution" are moves ("l", "u"), so a copied key
// must go before anything reads the letters.
TEST(SolutionKey, ALeadingKeyGoesInAnyCaseWithOrWithoutBlanks) {
    struct Case {
        std::string_view in, out;
    };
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
