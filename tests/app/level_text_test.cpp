/*
 * Pins down how level collections are split into boards and extra lines, and how key lines such as
 * titles and solutions are read from the latter. The first tests fix the rules by small tables and
 * hand-written files: line predicates, level boundaries, table limits, key syntax. The last ones
 * run parseCollection, parseOwnedCollection and countLevels against literal::readCollection, a
 * plain reader used as the reference, on odd and on random files. Levels and rows are numbered
 * from 1 in the tables, but from 0 in the reference's vector. A change to the splitting rules
 * therefore has to be made in both readers.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/level_text.h"
#include "platform/codepage.h"
#include "app/literal_collection_reader.h"

namespace {

// Copies the rows into strings, so that the result can be compared as one vector and does not
// depend on the table any longer.
std::vector<std::string> boardOf(const CollectionText& c, int n) {
    std::vector<std::string> out;
    for (auto l : c.levelLines.lines(n)) out.emplace_back(l);
    return out;
}

std::vector<std::string> extraOf(const CollectionText& c, int n) {
    std::vector<std::string> out;
    for (auto l : c.levelExtraLines.lines(n)) out.emplace_back(l);
    return out;
}

// Feeds readKeyLines owned strings; other tests hand it the lines or views of a table directly.
LevelKeys keysOf(const std::vector<std::string>& lines) { return readKeyLines(lines); }

}  // namespace

TEST(LevelLine, CharacterTests) {
    struct Case {
        std::string line;
        bool levelLine;
        bool boardLine;
    };
    // The two tests differ in one point: a level line may hold nothing but level characters and
    // can be empty, while a board line also needs a wall.
    const Case cases[] = {
        {"", true, false},
        {"    ", true, false},
        {"#", true, true},
        {"  ####", true, true},
        {"#@$.*+ -_#", true, true},
        {"---___", true, false},      // level characters, but no wall
        {"#\t#", false, false},       // a tab
        {"####;note", false, false},  // a comment after the walls
        {"#p#", false, false},        // no other alias
        {"#B#", false, false},
        {"#1#", false, false},
        {"##\r", false, false},        // a lone CR is a byte of the line
        {gbk("#　#"), false, false},   // a full-width space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLevelLine(c.line), c.levelLine) << c.line;
        EXPECT_EQ(isBoardLine(c.line), c.boardLine) << c.line;
    }
}

TEST(LevelLine, CellCodes) {
    // A thing on a goal has its own code plus the goal's 3: player 1 becomes 4, box 2 becomes 5.
    // Unknown characters read as floor, 0.
    const std::pair<char, int> cases[] = {{'#', 6}, {'@', 1}, {'+', 4}, {'$', 2}, {'*', 5},
                                          {'.', 3}, {' ', 0}, {'-', 0}, {'_', 0}, {'x', 0}};
    for (auto [ch, code] : cases) EXPECT_EQ(cellCodeOf(ch), code) << ch;
}

TEST(CollectionReader, LevelsAndTheirLines) {
    // Mixes CR LF, LF and a missing last line end in one file. Lines after a board belong to that
    // level until the next board line starts a new one.
    const std::string file =
        "Tovik collection, http://example\r\n"  // header: dropped
        "Title: header title\r\n"
        "#####\r\n"
        "#@$.#\r\n"
        "#####\r\n"
        "Title: first\r\n"
        "\r\n"
        "####\n"  // LF only
        "#@*#\n"
        "####\n"
        "; a comment ends the level\n"
        "####\n"
        "#+$#\n"
        "####";  // no line end at the end
    CollectionText c = parseCollection(file, true);
    ASSERT_EQ(c.levelCount, 3);
    // countLevels goes over the text by itself, without the tables, and has to agree with the
    // parser.
    EXPECT_EQ(countLevels(file), 3);
    EXPECT_EQ(boardOf(c, 1), (std::vector<std::string>{"#####", "#@$.#", "#####"}));
    // The blank line is kept as an extra line of its own; only the text before the first board is
    // dropped.
    EXPECT_EQ(extraOf(c, 1), (std::vector<std::string>{"Title: first", ""}));
    EXPECT_EQ(boardOf(c, 2), (std::vector<std::string>{"####", "#@*#", "####"}));
    EXPECT_EQ(extraOf(c, 2), (std::vector<std::string>{"; a comment ends the level"}));
    EXPECT_EQ(boardOf(c, 3), (std::vector<std::string>{"####", "#+$#", "####"}));
    EXPECT_TRUE(extraOf(c, 3).empty());
    // Past the level's last line the table reads empty; outside it, it throws.
    EXPECT_EQ(c.levelLines(1, 4), "");
    EXPECT_EQ(c.levelLines(1, kMaxBoardLines), "");
    EXPECT_THROW(c.levelLines(1, kMaxBoardLines + 1), std::out_of_range);
    EXPECT_THROW(c.levelLines(4, 1), std::out_of_range);
    EXPECT_THROW(c.levelLines(0, 1), std::out_of_range);
}

TEST(CollectionReader, LinesThatEndALevel) {
    struct Case {
        const char* name;
        std::string file;
        int levels;
    };
    // A level is an unbroken run of board lines, whatever they hold, so a single row of walls
    // counts. Files with CR alone have no line end at all for the reader: they form one long line
    // that is no board line, hence 0 levels.
    const Case cases[] = {
        {"blank line between", "###\n#@#\n###\n\n###\n#@#\n###\n", 2},
        {"spaces-only line between", "###\n#@#\n   \n###\n", 2},
        {"tab line between", "###\n#\t#\n###\n", 2},
        {"comment after walls", "###\n###;c\n###\n", 2},
        {"one run", "###\n#@#\n###\n", 1},
        {"CR-only line ends", "###\r#@#\r###\r", 0},
        {"no walls at all", "   \n@$.\n", 0},
        {"empty file", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseCollection(c.file, true).levelCount, c.levels) << c.name;
        EXPECT_EQ(countLevels(c.file), c.levels) << c.name;
    }
}

TEST(CollectionReader, RowsKeepTheirOwnLengthsAndSpaces) {
    // The rows are neither trimmed nor padded to a common width, so a caller cannot take the first
    // row's length for the whole board.
    CollectionText c = parseCollection("  ####\n###\n", true);
    ASSERT_EQ(c.levelCount, 1);
    EXPECT_EQ(c.levelLines(1, 1), "  ####");
    EXPECT_EQ(c.levelLines(1, 2), "###");
}

TEST(CollectionReader, ExtraLinesOnlyWhenKept) {
    // With false, the level is still found and counted, and only its extra table stays empty.
    CollectionText c = parseCollection("###\n#@#\n###\ntitle: x\n", false);
    ASSERT_EQ(c.levelCount, 1);
    EXPECT_TRUE(extraOf(c, 1).empty());
}

TEST(CollectionReader, TooTallLevelsAreMarkedAndLongNotesCutQuietly) {
    std::string tall;
    // One line over the limit is the smallest input that overflows.
    for (int i = 0; i < kMaxBoardLines + 1; ++i) tall += "#\n";
    std::string chatty = "###\n";
    for (int i = 0; i < kMaxExtraLines + 1; ++i) chatty += "note\n";
    const std::string fine = "###\n#@#\n###\n";
    // The blank line is needed after the tall level, or the walls that follow would join its run.
    // The notes end the second level by themselves.
    CollectionText c = parseCollection(tall + "\n" + chatty + fine, true);
    ASSERT_EQ(c.levelCount, 3);
    // The rows up to the limit are kept and the rest is dropped, so only the overflow mark tells a
    // cut board from one that fits exactly.
    EXPECT_EQ(c.levelLines.lines(1).size(), static_cast<std::size_t>(kMaxBoardLines));
    EXPECT_TRUE(c.levelLines.overflowed(1));
    EXPECT_FALSE(c.levelExtraLines.overflowed(1));
    EXPECT_EQ(c.levelExtraLines.lines(2).size(), static_cast<std::size_t>(kMaxExtraLines));
    EXPECT_FALSE(c.levelExtraLines.overflowed(2));  // the rest of a read-me is simply dropped
    EXPECT_FALSE(c.levelLines.overflowed(3));
    EXPECT_FALSE(c.levelExtraLines.overflowed(3));
    EXPECT_EQ(boardOf(c, 3), (std::vector<std::string>{"###", "#@#", "###"}));
}

TEST(KeyLines, SingleKeyRules) {
    struct Case {
        std::string line;
        std::string title, author, adapter, time, solution;
    };
    // Keys match in any letter case. A title loses its leading blanks but keeps trailing ones,
    // while authors and solutions keep both. The byte counts below include the colon: "solution
    // (1/1):" is 8 + 1 + 5 + 1 = 15, "Solution 2:" is 8 + 2 + 1 = 11.
    const Case cases[] = {
        {"title:   spaced", "spaced", "", "", "", ""},
        {gbk("Title:　 　名字"), gbk("名字"), "", "", "", ""},  // full-width and half-width spaces
        {"TITLE:x  ", "x  ", "", "", "", ""},
        {"author:  two", "", "  two", "", "", ""},
        {"AUTHOR+:adapter", "", "", "adapter", "", ""},
        {"Time:2007", "", "", "", "2007", ""},
        {"solution:uuLL", "", "", "", "", "uuLL"},
        {"solution (1/1):rR", "", "", "", "", "rR"},     // 15-byte key: a solution
        {"SOLUTION(12/34): lU", "", "", "", "", " lU"},  // the leading blank stays
        {"Solution 2:uu", "", "", "", "", ""},           // 11 bytes: ignored
        {" title:x", "", "", "", "", ""},                // must start in column 1
        {gbk("title：x"), "", "", "", "", ""},           // a full-width colon is no colon
        {"music:a.mid", "", "", "", "", ""},
        {"no key here", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        LevelKeys k = keysOf({c.line});
        EXPECT_EQ(k.title, c.title) << c.line;
        EXPECT_EQ(k.author, c.author) << c.line;
        EXPECT_EQ(k.adapter, c.adapter) << c.line;
        EXPECT_EQ(k.time, c.time) << c.line;
        EXPECT_EQ(k.solutions[0], c.solution) << c.line;
        // An ignored key must leave the count at 0 too, not just the text empty.
        EXPECT_EQ(k.solutionCount, c.solution.empty() ? 0 : 1) << c.line;
    }
}

TEST(KeyLines, LastOneWinsAndSolutionsCount) {
    std::vector<std::string> lines = {"title: one", "author:a", "title: two", "author:b", "comment"};
    // Unlike titles and authors, solutions do not replace each other: they fill the slots from 0
    // in file order, so the first is in slot 0 and the tenth in slot 9. The count runs on to 12.
    for (int i = 1; i <= 12; ++i) lines.push_back("solution:" + std::to_string(i));
    LevelKeys k = keysOf(lines);
    EXPECT_EQ(k.title, "two");
    EXPECT_EQ(k.author, "b");
    EXPECT_EQ(k.solutionCount, 12);
    EXPECT_EQ(k.solutions[0], "1");
    EXPECT_EQ(k.solutions[9], "10");
}

TEST(KeyLines, SixthEmptyLineStopsTheScan) {
    const std::vector<std::string> fiveEmpty = {"", "", "", "", "", "title:read"};
    EXPECT_EQ(keysOf(fiveEmpty).title, "read");
    const std::vector<std::string> sixEmpty = {"", "", "", "", "", "", "title:unread"};
    EXPECT_EQ(keysOf(sixEmpty).title, "");
    // Seven empty lines in all, but never more than four in a row. The title is still read, so a
    // line with text starts the count again.
    const std::vector<std::string> broken = {"", "", "", "x", "", "", "", "", "title:read"};
    EXPECT_EQ(keysOf(broken).title, "read");
}

// A collection read from owned bytes keeps its lines as views of them: every
// way of reading or writing a level sees the file's lines, a write changes
// only its own level and table, and a copy of a table outlives the original.
TEST(CollectionReader, LinesKeptAsViewsReadAndWriteLikeStrings) {
    const std::string file = "#####\r\n#@$.#\r\n#####\r\nTitle: one\r\n\r\n###\n#+#\n###\nTitle: two\nAuthor: me\n";
    CollectionText c = parseOwnedCollection(file, true);
    ASSERT_EQ(c.levelCount, 2);
    // A const reference makes these reads use the table's const access, not the one that hands out
    // a writable row.
    const LineTable& board = c.levelLines;
    EXPECT_EQ(board(2, 2), "#+#");
    EXPECT_EQ(board(2, 4), "") << "past the last line";
    EXPECT_EQ(boardOf(c, 1), (std::vector<std::string>{"#####", "#@$.#", "#####"}));
    EXPECT_EQ(extraOf(c, 1), (std::vector<std::string>{"Title: one", ""}));
    EXPECT_EQ(extraOf(c, 2), (std::vector<std::string>{"Title: two", "Author: me"}));

    // Copied before the writes below, so it must go on showing the rows as they were in the file.
    LineTable copy = c.levelLines;
    c.levelLines(1, 2) = "#@ *#";
    // Writing past the end makes the level longer. It had three rows, so row 4 now exists and
    // reads empty.
    c.levelLines(1, 5) = "#";
    // Lands in row 4 of level 2, right after its own last row, although level 1 has grown in the
    // meantime.
    c.levelLines.append(2, "extra");
    EXPECT_EQ(boardOf(c, 1), (std::vector<std::string>{"#####", "#@ *#", "#####", "", "#"}));
    EXPECT_EQ(boardOf(c, 2), (std::vector<std::string>{"###", "#+#", "###", "extra"}));
    // Drops the original tables. The copy's rows would dangle if only the original kept the file's
    // bytes alive.
    c = CollectionText{};
    EXPECT_EQ(copy(1, 2), "#@$.#") << "the copy keeps the bytes and its own lines";
    EXPECT_EQ(copy.lines(2).size(), 3u);
    // The collection is a temporary here, which lives until the comparison is done, so a row read
    // as a view is still valid.
    EXPECT_EQ(parseCollection(file, true).levelExtraLines(2, 2), "Author: me");
}

namespace {

// The reader against the plain one: every level's board and extra lines,
// overflow marks, titles and the count, through every way of reading them.
void expectSameAsLiteral(const std::string& file, const std::string& name) {
    // Both settings of the flag are run, since leaving out the extra lines must not move any level
    // boundary.
    for (const bool keep : {true, false}) {
        const auto plain = literal::readCollection(file, keep, kMaxBoardLines, kMaxExtraLines);
        const CollectionText c = parseCollection(file, keep);
        // Has to stop on a difference, because the loop below indexes the reference by this count.
        // It leaves only this helper, and the calling test goes on with its next file.
        ASSERT_EQ(c.levelCount, static_cast<int>(plain.size())) << name;
        EXPECT_EQ(countLevels(file), c.levelCount) << name;
        // A second collection, read only through lineViews, while the other one is read through
        // lines(). Neither way can thus depend on the other having run first.
        const CollectionText fresh = parseOwnedCollection(file, keep);
        for (int n = 1; n <= c.levelCount; ++n) {
            const literal::Level& want = plain[static_cast<std::size_t>(n - 1)];
            const auto views = fresh.levelLines.lineViews(n);
            EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), want.board) << name << " level " << n;
            EXPECT_EQ(fresh.levelLines.overflowed(n), want.overflow) << name << " level " << n;
            const auto extraViews = fresh.levelExtraLines.lineViews(n);
            EXPECT_EQ(std::vector<std::string>(extraViews.begin(), extraViews.end()), want.extra) << name << " level " << n;
            EXPECT_EQ(boardOf(c, n), want.board) << name << " level " << n;
            EXPECT_EQ(extraOf(c, n), want.extra) << name << " level " << n;
            EXPECT_EQ(c.levelLines.overflowed(n), want.overflow) << name << " level " << n;
            // Key reading from views must give what it gives from strings. The second check does
            // the same for lines() and the number of solutions.
            EXPECT_EQ(readKeyLines(extraViews).title, keysOf(want.extra).title) << name << " level " << n;
            EXPECT_EQ(readKeyLines(c.levelExtraLines.lines(n)).solutionCount, keysOf(want.extra).solutionCount) << name;
        }
    }
}

}  // namespace

TEST(CollectionReader, OddFilesReadAsThePlainReaderReadsThem) {
    const std::string board = "####\r\n#@$.#\r\n####\r\n";
    std::string huge(200000, '#');
    std::string tallLevel, longNote;
    for (int i = 0; i < kMaxBoardLines + 3; ++i) tallLevel += "#\n";
    // Numbered titles show where the notes were cut. The last one kept wins, so reading a line
    // past the limit would change the title.
    for (int i = 0; i < kMaxExtraLines + 5; ++i) longNote += "Title: " + std::to_string(i) + "\n";
    // Several cases aim at 64-byte blocks. After 63 walls the CR is byte 64 and its LF opens the
    // next block; with LF alone the line fills the block exactly. The NUL case passes its length
    // of 12, since the string would otherwise end at the first NUL.
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"one LF", "\n"},
        {"CR-only lines", "####\r#@$.#\r####\r"},
        {"CR-only lines between LF lines", "####\n#@$.#\r####\n####\r\n"},
        {"no final newline", "####\n#@$.#\n####"},
        {"no final newline, last line CR", "####\n#@$.#\n####\r"},
        {"CR LF split over a block", std::string(63, '#') + "\r\n" + "#@$.#\r\n" + std::string(63, '#') + "\r\n"},
        {"huge board line", huge + "\n#@$.#\n" + huge + "\ntitle: big\n"},
        {"huge note line", board + std::string(100000, 'x') + "\r\n" + board},
        {"empty levels between", board + "\r\n\r\n\r\n" + board + "\r\n" + board},
        {"boards with no gap", "####\n" "####;\n" "####\n"},
        {"walls alone", "#\n#\n\n#\n"},
        {"spaces only is no board", "    \n  # \n    \n"},
        {"header before the first level", "Title: header\nAuthor: x\n\n" + board + "Title: one\n"},
        {"GBK title", board + "Title: \xCD\xC6\xCF\xE4\xD7\xD3\r\n"},
        {"bytes above 127 in a board", "##\xA3\xA3##\n#@$.#\n"},
        {"NUL bytes", std::string("##\0##\n#@$.#\n", 12)},
        {"taller than the table", tallLevel + "\n" + board},
        {"longer read-me than the table", board + longNote + board},
        {"a line of 64 bytes ends a block", std::string(63, '#') + "\n" + std::string(63, ' ') + "\n" + board},
    };
    for (const auto& [name, file] : files) expectSameAsLiteral(file, name);
}

TEST(CollectionReader, RandomFilesReadAsThePlainReaderReadsThem) {
    // The fixed seed gives the same files in every run. Taking remainders keeps that true across
    // standard libraries, which may differ in their distributions.
    std::mt19937 rng(2024);
    // Rich in line ends and walls, so that short files already hold many level boundaries, with
    // CR, LF and both together falling at random places.
    const std::vector<std::string> pieces = {"#", "##", " ", "@", "$", ".", "*", "+", "-", "_", "\n", "\r\n", "\r",
                                             "\n\n", "Title: t", "x", ";", "\t", "\xA1\xA1", "####\n", "#  #\r\n"};
    for (int round = 0; round < 300; ++round) {
        std::string file;
        // Counts pieces, not bytes: 0 to 399 of them, so an empty file can come up as well.
        const int length = static_cast<int>(rng() % 400);
        for (int i = 0; i < length; ++i) file += pieces[rng() % pieces.size()];
        // The round number in the name tells which file failed. To build it again, all rounds
        // before it must run too, as they share one generator.
        expectSameAsLiteral(file, "random round " + std::to_string(round));
    }
}
