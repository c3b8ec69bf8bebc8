/*
 * Drives the level conversion menu commands through the booted game and checks what a player would
 * meet: the file written, the message boxes shown and the collection left open. A test puts input
 * into the fixture's directory, queues the file choice and sometimes an answer, fires the menu
 * item, then reads the results from the directory, the recorded boxes and the game globals. Queued
 * choices and answers have to be in place before the item runs, because the command uses them
 * while it runs. Boxes pile up in order across runs, so tests with several runs either compare the
 * whole list or clear it between runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "convert/level_import_commands.h"
#include "platform/codepage.h"
#include "playback/playback.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/slc_samples.h"

using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

// The first level has padding after "Title:" and an upper-case AUTHOR key; the second has an open
// floor cell and neither title nor author. Exporting this one text therefore shows how padding,
// key case and absent fields are handled.
const std::string kCollection =
    "#####\r\n#@$.#\r\n#####\r\nTitle:   Abc\r\nAUTHOR: X\r\n\r\n"
    "######\r\n#@ $.#\r\n######\r\n";

// Game globals and written collections hold GBK bytes while the literals here are UTF-8, so text
// must be converted before it is compared. Plain ASCII is the same in both encodings.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

// Gives each test a booted game with qv.txz open, an empty box list and one folder per input
// format. Tests expecting a command to leave the open collection alone check for the name qv.txz.
class LevelFormatCommands : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Written before boot(), since the tests count on the game having this collection open
        // once it has started.
        dir.write("qv.txz", kCollection);
        // Inputs go into subfolders so that a result written beside its input can be told from one
        // written into the game's own directory.
        for (const char* folder : {"box", "xml", "slc", "map"}) std::filesystem::create_directory(dir.native() + "/" + folder);
        boot();
        // Drops anything shown during start-up, so the box counts and indexes in a test cover its
        // own commands only.
        dialogs.boxes.clear();
    }
    // Chooses the file in the command's dialog and runs the menu item.
    void run(const char* item, const std::string& chosenUtf8) {
        // Queued before the menu item fires, because the command asks for its file while it is
        // being handled.
        dialogs.fileChoices.push_back(dir.gamePath(chosenUtf8));
        triggerMenuItem(item);
    }
    // Gives the bare file name without its folder: a result at box/a.box.xsb reads as a.box.xsb.
    std::string openFile() const { return u8(G().app.collectionFileName); }
};

TEST_F(LevelFormatCommands, BoxExportWritesTheOpenCollectionWithoutAMessage) {
    run("当前打开关卡集转为BOX格式关卡文件", "out.box");
    // MapData is the rows joined without separators, so its length is MapWidth times MapHeight.
    // The first level gives 5 x 3 = 15 digits, and its middle five, 16431, are the row #@$.#. The
    // title loses its leading blanks while the author keeps its one blank, and a level lacking
    // both still gets empty Title and Author lines.
    EXPECT_EQ(dir.read("out.box"),
              "[Name]\r\nGameName=qv.txz\r\n"
              "[Level 1]\r\nMapWidth=5\r\nMapHeight=3\r\nMapData=111111643111111\r\nTitle=Abc\r\nAuthor= X\r\n"
              "[Level 2]\r\nMapWidth=6\r\nMapHeight=3\r\nMapData=111111162431111111\r\nTitle=\r\nAuthor=\r\n");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(openFile(), "qv.txz");
}

TEST_F(LevelFormatCommands, BoxExportThatCannotWriteSaysSo) {
    // The parent folder doesn't exist and the export doesn't create it, so the write fails and has
    // to be reported.
    run("当前打开关卡集转为BOX格式关卡文件", "no such folder/out.box");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "写入失败");
}

TEST_F(LevelFormatCommands, BoxExportOfALevelWiderThanABoardNamesItAndWritesNothing) {
    // Only the first row of the second level is too wide, 200 columns against the limit of 101.
    // The good level before it shows that the message names the right level and that no partial
    // file is left.
    dir.write("wide.xsb", "#####\r\n#@$.#\r\n#####\r\n\r\n" + std::string(200, '#') + "\r\n#@$.#\r\n#####\r\n");
    ASSERT_TRUE(openCollection(dir.gamePath("wide.xsb")));
    // Opening the second collection is set-up as well, so any box it raised must not count towards
    // the export.
    dialogs.boxes.clear();
    run("当前打开关卡集转为BOX格式关卡文件", "out.box");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"第2关有超过 101 列的关卡行，不是可以转换的关卡\r\n没有生成BOX文件"});
    EXPECT_EQ(dialogs.titles()[0], "转换失败");
    EXPECT_FALSE(dir.exists("out.box"));
}

// Round trip: the export provides the input for the import. The result takes the whole input name
// plus .xsb, floor inside the board comes back as '-', and a "Level n" line follows each board. No
// answer is queued here, and the result still opens.
TEST_F(LevelFormatCommands, BoxImportWritesBesideTheInputAndOpensItOnYes) {
    run("当前打开关卡集转为BOX格式关卡文件", "box/a.box");
    run("BOX文件转XSB文件", "box/a.box");
    EXPECT_EQ(dir.read("box/a.box.xsb"),
              "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:Abc\r\nAuthor: X\r\n"
              "######\r\n#@-$.#\r\n######\r\nLevel 2\r\nTitle:\r\nAuthor:\r\n");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "转换的文件共有 2 关\r\n文件保存在BOX文件同一目录下\r\n是否打开转换后的关卡？");
    EXPECT_EQ(dialogs.titles()[0], "恭喜 转换成功");
    EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(openFile(), "a.box.xsb");
    EXPECT_EQ(G().app.levelCount, 2);
    EXPECT_TRUE(levelOnBoard());
}

TEST_F(LevelFormatCommands, BoxImportAsksBeforeReplacingAndNoLeavesTheOldFile) {
    dir.write("box/a.box", "MapWidth=1\r\nMapHeight=1\r\nMapData=1\r\n");
    dir.write("box/a.box.xsb", "old");
    // Answers the overwrite question. The command stops there, so this is the only box and the old
    // content stays.
    dialogs.answers.push_back(ui::Answer::No);
    run("BOX文件转XSB文件", "box/a.box");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "发现同名的XSB文件，是否覆盖转换？");
    EXPECT_EQ(dialogs.titles()[0], "操作警告");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
    EXPECT_EQ(dir.read("box/a.box.xsb"), "old");
}

TEST_F(LevelFormatCommands, EncryptedBoxDataEndsWithItsMessageAndKeepsTheLevelsBefore) {
    // The second entry has 13 digits for a width of 3, which can't form whole rows, and no height.
    // The first is sound and is still written as "###", without title or author lines because the
    // input has none.
    dir.write("box/e.box", "MapWidth=3\r\nMapHeight=1\r\nMapData=111\r\nMapWidth=3\r\nMapData=1111111111111\r\n");
    run("BOX文件转XSB文件", "box/e.box");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "此文件是加密或错误的BOX文件，请解密后转换");
    EXPECT_EQ(dialogs.titles()[0], "非标准的BOX推箱子文件");
    EXPECT_EQ(dir.read("box/e.box.xsb"), "###\r\nLevel 1\r\n");
    EXPECT_EQ(openFile(), "qv.txz");
}

// A level larger than a board (a MapWidth of a billion over 4 MB of data)
// between two good ones is skipped: the conversion goes on past it, and the
// closing box counts the levels written and the level skipped, as the SLC
// conversion's does. A file of nothing but such levels says so alone.
TEST_F(LevelFormatCommands, ABoxLevelLargerThanABoardIsSkippedAndCountedAndTheLevelsAfterItConvert) {
    const std::string tooLarge = "[Level 2]\r\nMapWidth=1000000000\r\nMapHeight=1\r\nMapData=" +
                                 std::string(4'000'000, '1') + "\r\nTitle=big\r\nAuthor=B\r\n";
    dir.write("box/w.box", "[Level 1]\r\nMapWidth=5\r\nMapHeight=3\r\nMapData=111111643111111\r\nTitle=a\r\nAuthor=A\r\n" +
                               tooLarge +
                               "[Level 3]\r\nMapWidth=6\r\nMapHeight=3\r\nMapData=111111162431111111\r\nTitle=c\r\n"
                               "Author=C\r\n");
    dir.write("box/all.box", tooLarge);
    // One answer is enough for both runs: only the first ends in a question, as the second has no
    // converted level to open.
    dialogs.answers.push_back(ui::Answer::Yes);
    run("BOX文件转XSB文件", "box/w.box");
    run("BOX文件转XSB文件", "box/all.box");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"转换的文件共有 2 关\r\n有 1 关数据有误，未转换\r\n"
                                                         "文件保存在BOX文件同一目录下\r\n是否打开转换后的关卡？",
                                                         "有 1 关数据有误，未转换"}));
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"恭喜 转换成功", "无效关卡文件"}));
    // The level after the skipped one is still headed "Level 3", although it is the second one
    // written and levelCount is 2.
    EXPECT_EQ(dir.read("box/w.box.xsb"),
              "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:a\r\nAuthor:A\r\n"
              "######\r\n#@-$.#\r\n######\r\nLevel 3\r\nTitle:c\r\nAuthor:C\r\n");
    EXPECT_EQ(dir.read("box/all.box.xsb"), "");
    // The second run converted nothing, so the collection opened by the first stays open.
    EXPECT_EQ(openFile(), "w.box.xsb");
    EXPECT_EQ(G().app.levelCount, 2);
    EXPECT_TRUE(levelOnBoard());
}

TEST_F(LevelFormatCommands, FileWithoutLevelsSaysSoAndOpensNothing) {
    dir.write("xml/none.xml", "<?xml version=\"1.0\"?>\n<SokobanLevels/>\n");
    run("XML文件转XSB文件", "xml/none.xml");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"文件没有关卡数据"});
    EXPECT_EQ(dialogs.titles()[0], "无效关卡文件");
    EXPECT_EQ(dir.read("xml/none.xml.xsb"), "");
}

// Holds an escaped ampersand and Chinese text in UTF-8, so a conversion must both decode the
// entity and re-encode to GBK to give the expected bytes.
const std::string kSlc =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SokobanLevels>\n<LevelCollection Copyright=\"Ann &amp; 李\">\n"
    "<Level Id=\"第一关\" Width=\"5\" Height=\"3\">\n<L>#####</L>\n<L>#@$.#</L>\n<L>#####</L>\n</Level>\n"
    "</LevelCollection>\n</SokobanLevels>\n";

TEST_F(LevelFormatCommands, SlcImportOpensTheConvertedCollection) {
    dir.write("slc/c.slc", kSlc);
    run("W3C标准SLC转XSB文件_不支持DTD", "slc/c.slc");
    EXPECT_EQ(dir.read("slc/c.slc.xsb"),
              "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:" + gbk("第一关") + "\r\nAuthor:" + gbk("Ann & 李") + "\r\n");
    // The closing message speaks of the XML file for .slc input too; the SLC commands share this
    // wording.
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"转换的文件共有 1 关\r\n文件保存在XML文件同一目录下\r\n是否打开转换后的关卡？"});
    EXPECT_EQ(openFile(), "c.slc.xsb");
    EXPECT_EQ(u8(G().app.levelTitle), "第一关");
}

// Carries a 40-level collection from import through to play, comparing title, author and row count
// on the board with the sample's own record of them.
TEST_F(LevelFormatCommands, PublishedCollectionOpensInTheGameWithItsLevels) {
    const testing_support::SlcSample sample = testing_support::publicStyleSlc(40);
    dir.write("xml/big.xml", sample.bytes);
    run("XML文件转XSB文件", "xml/big.xml");
    ASSERT_EQ(openFile(), "big.xml.xsb");
    EXPECT_EQ(G().app.levelCount, 40);
    // First, an inner and last level. Level numbers start at 1 and the sample's vectors at 0,
    // hence n - 1 below.
    for (int n : {1, 7, 40}) {
        loadLevel(n);
        ASSERT_TRUE(levelOnBoard()) << n;
        EXPECT_EQ(u8(G().app.levelTitle), sample.titles[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(u8(G().app.levelAuthor), sample.author);
        EXPECT_EQ(G().app.boardRows, static_cast<int>(sample.boards[static_cast<std::size_t>(n - 1)].size()));
    }
}

// Rows padded with blanks and CR line ends, as some editors save collections.
TEST_F(LevelFormatCommands, PaddedRowsOpenInTheGame) {
    dir.write("slc/p.slc",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<SokobanLevels>\r<LevelCollection Copyright=\"C\">\r"
              "<Level Id=\"p\" Width=\"7\" Height=\"3\">\r<L>#####  </L>\r<L>#@$.#  </L>\r<L>#####  </L>\r</Level>\r"
              "</LevelCollection>\r</SokobanLevels>\r");
    run("W3C标准SLC转XSB文件_不支持DTD", "slc/p.slc");
    // The declared width is 7, but the trailing blanks are dropped and the rows come out 5 wide.
    // The lone CRs of the input become CRLF in the output.
    EXPECT_EQ(dir.read("slc/p.slc.xsb"), "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:p\r\nAuthor:C\r\n");
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"转换的文件共有 1 关\r\n文件保存在XML文件同一目录下\r\n是否打开转换后的关卡？"});
    EXPECT_EQ(openFile(), "p.slc.xsb");
    EXPECT_TRUE(levelOnBoard());
    EXPECT_EQ(G().app.levelCount, 1);
}

TEST_F(LevelFormatCommands, LevelsLeftOutAreCountedInTheClosingMessage) {
    // One usable level between two that aren't: "empty" has no rows, and "words" has a row that
    // isn't made of board characters.
    const std::string good = "<Level Id=\"g\" Width=\"5\" Height=\"3\"><L>#####</L><L>#@$.#</L><L>#####</L></Level>";
    const std::string empty = "<Level Id=\"e\" Width=\"5\" Height=\"3\"></Level>";
    const std::string words = "<Level Id=\"w\" Width=\"5\" Height=\"1\"><L>Hello</L></Level>";
    dir.write("xml/some.xml", "<SokobanLevels>" + empty + good + words + "</SokobanLevels>");
    dir.write("xml/none.xml", "<SokobanLevels>" + empty + words + "</SokobanLevels>");
    // Meant for the question of the first run. The second run has nothing to offer and shows a
    // plain message, so it needs no answer.
    dialogs.answers.push_back(ui::Answer::No);
    run("XML文件转XSB文件", "xml/some.xml");
    run("XML文件转XSB文件", "xml/none.xml");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{
                                   "转换的文件共有 1 关\r\n有 2 关数据有误，未转换\r\n文件保存在XML文件同一目录下\r\n"
                                   "是否打开转换后的关卡？",
                                   "有 2 关数据有误，未转换"}));
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"恭喜 转换成功", "无效关卡文件"}));
    // The good level comes second in the input yet is headed "Level 1": the SLC conversion numbers
    // the levels it writes, whereas the BOX test above keeps "Level 3" after a skipped level.
    EXPECT_EQ(dir.read("xml/some.xml.xsb"), "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:g\r\nAuthor:\r\n");
    EXPECT_EQ(dir.read("xml/none.xml.xsb"), "");
    EXPECT_EQ(openFile(), "qv.txz");
}

// Collections written with their attribute names in lower case convert as
// the usual ones do, by each of the three SLC commands; a box never says
// both that a file holds no level and that some of its levels were wrong.
TEST_F(LevelFormatCommands, LowerCaseAttributeNamesConvertLikeTheUsualOnes) {
    const std::string lower =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SokobanLevels>\n<LevelCollection copyright=\"Ann\">\n"
        "<Level id=\"one\" width=\"5\" height=\"3\">\n<L>#####</L>\n<L>#@$.#</L>\n<L>#####</L>\n</Level>\n"
        "</LevelCollection>\n</SokobanLevels>\n";
    struct Case {
        const char* item;
        const char* file;
    };
    // File names differ between the cases, so a result left by one command can't be mistaken for
    // that of the next.
    const Case cases[] = {{"XML文件转XSB文件", "xml/lower.xml"},
                          {"W3C标准SLC转XSB文件_不支持DTD", "slc/lower.slc"},
                          {"SLC数据文件转XSB文件_支持DTD", "slc/parsed.slc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Boxes outlast a pass of the loop; without this the exact comparisons below would fail
        // from the second case on.
        dialogs.boxes.clear();
        dir.write(c.file, lower);
        dialogs.answers.push_back(ui::Answer::Yes);
        run(c.item, c.file);
        EXPECT_EQ(dir.read(std::string(c.file) + ".xsb"), "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:one\r\nAuthor:Ann\r\n");
        EXPECT_EQ(dialogs.texts(),
                  std::vector<std::string>{"转换的文件共有 1 关\r\n文件保存在XML文件同一目录下\r\n是否打开转换后的关卡？"});
        EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"恭喜 转换成功"});
        EXPECT_EQ(openFile(), std::filesystem::path(c.file).filename().string() + ".xsb");
        EXPECT_TRUE(levelOnBoard());
        // Compared without u8() because the title is plain ASCII.
        EXPECT_EQ(G().app.levelTitle, "one");
    }
}

// The parser variant reads files with a document type of their own: the
// levels on one line, entities declared inside.
TEST_F(LevelFormatCommands, ParserVariantReadsDocumentsWithTheirOwnDtd) {
    dir.write("slc/d.slc",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE SokobanLevels [<!ELEMENT SokobanLevels ANY><!ENTITY me \"Bo\">]>\n"
              "<SokobanLevels><LevelCollection Copyright=\"&me;\"><Level Id=\"x\" Width=\"5\" Height=\"3\">"
              "<L>#####</L><L>#@$.#</L><L>#####</L></Level></LevelCollection></SokobanLevels>");
    run("SLC数据文件转XSB文件_支持DTD", "slc/d.slc");
    EXPECT_EQ(dir.read("slc/d.slc.xsb"), "#####\r\n#@$.#\r\n#####\r\nLevel 1\r\nTitle:x\r\nAuthor:Bo\r\n");
    // This variant goes through an intermediate slc2xml.xml in the game's directory and leaves it
    // there after a successful run. The input has its rows on one line; in the copy a row ends
    // with a line break.
    EXPECT_TRUE(dir.exists("slc2xml.xml"));
    EXPECT_NE(dir.read("slc2xml.xml").find("<L>#@$.#</L>\r\n"), std::string::npos);
    EXPECT_EQ(openFile(), "d.slc.xsb");
}

TEST_F(LevelFormatCommands, ParserVariantNeverConvertsTheCopyOfAnEarlierRun) {
    // A valid leftover copy. Were it still there after the parser rejects the new input, its level
    // could be converted and opened as if it came from broken.slc.
    dir.write("slc2xml.xml", kSlc);
    // The Level element is never closed, so the document isn't well-formed and the parser has to
    // reject it.
    dir.write("slc/broken.slc", "<SokobanLevels><Level Id=\"x\" Width=\"3\" Height=\"1\"><L>###</L></SokobanLevels>");
    run("SLC数据文件转XSB文件_支持DTD", "slc/broken.slc");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_FALSE(dir.exists("slc2xml.xml"));
    EXPECT_FALSE(dir.exists("slc/broken.slc.xsb"));
    EXPECT_EQ(openFile(), "qv.txz");
}

TEST_F(LevelFormatCommands, MapImportReplacesWithoutAskingAndOffersToOpen) {
    const char cells[] = {5, 1, 6, 6, 6, 6, 6, 6, 22, 1, 2, 6, 6, 6, 6, 6, 6};
    // The array has no terminating zero, so the length is passed explicitly.
    dir.write("map/m.map", std::string(cells, sizeof cells));
    dir.write("map/m.map.xsb", "old");
    run("究极MAP单关卡地图文件转XSB文件", "map/m.map");
    // Unlike the BOX import, this command overwrites an existing result without a question, so the
    // only box is the closing one. The output is the bare board, without level, title or author
    // lines.
    EXPECT_EQ(dir.read("map/m.map.xsb"), "#####\r\n#@$.#\r\n#####\r\n");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"转换的文件保存在AMP文件同一目录下\r\n是否打开转换后的关卡？"});
    EXPECT_EQ(openFile(), "m.map.xsb");
}

TEST_F(LevelFormatCommands, MapWithoutRowWidthIsRefusedAndWritesNothing) {
    // The explicit length of 4 is needed because the data starts with zero bytes; built from the
    // literal alone, the string would be empty.
    dir.write("map/z.map", std::string("\0\0\6\6", 4));
    run("究极MAP单关卡地图文件转XSB文件", "map/z.map");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "无效关卡文件");
    EXPECT_FALSE(dir.exists("map/z.map.xsb"));
}

TEST_F(LevelFormatCommands, MapRowsLongerThanABoardLineAreRefusedAndWriteNothing) {
    // A width of 200 with 600 cells makes three full rows, so the data is complete and only the
    // 101-column limit is broken. The cast is required because 200 doesn't fit a signed char, and
    // braces reject a narrowing conversion.
    dir.write("map/w.map", std::string{static_cast<char>(200), 0} + std::string(600, '\6'));
    run("究极MAP单关卡地图文件转XSB文件", "map/w.map");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"此文件的关卡行宽超过 101 列，不能作为关卡打开"});
    EXPECT_EQ(dialogs.titles()[0], "无效关卡文件");
    EXPECT_FALSE(dir.exists("map/w.map.xsb"));
}

TEST_F(LevelFormatCommands, ARunningPlaybackEndsBeforeTheResultOpens) {
    dir.write("box/p.box", "MapWidth=5\r\nMapHeight=3\r\nMapData=111111643111111\r\n");
    startPlayback("rrrrrrrrrr", false, false, 10000);
    // Confirms that playback is really running; otherwise the final check for 0 would prove
    // nothing.
    ASSERT_EQ(G().app.playbackActive, 1);
    run("BOX文件转XSB文件", "box/p.box");
    EXPECT_EQ(openFile(), "p.box.xsb");
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(LevelFormatCommands, CancelledDialogsWriteNothing) {
    // Calls triggerMenuItem directly instead of run(), so no file choice is queued and the dialogs
    // count as cancelled. The parser variant must not have made its intermediate copy by then
    // either.
    for (const char* item : {"当前打开关卡集转为BOX格式关卡文件", "BOX文件转XSB文件", "XML文件转XSB文件",
                             "W3C标准SLC转XSB文件_不支持DTD", "SLC数据文件转XSB文件_支持DTD",
                             "究极MAP单关卡地图文件转XSB文件"})
        triggerMenuItem(item);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(dir.exists("slc2xml.xml"));
}

}  // namespace
