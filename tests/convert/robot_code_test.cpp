/*
 * Checks one-line level codes, their check characters and commands, and two text forms of a level.
 * codeOf() turns a board into a cell string and then a code, decodeQqLevelCode() turns a code back
 * into rows, and rowsOf() gives the rows this round trip must yield. Further tests cover grades by
 * area, the alphabets, the X that carries the width, input that decoding answers with an empty
 * string, the collection export and the board drawn in two-byte symbols.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/level_text.h"
#include "convert/robot_code.h"
#include "platform/codepage.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/resources.h"

namespace {

// The board of level lines, as a level load builds it.
core::Board boardOf(const std::vector<std::string>& lines) { return core::boardFromLevelLines(lines).board; }

std::string codeOf(const core::Board& b) { return qqLevelCodeOf(qqCellString(b), b.cols()); }

// The rows a decoded code should give: the cell string cut into rows.
std::string rowsOf(const core::Board& b) {
    // Row r starts at r * cols in the cell string. Floor comes out as - rather than a blank, so
    // these rows can differ from the level lines the board was made from.
    const std::string cells = qqCellString(b);
    std::string out;
    const auto cols = static_cast<std::size_t>(b.cols());
    for (std::size_t r = 0; r < static_cast<std::size_t>(b.rows()); ++r) out += cells.substr(r * cols, cols) + "\r\n";
    return out;
}

// Nine rows: the first five are 7 wide and the rest 8, so the board fills them to 8 columns and
// the code has 72 letters besides the X.
const std::vector<std::string> kSmall = {"  #####", "###   #", "#.@$  #", "### $.#", "#.##$ #", "# # . ##", "#$ *$$.#",
                                         "#   .  #", "########"};

}  // namespace

TEST(QqGrade, FollowsTheAreaAlone) {
    struct Case {
        long rows, cols;
        int grade;
    };
    // Only rows * cols counts: 4 x 16 grades like 8 x 8. Grade 0 reaches up to 36 cells, grade 1
    // runs from 37 to 64, and 65 is grade 2; a square of side n from 8 to 22 has grade n - 7. Past
    // 22 x 22 = 484 cells the grade drops to 0 again.
    const Case cases[] = {
        {6, 6, 0},   {1, 36, 0},  {1, 37, 1},   {8, 8, 1},    {4, 16, 1},   {5, 13, 2},   {9, 9, 2},    {10, 10, 3},
        {11, 11, 4}, {12, 12, 5}, {13, 13, 6},  {14, 14, 7},  {15, 15, 8},  {16, 16, 9},  {17, 17, 10}, {18, 18, 11},
        {19, 19, 12}, {20, 20, 13}, {21, 21, 14}, {22, 22, 15}, {1, 485, 0}, {20, 25, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(qqGradeOf(c.rows, c.cols), c.grade) << c.rows << " x " << c.cols;
}

TEST(QqLevelCode, MarksTheWidthWithXAmongLettersOnly) {
    struct Case {
        std::vector<std::string> lines;
        std::size_t lettersBeforeX;
    };
    // The X stands before the last letter of the first row, so cols - 1 letters precede it: 7 for
    // eight columns and 0 for one column. This is how a code without row breaks carries its width.
    const Case cases[] = {
        {{"########", "#@ $ . #", "########"}, 7},
        {{"#", "@", "$", ".", "#"}, 0},
        {{"#@$.#"}, 4},
        {kSmall, 7},
    };
    for (const Case& c : cases) {
        const core::Board b = boardOf(c.lines);
        const std::string code = codeOf(b);
        ASSERT_EQ(code.substr(0, 8), "sokoban=");
        const std::string letters = code.substr(8);
        EXPECT_EQ(letters.size(), static_cast<std::size_t>(b.rows() * b.cols()) + 1);
        EXPECT_EQ(letters.find('X'), c.lettersBeforeX);
        EXPECT_EQ(std::count(letters.begin(), letters.end(), 'X'), 1);
        for (char ch : letters) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(ch))) << code;
    }
}

TEST(QqLevelCode, EachPositionHasItsOwnAlphabetRepeatingEverySevenCells) {
    // Fourteen walls in a row: letters k and k + 7 agree, and within one
    // alphabet every cell kind has its own letter.
    const std::string walls = qqLevelCodeOf(std::string(14, '#'), 14).substr(8);
    // With 14 columns the X is at index 13; cutting it out leaves 14 letters, one for each cell.
    const std::string letters = walls.substr(0, 13) + walls.substr(14);
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(letters[k], letters[k + 7]);
    const std::string cells = "-@$.+*#";
    for (std::size_t position = 0; position < 7; ++position) {
        std::string seen;
        for (char cell : cells) {
            std::string one(7, '#');
            one[position] = cell;
            // Width 8 for seven cells keeps the X out of the first seven letters, so the index
            // position gives the letter of the changed cell.
            seen += qqLevelCodeOf(one, 8).substr(8)[position];
        }
        std::string sorted = seen;
        std::sort(sorted.begin(), sorted.end());
        // std::unique() merges neighbours only, so the letters are sorted first; an unmoved end
        // means seven different letters.
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "position " << position << ": " << seen;
    }
}

TEST(QqLevelCode, EveryLevelOfTheDefaultCollectionRoundTrips) {
    const auto bytes = res::bytes("defaults/qv.txz");
    ASSERT_TRUE(bytes);
    const CollectionText set = parseCollection(*bytes, false);
    ASSERT_GT(set.levelCount, 0);
    for (int n = 1; n <= set.levelCount; ++n) {
        const core::Board b = core::boardFromLevelLines(set.levelLines.lines(n)).board;
        EXPECT_EQ(decodeQqLevelCode(codeOf(b)), rowsOf(b)) << "level " << n;
    }
}

TEST(QqLevelCode, RandomBoardsOfEveryShapeRoundTrip) {
    // A fixed seed, with plain remainders instead of a distribution, gives the same 500 boards on
    // each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::string kinds = " @$.+*#";
    for (int i = 0; i < 500; ++i) {
        const long rows = 1 + static_cast<long>(rng() % 101), cols = 1 + static_cast<long>(rng() % kMaxQqLevelWidth);
        std::vector<std::string> lines(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), ' '));
        for (auto& line : lines) {
            for (char& ch : line) ch = kinds[rng() % kinds.size()];
            line[rng() % line.size()] = '#';  // every board line holds a wall
        }
        const core::Board b = boardOf(lines);
        ASSERT_EQ(decodeQqLevelCode(codeOf(b)), rowsOf(b)) << rows << " x " << cols;
    }
}

TEST(QqLevelCode, DecodingAcceptsBlanksAroundAndAfterTheHeadOnly) {
    const core::Board b = boardOf(kSmall);
    const std::string code = codeOf(b), rows = rowsOf(b);
    const std::string letters = code.substr(8);
    struct Case {
        const char* what;
        std::string text;
        bool decodes;
    };
    // Blanks between letters are skipped and so is a second head, but a line break may stand at
    // the ends only. The head must match in case and have no gaps. Without the X the width is
    // lost, and without the last letter a row is short; both give an empty string.
    const Case cases[] = {
        {"the code itself", code, true},
        {"blanks after the head", "sokoban=  " + letters.substr(0, 5) + " " + letters.substr(5), true},
        {"a line break after the code", code + "\r\n", true},
        {"blanks and breaks around it", "  \r\n " + code + " \n", true},
        {"the head repeated inside", "sokoban=" + letters.substr(0, 9) + "sokoban=" + letters.substr(9), true},
        {"a blank inside the head", "soko ban=" + letters, false},
        {"another head", "Sokoban=" + letters, false},
        {"text before it", "#赏金[" + code + "]", false},
        {"no X", "sokoban=" + letters.substr(0, 7) + letters.substr(8), false},
        {"a letter too few", code.substr(0, code.size() - 1), false},
        {"a line break inside", code.substr(0, 20) + "\r\n" + code.substr(20), false},
        {"the head alone", "sokoban=", false},
        {"an X and nothing else", "sokoban=X", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeQqLevelCode(c.text), c.decodes ? rows : "") << c.what;
}

TEST(QqLevelCode, LevelsTooTallTooWideOrWithoutAWallInARowAreRefused) {
    const std::string wall = qqLevelCodeOf("#", 1).substr(9);  // the letter of "#" in the first position
    struct Case {
        const char* what;
        long rows, cols;
        bool decodes;
    };
    const Case cases[] = {
        {"101 rows", 101, 3, true},
        {"102 rows", 102, 3, false},
        {"as wide as a level may be", 3, kMaxQqLevelWidth, true},
        {"one column wider", 3, kMaxQqLevelWidth + 1, false},
    };
    for (const Case& c : cases) {
        // Walls throughout, so that size alone decides whether the code is decoded.
        const std::string cells(static_cast<std::size_t>(c.rows * c.cols), '#');
        const std::string level = decodeQqLevelCode(qqLevelCodeOf(cells, c.cols));
        EXPECT_EQ(!level.empty(), c.decodes) << c.what;
    }
    // A middle row of floor only would not read back as part of the level.
    std::string cells = std::string(5, '#') + std::string(5, '-') + std::string(5, '#');
    EXPECT_EQ(decodeQqLevelCode(qqLevelCodeOf(cells, 5)), "");
    // Index 7 is row 1, column 2 of five columns, counted from 0: one wall there makes the middle
    // row count.
    cells[7] = '#';
    EXPECT_EQ(decodeQqLevelCode(qqLevelCodeOf(cells, 5)), "#####\r\n--#--\r\n#####\r\n");
}

TEST(QqLevelCode, ALetterOutsideItsAlphabetRepeatsTheCellBeforeIt) {
    // Eight cells in two rows of four; "!" stands in no alphabet.
    const std::string code = qqLevelCodeOf("####.@$#", 4);
    std::string broken = code;
    // After the head stand three wall letters, the X, the fourth wall and then the goal, which
    // puts the goal at index 5. The wall before it is repeated, so .@$# becomes #@$#.
    broken[8 + 5] = '!';  // letter 5 ("." after the X) becomes unknown
    EXPECT_EQ(decodeQqLevelCode(code), "####\r\n.@$#\r\n");
    EXPECT_EQ(decodeQqLevelCode(broken), "####\r\n#@$#\r\n");
    // Before the first known letter nothing is decoded: the rows come up short.
    std::string head = code;
    head[8] = '!';
    // Seven cells remain and are cut again into rows of four, so the cells move one place forward
    // and the last row has three.
    EXPECT_EQ(decodeQqLevelCode(head), "###.\r\n@$#\r\n");
}

TEST(QqCheckCode, FiveDigestDigitsThatStayTheSame) {
    const std::string code = "sokoban=" + std::string("QwErTyUaX");
    const std::string check = computeQqCheckCode(code);
    ASSERT_EQ(check.size(), 5u);
    const std::string digest = digest::md5Hex(code);
    for (char ch : check) EXPECT_NE(digest.find(ch), std::string::npos);
    // The robot game checks these characters: they must never change.
    EXPECT_EQ(check, computeQqCheckCode(code));
    // Digits 6, 18, 1, 27 and 12 of the 32-digit MD5 text, counted from 0 and joined in this
    // order.
    EXPECT_EQ(std::string() + digest[6] + digest[18] + digest[1] + digest[27] + digest[12], check);
    EXPECT_NE(computeQqCheckCode(code + "a"), check);
}

TEST(QqCommand, EachVariantWrapsTheCodeInItsCommand) {
    const std::string code = codeOf(boardOf(kSmall));
    const std::string check = computeQqCheckCode(code);
    // Bounty, Share and Garrison wrap the code alone, and the 5 passed in does not show in the
    // text. Upgrade and Boss put 1 or 2 and then that number in front of the code, and the check
    // code after it.
    EXPECT_EQ(qqCommandText(QqVariant::Bounty, 5, code), gbk("#赏金[") + code + "]");
    EXPECT_EQ(qqCommandText(QqVariant::Share, 5, code), gbk("#分享[") + code + "]");
    EXPECT_EQ(qqCommandText(QqVariant::Garrison, 5, code), gbk("#换防[") + code + "]");
    EXPECT_EQ(qqCommandText(QqVariant::Upgrade, 5, code), gbk("#管理升级关卡[1,5,") + code + "," + check + "]");
    EXPECT_EQ(qqCommandText(QqVariant::Boss, 12, code), gbk("#管理BOSS关卡[2,12,") + code + "," + check + "]");
}

TEST(QqExport, EachLevelIsLevelAndItsLinesUnchanged) {
    // The set also holds title lines and an empty line; the export leaves them out but keeps outer
    // blanks and underscores in the rows.
    const CollectionText set =
        parseCollection("Title: set\r\n#####\r\n#@$.#\r\n#####\r\ntitle: one\r\n\r\n  ####\r\n__#@*#\r\n  ####\r\n", true);
    ASSERT_EQ(set.levelCount, 2);
    EXPECT_EQ(qqExportText(set.levelLines, 2),
              "Level\r\n#####\r\n#@$.#\r\n#####\r\nLevel\r\n  ####\r\n__#@*#\r\n  ####\r\n");
    EXPECT_EQ(qqExportText(set.levelLines, 0), "");

    LineTable tall;
    tall.redim(1, 101);
    // Numbered lines show that none is lost: 101 lines and one Level line make 102, and the last
    // is still #101.
    for (int i = 1; i <= 101; ++i) tall.append(1, "#" + std::to_string(i));
    const auto lines = files::splitLines(qqExportText(tall, 1));
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines.back(), "#101");
}

TEST(BigCharacterText, OneTwoByteSymbolPerCellAndCrLfPerRow) {
    // The symbols by CellCode 0..6 as GBK bytes.
    const std::string floor = "\xA1\xA1", player = "\xA1\xEE", box = "\xA1\xF5", goal = "\xA1\xD1",
                      playerOnGoal = "\xA1\xEF", boxOnGoal = "\xA8\x80", wall = "\xA1\xF9";
    const std::string text = bigCharacterText(boardOf({"####", "#+*.", " $@#"}));
    // Three rows of four two-byte symbols, each row with a two-byte break: 3 * (4 * 2 + 2) = 30.
    EXPECT_EQ(text.size(), 30u);
    EXPECT_EQ(text, wall + wall + wall + wall + "\r\n" + wall + playerOnGoal + boxOnGoal + goal + "\r\n" + floor + box +
                        player + wall + "\r\n");
    // Outside floor fills every row to the board's width.
    EXPECT_EQ(bigCharacterText(boardOf({"###", "#"})), wall + wall + wall + "\r\n" + wall + floor + floor + "\r\n");
    EXPECT_EQ(bigCharacterText(core::Board()), "");
}
