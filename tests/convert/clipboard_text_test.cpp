/*
 * Checks the text helpers of the clipboard text window: line breaks turned into CR LF, level rows
 * joined with a solution, and a default extension added to file names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/clipboard_text_window.h"

TEST(ClipboardText, EveryLineBreakOfTheBoxBecomesCrLf) {
    struct Case {
        std::string in, out;
    };
    // CR LF counts as one break, but LF followed by CR counts as two, so the last case ends in two
    // CR LF pairs.
    const Case cases[] = {
        {"", ""}, {"a", "a"}, {"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb"}, {"a\rb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"}, {"a\r\n\r\nb\n\r", "a\r\n\r\nb\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(crLfLineEnds(c.in), c.out) << c.in;
}

TEST(ClipboardText, TheLevelGoesInFrontOfTheAnswerWithoutABreakAfterSolution) {
    std::vector<std::string> eight = {"########", "#      #", "# $  . #", "#  @   #",
                                      "#      #", "#  .$  #", "#      #", "########"};
    std::string want;
    for (const auto& l : eight) want += l + "\r\n";
    EXPECT_EQ(levelWithSolutionText(eight, "rrUU\r\nnext"), want + "solution:rrUU\r\nnext");
    eight.insert(eight.begin() + 3, "");  // the board ends at the first empty line
    EXPECT_EQ(levelWithSolutionText(eight, ""), "########\r\n#      #\r\n# $  . #\r\nsolution:");
    EXPECT_EQ(levelWithSolutionText({}, "lurd"), "solution:lurd") << "no level open";
}

TEST(ClipboardText, ANameWithoutExtensionGetsTheDefaultOne) {
    EXPECT_EQ(ui::withDefaultExtension("C:\\run\\user\\mine", ".xsb"), "C:\\run\\user\\mine.xsb");
    EXPECT_EQ(ui::withDefaultExtension("C:\\run\\user\\mine.txt", ".xsb"), "C:\\run\\user\\mine.txt");
    EXPECT_EQ(ui::withDefaultExtension("C:\\my.dir\\mine", ".txt"), "C:\\my.dir\\mine.txt");
}
