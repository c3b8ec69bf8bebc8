#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/clipboard_levels.h"
#include "core/board.h"
#include "platform/codepage.h"

namespace {

std::string numbered(int n) { return "end " + std::to_string(n); }

std::string filter(const std::string& text) { return filterClipboardLevelRuns(text, numbered); }

// Lines joined with the given break after each.
std::string join(const std::vector<std::string>& lines, const std::string& br = "\r\n") {
    std::string s;
    for (const auto& l : lines) s += l + br;
    return s;
}

const std::vector<std::string> kLevel = {"#####", "#@$.#", "# $.#", "#   #", "#####"};

}  // namespace

TEST(ClipboardFilter, KeepsEachRunFollowedByAHeadingAndNumbersThem) {
    std::vector<std::string> in;
    for (int i = 1; i <= 3; ++i) {
        in.insert(in.end(), kLevel.begin(), kLevel.end());
        in.push_back("Level #" + std::to_string(i));
    }
    std::vector<std::string> want;
    for (int i = 1; i <= 3; ++i) {
        want.insert(want.end(), kLevel.begin(), kLevel.end());
        want.push_back(numbered(i));
    }
    EXPECT_EQ(filter(join(in)), join(want));
}

TEST(ClipboardFilter, RunsOfFewerThanFourLinesAreDroppedAndTheNumberingSkipsThem) {
    const std::string text = join({"###", "#@#", "###", "## 2 ##", "####", "#@ #", "#$.#", "####", "#10"});
    EXPECT_EQ(filter(text), join({"####", "#@ #", "#$.#", "####", numbered(1)}));
}

// A heading ends a run; an empty line ends it when its rows stood one under
// the other, and two empty lines in a row when each row came after one. A row
// right under the one before ends the spaced reading: the rows before the
// previous row stand alone.
TEST(ClipboardFilter, WordsEndARunAndEmptyLinesEndItAsItsRowsAreSpaced) {
    struct Case {
        const char* what;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"words inside a level cut it into two short runs", {"#####", "#@$.#", "some prose", "# $.#", "#####"}, {}},
        {"rows one under the other end at an empty line",
         {"####", "#@ #", "#$.#", "####", "", "####", "#  #", "#  #", "####"},
         {"####", "#@ #", "#$.#", "####", numbered(1), "####", "#  #", "#  #", "####", numbered(2)}},
        {"spaced rows go on past one empty line", {"####", "", "#@ #", "", "#$.#", "", "####"},
         {"####", "#@ #", "#$.#", "####", numbered(1)}},
        {"spaced rows end at two empty lines", {"####", "", "#@ #", "", "#$.#", "", "####", "", "", "#", "#####", "", "#   #"},
         {"####", "#@ #", "#$.#", "####", numbered(1)}},
        {"a row right under the one before: three spaced rows alone, then rows one under the other",
         {"####", "", "#  #", "", "####", "", "#####", "#   #", "#   #", "#####", "", "####", "#  #", "#  #", "####"},
         {"#####", "#   #", "#   #", "#####", numbered(1), "####", "#  #", "#  #", "####", numbered(2)}},
        {"a row right under the one before: four spaced rows alone",
         {"#####", "", "#   #", "", "#   #", "", "#####", "", "######", "#    #", "#    #", "######"},
         {"#####", "#   #", "#   #", "#####", numbered(1), "######", "#    #", "#    #", "######", numbered(2)}},
        {"a lone # or blanks between spaced rows change nothing",
         {"#####", "   ", "#@$.#", " # ", gbk("　#　"), "# $.#", "\t", "#####"},
         {"#####", "#@$.#", "# $.#", "#####", numbered(1)}},
    };
    for (const Case& c : cases) EXPECT_EQ(filter(join(c.in)), join(c.out)) << c.what;
}

TEST(ClipboardFilter, LineEndsOfLinuxProgramsReadLikeThoseOfWindows) {
    std::vector<std::string> in(kLevel);
    in.push_back("#1");
    EXPECT_EQ(filter(join(in, "\n")), filter(join(in, "\r\n")));
    EXPECT_EQ(filter(join(in, "\n")), join(kLevel) + numbered(1) + "\r\n");
}

TEST(ClipboardFilter, ARunStillOpenAtTheEndOfTheTextIsKept) {
    EXPECT_EQ(filter(join(kLevel)), join(kLevel) + numbered(1) + "\r\n");
    EXPECT_EQ(filter(join({"###", "#@#", "###"})), "");
}

TEST(ClipboardFilter, AnUncutRunOfMoreThanAHundredLinesIsDroppedWholeAndTheNextRunKept) {
    for (int lines : {100, 101, 250}) {
        std::vector<std::string> in(lines, "#  #");
        in.push_back("#heading");
        in.insert(in.end(), kLevel.begin(), kLevel.end());
        in.push_back("#heading");
        const std::string out = filter(join(in));
        if (lines <= 100) {
            std::vector<std::string> want(lines, "#  #");
            want.push_back(numbered(1));
            want.insert(want.end(), kLevel.begin(), kLevel.end());
            want.push_back(numbered(2));
            EXPECT_EQ(out, join(want)) << lines;
        } else {
            EXPECT_EQ(out, join(kLevel) + numbered(1) + "\r\n") << lines;
        }
    }
}

namespace {

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines repeated(const Lines& rows, int times) {
    Lines out;
    for (int i = 0; i < times; ++i) out = out + rows;
    return out;
}

// A closed level of `rows` rows, its player on the second.
Lines tall(int rows) { return Lines{"#####", "#@$.#"} + Lines(static_cast<std::size_t>(rows - 3), "#   #") + Lines{"#####"}; }

// The levels, each followed by its number.
std::string levels(const std::vector<Lines>& each) {
    Lines out;
    for (std::size_t i = 0; i < each.size(); ++i) out = out + each[i] + Lines{numbered(static_cast<int>(i) + 1)};
    return join(out);
}

}  // namespace

// A run with more than one player is cut into consecutive pieces, each a
// closed board with one player; each cut as early as the pieces after it
// allow. A run that cannot be cut so is read as before.
TEST(ClipboardFilter, ARunOfSeveralLevelsIsSplitIntoClosedBoardsWithOnePlayerEach) {
    const Lines small = {"####", "#@*#", "####"};
    struct Case {
        const char* what;
        Lines run;
        std::vector<Lines> want;
    };
    const Case cases[] = {
        {"two levels, one right under the other", kLevel + small, {kLevel, small}},
        {"a piece of fewer than four lines is a level", small + kLevel + small, {small, kLevel, small}},
        {"a row that either level could take goes to the later one", kLevel + Lines{"#####"} + kLevel,
         {kLevel, Lines{"#####"} + kLevel}},
        {"a cut moves down when the piece after it would be taller than 100 lines",
         kLevel + Lines(3, "#####") + tall(98), {kLevel + Lines{"#####"}, Lines(2, "#####") + tall(98)}},
        {"a piece of 100 lines", tall(100) + kLevel, {tall(100), kLevel}},
        {"more than 100 rows of levels", repeated(kLevel, 30), std::vector<Lines>(30, kLevel)},
        {"a board without a box: not split", Lines{"####", "#@ #", "####"} + kLevel, {Lines{"####", "#@ #", "####"} + kLevel}},
        {"a player that can walk off the board: not split", Lines{"#####", "#@$.#", "# $. ", "#####"} + kLevel,
         {Lines{"#####", "#@$.#", "# $. ", "#####"} + kLevel}},
        {"a room that reaches the next player's row: not split", Lines{"######", "#@$. #", "# $.@#", "######"},
         {Lines{"######", "#@$. #", "# $.@#", "######"}}},
        {"two players in one row: not split", Lines{"#########", "#@$.#@$.#", "#########"} + kLevel,
         {Lines{"#########", "#@$.#@$.#", "#########"} + kLevel}},
        {"a piece of more than 100 lines: not split, and too tall to write", tall(101) + kLevel, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(filter(join(c.run)), levels(c.want)) << c.what;
}

namespace {

int playersIn(const Lines& rows) {
    int n = 0;
    for (const auto& r : rows) n += static_cast<int>(std::count_if(r.begin(), r.end(), [](char c) { return c == '@' || c == '+'; }));
    return n;
}

// The pieces of rows[from..] found by trying every cut, earliest first: each
// at most 100 lines, one player, a board the game can open.
bool cutByTrying(const Lines& rows, std::size_t from, std::vector<Lines>& pieces) {
    if (from == rows.size()) return true;
    for (std::size_t to = from + 1; to <= rows.size() && to - from <= 100; ++to) {
        const Lines piece(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.begin() + static_cast<std::ptrdiff_t>(to));
        if (playersIn(piece) != 1 || core::boardFromLevelLines(piece).problem != core::LevelProblem::None) continue;
        pieces.push_back(piece);
        if (cutByTrying(rows, to, pieces)) return true;
        pieces.pop_back();
    }
    return false;
}

// A small level, now and then open, without a box or with walls inside,
// indented by up to two blanks.
Lines randomLevel(std::mt19937& random) {
    // mt19937's numbers are the same with every standard library; its
    // distributions are not.
    auto pick = [&](int from, int to) { return from + static_cast<int>(random() % static_cast<unsigned>(to - from + 1)); };
    const int rows = pick(3, 6), cols = pick(3, 7);
    Lines level(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), '#'));
    for (int r = 1; r + 1 < rows; ++r)
        for (int c = 1; c + 1 < cols; ++c) level[r][c] = "  #$."[pick(0, 4)];
    level[pick(1, rows - 2)][pick(1, cols - 2)] = '@';
    if (pick(0, 3) == 0) level[pick(0, rows - 1)][pick(0, 1) * (cols - 1)] = ' ';
    const std::string indent(static_cast<std::size_t>(pick(0, 2)), ' ');
    for (auto& r : level) r = indent + r;
    return level;
}

}  // namespace

// Runs of two or three small levels, with rows of walls between them now
// and then: the filter's cuts are those found by trying every cut.
TEST(ClipboardFilter, TheSplitOfARunIsTheEarliestThatTryingEveryCutFinds) {
    std::mt19937 random(7);
    int split = 0, whole = 0;
    for (int round = 0; round < 2000; ++round) {
        Lines run;
        for (int n = 2 + static_cast<int>(random() % 2); n > 0; --n) {
            if (random() % 3 == 0) run.push_back(random() % 2 ? "#####" : "# # #");
            run = run + randomLevel(random);
        }
        // One run only: every row must be a level line that joins it.
        if (std::any_of(run.begin(), run.end(), [](const std::string& r) {
                return std::count_if(r.begin(), r.end(), [](char c) { return c != ' '; }) < 2 || r.find('#') == std::string::npos;
            }))
            continue;
        std::vector<Lines> pieces;
        if (playersIn(run) > 1 && cutByTrying(run, 0, pieces)) {
            ++split;
        } else {
            ++whole;
            pieces = {run};
        }
        EXPECT_EQ(filter(join(run)), levels(pieces)) << join(run, "\n");
    }
    // Both outcomes were tried often.
    EXPECT_GT(split, 200);
    EXPECT_GT(whole, 200);
}

// A run grows to 5000 rows, so a long page of levels one paragraph per row
// is read whole; a run of more is dropped whole.
TEST(ClipboardFilter, ARunOfMoreThanFiveThousandRowsIsDroppedWhole) {
    const Lines run = repeated(kLevel, 1000);
    EXPECT_EQ(filter(join(run)), levels(std::vector<Lines>(1000, kLevel)));
    EXPECT_EQ(filter(join(run + Lines{"#####"})), "");
    EXPECT_EQ(filter(join(run + Lines{"#####", "Level #2"} + kLevel)), levels({kLevel}));
}

TEST(ClipboardFilter, CandidateNeedsAHashAndTwoBytesBesidesSpaces) {
    // "#" alone, with spaces of either width, is no candidate: it neither
    // joins nor ends the run around it.
    const std::string text = join({"####", "#  #", " # ", gbk("#　"), "#$.#", "####", "#x"});
    EXPECT_EQ(filter(text), join({"####", "#  #", "#$.#", "####", numbered(1)}));
    EXPECT_EQ(filter(""), "");
}

// A tab or a full-width space in a line of level characters reads as a
// blank: levels copied from pages and editors are often indented with one,
// and Chinese pages indent every paragraph with two full-width spaces.
TEST(ClipboardFilter, TabsAndFullWidthSpacesInLevelLinesAreBlanksAndOtherLinesKeepThem) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"\t#####\r\n\t\t#@$.#\n", " #####\r\n  #@$.#\n"},
        {"#\t#\r", "# #\r"},
        {"a\tb\r\n#\tnote\n", "a\tb\r\n#\tnote\n"},  // no level lines
        {"\t\t\n", "\t\t\n"},                        // no wall: no board line
        {"####\t", "#### "},
        {"", ""},
        // One blank for each full-width space, anywhere in the line.
        {gbk("　　#####\r\n#　\t#\n"), "  #####\r\n#  #\n"},
        {gbk("#　note\n　　第一关\n"), gbk("#　note\n　　第一关\n")},  // no level lines
        // The second byte of a character and the first of the next are no
        // full-width space ("啊" ends in A1).
        {gbk("啊　#\n"), gbk("啊　#\n")},
    };
    for (const Case& c : cases) EXPECT_EQ(levelLineSpacesAsBlanks(c.in), c.out) << c.in;
    // After that the filter finds the levels.
    EXPECT_EQ(filter(levelLineSpacesAsBlanks(join({"\t#####", "\t#@$.#", "\t# $.#", "\t#####"}))),
              join({" #####", " #@$.#", " # $.#", " #####", numbered(1)}));
    EXPECT_EQ(filter(levelLineSpacesAsBlanks(join({gbk("　　#####"), gbk("　　#@$.#"), gbk("　　# $.#"), gbk("　　#####")}))),
              join({"  #####", "  #@$.#", "  # $.#", "  #####", numbered(1)}));
}
