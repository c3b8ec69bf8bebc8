#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/clipboard_levels.h"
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

TEST(ClipboardFilter, RunLongerThanTheBufferIsDroppedWholeAndTheNextRunKept) {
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
