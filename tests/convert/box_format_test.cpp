#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_text.h"
#include "convert/box_format.h"
#include "platform/codepage.h"
#include "support/memory_limit.h"

namespace {

std::string exportText(const std::string& collection, const std::string& fileName = "a.txt") {
    const CollectionText c = parseCollection(collection, true);
    return writeBoxFile(fileName, c.levelCount, c.levelLines, c.levelExtraLines).bytes;
}

TEST(BoxExport, WritesSixLinesALevelWithTitleAndAuthorAsTheLevelHasThem) {
    const std::string collection =
        "#####\r\n#@$.#\r\n#####\r\nTitle:   Abc\r\nAUTHOR: X\r\n\r\n"
        "#####\r\n#@*.#\r\n#####\r\n";  // no keys: empty, though the level before had them
    EXPECT_EQ(exportText(collection, "my.txt"),
              "[Name]\r\nGameName=my.txt\r\n"
              "[Level 1]\r\nMapWidth=5\r\nMapHeight=3\r\nMapData=111111643111111\r\nTitle=Abc\r\nAuthor= X\r\n"
              "[Level 2]\r\nMapWidth=5\r\nMapHeight=3\r\nMapData=111111653111111\r\nTitle=\r\nAuthor=\r\n");
}

// Every row of a level is padded to its longest line: a level with a line
// wider than a board may be (a line of 4,000,000 walls among 99 rows would
// make 400 MB) stops the export there, named, with no bytes made.
TEST(BoxExport, ALevelWiderThanABoardStopsTheExportAndIsNamed) {
    std::string wide = "#####\r\n#@$.#\r\n#####\r\n\r\n" + std::string(4'000'000, '#') + "\r\n";
    for (int r = 0; r < 98; ++r) wide += "#@$.#\r\n";
    const CollectionText c = parseCollection(wide + "\r\n#####\r\n#@$.#\r\n#####\r\n", true);
    ASSERT_EQ(c.levelCount, 3);
    const BoxExport box = [&] {
        const testing_support::MemoryLimit limit(256u << 20);
        return writeBoxFile("w.txt", c.levelCount, c.levelLines, c.levelExtraLines);
    }();
    EXPECT_EQ(box.tooWideLevel, 2);
    EXPECT_EQ(box.bytes, "");
    const CollectionText widest = parseCollection(std::string(101, '#') + "\r\n#@$.#\r\n#####\r\n", true);
    EXPECT_EQ(writeBoxFile("w.txt", 1, widest.levelLines, widest.levelExtraLines).tooWideLevel, 0);
}

TEST(BoxExport, EmptyCollectionGivesTheTwoHeaderLines) {
    EXPECT_EQ(exportText("no level here\r\n", "e.txt"), "[Name]\r\nGameName=e.txt\r\n");
}

TEST(BoxExport, TitleKeepsItsCaseAndLosesFullWidthSpacesAndALaterLineWins) {
    const std::string collection = "#####\r\n#@$.#\r\n#####\r\ntitle: first\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
                                   gbk("TITLE:　 推箱子 Ab") + "\r\nauthor+:not the author\r\n";
    const std::string out = exportText(collection);
    EXPECT_NE(out.find("Title=" + gbk("推箱子 Ab") + "\r\n"), std::string::npos);
    EXPECT_NE(out.find("Author=\r\n"), std::string::npos);
}

TEST(BoxExport, FloorDigitsFollowTheWallsOfTheirOwnRow) {
    struct Case {
        std::vector<std::string> rows;
        std::size_t width;
        std::string digits;
    };
    const std::vector<Case> cases = {
        {{"  # #  "}, 7, "0012100"},
        {{"#  #"}, 6, "122100"},          // filled up with "-" beyond the last wall
        {{"# #_# -#"}, 8, "12121221"},    // notches between walls count as inside
        {{"   "}, 3, "000"},              // no wall: nothing is inside
        {{"#$*@+.#"}, 7, "1456731"},
        {{"#?#"}, 3, "11"},               // a byte of no cell gives no digit
    };
    for (const Case& c : cases) EXPECT_EQ(boxDigitsOf(c.rows, c.width), c.digits) << c.rows[0];
}

TEST(BoxImport, ExportedFileComesBackAsTheSameRows) {
    const std::string box = exportText("#####\r\n#@$.#\r\n#####\r\nTitle:Abc\r\nAuthor:X\r\n");
    const BoxImport r = readBoxFile(box);
    EXPECT_FALSE(r.rejected);
    EXPECT_EQ(r.levelCount, 1);
    EXPECT_EQ(r.text, "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:Abc\r\nAuthor:X\r\n");
}

TEST(BoxImport, KeysInAnyCaseAndSizesCarriedOverToTheNextLevel) {
    const BoxImport r = readBoxFile(
        "mapwidth=3\nMAPHEIGHT=2\nMAPDATA=111161\ntitle=t1\n"
        "[Level 2]\nMapWidth=3\nmapdata=141111\nAUTHOR=Z\n");
    EXPECT_EQ(r.levelCount, 2);
    EXPECT_EQ(r.text, "###\r\n#@#\r\nLevel 1\r\ntitle:t1\r\n#$#\r\n###\r\nLevel 2\r\nAUTHOR:Z\r\n");
}

TEST(BoxImport, DataLineOfWidthTimesHeightPlusEightIsTheLongestAccepted) {
    // 3 x 2 cells: a line of 6 + 8 bytes fits, one byte more is refused.
    EXPECT_FALSE(readBoxFile("MapWidth=3\nMapHeight=2\nMapData=111111\n").rejected);
    const BoxImport r = readBoxFile("MapWidth=3\nMapHeight=2\nMapData=111111\nMapWidth=3\nMapData=1111111\n");
    EXPECT_TRUE(r.rejected);
    EXPECT_EQ(r.text, "###\r\n###\r\nLevel 1\r\n");  // the level before stays
}

TEST(BoxImport, BlanksAfterTheDataAreNoData) {
    for (const char* blanks : {" ", "   ", "\t", " \t "}) {
        const BoxImport r = readBoxFile("MapWidth=5\r\nMapHeight=3\r\nMapData=111111643111111" + std::string(blanks) +
                                        "\r\nTitle=a\r\n");
        EXPECT_FALSE(r.rejected) << '"' << blanks << '"';
        EXPECT_EQ(r.text, "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:a\r\n") << '"' << blanks << '"';
    }
    // Blanks do not hide digits beyond width times height.
    EXPECT_TRUE(readBoxFile("MapWidth=5\nMapHeight=3\nMapData=1111116431111111 \n").rejected);
}

TEST(BoxImport, SizesThatCannotHoldALevelAreRefused) {
    const std::vector<std::string> cases = {
        "MapWidth=0\nMapHeight=2\nMapData=\n",
        "MapWidth=-3\nMapHeight=-2\nMapData=111111\n",  // the product alone would be positive
        "MapWidth=3\nMapHeight=0\nMapData=\n",
        "MapData=1\n",                                  // no sizes at all
    };
    for (const std::string& c : cases) EXPECT_TRUE(readBoxFile(c).rejected) << c;
    EXPECT_FALSE(readBoxFile("MapWidth=1\nMapHeight=101\nMapData=1\n").rejected);
}

// A level larger than a board gives no line: one wider than a board line, or
// taller than a board, is skipped with its key lines, whatever data it has,
// and counted; the levels before and after it are read, each named by its
// number in the file.
TEST(BoxImport, ALevelLargerThanABoardIsSkippedAndTheLevelsAfterItAreRead) {
    const std::string first = "[Level 1]\nMapWidth=3\nMapHeight=3\nMapData=111161111\nTitle=one\nAuthor=A\n";
    const std::string third = "[Level 3]\nMapWidth=5\nMapHeight=3\nMapData=111111643111111\nTitle=three\nAuthor=C\n";
    const std::string keysOfSecond = "Title=two\nAuthor=B\n";
    struct Case {
        const char* what;
        std::string sizesAndData;
        bool skipped;
    };
    const Case cases[] = {
        {"102 columns", "MapWidth=102\nMapHeight=1\nMapData=" + std::string(102, '1') + "\n", true},
        {"a billion columns over 4 MB of data",
         "MapWidth=1000000000\nMapHeight=1\nMapData=" + std::string(4'000'000, '1') + "\n", true},
        {"sizes beyond 64 bits over one digit",
         "MapWidth=99999999999999999999\nMapHeight=99999999999999999999\nMapData=1\n", true},
        {"102 rows", "MapWidth=1\nMapHeight=102\nMapData=1\n", true},
        {"101 columns", "MapWidth=101\nMapHeight=1\nMapData=" + std::string(101, '1') + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoxImport r = [&] {
            const testing_support::MemoryLimit limit(256u << 20);
            return readBoxFile(first + "[Level 2]\n" + c.sizesAndData + keysOfSecond + third);
        }();
        EXPECT_FALSE(r.rejected);
        EXPECT_EQ(r.leftOutCount, c.skipped ? 1 : 0);
        EXPECT_EQ(r.levelCount, c.skipped ? 2 : 3);
        const std::string second = c.skipped ? "" : std::string(101, '#') + "\r\nLevel 2\r\nTitle:two\r\nAuthor:B\r\n";
        EXPECT_EQ(r.text, "###\r\n#@#\r\n###\r\nLevel 1\r\nTitle:one\r\nAuthor:A\r\n" + second +
                              "#####\r\n#@$.#\r\n#####\r\nLevel 3\r\nTitle:three\r\nAuthor:C\r\n");
    }
}

// A skipped level's data that is longer than its sizes hold is no BOX data:
// the reading stops there as at any such line, the levels before it kept.
TEST(BoxImport, ALevelLargerThanABoardWithMoreDataThanItsSizesStopsTheReading) {
    const BoxImport r = readBoxFile("MapWidth=3\nMapHeight=1\nMapData=111\n"
                                    "MapWidth=200\nMapHeight=1\nMapData=" + std::string(209, '1') + "\n"
                                    "MapWidth=3\nMapHeight=1\nMapData=111\n");
    EXPECT_TRUE(r.rejected);
    EXPECT_EQ(r.text, "###\r\nLevel 1\r\n");
}

TEST(BoxImport, ShortDataStopsWhereItEnds) {
    const BoxImport r = readBoxFile("MapWidth=4\nMapHeight=100\nMapData=111116\n");
    EXPECT_FALSE(r.rejected);
    EXPECT_EQ(r.text, "####\r\n#@\r\nLevel 1\r\n");
}

TEST(BoxImport, AFileWithoutWidthLinesHasNoLevels) {
    const BoxImport r = readBoxFile("[Name]\r\nGameName=x\r\n");
    EXPECT_EQ(r.levelCount, 0);
    EXPECT_EQ(r.text, "");
}

}  // namespace
