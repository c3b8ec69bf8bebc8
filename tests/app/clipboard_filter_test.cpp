#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/clipboard_levels.h"
#include "app/level_text.h"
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

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines repeated(const Lines& rows, int times) {
    Lines out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// A closed level of `rows` rows, its player on the second.
Lines tall(int rows) { return Lines{"#####", "#@$.#"} + Lines(static_cast<std::size_t>(rows - 3), "#   #") + Lines{"#####"}; }

// The levels, each followed by its number.
std::string levels(const std::vector<Lines>& each) {
    std::string out;
    for (std::size_t i = 0; i < each.size(); ++i) out += join(each[i]) + numbered(static_cast<int>(i) + 1) + "\r\n";
    return out;
}


// A copied text and the levels the filter finds in it.
struct LevelsCase {
    const char* what;
    Lines in;
    std::vector<Lines> want;
};

// The rows as a page with one paragraph per row gives them: an empty line
// after every row.
Lines spaced(const Lines& rows) {
    Lines out;
    for (const auto& r : rows) out.insert(out.end(), {r, ""});
    return out;
}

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

// Only a board the game opens is written: closed, with one player and a box,
// however short; the numbering counts the levels written.
TEST(ClipboardFilter, OnlyBoardsTheGameOpensAreWrittenAndTheNumberingSkipsTheRest) {
    const std::string text = join({"###", "#@#", "###", "## 2 ##", "#####", "#@$.#", "#####", "## 3 ##", "####", "#@ #",
                                   "#$.#", "####", "#10", "######", "#    #", "# $. #", "######", "#11"});
    EXPECT_EQ(filter(text), join({"#####", "#@$.#", "#####", numbered(1), "####", "#@ #", "#$.#", "####", numbered(2)}));
}

// A heading ends a run; an empty line ends it when its rows stood one under
// the other, and two empty lines in a row when each row came after one. A row
// right under the one before ends the spaced reading: the rows before the
// previous row stand alone. Where a run ends shows where a level open at its
// foot stops: it never takes the top row of the level after it.
TEST(ClipboardFilter, WordsEndARunAndEmptyLinesEndItAsItsRowsAreSpaced) {
    const Lines openAtItsFoot = {"#####", "#@$.#", "# $.#"};
    const Lines five = {"######", "#@   #", "# $. #", "#    #", "######"};
    struct Case {
        const char* what;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"words inside a level cut it into two short runs", {"#####", "#@$.#", "some prose", "# $.#", "#####"}, {}},
        {"rows one under the other end at an empty line", openAtItsFoot + Lines{""} + kLevel, kLevel + Lines{numbered(1)}},
        {"spaced rows go on past one empty line", {"####", "", "#@ #", "", "#$.#", "", "####"},
         {"####", "#@ #", "#$.#", "####", numbered(1)}},
        {"spaced rows end at two empty lines", spaced(openAtItsFoot) + Lines{""} + spaced(kLevel),
         kLevel + Lines{numbered(1)}},
        {"a row right under the one before: the spaced rows before it stand alone, and an empty line ends the rows "
         "one under the other",
         Lines{"####", "", "#  #", "", "#####", "#@$.#", "# $.#", ""} + kLevel, kLevel + Lines{numbered(1)}},
        {"a row right under the one before: a spaced level, then rows one under the other",
         Lines{"######", "", "#@   #", "", "# $. #", "", "#    #", "", "######", ""} + kLevel,
         five + Lines{numbered(1)} + kLevel + Lines{numbered(2)}},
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

TEST(ClipboardFilter, ALevelOfMoreThanAHundredLinesIsNoLevelAndTheNextIsKept) {
    for (int lines : {100, 101, 250}) {
        const std::string out = filter(join(tall(lines) + Lines{"#heading"} + kLevel + Lines{"#heading"}));
        if (lines <= 100) EXPECT_EQ(out, levels({tall(lines), kLevel})) << lines;
        else EXPECT_EQ(out, levels({kLevel})) << lines;
    }
}

// A run holds the levels of its players: for each, the rows of its room with
// the walls above and under it, when they make a board the game opens with
// that player alone. Rows of no such board are no level.
TEST(ClipboardFilter, ARunIsCutIntoTheBoardsOfItsPlayersAndTheRestIsLeftOut) {
    const Lines small = {"####", "#@*#", "####"};
    const LevelsCase cases[] = {
        {"two levels, one right under the other", kLevel + small, {kLevel, small}},
        {"a level of fewer than four lines", small + kLevel + small, {small, kLevel, small}},
        {"a row of walls between two levels belongs to neither", kLevel + Lines{"#####"} + kLevel, {kLevel, kLevel}},
        {"rows of walls above, between and under levels",
         Lines(2, "######") + kLevel + Lines(3, "#####") + tall(98) + Lines{"# # #"}, {kLevel, tall(98)}},
        {"a level of 100 lines", tall(100) + kLevel, {tall(100), kLevel}},
        {"more than 100 rows of levels", repeated(kLevel, 30), std::vector<Lines>(30, kLevel)},
        {"a board without a box", Lines{"####", "#@ #", "####"} + kLevel, {kLevel}},
        {"a player that can walk off the board", Lines{"#####", "#@$.#", "# $. ", "#####"} + kLevel, {kLevel}},
        {"two players in one room", Lines{"######", "#@$. #", "# $.@#", "######"} + kLevel, {kLevel}},
        {"two levels side by side", Lines{"#########", "#@$.#@$.#", "#########"} + kLevel, {kLevel}},
        {"a room taller than a level", tall(101) + kLevel, {kLevel}},
        {"the rest of a level the copy begins inside", Lines{"# $.#", "#   #", "#####"} + kLevel, {kLevel}},
        {"the rest of a level the copy begins inside, its player too", Lines{"#@$.#", "# $.#", "#####"} + kLevel,
         {kLevel}},
        {"the start of a level the copy ends inside", kLevel + Lines{"#####", "#@$.#", "# $.#"}, {kLevel}},
    };
    for (const LevelsCase& c : cases) EXPECT_EQ(filter(join(c.in)), levels(c.want)) << c.what;
}

namespace {

int playersIn(const Lines& rows) {
    int n = 0;
    for (const auto& r : rows) n += static_cast<int>(std::count_if(r.begin(), r.end(), [](char c) { return c == '@' || c == '+'; }));
    return n;
}

// The levels of a run as trying every range of rows finds them: for each
// row with a player, in reading order, the fewest rows around it that the
// game reads as a closed board with that player alone; a level when the game
// opens it (it holds a box) and it lies below the level before.
std::vector<Lines> levelsByTrying(const Lines& rows) {
    std::vector<Lines> found;
    std::size_t below = 0;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        if (playersIn({rows[p]}) == 0) continue;
        bool tried = false;
        for (std::size_t len = 1; len <= 100 && len <= rows.size() && !tried; ++len) {
            for (std::size_t a = p + 1 >= len ? p + 1 - len : 0; a <= p && a + len <= rows.size(); ++a) {
                const Lines range(rows.begin() + static_cast<std::ptrdiff_t>(a),
                                  rows.begin() + static_cast<std::ptrdiff_t>(a + len));
                if (playersIn(range) != 1 || !core::boardFromLevelLines(range).closed) continue;
                tried = true;
                if (a >= below && core::boardFromLevelLines(range).problem == core::LevelProblem::None) {
                    found.push_back(range);
                    below = a + len;
                }
                break;
            }
        }
    }
    return found;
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

// Runs of small levels, open ones and pieces of levels among them, with rows
// of walls between them now and then: the filter finds the levels that
// trying every range of rows finds.
TEST(ClipboardFilter, TheLevelsOfARunAreThoseThatTryingEveryRangeOfRowsFinds) {
    std::mt19937 random(7);
    int found = 0, none = 0;
    for (int round = 0; round < 1500; ++round) {
        Lines run;
        for (int n = 2 + static_cast<int>(random() % 3); n > 0; --n) {
            const Lines level = randomLevel(random);
            switch (random() % 6) {
                case 0: run.push_back(random() % 2 ? "#####" : "# # #"); break;
                // The end or the start of a level the copy cuts.
                case 1: run = run + Lines(level.begin() + 1, level.end()); continue;
                case 2: run = run + Lines(level.begin(), level.end() - 1); continue;
                default: break;
            }
            run = run + level;
        }
        // One run only: every row must be a level line that joins it.
        if (std::any_of(run.begin(), run.end(), [](const std::string& r) {
                return std::count_if(r.begin(), r.end(), [](char c) { return c != ' '; }) < 2 || r.find('#') == std::string::npos;
            }))
            continue;
        const std::vector<Lines> want = levelsByTrying(run);
        (want.empty() ? none : found) += 1;
        EXPECT_EQ(filter(join(run)), levels(want)) << join(run, "\n");
    }
    // Both outcomes were tried often.
    EXPECT_GT(found, 300);
    EXPECT_GT(none, 100);
}

// A run is cut into its levels as it is read, however long: a page of a
// thousand levels, one paragraph per row and apart by margins alone, gives
// every one of them.
TEST(ClipboardFilter, EveryLevelOfALongRunIsWritten) {
    std::vector<Lines> each;
    Lines run;
    for (int i = 0; i < 1000; ++i) {
        each.push_back(i % 4 == 0 ? kLevel : tall(3 + i % 13));
        run.insert(run.end(), each.back().begin(), each.back().end());
    }
    ASSERT_GT(run.size(), 5000u);
    EXPECT_EQ(filter(join(spaced(run))), levels(each));
    EXPECT_EQ(filter(join(run)), levels(each));
    EXPECT_EQ(filter(join(Lines{"#####", ""} + spaced(run) + Lines{"#####"})), levels(each));
}

// A row of a lone "#" is a row of a level that is closed with it: the top and
// the bottom of a diamond. Elsewhere it is no row, and no level alone.
TEST(ClipboardFilter, ALoneWallIsTheTopOrBottomRowOfALevelClosedWithIt) {
    const Lines diamond = {"     #", "    # #", "   # $ #", "  #  @  #", "   # . #", "    # #", "     #"};
    const LevelsCase cases[] = {
        {"a diamond", diamond, {diamond}},
        {"as a level file has it", Lines{"; 1", ""} + diamond + Lines{"Title: Diamond", "", "; 2", ""} + kLevel,
         {diamond, kLevel}},
        {"one paragraph per row", spaced(diamond), {diamond}},
        {"two diamonds, one right under the other", diamond + diamond, {diamond, diamond}},
        {"two diamonds, one paragraph per row, apart by margins alone", spaced(diamond + diamond), {diamond, diamond}},
        {"a lone # above and under a level closed without it", Lines{"  #"} + kLevel + Lines{"  #"}, {kLevel}},
        {"lone # inside a level", {"#####", "#", "#@$.#", " # ", "#$. #", "#####"},
         {{"#####", "#@$.#", "#$. #", "#####"}}},
        {"lone # alone", {"#", "", "  #  ", "     #"}, {}},
    };
    for (const LevelsCase& c : cases) EXPECT_EQ(filter(join(c.in)), levels(c.want)) << c.what;
}

// Chromium copies a preformatted level and a level of one paragraph per row
// right under it with a single line break between them: the row between the
// two is the top of the lower level, whose rows come one empty line apart.
TEST(ClipboardFilter, ARowBetweenALevelAndOneParagraphPerRowGoesToTheLevelClosedWithIt) {
    const Lines five = {"######", "#@   #", "# $. #", "#    #", "######"};
    const Lines openAtItsFoot = {"#####", "#@$.#", "# $.#"};
    const LevelsCase cases[] = {
        {"a single break between them", kLevel + spaced(five), {kLevel, five}},
        {"an empty line between them", kLevel + Lines{""} + spaced(five), {kLevel, five}},
        {"the row closes the level above", openAtItsFoot + spaced(Lines{"#####"} + five), {openAtItsFoot + Lines{"#####"}, five}},
        {"rows one under the other after the level above", kLevel + Lines{""} + five, {kLevel, five}},
    };
    for (const LevelsCase& c : cases) EXPECT_EQ(filter(join(c.in)), levels(c.want)) << c.what;
}

// A level file copied whole gives every level that opening the file gives,
// whole: its comments, titles and empty lines are no part of them.
TEST(ClipboardFilter, AWholeLevelFileGivesEveryLevelOpeningItGives) {
    const Lines fileLines = {
        "; A collection",
        "; as published",
        "",
        "; 1",
        "",
        "     #",
        "    # #",
        "   # $ #",
        "  #  @  #",
        "   # . #",
        "    # #",
        "     #",
        "",
        "; 2",
        "",
        "#####",
        "#@$.#",
        "#####",
        "",
        "; 3",
        "####",
        "# .#",
        "#  ###",
        "#*@  #",
        "#  $ #",
        "#  ###",
        "####",
        "Title: Three",
        "",
        "  ####",
        "###  ####",
        "#     $ #",
        "# #  #$ #",
        "# . .#@ #",
        "#########",
        "Title: Four",
        "Author: someone",
        "",
        "-#####-",
        "-#+$ #-",
        "_# * #_",
        "-#####-",
        "",
        "########",
        "#  #   #",
        "# $  $ #",
        "#. .# @#",
        "########",
        "; 7",
    };
    const std::string file = join(fileLines);
    const CollectionText opened = parseCollection(file, false);
    std::vector<Lines> want;
    for (int n = 1; n <= opened.levelCount; ++n) {
        const auto rows = opened.levelLines.lines(n);
        want.emplace_back(rows.begin(), rows.end());
    }
    ASSERT_EQ(want.size(), 6u);
    EXPECT_EQ(filter(file), levels(want));
    EXPECT_EQ(filter(join(fileLines, "\n")), levels(want));
    EXPECT_EQ(filter(join(spaced(fileLines))), levels(want)) << "one paragraph per line";
}

TEST(ClipboardFilter, CandidateNeedsAHashAndTwoBytesBesidesSpaces) {
    // "#" alone, with spaces of either width, is no candidate: it does not
    // end the run around it, and is no row of a level closed without it.
    const std::string text = join({"####", "#@ #", " # ", gbk("#　"), "#$.#", "####", "#x"});
    EXPECT_EQ(filter(text), join({"####", "#@ #", "#$.#", "####", numbered(1)}));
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
