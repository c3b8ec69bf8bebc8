/*
 * Pins the exact texts that move strings and boards are turned into: arrows, Chinese direction
 * words, keypad digits, run lengths, two board layouts and CRLF line breaks. Most tests walk a
 * table of inputs and expected outputs. The direction converters work on GBK bytes, so the first
 * test encodes its input with gbk() and decodes arrows and words with utf8() before comparing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "records/move_notations.h"
#include "records/record_windows.h"

namespace {

std::string utf8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

}  // namespace

TEST(MoveNotations, EachLetterBecomesOneSymbolWalkAndPushAlike) {
    struct Case {
        const char* moves;
        const char* arrows;
        const char* words;
        const char* keypad;
    };
    const Case cases[] = {
        {"uuLLdR", "↑↑←←↓→", "上上左左下右", "884426"},
        {"lLuUrRdD", "←←↑↑→→↓↓", "左左上上右右下下", "44886622"},
        // Digits, blanks, line breaks and other letters give nothing; so do
        // Chinese characters whose second byte reads "u" "r" "l" "D".
        {"u 1\r\n2x製時發圖R", "↑→", "上右", "86"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const std::string moves = gbk(c.moves);
        EXPECT_EQ(utf8(arrowText(moves)), c.arrows) << c.moves;
        EXPECT_EQ(utf8(chineseDirectionText(moves)), c.words) << c.moves;
        // Keypad digits are ASCII, the same bytes in GBK and UTF-8, so this result needs no
        // decoding.
        EXPECT_EQ(numpadText(moves), c.keypad) << c.moves;
    }
}

// A lone letter gets no count, and a change of case ends a run: dddUUUd gives 3d, 3U, d.
TEST(MoveNotations, RunLengthCountsRunsOfOneLetterWithItsCase) {
    const char* cases[][2] = {
        {"uuLLdR", "2u2LdR"}, {"uuuu", "4u"},  {"u", "u"},        {"uU", "uU"},
        {"", ""},             {"rrrrrrrrrrrrL", "12rL"}, {"lLlL", "lLlL"}, {"dddUUUd", "3d3Ud"},
    };
    for (const auto& c : cases) EXPECT_EQ(runLengthText(c[0]), c[1]) << c[0];
}

TEST(MoveNotations, BoardViewsWriteEveryCellOfEveryRow) {
    // 2 rows of 3 columns: wall, player, box / goal, player on goal, box on goal.
    core::Board board(2, 3);
    // The array counts from 0 and the board from 1, hence the r - 1 and c - 1 below.
    const int codes[2][3] = {{core::kWall, core::kPlayer, core::kBox}, {core::kGoal, core::kPlayerOnGoal, core::kBoxOnGoal}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) board.set(r, c, codes[r - 1][c - 1]);
    EXPECT_EQ(boardRowsText(board), "#@$\r\n.+*\r\n");
    // The header names columns before rows: 2 rows of 3 columns read 3,2.
    EXPECT_EQ(mf8BoardText(board), "[soko=3,2]\r\nHa$\r\n.x*\r\n[/soko]\r\n");
    // Floor inside and outside the walls alike.
    const core::Board level = core::boardFromLevelLines(std::vector<std::string>{"  ###", "###@#", "#$. #", "#####"}).board;
    EXPECT_EQ(boardRowsText(level), "--###\r\n###@#\r\n#$.-#\r\n#####\r\n");
    EXPECT_EQ(mf8BoardText(level), "[soko=5,4]\r\n__HHH\r\nHHHaH\r\nH$._H\r\nHHHHH\r\n[/soko]\r\n");
    EXPECT_EQ(boardRowsText(core::Board()), "");
}

TEST(MoveNotations, TextsFromEditBoxesGetTheGamesLineBreaks) {
    const char* cases[][2] = {
        {"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb"}, {"\n\n", "\r\n\r\n"}, {"uuLLdR", "uuLLdR"}, {"", ""},
    };
    // A bare \n gains a \r, while a \r\n already there must not become \r\r\n.
    for (const auto& c : cases) EXPECT_EQ(withCrLf(c[0]), c[1]);
}
