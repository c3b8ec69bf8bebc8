#include "core/moves.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace core;

// Every byte, so that no other character passes for a letter.
TEST(CoreMoves, HistoryLettersAreTheEightLettersOfAMoveHistory) {
    constexpr std::string_view letters = "udlrUDLR";
    static_assert(isHistoryLetter('R') && !isHistoryLetter('s'));
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(isHistoryLetter(c), letters.find(c) != std::string_view::npos) << b;
    }
}

TEST(CoreMoves, AReverseLetterReadBackwardsIsTheForwardStepItUndoes) {
    struct Case {
        char reverse, forward;
    } cases[] = {
        {'u', 'd'}, {'d', 'u'}, {'l', 'r'}, {'r', 'l'},  // walks: the walk the other way
        {'s', 'D'}, {'x', 'U'}, {'z', 'R'}, {'y', 'L'},  // pulls: the push the other way
    };
    static_assert(forwardLetterOf('s') == 'D');
    std::string covered;
    for (const Case& c : cases) {
        EXPECT_EQ(forwardLetterOf(c.reverse), c.forward) << c.reverse;
        covered += c.reverse;
    }
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (covered.find(c) == std::string::npos) {
            EXPECT_EQ(forwardLetterOf(c), 0) << b;  // "U", "1", "\xB5", ...
        }
    }
}

}  // namespace
