/*
 * Checks the way from a solution, small letters for walks and capitals for pushes, back to a level
 * it solves. rebuildLevelRows() picks the solution letters out of the text and gives either rows
 * or a refusal with text and title. The tables write rows with slashes, which rows() splits, and
 * Chinese texts are compared as UTF-8. The transform tests tie both halves together: turning a
 * solution and rebuilding must give the same rows as rebuilding first and turning the level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/lurd_rebuild.h"
#include "convert/lurd_transforms.h"
#include "platform/codepage.h"

namespace {

using Rows = std::vector<std::string>;

// Rows of a level written with "/" between them.
Rows rows(const std::string& slashed) {
    Rows out(1);
    for (char c : slashed) {
        if (c == '/') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

std::string utf8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

struct LevelCase {
    const char* solution;
    const char* level;
};

// A solution that pushes one box right and left 2n times in a room of three
// rows: long, but its level stays small.
std::string backAndForth(int n) {
    // One round of ten letters pushes the box right, walks around it, pushes it back and returns
    // to the start, so rounds can repeat without widening the room. The last R leaves the box off
    // its start cell. n = 10000 gives 10 * 10000 + 1 = 100,001 letters.
    std::string s;
    for (int i = 0; i < n; ++i) s += "RurrdLulld";
    return s + "R";
}

}  // namespace

TEST(LurdRebuild, SolutionsGiveTheSmallestLevelTheySolve) {
    // Goals stand where the boxes end, and walls surround the cells that the keeper or a box
    // touched, corners included. In RuulD the keeper pushes right, walks up twice and left, then
    // pushes a second box down onto the cell it started from, so that cell is written as +.
    const LevelCase cases[] = {
        {"R", "#####/#@$.#/#####"},
        {"rR", "######/#@ $.#/######"},
        {"uR", "#####/# $.#/#@###/###  "},  // the blanks at the end of the last row stay
        {"U", "###/#.#/#$#/#@#/###"},
        {"RR", "######/#@$ .#/######"},
        {"RuulD", "#### /#  # /#$ ##/#+$.#/#####"},  // the keeper starts on a goal
        // A box pushed back onto its own start cell starts on its goal.
        {"RurrdL", " #####/##   #/#@*  #/######"},
    };
    for (const LevelCase& c : cases) {
        const LurdRebuild r = rebuildLevelRows(c.solution);
        EXPECT_TRUE(r.ok()) << c.solution << ": " << utf8(r.refusalText);
        EXPECT_EQ(r.rows, rows(c.level)) << c.solution;
    }
}

TEST(LurdRebuild, OnlySolutionLettersCountReadCharacterByCharacter) {
    // The second bytes of these characters are "u", "r", "l" and "D".
    EXPECT_EQ(lurdSolutionLetters(gbk("製時發圖")), "");
    // Read byte by byte, this text would give u, r, R, l and D; only the R standing alone is a
    // solution letter.
    const std::string noisy = gbk(" 答案：製時 R\r\n發圖 12 x ");
    EXPECT_EQ(lurdSolutionLetters(noisy), "R");
    EXPECT_EQ(rebuildLevelRows(noisy).rows, rebuildLevelRows("R").rows);
    EXPECT_EQ(lurdSolutionLetters("a\r\nuU\tdD  lL.rR9"), "uUdDlLrR");
    // A lone lead byte at the very end is a byte of its own.
    EXPECT_EQ(lurdSolutionLetters(std::string("R\xB0")), "R");
}

TEST(LurdRebuild, RefusalsNameTheLetterCountedAmongSolutionLetters) {
    struct Case {
        const char* solution;
        const char* text;
        const char* title;
        bool error;
    };
    // The positions fit a trace from the last letter back. In RrlR, taking back the final R sets
    // the box down right of the keeper; taking back l would need the keeper on that same cell, so
    // letter 3 is named. In RrR, the first R would have left its box on the cell the keeper then
    // walks onto, so letter 1 lacks its box.
    const Case cases[] = {
        {"Rl", "错误的LURD答案\r\n错误发生在最后一个字符,此字符说明推箱子游戏并未完成", "非完整的推箱子答案", false},
        {"R l \r\n", "错误的LURD答案\r\n错误发生在最后一个字符,此字符说明推箱子游戏并未完成", "非完整的推箱子答案", false},
        {"LR", "错误的LURD答案!\r\n错误发生在第1个字符 L ", "非正确的推箱子答案", false},
        {"x L y R", "错误的LURD答案!\r\n错误发生在第1个字符 L ", "非正确的推箱子答案", false},
        {"DU", "错误的LURD答案!\r\n错误发生在第1个字符 D ", "非正确的推箱子答案", false},
        {"UD", "错误的LURD答案!\r\n错误发生在第1个字符 U", "非正确的推箱子答案", false},
        {"RL", "错误的LURD答案!\r\n错误发生在第1个字符 R ", "非正确的推箱子答案", false},
        {"RrlR", "错误的LURD答案!\r\n错误发生在第3个字符 l 主角无空间移动", "非正确的推箱子答案", false},
        {"RrR", "错误的LURD答案!\r\n错误发生在第1个字符 R ,缺少移动的箱子", "非正确的推箱子答案", false},
        {"u 製 RrR", "错误的LURD答案!\r\n错误发生在第2个字符 R ,缺少移动的箱子", "非正确的推箱子答案", false},
        {"uuUUdU", "错误的LURD答案!\r\n错误发生在第5个字符 d 主角无空间移动", "非正确的推箱子答案", false},
        {"", "错误的剪辑版文本无法还原", "请复制正确的LRUD文本", true},
        {"no moves 123", "错误的剪辑版文本无法还原", "请复制正确的LRUD文本", true},
    };
    for (const Case& c : cases) {
        const LurdRebuild r = rebuildLevelRows(gbk(c.solution));
        EXPECT_FALSE(r.ok()) << c.solution;
        EXPECT_EQ(utf8(r.refusalText), c.text) << c.solution;
        EXPECT_EQ(utf8(r.refusalTitle), c.title) << c.solution;
        // Only the texts without a single solution letter set this flag; a wrong or unfinished
        // answer leaves it false.
        EXPECT_EQ(r.refusalIsError, c.error) << c.solution;
    }
}

TEST(LurdRebuild, LongSolutionsRebuildWhileTheirLevelFitsTheBoard) {
    // 100,001 letters in a room of three rows.
    const LurdRebuild room = rebuildLevelRows(backAndForth(10000));
    ASSERT_TRUE(room.ok()) << utf8(room.refusalText);
    EXPECT_EQ(room.rows, rows("######/#    #/#@$. #/######"));

    // A box pushed 97 cells up: 101 rows, as tall as a board may be.
    const LurdRebuild line = rebuildLevelRows(std::string(97, 'U'));
    ASSERT_TRUE(line.ok()) << utf8(line.refusalText);
    // The keeper stands on 98 cells in turn, the box ends one cell further, and two walls make 98
    // + 1 + 2 = 101. Row 1 is the goal, rows 2 to 97 are floor, then come box, keeper and the
    // lower wall.
    ASSERT_EQ(line.rows.size(), 101u);
    EXPECT_EQ(line.rows[1], "#.#");
    EXPECT_EQ(line.rows[2], "# #");
    EXPECT_EQ(line.rows[98], "#$#");
    EXPECT_EQ(line.rows[99], "#@#");
    const LurdRebuild wide = rebuildLevelRows(std::string(97, 'L'));
    ASSERT_TRUE(wide.ok()) << utf8(wide.refusalText);
    EXPECT_EQ(wide.rows[0].size(), 101u);
}

// A right answer whose level the board cannot hold is told so, and no rows
// come out for a file or the clipboard: the game could not open them.
TEST(LurdRebuild, ALevelLargerThanTheBoardIsRefusedAsTooLarge) {
    std::string stairs;  // every letter widens the level both ways
    for (int i = 0; i < 6000; ++i) stairs += "lu";
    struct Case {
        const char* what;
        std::string solution;
        const char* text;
    };
    // A straight push of n letters needs n + 4 cells: 98 gives 102 and 100000 gives 100004. The
    // stairs go 6000 cells left and 6000 up, so 6001 cells plus two walls make 6003 each way; the
    // final R pushes within that width.
    const Case cases[] = {
        {"one row too tall", std::string(98, 'U'), "还原的关卡有 102 行 3 列，超过 101 行或 101 列，不能作为关卡打开"},
        {"one column too wide", std::string(98, 'R'), "还原的关卡有 3 行 102 列，超过 101 行或 101 列，不能作为关卡打开"},
        {"wandering walks", stairs + "R", "还原的关卡有 6003 行 6003 列，超过 101 行或 101 列，不能作为关卡打开"},
        {"far too long a corridor", std::string(100000, 'D'), "还原的关卡有 100004 行 3 列，超过 101 行或 101 列，不能作为关卡打开"},
    };
    for (const Case& c : cases) {
        const LurdRebuild r = rebuildLevelRows(c.solution);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(utf8(r.refusalText), c.text) << c.what;
        EXPECT_EQ(utf8(r.refusalTitle), "还原的关卡太大") << c.what;
        EXPECT_FALSE(r.refusalIsError) << c.what;
    }
}

TEST(LurdRebuild, TheFileHoldsRowsKeyLinesAndTheLettersAlone) {
    EXPECT_EQ(lurdRebuildFileText(rows("#####/#@$.#/#####"), "http://home/", "R"),
              "#####\r\n#@$.#\r\n#####\r\n" + gbk("Title:Tovik推箱子LRUD2XSB还原关卡") +
                  "\r\nAuthor:http://home/\r\nSolution:R\r\n");
}

namespace {

// The level turned and mirrored as the transforms turn the solution.
Rows turnCounterClockwise(const Rows& r) {
    // Columns from last to first become rows, read from top to bottom, so a keeper left of a box
    // ends up below it. There must be a first row, and the others must be as wide, which is why
    // blanks at row ends matter.
    Rows out;
    for (std::size_t c = r[0].size(); c-- > 0;) {
        out.emplace_back();
        for (const std::string& row : r) out.back() += row[c];
    }
    return out;
}
// Column 0 becomes the top row, read from the bottom row up, so a keeper left of a box ends up
// above it.
Rows turnClockwise(const Rows& r) {
    Rows out;
    for (std::size_t c = 0; c < r[0].size(); ++c) {
        out.emplace_back();
        for (std::size_t i = r.size(); i-- > 0;) out.back() += r[i][c];
    }
    return out;
}
Rows mirrorLeftRight(Rows r) {
    for (std::string& row : r) row.assign(row.rbegin(), row.rend());
    return r;
}
Rows mirrorUpDown(const Rows& r) { return Rows(r.rbegin(), r.rend()); }

}  // namespace

TEST(LurdTransforms, LettersMapByTheTurnAndKeepWalkOrPush) {
    struct Case {
        LurdTransform t;
        const char* out;
    };
    // The out texts are the image of "lrud LRUD", letter by letter. Their blank is there for
    // reading and is erased below, since transformLurd() keeps solution letters alone.
    const Case cases[] = {
        {LurdTransform::TurnCounterClockwise, "dulr DULR"},
        {LurdTransform::TurnClockwise, "udrl UDRL"},
        {LurdTransform::MirrorLeftRight, "rlud RLUD"},
        {LurdTransform::MirrorUpDown, "lrdu LRDU"},
    };
    for (const Case& c : cases) {
        std::string want(c.out);
        want.erase(want.find(' '), 1);
        EXPECT_EQ(transformLurd(gbk("lrud 製 LRUD\r\n"), c.t), want);
    }
    EXPECT_EQ(transformLurd("R", LurdTransform::TurnCounterClockwise), "U");
    EXPECT_EQ(transformLurd(gbk("发圖"), LurdTransform::TurnClockwise), "");
}

TEST(LurdTransforms, TurnsBackAfterFourQuarterTurnsOrTwoMirrors) {
    const std::string copied = "u R\r\nrrdLL 9x";
    const std::string letters = lurdSolutionLetters(copied);
    for (LurdTransform t : {LurdTransform::TurnClockwise, LurdTransform::TurnCounterClockwise}) {
        std::string s = copied;
        for (int i = 0; i < 4; ++i) s = transformLurd(s, t);
        // Compared with the letters alone, because the first transform already drops blanks,
        // breaks and other characters.
        EXPECT_EQ(s, letters);
    }
    for (LurdTransform t : {LurdTransform::MirrorLeftRight, LurdTransform::MirrorUpDown})
        EXPECT_EQ(transformLurd(transformLurd(copied, t), t), letters);
}

TEST(LurdTransforms, TheLevelOfATransformedSolutionIsTheLevelTransformed) {
    for (const std::string& s : {std::string("R"), std::string("uR"), std::string("RuulD"), backAndForth(3)}) {
        const Rows level = rebuildLevelRows(s).rows;
        // The turning helpers read r[0], so an empty result has to stop the test here.
        ASSERT_FALSE(level.empty()) << s;
        EXPECT_EQ(rebuildLevelRows(transformLurd(s, LurdTransform::TurnCounterClockwise)).rows,
                  turnCounterClockwise(level))
            << s;
        EXPECT_EQ(rebuildLevelRows(transformLurd(s, LurdTransform::TurnClockwise)).rows, turnClockwise(level)) << s;
        EXPECT_EQ(rebuildLevelRows(transformLurd(s, LurdTransform::MirrorLeftRight)).rows, mirrorLeftRight(level))
            << s;
        EXPECT_EQ(rebuildLevelRows(transformLurd(s, LurdTransform::MirrorUpDown)).rows, mirrorUpDown(level)) << s;
    }
}

TEST(LurdTransforms, ChineseWordsOneADirectionWalkOrPush) {
    // A walk and a push give the same word, other characters give none, and the heading stays even
    // without a single direction.
    const char* cases[][2] = {
        {"lLrRuUdD", "中文推移:左左右右上上下下"},
        {"製 l\r\nR 發", "中文推移:左右"},
        {"", "中文推移:"},
        {"123 xyz", "中文推移:"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8(lurdAsChineseWords(gbk(c[0]))), c[1]) << c[0];
}
