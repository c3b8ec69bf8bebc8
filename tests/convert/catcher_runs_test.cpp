#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/clipboard_levels.h"
#include "platform/codepage.h"

namespace {

// What one catcher tick appends for a copied text.
std::string caught(const std::vector<std::string>& lines, const std::string& br = "\n") {
    std::string text;
    for (const auto& l : lines) text += l + br;
    return filterClipboardLevelRuns(text, [](int) { return gbk("Title:由Tovik网页关卡捕快还原"); }, OpenRunAtEnd::Drop);
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s + gbk("Title:由Tovik网页关卡捕快还原") + "\r\n";
}

const std::vector<std::string> kSix = {"  #####", "###   #", "#.@$  #", "### $.#", "#.##$ #", "#######"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(CatcherRuns, ARunIsCaughtOnlyWhenALineWithAWallMarkThatIsNoLevelLineEndsIt) {
    const std::vector<std::string> endLine = {"Level #12 by someone"};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string want;
    };
    const Case cases[] = {
        {"six map lines, then a text line with #", kSix + endLine, crlf(kSix)},
        {"nothing after the level", kSix, ""},
        {"only lines without # after it", kSix + std::vector<std::string>{"Title: Easy", ""}, ""},
        {"two levels with empty lines between: one block", kSix + std::vector<std::string>{"", ""} + kSix + endLine,
         crlf(kSix + kSix)},
        {"three map lines are dropped", std::vector<std::string>{"#####", "#@$.#", "#####"} + endLine, ""},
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

TEST(CatcherRuns, ARunNeverGrowsPastAHundredLines) {
    std::vector<std::string> tall(101, "#  #");
    EXPECT_EQ(caught(tall + std::vector<std::string>{"end #"}), "") << "too tall to be a level: dropped whole";
    tall.resize(100);
    EXPECT_EQ(caught(tall + std::vector<std::string>{"end #"}), crlf(tall));
}
