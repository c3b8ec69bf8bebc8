// Levels copied from web pages, read by the two filter commands and by the
// clipboard catcher: each comes out as the level of the copy, whole, and
// never as one board of two.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "convert/clipboard_tools.h"
#include "convert/convert_state.h"
#include "display/display_test_helpers.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "support/drawn_levels.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/memory_limit.h"

using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

using Lines = std::vector<std::string>;

const Lines kSix = {"  #####", "###   #", "#.@$  #", "### $.#", "#.##$ #", "#######"};
const Lines kFour = {"#####", "#@$.#", "# $.#", "#####"};
const Lines kFive = {"######", "#@   #", "# $. #", "#    #", "######"};
const Lines kThree = {"#####", "#@$.#", "#####"};
// A diamond: its top and bottom rows are a lone "#".
const Lines kDiamond = {"     #", "    # #", "   # $ #", "  #  @  #", "   # . #", "    # #", "     #"};
// Levels whose rows beyond the room only a run of their own keeps whole:
// thick walls, boxes on goals between two walls, a chain of lone "#" tips.
const Lines kThick = {"#######", "#######", "##@$.##", "#######", "#######"};
const Lines kFramed = {"#########", "#*******#", "#*#####*#", "#*#@$.#*#", "#*#####*#", "#*******#", "#########"};
const Lines kTips = {"       #", "      #", "     #", "#######", "#@ $ .#", "#######"};
// A level of ten rows, its player in the sixth.
const Lines kTen = {"#######", "#  .  #", "#  $  #", "#     #", "#     #", "#  @  #", "#     #", "# $.  #", "#     #", "#######"};

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rows as a page with one paragraph per row gives them: an empty line
// (here `gap`) after every row.
Lines spaced(const Lines& rows, const std::string& gap = "") {
    Lines out;
    for (const auto& r : rows) out = out + Lines{r, gap};
    return out;
}

// The rows of every level, one level after the other.
Lines concatenated(const std::vector<Lines>& levels) {
    Lines out;
    for (const auto& l : levels) out = out + l;
    return out;
}

// The rows indented as a page indents them.
Lines indented(const Lines& rows, const std::string& indent) {
    Lines out;
    for (const auto& r : rows) out.push_back(indent + r);
    return out;
}

std::string joined(const Lines& lines, const std::string& br) {
    std::string s;
    for (const auto& l : lines) s += l + br;
    return s;
}

// The levels each followed by the trailer of a command, in CR LF lines.
std::string written(const std::vector<Lines>& levels, std::string (*trailer)(int)) {
    std::string s;
    for (std::size_t i = 0; i < levels.size(); ++i) s += joined(levels[i], "\r\n") + trailer(static_cast<int>(i) + 1) + "\r\n";
    return s;
}

std::string openTrailer(int) { return gbk("剪辑板还原"); }
std::string saveTrailer(int n) { return gbk("由Tovik推箱子还原 第 ") + std::to_string(n) + gbk(" 关"); }
std::string catcherTrailer(int) { return gbk("Title:由Tovik网页关卡捕快还原"); }

class WebCopyLevels : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", joined(kFour, "\r\n"));
        ASSERT_NE(bootToGameArea(), nullptr);
        dialogs.boxes.clear();
    }
    // The copy as a page gives it to the system clipboard, in UTF-8.
    static void copy(const std::string& utf8) { QGuiApplication::clipboard()->setText(QString::fromStdString(utf8)); }
};

struct Case {
    const char* what;
    Lines copied;  // UTF-8
    std::vector<Lines> levels;
};

// Levels enough for a run of more than 100 rows.
std::vector<Lines> manyLevels() {
    std::vector<Lines> out;
    for (int i = 0; i < 8; ++i) out.insert(out.end(), {kSix, kFive, kFour});
    return out;
}

const std::string kNbsp = "\u00A0";
// The full-width space Chinese pages indent every paragraph with.
const std::string kWide = "\u3000";

const Case kCases[] = {
    {"a double-spaced copy of one level", spaced(kSix), {kSix}},
    {"a double-spaced copy whose empty lines hold a no-break space or blanks",
     spaced(indented(kFive, kNbsp + kNbsp), kNbsp) + Lines{""} + spaced(kFour, "  "),
     {indented(kFive, "  "), kFour}},
    {"a double-spaced copy of two levels under headings without #",
     Lines{"Level A", ""} + spaced(kSix) + Lines{"Level B", ""} + spaced(kFive), {kSix, kFive}},
    {"double-spaced levels apart by two empty lines", spaced(kFive) + Lines{""} + spaced(kFour), {kFive, kFour}},
    {"two levels under plain headings, an empty line before the second",
     Lines{"Level A"} + kSix + Lines{"", "Level B"} + kFive, {kSix, kFive}},
    {"three levels under plain headings", Lines{"Level A"} + kSix + Lines{"Level B"} + kFour + Lines{"第3关"} + kFive,
     {kSix, kFour, kFive}},
    {"two levels apart by one empty line only", kFive + Lines{""} + kSix, {kFive, kSix}},
    {"levels each followed by a heading that holds #",
     kFour + Lines{"Level #1"} + kFive + Lines{"第 #2 关"} + kSix + Lines{"#3 by someone"}, {kFour, kFive, kSix}},
    {"one level at the very end of the text", Lines{"Some words", "Level 9"} + kSix, {kSix}},
    {"a level with words after it", kFive + Lines{"Easy", "by someone"}, {kFive}},
    {"indentation with no-break spaces and tabs",
     Lines{"第一关"} + indented(kFour, kNbsp + kNbsp) + Lines{"第二关"} + indented(kFive, "\t"),
     {indented(kFour, "  "), indented(kFive, " ")}},
    {"levels indented with full-width spaces in pre blocks, empty lines around them and the headings",
     Lines{"第一关", ""} + indented(kSix, kWide + kWide) + Lines{"", "第二关", ""} + indented(kFive, kWide + kWide) + Lines{""},
     {indented(kSix, "  "), indented(kFive, "  ")}},
    {"one paragraph per row, each indented with full-width spaces, the headings too",
     Lines{kWide + kWide + "第一关", ""} + spaced(indented(kSix, kWide + kWide)) + Lines{kWide + kWide + "第二关", ""} +
         spaced(indented(kFour, kWide)),
     {indented(kSix, "  "), indented(kFour, " ")}},
    {"a # rule line above two levels one empty line apart", Lines{"################", ""} + kSix + Lines{""} + kFive,
     {kSix, kFive}},
    {"a # rule line above one level", Lines{"################", ""} + kSix, {kSix}},
    {"a double-spaced level, one empty line, then a level whose rows stand one under the other", spaced(kFive) + kFour,
     {kFive, kFour}},
    {"two double-spaced levels one empty line apart", spaced(kSix) + spaced(kFive), {kSix, kFive}},
    {"one paragraph per row, the levels kept apart by margins alone",
     Lines{"Sokoban", ""} + spaced(indented(kFive, kNbsp)) + spaced(indented(kSix, kNbsp)) + spaced(indented(kFour, kNbsp)) +
         Lines{"Copyright someone"},
     {indented(kFive, " "), indented(kSix, " "), indented(kFour, " ")}},
    {"one paragraph per row indented with full-width spaces, no headings",
     spaced(indented(kSix, kWide + kWide)) + spaced(indented(kFive, kWide + kWide)),
     {indented(kSix, "  "), indented(kFive, "  ")}},
    {"more than 100 rows of levels, one paragraph per row", spaced(concatenated(manyLevels())), manyLevels()},
    {"a level of three rows between headings", Lines{"A"} + kThree + Lines{"B"} + kFour, {kThree, kFour}},
    {"three rows without a box are no level", Lines{"A", "#####", "#@ .#", "#####", "B"} + kFour, {kFour}},
    {"a level file as published: comments, a diamond with lone # tips, a level of three rows",
     Lines{"; Diamonds", "", "; 1", ""} + kDiamond + Lines{"", "; 2", ""} + kThree + Lines{"", "; 3", ""} + kSix +
         Lines{"Six, by someone", "", "; 4", ""} + kDiamond + Lines{""},
     {kDiamond, kThree, kSix, kDiamond}},
    {"diamonds of one paragraph per row, apart by margins alone", spaced(kDiamond) + spaced(kDiamond) + spaced(kFive),
     {kDiamond, kDiamond, kFive}},
    {"a selection that begins inside a preformatted level", Lines(kTen.end() - 4, kTen.end()) + Lines{""} + kSix +
         Lines{""} + kFour,
     {kSix, kFour}},
    {"a selection that begins inside a level of one paragraph per row",
     spaced(Lines(kTen.end() - 8, kTen.end())) + spaced(kSix) + spaced(kFour), {kSix, kFour}},
    {"a preformatted level, a single line break, then a level of one paragraph per row", kSix + spaced(kFive),
     {kSix, kFive}},
    {"a preformatted level, an empty line, then a level of one paragraph per row", kSix + Lines{""} + spaced(kFive),
     {kSix, kFive}},
    {"levels drawn beyond their rooms under headings, one paragraph per row",
     Lines{"Level A", ""} + spaced(kThick) + Lines{"Level B", ""} + spaced(kFramed) + Lines{"Level C", ""} + spaced(kTips),
     {kThick, kFramed, kTips}},
    {"levels drawn beyond their rooms in pre blocks indented with no-break spaces",
     Lines{"第一关", ""} + indented(kTips, kNbsp + kNbsp) + Lines{"", "第二关", ""} + indented(kThick, kNbsp + kNbsp) + Lines{""},
     {indented(kTips, "  "), indented(kThick, "  ")}},
    {"no level at all", Lines{"just words, # and all", "", "no board here"}, {}},
};

}  // namespace

// One table through the three commands, with every line break a copy can
// have.
TEST_F(WebCopyLevels, EachLevelOfACopyComesOutWholeInTheFiltersAndTheCatcher) {
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    for (const Case& c : kCases) {
        for (const char* br : {"\n", "\r\n", "\r"}) {
            const std::string what = std::string(c.what) + (br[0] == '\n' ? " (LF)" : br[1] ? " (CR LF)" : " (CR)");
            const std::string text = joined(c.copied, br);

            copy(text);
            dialogs.boxes.clear();
            clickMenuItem("过滤并打开含关卡复制数据_网页复制增强");
            if (c.levels.empty()) {
                EXPECT_EQ(dialogs.texts(), Lines{"剪辑板中没有发现关卡，原来的关卡集没有改变"}) << what;
            } else {
                EXPECT_TRUE(dialogs.boxes.empty()) << what;
                EXPECT_EQ(dir.read("剪辑板.xsb"), written(c.levels, openTrailer)) << what;
                EXPECT_EQ(G().app.levelCount, static_cast<int>(c.levels.size())) << what;
                EXPECT_EQ(G().app.collectionFileName, gbk("剪辑板.xsb")) << what;
            }

            copy(text);
            dialogs.boxes.clear();
            dialogs.fileChoices = {dir.gamePath("saved.txt")};
            clickMenuItem("过滤并保存含关卡复制数据_网页复制增强");
            EXPECT_EQ(dialogs.texts(), Lines{"过滤并初始化关卡完成!"}) << what;
            EXPECT_EQ(dir.read("saved.txt"), written(c.levels, saveTrailer)) << what;

            // The catcher's tick, as its timer runs it: the copy's levels are
            // appended to what it caught before.
            const std::string before = dir.read("qvpolice.txt");
            copy(text);
            onClipboardMonitorTimer();
            EXPECT_EQ(clip::hasText(), c.levels.empty()) << what << ": a copy with levels is taken, any other left";
            EXPECT_EQ(dir.read("qvpolice.txt"), before + written(c.levels, catcherTrailer)) << what;
        }
    }
}

// A page of a thousand levels, one paragraph per row and nothing between the
// levels but their margins, is one run of far more rows than any level has:
// the filter opens every level of it.
TEST_F(WebCopyLevels, AThousandLevelsOfOneParagraphPerRowAllOpen) {
    std::vector<Lines> levels;
    for (int i = 0; i < 1000; ++i) levels.push_back(i % 3 == 0 ? kSix : i % 3 == 1 ? kFive : kFour);
    copy(joined(spaced(concatenated(levels)), "\r\n"));
    clickMenuItem("过滤并打开含关卡复制数据_网页复制增强");
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().app.levelCount, 1000);
    EXPECT_EQ(dir.read("剪辑板.xsb"), written(levels, openTrailer));
}

namespace {

// The boards of the open collection.
std::vector<Lines> openBoards() {
    std::vector<Lines> boards;
    for (int n = 1; n <= G().app.levelCount; ++n) {
        const auto rows = G().app.levelLines.lines(n);
        boards.emplace_back(rows.begin(), rows.end());
    }
    return boards;
}

}  // namespace

// A level file whose levels are drawn beyond the rooms of their players
// (stubs, tips, a lone "#" over the top wall, rooms the player cannot reach),
// apart by empty lines, title lines or both: the game's own open and each
// reader of the file copied whole give the same boards, every row of each.
TEST_F(WebCopyLevels, ALevelFileCopiedWholeGivesTheBoardsOpeningItGives) {
    const Lines file = testing_support::drawnLevelFile();
    dir.write("drawn.xsb", joined(file, "\r\n"));
    openCollection(dir.gamePath("drawn.xsb"));
    const std::vector<Lines> opened = openBoards();
    ASSERT_EQ(opened.size(), testing_support::drawnLevels().size() + testing_support::levelsOfTheirOwnRun().size());

    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    const struct {
        const char* what;
        std::string text;
    } copies[] = {
        {"CR LF", joined(file, "\r\n")},
        {"LF", joined(file, "\n")},
        {"one paragraph per line", joined(spaced(file), "\r\n")},
    };
    for (const auto& c : copies) {
        copy(c.text);
        dialogs.boxes.clear();
        clickMenuItem("过滤并打开含关卡复制数据_网页复制增强");
        EXPECT_TRUE(dialogs.boxes.empty()) << c.what;
        EXPECT_EQ(G().app.collectionFileName, gbk("剪辑板.xsb")) << c.what;
        EXPECT_EQ(openBoards(), opened) << c.what << ": filter and open";

        copy(c.text);
        dialogs.fileChoices = {dir.gamePath("saved.txt")};
        clickMenuItem("过滤并保存含关卡复制数据_网页复制增强");
        EXPECT_EQ(testing_support::boardsOpened(dir.read("saved.txt")), opened) << c.what << ": filter and save";

        const std::string before = dir.read("qvpolice.txt");
        copy(c.text);
        onClipboardMonitorTimer();
        const std::string after = dir.read("qvpolice.txt");
        ASSERT_EQ(after.compare(0, before.size(), before), 0) << c.what;
        EXPECT_EQ(testing_support::boardsOpened(after.substr(before.size())), opened) << c.what << ": the catcher";
    }
}

namespace {

// A level of 98 rows, its player in the second.
Lines tallLevel() { return Lines{"#####", "#@$.#"} + Lines(95, "#   #") + Lines{"#####"}; }

}  // namespace

// A line of millions of cells right on a level, where a page may have one: a
// rule over it, a lone "#" followed by blanks, a last row padded with "-".
// Ctrl+V's open says the level data is wrong, as opening the text does; the
// filters and the catcher keep the level where the long line is no row of
// it, and find none where it is; none of them builds a board of the line's
// width times the rows (gigabytes), so they keep to a memory limit that such
// a board breaks.
TEST_F(WebCopyLevels, ALineLongerThanABoardLineNextToALevelCostsNoMoreThanItsText) {
    const std::string wideRule(4'000'000, '#');
    const Lines level = tallLevel();
    Lines padded = level;
    padded.back() += std::string(4'000'000, '-');
    const Case cases[] = {
        {"a rule of 4,000,000 walls right over the level", Lines{wideRule} + level, {level}},
        {"a lone # followed by 4,000,000 blanks right over the level", Lines{"#" + std::string(4'000'000, ' ')} + level,
         {level}},
        {"the level's last row padded with 4,000,000 -", padded, {}},
    };
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    QWidget* gameArea = testing_support::mainWindowControl("游戏区");
    for (const Case& c : cases) {
        const std::string text = joined(c.copied, "\r\n");
        const testing_support::MemoryLimit limit(768u << 20);

        copy(text);
        dialogs.boxes.clear();
        testing_support::pressKey(gameArea, Qt::Key_V, Qt::ControlModifier);
        ASSERT_FALSE(dialogs.texts().empty()) << c.what;
        EXPECT_EQ(dialogs.texts().front().rfind("错误的关卡数据发生在【剪辑板.xsb】关卡文件第1关", 0), 0u) << c.what;

        copy(text);
        dialogs.boxes.clear();
        clickMenuItem("过滤并打开含关卡复制数据_网页复制增强");
        if (c.levels.empty()) {
            EXPECT_EQ(dialogs.texts(), Lines{"剪辑板中没有发现关卡，原来的关卡集没有改变"}) << c.what;
        } else {
            EXPECT_TRUE(dialogs.boxes.empty()) << c.what;
            EXPECT_EQ(dir.read("剪辑板.xsb"), written(c.levels, openTrailer)) << c.what;
        }

        copy(text);
        dialogs.boxes.clear();
        dialogs.fileChoices = {dir.gamePath("saved.txt")};
        clickMenuItem("过滤并保存含关卡复制数据_网页复制增强");
        EXPECT_EQ(dir.read("saved.txt"), written(c.levels, saveTrailer)) << c.what;

        const std::string before = dir.read("qvpolice.txt");
        copy(text);
        onClipboardMonitorTimer();
        EXPECT_EQ(dir.read("qvpolice.txt"), before + written(c.levels, catcherTrailer)) << c.what;
    }
}
