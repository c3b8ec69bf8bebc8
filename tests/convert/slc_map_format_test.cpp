#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_text.h"
#include "convert/slc_format.h"
#include "platform/codepage.h"
#include "support/slc_samples.h"

namespace {

TEST(SlcImport, LevelsWithTitleFromIdAndAuthorFromCopyright) {
    const SlcImport r = readSlcFile(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<SokobanLevels>\n"
        "<LevelCollection Copyright=\"X\" MaxWidth=\"7\" MaxHeight=\"3\">\n"
        "<Level Id=\"Level 1\" Width=\"7\" Height=\"3\">\n"
        "<L>  #####</L>\n"
        "<L>  #@$.#</L>\n"
        "<L>  #####</L>\n"
        "</Level>\n"
        "</LevelCollection>\n</SokobanLevels>\n");
    EXPECT_EQ(r.levelCount, 1);
    // Blanks before the first wall are part of the board and must survive, while the LF ends of
    // the input become CR LF. The bare "Level 1" line is a running number, which only happens to
    // match the Id here.
    EXPECT_EQ(r.text, "  #####\r\n  #@$.#\r\n  #####\r\nLevel 1\r\nTitle:Level 1\r\nAuthor:X\r\n");
}

TEST(SlcImport, RowCountIsReadFromTheThirdAttributeWithTheRestOfTheLine) {
    const SlcImport r = readSlcFile("<Level Id=\"a\" Width=\"3\" Height=\"3\">\n<L>###</L>\n<L>#@#</L>\n<L>###</L>\n");
    EXPECT_EQ(r.text, "###\r\n#@#\r\n###\r\nLevel 1\r\nTitle:a\r\nAuthor:\r\n");
}

TEST(SlcImport, AWrongRowCountNeverTakesTheNextLevel) {
    // The first level promises nine rows but holds two. Its closing tag has to end it, or "#.#"
    // would be taken as its third row and the second level would be lost.
    const SlcImport r = readSlcFile(
        "<Level Id=\"one\" Width=\"3\" Height=\"9\">\n<L>###</L>\n<L>###</L>\n</Level>\n"
        "<Level Id=\"two\" Width=\"3\" Height=\"1\">\n<L>#.#</L>\n</Level>\n");
    EXPECT_EQ(r.levelCount, 2);
    EXPECT_EQ(r.text,
              "###\r\n###\r\nLevel 1\r\nTitle:one\r\nAuthor:\r\n"
              "#.#\r\nLevel 2\r\nTitle:two\r\nAuthor:\r\n");
}

TEST(SlcImport, IdLineWithoutARowCountSkipsItsLevel) {
    // The first level has no Height and is never closed, so its "###" must neither form a level
    // nor slip into the next one. Numbers go to the levels kept: "ok" is the second in the input
    // but comes out as Level 1.
    const SlcImport r = readSlcFile(
        "<Level Id=\"short\" Width=\"3\">\n<L>###</L>\n"
        "<Level Id=\"ok\" Width=\"3\" Height=\"1\">\n<L>#@#</L>\n");
    EXPECT_EQ(r.levelCount, 1);
    EXPECT_EQ(r.text, "#@#\r\nLevel 1\r\nTitle:ok\r\nAuthor:\r\n");
}

TEST(SlcImport, RowEndsAtItsLastCharacterThatIsNoBlank) {
    const SlcImport r = readSlcFile("<Level Id=\"a\" Width=\"3\" Height=\"2\">\n<L>###</L>\n<L>#@ </L>\n");
    EXPECT_EQ(r.text, "###\r\n#@\r\nLevel 1\r\nTitle:a\r\nAuthor:\r\n");
}

// One level, four wide and five tall, in the layouts collections come in.
std::string tallLevelFile(const std::string& levelTag, const std::string& collectionAttributes,
                          const std::string& rowPadding, const std::string& lineEnd, const std::string& firstRow = "") {
    // An empty lineEnd puts the whole file on one line. The caller writes the level tag in full,
    // so its Height has to count firstRow too: 6 for one extra row above the five. firstRow is
    // inserted as given, without rowPadding, and brings its own line end.
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + lineEnd + "<SokobanLevels>" + lineEnd +
                       "  <LevelCollection" + collectionAttributes + ">" + lineEnd + "    " + levelTag + lineEnd +
                       firstRow;
    for (const char* row : {"####", "#@ #", "#$ #", "#. #", "####"})
        file += "      <L>" + std::string(row) + rowPadding + "</L>" + lineEnd;
    return file + "    </Level>" + lineEnd + "  </LevelCollection>" + lineEnd + "</SokobanLevels>" + lineEnd;
}

TEST(SlcImport, EveryLayoutOfALevelGivesThatLevel) {
    const std::string level = "<Level Id=\"t\" Width=\"4\" Height=\"5\">";
    const std::string author = " Copyright=\"C\"";
    struct Case {
        const char* layout;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"the usual layout", tallLevelFile(level, author, "", "\r\n")},
        {"Copyright before Width", tallLevelFile("<Level Id=\"t\" Copyright=\"C\" Width=\"4\" Height=\"5\">", "", "", "\n")},
        {"rows padded with blanks", tallLevelFile(level, author, "   ", "\r\n")},
        {"attributes Width Height Id", tallLevelFile("<Level Width=\"4\" Height=\"5\" Id=\"t\">", author, "", "\n")},
        {"the whole file on one line", tallLevelFile(level, author, "", "")},
        {"CR line ends", tallLevelFile(level, author, "", "\r")},
        {"<L/> as the first row", tallLevelFile("<Level Id=\"t\" Width=\"4\" Height=\"6\">", author, "", "\n", "<L/>\n")},
        {"a blank first row", tallLevelFile("<Level Id=\"t\" Width=\"4\" Height=\"6\">", author, "", "\n", "<L>    </L>\n")},
        {"attribute names in lower case", tallLevelFile("<Level id=\"t\" width=\"4\" height=\"5\">", " copyright=\"C\"", "", "\r\n")},
        {"attribute names in upper case", tallLevelFile("<Level ID=\"t\" WIDTH=\"4\" HEIGHT=\"5\">", " COPYRIGHT=\"C\"", "", "\n")},
        {"attribute names in mixed case", tallLevelFile("<Level iD=\"t\" wIdth=\"4\" heighT=\"5\" CopyRight=\"C\">", "", "", "\n")},
    };
    for (const Case& c : cases) {
        const SlcImport r = readSlcFile(c.file);
        EXPECT_EQ(r.levelCount, 1) << c.layout;
        EXPECT_EQ(r.leftOutCount, 0) << c.layout;
        // One expected text serves all layouts: padding, a blank first row, attribute order and
        // letter case must leave no trace in it.
        EXPECT_EQ(r.text, "####\r\n#@ #\r\n#$ #\r\n#. #\r\n####\r\nLevel 1\r\nTitle:t\r\nAuthor:C\r\n") << c.layout;
    }
}

TEST(SlcImport, LevelsThatHoldNoLevelAreLeftOutAndCounted) {
    const std::string good = "<L>#####</L><L>#@$.#</L><L>#####</L>";
    // The declared size stays 5 by 3 whatever rows are passed, so the rows themselves have to give
    // a level away: "too wide" claims a width of 5 but has a row of 102 walls.
    auto level = [](const std::string& id, const std::string& rows) {
        return "<Level Id=\"" + id + "\" Width=\"5\" Height=\"3\">" + rows + "</Level>\n";
    };
    const SlcImport r = readSlcFile("<SokobanLevels><LevelCollection>\n" + level("a", good) + level("no rows", "") +
                                    level("blank rows", "<L/><L>   </L>") + level("words", "<L>Hello</L>" + good) +
                                    level("no wall", "<L>#####</L><L> @$. </L><L>#####</L>") +
                                    level("split", "<L>#####</L><L/><L>#@$.#</L><L>#####</L>") +
                                    level("too wide", "<L>" + std::string(102, '#') + "</L><L>#@$.#</L><L>#####</L>") +
                                    "<Level Id=\"no size\">" + good + "</Level>\n" + level("b", good) +
                                    "</LevelCollection></SokobanLevels>");
    EXPECT_EQ(r.levelCount, 2);
    // Seven lie between "a" and "b": no rows, blank rows only, a row of words, a middle row
    // without walls, a board split by an empty row, a row too wide, and a tag without a size. They
    // use up no number, so "b" is Level 2.
    EXPECT_EQ(r.leftOutCount, 7);
    EXPECT_EQ(r.text,
              "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:a\r\nAuthor:\r\n"
              "#####\r\n#@$.#\r\n#####\r\nLevel 2\r\nTitle:b\r\nAuthor:\r\n");
}

TEST(SlcImport, AuthorChangesForTheLevelsAfterItAndOnTheSameLineFirst) {
    // "A" stands on the level's own tag and already applies to that level. "B" stands on an
    // element between the levels and replaces it from level 2 on.
    const SlcImport r = readSlcFile(
        "<Level Id=\"1\" Width=\"1\" Height=\"1\" Copyright=\"A\">\n<L>#</L>\n"
        "<C Copyright=\"B\">\n<Level Id=\"2\" Width=\"1\" Height=\"1\">\n<L>#</L>\n");
    EXPECT_EQ(r.text, "#\r\nLevel 1\r\nTitle:1\r\nAuthor:A\r\n#\r\nLevel 2\r\nTitle:2\r\nAuthor:B\r\n");
}

TEST(SlcImport, NamesAreDecodedFromTheDeclaredEncodingIntoGbk) {
    struct Case {
        std::string declaration, id, copyright, title, author;
    };
    const std::vector<Case> cases = {
        {"", "推箱子 &amp; 朋友", "张三 &lt;x&gt; &#x4E2D;", "推箱子 & 朋友", "张三 <x> 中"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "&quot;Q&quot; &apos;s", "A&amp;B", "\"Q\" 's", "A&B"},
        // A bare "&" is no reference: the text stands as written.
        {"", "Tom & Jerry", "x", "Tom & Jerry", "x"},
        // GBK bytes, undeclared or declared as UTF-8 by the editor that wrote them.
        {"", gbk("推箱子"), gbk("张三"), "推箱子", "张三"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", gbk("推箱子"), gbk("张三"), "推箱子", "张三"},
    };
    for (const Case& c : cases) {
        const SlcImport r = readSlcFile(c.declaration + "\n<C Copyright=\"" + c.copyright + "\">\n<Level Id=\"" + c.id +
                                        "\" Width=\"1\" Height=\"1\">\n<L>#</L>\n");
        // The expected names are written in this source's encoding and pass through gbk(), since
        // the importer's text is GBK whatever the input was. The cases with GBK bytes declared as
        // UTF-8 show that the declaration does not win over bytes that contradict it.
        EXPECT_EQ(r.text, "#\r\nLevel 1\r\nTitle:" + gbk(c.title) + "\r\nAuthor:" + gbk(c.author) + "\r\n") << c.id;
    }
    // Latin-1 bytes: e9 is "é", which GBK writes as A8A6.
    const SlcImport latin = readSlcFile(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Level Id=\"Caf\xe9\" Width=\"1\" Height=\"1\">\n<L>#</L>\n");
    EXPECT_EQ(latin.text, "#\r\nLevel 1\r\nTitle:Caf" + gbk("é") + "\r\nAuthor:\r\n");
}

TEST(SlcImport, FileWithoutIdLinesHasNoLevels) {
    const SlcImport r = readSlcFile("<?xml version=\"1.0\"?>\n<SokobanLevels/>\n");
    EXPECT_EQ(r.levelCount, 0);
    EXPECT_EQ(r.text, "");
}

TEST(SlcImport, BytesThatAreNoXmlHaveNoLevels) {
    // The first sample needs its explicit length of 9: it begins with a zero byte, and a string
    // built from the bare literal would be empty. The second is a board in plain text, which must
    // not be picked up without its XML tags.
    for (const std::string& bytes : {std::string("\0\x01\xff#@$.#\x80", 9), std::string("####\r\n#@$.#\r\n####\r\n")}) {
        const SlcImport r = readSlcFile(bytes);
        EXPECT_EQ(r.levelCount, 0);
        EXPECT_EQ(r.leftOutCount, 0);
        EXPECT_EQ(r.text, "");
    }
}

TEST(SlcImport, WholeCollectionConvertsToTheSameLevels) {
    const testing_support::SlcSample sample = testing_support::publicStyleSlc(60);
    const SlcImport r = readSlcFile(sample.bytes);
    // A wrong count has to stop the test here, because the loop below indexes the sample and the
    // parsed levels up to 60.
    ASSERT_EQ(r.levelCount, 60);
    const CollectionText c = parseCollection(r.text, true);
    ASSERT_EQ(c.levelCount, 60);
    for (int n = 1; n <= 60; ++n) {
        // Parsed levels are numbered from 1, the sample's vectors from 0.
        const auto i = static_cast<std::size_t>(n - 1);
        const auto lines = c.levelLines.lines(n);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), sample.boards[i]) << n;
        const LevelKeys keys = readKeyLines(c.levelExtraLines.lines(n));
        EXPECT_EQ(keys.title, gbk(sample.titles[i]));
        EXPECT_EQ(keys.author, gbk(sample.author));
    }
}

// Takes ints so that codes above 127, such as 200, can be written as they are; a braced list of
// char would reject them as narrowing where char is signed.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST(MapImport, CellCodesByRowWidth) {
    // Width 5, one byte that leaves no mark on the text, then 15 cells in three rows. The middle
    // row 6, 22, 1, 2, 6 reads as "#@$.#".
    const MapImport r = readMapFile(bytes({5, 1, 6, 6, 6, 6, 6, 6, 22, 1, 2, 6, 6, 6, 6, 6, 6}));
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.text, "#####\r\n#@$.#\r\n#####\r\n");
}

TEST(MapImport, BlankRowsAndCellsAfterTheLastFullRowAreDropped) {
    // With width 4 the ten cells make two full rows and two cells over. The first row is all zeros
    // and goes, 4, 0, 0, 21 gives "#  #", and the two 127s never fill a row.
    EXPECT_EQ(readMapFile(bytes({4, 0, 0, 0, 0, 0, 4, 0, 0, 21, 127, 127})).text, "#  #\r\n");
}

TEST(MapImport, CodesWithoutACharacterShortenTheRow) {
    // At width 3 the rows are 4, 3, 4 and 4, 200, 4. Neither 3 nor 200 has a character, and no
    // blank takes its place, so the walls close up to "##".
    EXPECT_EQ(readMapFile(bytes({3, 0, 4, 3, 4, 4, 200, 4})).text, "##\r\n##\r\n");
}

// The row width is one byte: a row longer than a board line makes no level,
// and the reader gives none of it. Codes without a character shorten a row
// to within a board line.
TEST(MapImport, ARowLongerThanABoardLineIsRefused) {
    auto map = [](int width, int code) {
        // The braces matter: they make a string of two bytes, the width and a zero. Parentheses
        // would select the constructor that takes a count and a fill character.
        std::string s{static_cast<char>(width), 0};
        for (int row = 0; row < 3; ++row) s += std::string(static_cast<std::size_t>(width), static_cast<char>(code));
        return s;
    };
    const MapImport wide = readMapFile(map(102, 6));
    // The file still counts as valid, so a caller has to look at tooWide to tell this refusal from
    // a map without rows.
    EXPECT_TRUE(wide.valid);
    EXPECT_TRUE(wide.tooWide);
    EXPECT_EQ(wide.text, "");
    EXPECT_TRUE(readMapFile(map(255, 6)).tooWide);
    const MapImport widest = readMapFile(map(101, 6));
    EXPECT_FALSE(widest.tooWide);
    const std::string wall = std::string(101, '#') + "\r\n";
    EXPECT_EQ(widest.text, wall + wall + wall);
    std::string shortened = map(200, 6);
    // Every second cell loses its character, so each row of 200 codes shrinks to 100 walls, within
    // the 101 allowed. The width is therefore judged on the finished row, not on the width byte.
    for (std::size_t k = 2; k < shortened.size(); k += 2) shortened[k] = 3;
    EXPECT_FALSE(readMapFile(shortened).tooWide);
}

TEST(MapImport, NoRowWidthIsRefused) {
    EXPECT_FALSE(readMapFile("").valid);
    EXPECT_FALSE(readMapFile(bytes({0, 0, 4, 4})).valid);
    // A width with no cells after it is a valid map of no rows, unlike an empty file or a width of
    // 0.
    const MapImport oneByte = readMapFile(bytes({5}));
    EXPECT_TRUE(oneByte.valid);
    EXPECT_EQ(oneByte.text, "");
}

}  // namespace
