/*
 * Checks which levels are cut out of copied text and what is appended for them. Cases join their
 * lines into one text, pass it to catcherRecordsOf() through caught(), and compare the result with
 * the record that crlf() builds from the expected rows and key lines. The tests cover how a run of
 * level lines ends, the 101-line limit, what a run needs to count as a level, and which level gets
 * the key lines around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/clipboard_tools.h"
#include "platform/codepage.h"

namespace {

// What one catcher tick appends for a copied text.
std::string caught(const std::vector<std::string>& lines, const std::string& br = "\n") {
    std::string text;
    for (const auto& l : lines) text += l + br;
    return catcherRecordsOf(text);
}

// A caught level: its lines, the catcher's title line, then the key lines
// copied with it.
std::string crlf(const std::vector<std::string>& lines, const std::vector<std::string>& keys = {}) {
    // The order is fixed: rows, the title line, then keys, with CR LF after each, whatever breaks
    // the copied text had. The title goes through gbk(), while rows and keys are taken as they
    // are.
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    s += gbk("Title:由Tovik网页关卡捕快还原") + "\r\n";
    for (const auto& k : keys) s += k + "\r\n";
    return s;
}

// One player, three boxes and three goals inside a closed wall, so it counts as a level even with
// nothing after it. The first row starts with blanks, which must come back unchanged.
const std::vector<std::string> kSix = {"  #####", "###   #", "#.@$  #", "### $.#", "#.##$ #", "#######"};

// Takes the left list by value, so adding to a shared constant such as kSix changes a copy. A bare
// braced list cannot be an operand, hence the spelled-out std::vector<std::string>{...} in the
// tables.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(CatcherRuns, ARunIsCaughtWhenALineWithAWallMarkThatIsNoLevelLineEndsIt) {
    const std::vector<std::string> endLine = {"Level #12 by someone"};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string want;
    };
    // Of the seven map lines in the lone-# case, "#", " # " and the one between full-width blanks
    // are left out, and the other four come out as one level.
    const Case cases[] = {
        {"six map lines, then a text line with #", kSix + endLine, crlf(kSix)},
        {"nothing after the level: a closed level", kSix, crlf(kSix)},
        {"only lines without # after it", kSix + std::vector<std::string>{"Title: Easy", ""}, crlf(kSix, {"Title: Easy"})},
        {"two levels with empty lines between: two levels", kSix + std::vector<std::string>{"", ""} + kSix + endLine,
         crlf(kSix) + crlf(kSix)},
        {"three map lines of a closed level", std::vector<std::string>{"#####", "#@$.#", "#####"} + endLine,
         crlf({"#####", "#@$.#", "#####"})},
        {"a lone # or # with blanks neither joins nor ends a run",
         std::vector<std::string>{"#####", "#", "#@$.#", " # ", "#$. #"} + std::vector<std::string>{gbk("　#　"), "#####"} +
             endLine,
         crlf({"#####", "#@$.#", "#$. #", "#####"})},
        {"blanks stay as they stood", std::vector<std::string>{"  ####  ", "  #@$.#", "  #  #", "  ####  "} + endLine,
         crlf({"  ####  ", "  #@$.#", "  #  #", "  ####  "})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caught(c.lines), c.want) << c.what;
        EXPECT_EQ(caught(c.lines, "\r\n"), c.want) << c.what << " (CR LF)";
    }
}

// The game opens a level of up to 101 lines, and no taller.
TEST(CatcherRuns, NoLevelHasMoreThan101Lines) {
    // Two top rows, rows - 3 middle rows and one bottom row add up to rows, so tall(102) is 2 + 99
    // + 1. It needs at least 3, because the unsigned subtraction would wrap below that.
    auto tall = [](std::size_t rows) {
        return std::vector<std::string>{"####", "#@$#"} + std::vector<std::string>(rows - 3, "#. #") +
               std::vector<std::string>{"####"};
    };
    // The closing line holds a # without being a level line, so it ends the run and height alone
    // decides: 102 rows give no record at all, not a shortened one.
    EXPECT_EQ(caught(tall(102) + std::vector<std::string>{"end #"}), "") << "too tall to be a level";
    EXPECT_EQ(caught(tall(101) + std::vector<std::string>{"end #"}), crlf(tall(101)));
    EXPECT_EQ(caught(tall(100) + std::vector<std::string>{"end #"}), crlf(tall(100)));
}

// A copy that stops inside a level must not be caught as one: at the end of
// the text only a level the game can open counts.
TEST(CatcherRuns, AtTheEndOfTheTextOnlyAClosedLevelIsCaught) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool caught;
    };
    // The refused texts lack one thing: the last wall row, a side wall, the player or a box. A box
    // already on its goal counts as a box, so #@*# passes while #@ # does not.
    const Case cases[] = {
        {"closed", {"######", "#@   #", "# $. #", "#    #", "######"}, true},
        {"cut before its last row", {"######", "#@   #", "# $. #", "#    #"}, false},
        {"open at the side", {"######", "#@   #", "# $.  ", "#    #", "######"}, false},
        {"no player", {"######", "#    #", "# $. #", "#    #", "######"}, false},
        {"no box", {"######", "#@   #", "#  . #", "#    #", "######"}, false},
        {"three lines", {"#####", "#@*#", "####"}, true},
        {"three lines, no box", {"#####", "#@ #", "####"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caught(c.lines), c.caught ? crlf(c.lines) : "") << c.what;
        // An empty line and a plain word hold no #, so they must not turn an open run into a
        // level, and the word must not show up in the record.
        EXPECT_EQ(caught(c.lines + std::vector<std::string>{"", "Easy"}), c.caught ? crlf(c.lines) : "") << c.what;
    }
}

// Key lines copied around a level stay with it, after the catcher's own
// title line, so that a copied title is the one the level shows.
TEST(CatcherRuns, KeyLinesAroundALevelAreKeptWithIt) {
    const std::vector<std::string> kFour = {"#####", "#@$.#", "# $.#", "#####"};
    const std::vector<std::string> kCut = {"######", "#@   #", "# $. #", "#    #"};
    const std::vector<std::string> titleA = {"Title: Easy", "Author: Ann"};
    // This title holds a # and still has to be read as a key line, not as a row.
    const std::vector<std::string> titleB = {"Title: Hard #2", "Solution: RR"};
    const std::vector<std::string> empty = {""};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string want;
    };
    // Keys directly under a level belong to it; after an empty line they belong to the next level.
    // Keys from above and below one level are joined in the order they were copied. A run that is
    // dropped, such as the closed 3 by 3 room without a box, takes its keys with it.
    const Case cases[] = {
        {"keys after the level", kSix + titleA, crlf(kSix, titleA)},
        {"keys before the level", titleA + empty + kSix, crlf(kSix, titleA)},
        {"keys on both sides", std::vector<std::string>{"Title: Easy"} + kSix + std::vector<std::string>{"Author: Ann"},
         crlf(kSix, titleA)},
        {"a level that is not closed is not caught, nor its keys", kCut + titleA, ""},
        {"keys after each level", kSix + titleA + empty + kFour + titleB, crlf(kSix, titleA) + crlf(kFour, titleB)},
        {"keys before each level", titleA + kSix + empty + titleB + kFour, crlf(kSix, titleA) + crlf(kFour, titleB)},
        {"a header line goes with the first level", std::vector<std::string>{"Author: Ann"} + kSix +
             std::vector<std::string>{"Title: Easy"} + kFour + std::vector<std::string>{"Title: Hard #2"},
         crlf(kSix, {"Author: Ann", "Title: Easy"}) + crlf(kFour, {"Title: Hard #2"})},
        {"keys of a dropped run go with it", std::vector<std::string>{"###", "#@#", "###"} + titleA, ""},
        // Two levels read as one run, one right under the other.
        {"keys after two levels of one run go with the second", kSix + kFour + titleA, crlf(kSix) + crlf(kFour, titleA)},
        {"keys before two levels of one run go with the first", titleA + empty + kSix + kFour, crlf(kSix, titleA) + crlf(kFour)},
        {"keys on both sides of two levels of one run",
         std::vector<std::string>{"Title: Easy"} + kSix + kFour + std::vector<std::string>{"Author: Ann"},
         crlf(kSix, {"Title: Easy"}) + crlf(kFour, {"Author: Ann"})},
        {"other words with a colon are no keys", kSix + std::vector<std::string>{"Comment: nice"}, crlf(kSix)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caught(c.lines), c.want) << c.what;
        EXPECT_EQ(caught(c.lines, "\r\n"), c.want) << c.what << " (CR LF)";
    }
}

// A page that lists its levels under headings without a "#": a heading or an
// empty line ends the level before it, as it does in a level file, so the
// levels are caught one by one and never as one board of both.
TEST(CatcherRuns, AHeadingOrAnEmptyLineEndsTheLevelBeforeIt) {
    const std::vector<std::string> kFour = {"#####", "#@$.#", "# $.#", "#####"};
    const std::vector<std::string> kCut = {"######", "#@   #", "# $. #", "#    #"};
    auto lines = [](std::initializer_list<const char*> l) { return std::vector<std::string>(l.begin(), l.end()); };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string want;
    };
    // In the cut-short case kCut lacks its bottom wall: ended by the empty line, it is dropped
    // alone, and kFour must come out without kCut's rows on top.
    const Case cases[] = {
        {"headings", lines({"Level A"}) + kSix + lines({"", "Level B"}) + kFour, crlf(kSix) + crlf(kFour)},
        {"headings, no empty line", lines({"Level A"}) + kSix + lines({"Level B"}) + kFour + lines({"Level C"}),
         crlf(kSix) + crlf(kFour)},
        {"an empty line alone", kSix + lines({""}) + kFour, crlf(kSix) + crlf(kFour)},
        {"a line of blanks", kSix + lines({"   "}) + kFour, crlf(kSix) + crlf(kFour)},
        {"Chinese headings", lines({"第一关"}) + kSix + lines({"第二关"}) + kFour, crlf(kSix) + crlf(kFour)},
        {"a level cut short before the next", kCut + lines({"", "Level B"}) + kFour, crlf(kFour)},
        {"the heading's level keeps its keys", kSix + lines({"Title: Easy", "", "Level B"}) + kFour + lines({"Title: Hard #2"}),
         crlf(kSix, {"Title: Easy"}) + crlf(kFour, {"Title: Hard #2"})},
        {"three lines before a heading", lines({"#####", "#@*#", "#####", "Level B"}) + kFour,
         crlf({"#####", "#@*#", "#####"}) + crlf(kFour)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caught(c.lines), c.want) << c.what;
        EXPECT_EQ(caught(c.lines, "\r\n"), c.want) << c.what << " (CR LF)";
    }
}
