#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/clipboard_levels.h"
#include "app/level_text.h"
#include "core/board.h"
#include "platform/codepage.h"
#include "support/drawn_levels.h"
#include "support/published_levels.h"

namespace {

std::string numbered(int n) { return "end " + std::to_string(n); }

std::string filter(const std::string& text) { return filterClipboardLevelRuns(text, numbered); }

using testing_support::boardsOpened;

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

// The game opens a level of up to 101 lines: one of 101 is written whole,
// drawn with single walls or doubled ones; a taller one is no level, and the
// next is kept.
TEST(ClipboardFilter, ALevelOfMoreThan101LinesIsNoLevelAndTheNextIsKept) {
    for (int lines : {100, 101, 102, 250}) {
        const std::string out = filter(join(tall(lines) + Lines{"#heading"} + kLevel + Lines{"#heading"}));
        if (lines <= 101) EXPECT_EQ(out, levels({tall(lines), kLevel})) << lines;
        else EXPECT_EQ(out, levels({kLevel})) << lines;
    }
    const Lines doubled = Lines{"########", "########", "##@$. ##"} + Lines(96, "##    ##") + Lines{"########", "########"};
    ASSERT_EQ(doubled.size(), 101u);
    for (const Lines& level : {tall(101), doubled}) {
        for (const RunRules rules : {RunRules::Filter, RunRules::Catcher}) {
            auto read = [&](const Lines& copy) { return boardsOpened(filterClipboardLevelRuns(join(copy), numbered, rules)); };
            EXPECT_EQ(read(level), std::vector<Lines>{level});
            EXPECT_EQ(read(spaced(level)), std::vector<Lines>{level}) << "one paragraph per row";
        }
    }
}

// A run holds the levels of its players: for each, the rows of its room with
// the walls above and under it, when they make a board the game opens with
// that player alone, and the rows of its drawing around them. Rows of no
// such board are no level.
TEST(ClipboardFilter, ARunIsCutIntoTheBoardsOfItsPlayersAndTheRestIsLeftOut) {
    const Lines small = {"####", "#@*#", "####"};
    const LevelsCase cases[] = {
        {"two levels, one right under the other", kLevel + small, {kLevel, small}},
        {"a level of fewer than four lines", small + kLevel + small, {small, kLevel, small}},
        {"a row of walls between two levels belongs to neither", kLevel + Lines{"#####"} + kLevel, {kLevel, kLevel}},
        {"rules of walls above and between levels stay out, and wall stubs under a level are its own",
         Lines(2, "######") + kLevel + Lines(3, "#####") + tall(98) + Lines{"# # #"}, {kLevel, tall(98) + Lines{"# # #"}}},
        {"a level of 100 lines", tall(100) + kLevel, {tall(100), kLevel}},
        {"a level of 101 lines", tall(101) + kLevel, {tall(101), kLevel}},
        {"more than 100 rows of levels", repeated(kLevel, 30), std::vector<Lines>(30, kLevel)},
        {"a board without a box", Lines{"####", "#@ #", "####"} + kLevel, {kLevel}},
        {"a player that can walk off the board", Lines{"#####", "#@$.#", "# $. ", "#####"} + kLevel, {kLevel}},
        {"two players in one room", Lines{"######", "#@$. #", "# $.@#", "######"} + kLevel, {kLevel}},
        {"two levels side by side", Lines{"#########", "#@$.#@$.#", "#########"} + kLevel, {kLevel}},
        {"a room taller than a level", tall(102) + kLevel, {kLevel}},
        {"the rest of a level the copy begins inside", Lines{"# $.#", "#   #", "#####"} + kLevel, {kLevel}},
        {"the rest of a level the copy begins inside, its player too", Lines{"#@$.#", "# $.#", "#####"} + kLevel,
         {kLevel}},
        {"the start of a level the copy ends inside", kLevel + Lines{"#####", "#@$.#", "# $.#"}, {kLevel}},
    };
    for (const LevelsCase& c : cases) EXPECT_EQ(filter(join(c.in)), levels(c.want)) << c.what;
}

// A level is every row of its drawing: besides its player's room and the
// walls right around it, the rows above and under whose walls touch its own
// (stubs, tips, a lone "#"), and every room they close off that the player
// cannot reach, empty or holding boxes and goals.
TEST(ClipboardFilter, ALevelTakesEveryRowOfItsDrawing) {
    for (const auto& d : testing_support::drawnLevels()) {
        EXPECT_EQ(filter(join(d.rows)), levels({d.rows})) << d.what;
        EXPECT_EQ(filter(join(spaced(d.rows))), levels({d.rows})) << d.what << ", one paragraph per row";
        EXPECT_EQ(filter(join(Lines{"Level 1"} + d.rows + Lines{"", "Level 2"} + kLevel)), levels({d.rows, kLevel}))
            << d.what << ", under a heading";
    }
}

// A run of rows that the game opens as one level (one player, its room shut,
// a box, no box, goal or player outside every wall) is that level, every row
// of it as opening the text gives it, in both readers and in each layout of a
// copy, whatever its rows beyond the room look like.
TEST(ClipboardFilter, ARunTheGameOpensAsOneLevelIsThatLevelEveryRowOfIt) {
    for (const auto& d : testing_support::levelsOfTheirOwnRun()) {
        const std::vector<Lines> want = {d.rows};
        ASSERT_EQ(boardsOpened(join(d.rows)), want) << d.what;
        for (const RunRules rules : {RunRules::Filter, RunRules::Catcher}) {
            const std::string what = std::string(d.what) + (rules == RunRules::Filter ? ", the filter" : ", the catcher");
            auto read = [&](const Lines& copy, const std::string& br) {
                return boardsOpened(filterClipboardLevelRuns(join(copy, br), numbered, rules));
            };
            EXPECT_EQ(read(d.rows, "\r\n"), want) << what;
            EXPECT_EQ(read(d.rows, "\n"), want) << what << ", LF";
            EXPECT_EQ(read(spaced(d.rows), "\r\n"), want) << what << ", one paragraph per row";
            EXPECT_EQ(read(Lines{"Level 1"} + d.rows + Lines{"", "Level 2"} + kLevel, "\r\n"),
                      (std::vector<Lines>{d.rows, kLevel}))
                << what << ", under a heading";
        }
    }
}

// Rules stay out of a run that is one level: solid rows of walls at its top
// or bottom, up to three stacked at an end, each reaching at least as far as
// every row of the level at both ends and further at one end at least, that
// shut in no cell. A page's rule most often starts at the left margin, as its
// levels do. A solid row no wider than the level stays with it, as opening
// the text keeps it (thick walls), and so does a rule that shuts in cells. So
// it is in both readers, with either line end, and one paragraph per row.
TEST(ClipboardFilter, ARuleWiderThanTheLevelRightOverOrUnderItIsNoRowOfIt) {
    const Lines flush = {"#####", "#@$.#", "#####"};
    const Lines level = {"  #####", "  #@$.#", "  #####"};
    const Lines thick = {"#######", "#######", "##@$.##", "#######", "#######"};
    const Lines stubs = {" # # # #", " #######", " #@ $ .#", " #######"};
    const std::string rule(20, '#');
    const LevelsCase cases[] = {
        {"a rule flush left right over the level", Lines{rule} + flush, {flush}},
        {"a rule flush left right under the level", flush + Lines{rule}, {flush}},
        {"rules flush left over and under it", Lines{rule} + flush + Lines{rule}, {flush}},
        {"two rules stacked over it", Lines{rule, rule} + flush, {flush}},
        {"three rules stacked under it, of other lengths", flush + Lines{rule, "######", "#########"}, {flush}},
        {"two rules over and three under it", Lines{rule, rule} + flush + Lines{rule, rule, rule}, {flush}},
        {"a rule flush right over the level", Lines{"#######"} + level, {level}},
        {"a rule past both ends right over the level", Lines{"###########"} + level, {level}},
        {"a rule past both ends right under the level", level + Lines{"###########"}, {level}},
        {"rules past both ends over and under it", Lines{"#########"} + level + Lines{"#########"}, {level}},
        {"rules over and under walls three deep", Lines{rule} + thick + Lines{rule, rule}, {thick}},
        {"walls three deep alone", thick, {thick}},
        {"a solid row as wide as the level", Lines{"  #####"} + level, {Lines{"  #####"} + level}},
        {"a rule over stubs, shutting in their gaps", Lines{"#########"} + stubs, {Lines{"#########"} + stubs}},
        {"a rule under a level whose bottom row is open, closing it",
         {"  #####", "  #@$.#", "  #   #", "###########"}, {{"  #####", "  #@$.#", "  #   #", "###########"}}},
        {"a rule flush left closing the room under it", {rule, "#  #", "#@$.#", "#####"}, {{rule, "#  #", "#@$.#", "#####"}}},
    };
    for (const LevelsCase& c : cases) {
        for (const RunRules rules : {RunRules::Filter, RunRules::Catcher}) {
            const std::string what = std::string(c.what) + (rules == RunRules::Filter ? ", the filter" : ", the catcher");
            auto read = [&](const Lines& copy, const std::string& br) {
                return filterClipboardLevelRuns(join(copy, br), numbered, rules);
            };
            EXPECT_EQ(read(c.in, "\r\n"), levels(c.want)) << what;
            EXPECT_EQ(read(c.in, "\n"), levels(c.want)) << what << ", LF";
            EXPECT_EQ(read(spaced(c.in), "\r\n"), levels(c.want)) << what << ", one paragraph per row";
            std::vector<Lines> withNext = c.want;
            withNext.push_back(kLevel);
            EXPECT_EQ(read(Lines{"Level 1"} + c.in + Lines{"", "Level 2"} + kLevel, "\r\n"), levels(withNext))
                << what << ", under a heading";
        }
    }
}

// What touches a level but is another level's, or no level's, stays out of
// it: the rest of a level the copy begins or ends inside with the wall row
// that closed it off, another player's room, a room that the rows of the
// next level close off. Rows between two levels with nothing else between
// them go each to the level nearer; a row next to both goes to the level
// whose row stands right against more of its walls, the lower on a tie.
TEST(ClipboardFilter, RowsOfAnotherLevelOrOfNoneStayOutOfTheLevelTheyTouch) {
    const Lines wide = {"#########", "#@ $ .  #", "#########"};
    const Lines roomOverTop = {"  ####", "  #$.#", "#######", "#@ $. #", "#######"};
    const Lines small = {"#####", "#@$.#", "#####"};
    const auto& drawn = testing_support::drawnLevels();
    const LevelsCase cases[] = {
        {"the rest of a level the copy begins inside, its bottom narrower than the level under it",
         Lines{"  #$ .#", "  #   #", "  #####"} + wide, {wide}},
        {"the rest of a level the copy begins inside, a box by its bottom wall", Lines{" #  #", " #$.#", "  ###"} + wide,
         {wide}},
        {"the rest of a level the copy begins inside, with a tip under it that touches the level under it",
         Lines{"$@ #_", "_#  $.#_", "_######_", "_____##_"} + drawn[3].rows, {drawn[3].rows}},
        {"the start of a level the copy ends inside, its top narrower than the level above",
         wide + Lines{"  #####", "  #  @#"}, {wide}},
        {"a board without a box over the top wall", Lines{"  ####", "  #@ #", "  ####"} + wide, {wide}},
        {"a level open at its side under the bottom wall", wide + Lines{"  ####", "  #  #", "   $@#", "  ####"}, {wide}},
        {"the room of the level under, whose top touches the level above", small + roomOverTop, {small, roomOverTop}},
        {"a room of two rows over the top of the level under", small + Lines{"  ####", "  #$ #", "  # .#"} + wide,
         {small, Lines{"  ####", "  #$ #", "  # .#"} + wide}},
        {"the stubs under one level and the tip over the next", drawn[1].rows + drawn[2].rows, {drawn[1].rows, drawn[2].rows}},
        {"the bottom of one level and an empty room over the next", drawn[7].rows + drawn[8].rows,
         {drawn[7].rows, drawn[8].rows}},
        {"a lone # between two levels", small + Lines{"  #"} + small, {small, Lines{"  #"} + small}},
        {"a row of stubs right under more walls of the level above than of the level below",
         small + Lines{"#   #", "  #####", "  #@$.#", "  #####"}, {small + Lines{"#   #"}, {"  #####", "  #@$.#", "  #####"}}},
        {"a row of stubs between two levels", wide + Lines{"# # # # #"} + wide, {wide, Lines{"# # # # #"} + wide}},
        {"a level and the lone # over the next", drawn[3].rows + drawn[4].rows,
         {drawn[3].rows, drawn[4].rows}},
        {"the bottom of one level and a room of one cell over the next", drawn[8].rows + drawn[9].rows,
         {drawn[8].rows, drawn[9].rows}},
    };
    for (const LevelsCase& c : cases) EXPECT_EQ(filter(join(c.in)), levels(c.want)) << c.what;
}

namespace {

int playersIn(const Lines& rows) {
    int n = 0;
    for (const auto& r : rows) n += static_cast<int>(std::count_if(r.begin(), r.end(), [](char c) { return c == '@' || c == '+'; }));
    return n;
}

// The rows of a level as trying every range of rows finds them.
struct Tried {
    std::size_t first, count;
};

// The levels of a run as trying every range of rows finds them: for each
// row with a player, in reading order, the fewest rows around it that the
// game reads as a closed board with that player alone; a level when the game
// opens it (it holds a box) and it lies below the level before.
std::vector<Tried> levelsByTrying(const Lines& rows) {
    std::vector<Tried> found;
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
                    found.push_back({a, len});
                    below = a + len;
                }
                break;
            }
        }
    }
    return found;
}

// The levels the filter wrote, each as its lines.
std::vector<Lines> writtenLevels(const std::string& out) {
    std::vector<Lines> each;
    Lines level;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find("\r\n", at);
        const std::string line = out.substr(at, end - at);
        at = end + 2;
        if (line.rfind("end ", 0) == 0) {
            each.push_back(level);
            level.clear();
        } else {
            level.push_back(line);
        }
    }
    return each;
}

// A small level, now and then open, without a box or with walls inside,
// indented by up to two blanks; now and then with a row of wall stubs above
// or under it, or a room the player cannot reach over it.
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
    std::string stubs(static_cast<std::size_t>(cols), ' ');
    for (auto& c : stubs) c = " #"[pick(0, 1)];
    stubs[static_cast<std::size_t>(pick(0, cols - 1))] = '#';
    stubs[static_cast<std::size_t>(pick(0, cols - 1))] = '#';
    switch (pick(0, 5)) {
        case 0: level.insert(level.begin(), stubs); break;
        case 1: level.push_back(stubs); break;
        case 2:
            if (cols >= 4) level.insert(level.begin(), {std::string(static_cast<std::size_t>(cols), '#'), "#" + std::string(static_cast<std::size_t>(cols) - 2, "  $."[pick(0, 3)]) + "#"});
            break;
        default: break;
    }
    const std::string indent(static_cast<std::size_t>(pick(0, 2)), ' ');
    for (auto& r : level) r = indent + r;
    return level;
}

}  // namespace

// Runs of small levels, open ones and pieces of levels among them, with rows
// of walls between them now and then: the filter writes the levels that
// trying every range of rows finds, in their order, each a stretch of the run
// around the rows found, with no other player, that the game opens.
TEST(ClipboardFilter, TheLevelsOfARunAreThoseThatTryingEveryRangeOfRowsFinds) {
    std::mt19937 random(7);
    int found = 0, none = 0, grown = 0;
    for (int round = 0; round < 3000; ++round) {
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
        const std::vector<Tried> want = levelsByTrying(run);
        (want.empty() ? none : found) += 1;
        const std::vector<Lines> got = writtenLevels(filter(join(run)));
        ASSERT_EQ(got.size(), want.size()) << join(run, "\n");
        std::size_t after = 0;  // the first row after the level before
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Tried& w = want[i];
            const std::size_t n = got[i].size();
            std::size_t at = after;
            while (at <= w.first && !(at + n >= w.first + w.count && at + n <= run.size() &&
                                      std::equal(got[i].begin(), got[i].end(), run.begin() + static_cast<std::ptrdiff_t>(at))))
                ++at;
            ASSERT_LE(at, w.first) << "level " << i + 1 << " is no stretch of the run around its rows:\n" << join(run, "\n");
            EXPECT_EQ(playersIn(got[i]), 1) << join(run, "\n");
            EXPECT_EQ(core::boardFromLevelLines(got[i]).problem, core::LevelProblem::None) << join(run, "\n");
            grown += n > w.count;
            after = at + n;
        }
    }
    // Every outcome was tried often.
    EXPECT_GT(found, 1500);
    EXPECT_GT(none, 300);
    EXPECT_GT(grown, 1000);
}

// A run is cut into its levels as it is read, however long: a page of a
// thousand levels, one paragraph per row and apart by margins alone, gives
// every one of them, and so does a page of levels drawn beyond their rooms,
// apart by rules of walls or by margins alone.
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

    for (const bool rules : {true, false}) {
        each.clear();
        run.clear();
        for (int i = 0; i < 100; ++i) {
            for (const auto& d : testing_support::drawnLevels()) {
                each.push_back(d.rows);
                run.insert(run.end(), d.rows.begin(), d.rows.end());
                if (rules) run.push_back(std::string(20, '#'));
            }
        }
        ASSERT_GT(run.size(), 5000u);
        EXPECT_EQ(filter(join(spaced(run))), levels(each)) << (rules ? "apart by rules" : "apart by margins alone");
        EXPECT_EQ(filter(join(run)), levels(each)) << (rules ? "apart by rules" : "apart by margins alone");
    }
}

// A selection that begins inside a page of levels drawn beyond their rooms,
// one paragraph per row and apart by margins alone, gives every level after
// the one it begins in whole when the rest of that one holds a piece under
// its first row: its floor is open where the selection cut it. (A rest of
// walls and the blanks between them reads as the stubs or tip of the level
// under it.)
TEST(ClipboardFilter, ASelectionBeginningInsideALevelLeavesTheLevelsAfterItWhole) {
    const auto& drawn = testing_support::drawnLevels();
    Lines page;
    std::vector<std::size_t> levelOf;  // the level of each row of the page
    std::vector<bool> piecesUnder;      // a row of its level under it holds a piece
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Lines& rows = drawn[i].rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            page.push_back(rows[r]);
            levelOf.push_back(i);
            piecesUnder.push_back(std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(r) + 1, rows.end(),
                                              [](const std::string& row) { return row.find_first_of("$.*@+") != std::string::npos; }));
        }
    }
    for (std::size_t at = 0; at < page.size(); ++at) {
        if (!piecesUnder[at]) continue;
        for (const std::size_t from : {std::size_t{0}, std::size_t{3}}) {
            if (from >= page[at].size()) continue;
            Lines selected = {page[at].substr(from)};
            selected.insert(selected.end(), page.begin() + static_cast<std::ptrdiff_t>(at) + 1, page.end());
            std::vector<Lines> after;
            for (std::size_t i = levelOf[at] + 1; i < drawn.size(); ++i) after.push_back(drawn[i].rows);
            const std::vector<Lines> got = writtenLevels(filter(join(spaced(selected))));
            ASSERT_GE(got.size(), after.size()) << join(selected, "\n");
            EXPECT_EQ(std::vector<Lines>(got.end() - static_cast<std::ptrdiff_t>(after.size()), got.end()), after)
                << "from row " << at << ", column " << from << ":\n" << join(selected, "\n");
        }
    }
}

// A row of a lone "#" is a row of a level that is closed with it (the top and
// the bottom of a diamond) or whose walls it touches (a stub), and a row of a
// run that the game opens as one level wherever it stands in it. Elsewhere it
// is no row, and no level alone.
TEST(ClipboardFilter, ALoneWallIsTheTopOrBottomRowOfALevelClosedWithIt) {
    const Lines diamond = {"     #", "    # #", "   # $ #", "  #  @  #", "   # . #", "    # #", "     #"};
    const LevelsCase cases[] = {
        {"a diamond", diamond, {diamond}},
        {"as a level file has it", Lines{"; 1", ""} + diamond + Lines{"Title: Diamond", "", "; 2", ""} + kLevel,
         {diamond, kLevel}},
        {"one paragraph per row", spaced(diamond), {diamond}},
        {"two diamonds, one right under the other", diamond + diamond, {diamond, diamond}},
        {"two diamonds, one paragraph per row, apart by margins alone", spaced(diamond + diamond), {diamond, diamond}},
        {"a lone # on the top wall and under the bottom wall of a level closed without it",
         Lines{"  #"} + kLevel + Lines{"  #"}, {Lines{"  #"} + kLevel + Lines{"  #"}}},
        {"a lone # clear of the walls of a level closed without it, right over it",
         Lines{"       #"} + kLevel + Lines{"", "#"}, {Lines{"       #"} + kLevel}},
        {"lone # inside a level", {"#####", "#", "#@$.#", " # ", "#$. #", "#####"},
         {{"#####", "#@$.#", "#$. #", "#####"}}},
        {"lone # alone", {"#", "", "  #  ", "     #"}, {}},
        {"a lone # one empty line above rows one under the other", Lines{"  #", ""} + kLevel, {kLevel}},
        {"a stack of lone # one empty line apart above rows one under the other", Lines{"   #", "", "  #", ""} + kLevel,
         {kLevel}},
        {"a stack of lone # one empty line apart above rows one paragraph per row", spaced(Lines{"   #", "  #"} + kLevel),
         {Lines{"   #", "  #"} + kLevel}},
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
// whole, in both readers of copied text: its comments, titles and empty
// lines are no part of them, and every row of a level's drawing is. The
// catcher writes the key lines too, which are no board lines.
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
    const struct {
        const char* what;
        Lines lines;
        std::size_t levels;
    } files[] = {
        {"comments, titles, a diamond and three rows", fileLines, 6},
        {"levels drawn beyond their rooms", testing_support::drawnLevelFile(),
         testing_support::drawnLevels().size() + testing_support::levelsOfTheirOwnRun().size()},
    };
    for (const auto& f : files) {
        const std::vector<Lines> want = boardsOpened(join(f.lines));
        ASSERT_EQ(want.size(), f.levels) << f.what;
        for (const RunRules rules : {RunRules::Filter, RunRules::Catcher}) {
            const char* reader = rules == RunRules::Filter ? "the filter" : "the catcher";
            auto read = [&](const std::string& text) { return filterClipboardLevelRuns(text, numbered, rules); };
            EXPECT_EQ(boardsOpened(read(join(f.lines))), want) << f.what << ", " << reader;
            EXPECT_EQ(boardsOpened(read(join(f.lines, "\n"))), want) << f.what << ", " << reader << ", LF";
            EXPECT_EQ(boardsOpened(read(join(spaced(f.lines)))), want) << f.what << ", " << reader << ", one paragraph per line";
        }
        EXPECT_EQ(filter(join(f.lines)), levels(want)) << f.what;
    }
}

namespace {

// Level files as collections publish them, made at random: rooms of any
// shape, walled around every floor cell (diagonals too, or only beside it, as
// diamonds are), now and then with a room the player cannot reach joined to
// them, wall stubs or a tip above or under, a lone "#" over the top wall, and
// the cells outside drawn as blanks, "_" or "-"; the levels apart by an empty
// line, a title line or both, among comments.
class LevelFileMaker {
public:
    explicit LevelFileMaker(unsigned seed) : random_(seed) {}

    Lines file(int levels) {
        Lines out = {"; Made levels", ""};
        for (int n = 0; n < levels; ++n) {
            const Lines level = this->level();
            out.insert(out.end(), level.begin(), level.end());
            switch (pick(0, 3)) {
                case 0: out.push_back(""); break;
                case 1: out.push_back("Title: " + std::to_string(n + 1)); break;
                case 2: out.insert(out.end(), {"Title: " + std::to_string(n + 1), "Author: maker", ""}); break;
                default: out.insert(out.end(), {"", "; " + std::to_string(n + 2)}); break;
            }
        }
        return out;
    }

private:
    int pick(int from, int to) { return from + static_cast<int>(random_() % static_cast<unsigned>(to - from + 1)); }

    // A level that the game opens, the walls of each row touching those of
    // the next (diagonals too): a room the player cannot reach is joined to
    // the level.
    Lines level() {
        auto touching = [](const std::string& a, const std::string& b) {
            for (std::size_t c = 0; c < a.size(); ++c)
                if (a[c] == '#' && b.find('#', c == 0 ? 0 : c - 1) <= c + 1) return true;
            return false;
        };
        for (;;) {
            Lines rows = draw();
            if (rows.empty() || core::boardFromLevelLines(rows).problem != core::LevelProblem::None) continue;
            bool joined = true;
            for (std::size_t r = 1; r < rows.size(); ++r) joined = joined && touching(rows[r - 1], rows[r]);
            if (joined) return rows;
        }
    }

    Lines draw() {
        const int h = pick(6, 12), w = pick(6, 16);
        std::vector<std::string> g(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), 'o'));
        auto at = [&](int r, int c) -> char& { return g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
        if (!testing_support::drawRoom(g, 2, 1, h - 2, w - 1, random_)) return {};
        // Stubs, a tip or a lone "#" against the top and bottom walls.
        auto wallRow = [&](int r) {
            for (int c = 0; c < w; ++c)
                if (at(r, c) == '#') return true;
            return false;
        };
        int top = 0, bottom = h - 1;
        while (!wallRow(top)) ++top;
        while (!wallRow(bottom)) --bottom;
        // Stubs under walls of the wall row: now and then a solid row as wide
        // as it, which a level file keeps as a row of the level.
        auto decorate = [&](int wall, int row) {
            if (pick(0, 2) != 0) return;
            std::vector<int> walls;
            for (int c = 0; c < w; ++c)
                if (at(wall, c) == '#') walls.push_back(c);
            const int stubs = pick(1, 2);
            for (int i = 0; i < stubs; ++i) at(row, walls[static_cast<std::size_t>(pick(0, static_cast<int>(walls.size()) - 1))]) = '#';
        };
        if (top >= 1) decorate(top, top - 1);
        if (bottom + 1 < h) decorate(bottom, bottom + 1);
        const std::string fill = std::string(" _-").substr(static_cast<std::size_t>(pick(0, 2)), 1);
        Lines rows;
        for (int r = 0; r < h; ++r) {
            if (!wallRow(r)) continue;
            std::string row;
            for (int c = 0; c < w; ++c) {
                const char x = at(r, c);
                row += x == 'o' ? fill[0] : x == 'f' || x == 'u' ? ' ' : x;
            }
            if (fill == " ") row.erase(row.find_last_not_of(' ') + 1);
            rows.push_back(row);
        }
        return rows;
    }

    std::mt19937 random_;
};

}  // namespace

// Whole level files made as collections publish them read as the game opens
// them, in both readers of copied text and in each layout a copy has; a
// selection that begins inside a level gives every level after it as the
// game opens it.
TEST(ClipboardFilter, MadeLevelFilesReadAsTheGameOpensThem) {
    LevelFileMaker maker(11);
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        const Lines file = maker.file(8);
        const std::vector<Lines> want = boardsOpened(join(file));
        ASSERT_EQ(want.size(), 8u) << join(file, "\n");
        // From a line inside a level: the boards of the levels after it.
        std::size_t cut = random() % file.size();
        while (!(cut > 0 && isBoardLine(file[cut]) && isBoardLine(file[cut - 1]))) cut = random() % file.size();
        const Lines selected(file.begin() + static_cast<std::ptrdiff_t>(cut), file.end());
        const std::vector<Lines> after(want.end() - static_cast<std::ptrdiff_t>(boardsOpened(join(selected)).size() - 1),
                                       want.end());
        for (const RunRules rules : {RunRules::Filter, RunRules::Catcher}) {
            auto read = [&](const std::string& text) { return boardsOpened(filterClipboardLevelRuns(text, numbered, rules)); };
            EXPECT_EQ(read(join(file)), want) << join(file, "\n");
            EXPECT_EQ(read(join(spaced(file))), want) << "one paragraph per line:\n" << join(file, "\n");
            for (const Lines& copy : {selected, spaced(selected)}) {
                const std::vector<Lines> got = read(join(copy));
                ASSERT_GE(got.size(), after.size()) << join(copy, "\n");
                EXPECT_EQ(std::vector<Lines>(got.end() - static_cast<std::ptrdiff_t>(after.size()), got.end()), after)
                    << join(copy, "\n");
            }
        }
    }
}

// Level files shaped like published collections, thousands of levels made
// at random (thick walls, frames of boxes on goals, chains of lone "#", deep
// stubs, rooms the player cannot reach, walls apart from the level, letters
// over it) and written apart by an empty line, by a "; N" line and a
// "Solution:" line, or by both: each reader gives exactly the boards that
// opening the file gives, with CR LF, LF and one paragraph per line.
TEST(ClipboardFilter, PublishedLevelFilesGiveTheBoardsOpeningThemGives) {
    using testing_support::PublishedLevelMaker;
    PublishedLevelMaker maker(21);
    std::vector<Lines> made;
    for (int i = 0; i < 3000; ++i) made.push_back(maker.level());
    for (const auto apart : {PublishedLevelMaker::Apart::EmptyLine, PublishedLevelMaker::Apart::NumberAndSolution,
                             PublishedLevelMaker::Apart::Both}) {
        const Lines file = PublishedLevelMaker::file(made, apart);
        const std::vector<Lines> want = boardsOpened(join(file));
        ASSERT_EQ(want, made);
        for (const RunRules rules : {RunRules::Filter, RunRules::Catcher}) {
            const struct {
                const char* what;
                std::string text;
            } copies[] = {
                {"CR LF", join(file)},
                {"LF", join(file, "\n")},
                {"one paragraph per line", join(spaced(file))},
            };
            for (const auto& copy : copies) {
                const std::string what = std::string(copy.what) + (rules == RunRules::Filter ? ", the filter" : ", the catcher") +
                                         ", apart by form " + std::to_string(static_cast<int>(apart));
                const std::vector<Lines> got = boardsOpened(filterClipboardLevelRuns(copy.text, numbered, rules));
                EXPECT_EQ(got.size(), want.size()) << what;
                const auto wrong = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
                if (wrong.first != got.end() && wrong.second != want.end())
                    ADD_FAILURE() << what << ": level " << wrong.second - want.begin() + 1 << " is\n"
                                  << join(*wrong.second, "\n") << "but reads\n" << join(*wrong.first, "\n");
            }
        }
    }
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
