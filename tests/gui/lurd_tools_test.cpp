/*
 * Drives the menu items that turn a pushed-box answer on the clipboard (u, d, l, r for walks,
 * capitals for pushes) back into a level. The fixture boots the game on a one-level collection. A
 * typical test then puts text on the clipboard, queues the replies for the coming dialogs and
 * triggers an item by its caption. Results are read from the clipboard, the written file, the
 * recorded dialogs and the game's global state. Replies have to be queued before the trigger,
 * because the dialogs come up while the item runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QWidget>

#include <string>
#include <vector>

#include "app/globals.h"
#include "convert/convert_state.h"
#include "play/play_state.h"
#include "playback/playback.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "playback/playback_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

const std::string kCollection = "#######\r\n#@ $ .#\r\n#######\r\n";

// The game holds its captions, names and files in GBK while the literals here are UTF-8, so game
// text passes through this before it is compared.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }
std::string clipboardUtf8() { return QGuiApplication::clipboard()->text().toStdString(); }
void setClipboardUtf8(const std::string& utf8) { QGuiApplication::clipboard()->setText(QString::fromStdString(utf8)); }

// These captions are also the keys by which the items are triggered, so a renamed item needs its
// constant changed too.
constexpr const char* kOpenItem = "剪辑板LURD答案还原XSB格式关卡并打开";
constexpr const char* kClipboardItem = "剪辑板LURD答案转XSB文本并置剪辑板";
constexpr const char* kSaveItem = "剪辑板LURD答案转关卡文件";
constexpr const char* kQuestion =
    "还原的文件保存在程序目录\r\n文件名为:LRUD2XSB.XSB\r\n\r\n如果打开关卡,需要演示校对,只需 按剪辑板答案文本行走 即可";
constexpr const char* kQuestionTitle = "LRUD2XSB还原完毕,是否打开此关卡?";

class LurdTools : public GameTest {
protected:
    // The collection has to be in the directory before the boot, since the game opens it then.
    // Boxes recorded during the boot are dropped so that the counts in the tests start from zero,
    // and the caption is taken while no rebuilt level has added its description to it.
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", kCollection);
        ASSERT_NE(bootToGameArea(), nullptr);
        dialogs.boxes.clear();
        baseCaption = u8(G().app.baseCaption);
    }
    // The rows must end with their own line break, as Title follows them directly.
    std::string fileLines(const std::string& rows, const std::string& solution) const {
        return rows + "Title:Tovik推箱子LRUD2XSB还原关卡\r\nAuthor:" + u8(G().app.homepageAddress) + "\r\nSolution:" +
               solution + "\r\n";
    }
    std::string rebuiltFile() const { return cp::gbkToUtf8(dir.read("lrud2xsb.xsb")); }
    std::string baseCaption;
};

}  // namespace

// The u walks from row 3 to row 2, then R pushes the box from column 3 to the goal in column 4.
// Cells the answer does not touch are walls, and the last row is padded with two spaces to the
// width of five.
TEST_F(LurdTools, ClipboardModeLeavesTheRowsAloneOnTheClipboard) {
    setClipboardUtf8("uR");
    triggerMenuItem(kClipboardItem);
    EXPECT_EQ(clipboardUtf8(), "#####\r\n# $.#\r\n#@###\r\n###  \r\n");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(dir.exists("lrud2xsb.xsb"));
}

// Only r and R count in this text: the keeper walks from column 2 to 3, then pushes the box from 4
// to 5, which gives a board six wide.
TEST_F(LurdTools, OpenModeWritesTheFileAsksAndOpensTheLevel) {
    setClipboardUtf8("答案: r\r\nR");
    dialogs.answers.push_back(ui::Answer::Yes);
    triggerMenuItem(kOpenItem);
    EXPECT_EQ(rebuiltFile(), fileLines("######\r\n#@ $.#\r\n######\r\n", "rR"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], kQuestion);
    EXPECT_EQ(dialogs.titles()[0], kQuestionTitle);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Question);
    EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(u8(G().app.collectionFileName), "lrud2xsb.xsb");
    EXPECT_EQ(testing_support::boardText(), "######/#@ $.#/######");
    EXPECT_EQ(u8(ui::caption(G().mainWindow)), baseCaption + "  LURD简介:世界箱友共享的一种推箱子答案格式");
    // The clipboard keeps the solution for the walk that checks the level.
    EXPECT_EQ(clipboardUtf8(), "答案: r\r\nR");
}

TEST_F(LurdTools, NoKeepsTheGameAsItWas) {
    const std::string caption = ui::caption(G().mainWindow);
    setClipboardUtf8("R");
    dialogs.answers.push_back(ui::Answer::No);
    triggerMenuItem(kOpenItem);
    // The file is there even after a No: it is written whatever the answer, which decides only
    // whether the level opens.
    EXPECT_EQ(rebuiltFile(), fileLines("#####\r\n#@$.#\r\n#####\r\n", "R"));
    EXPECT_EQ(u8(G().app.collectionFileName), "qv.txz");
    EXPECT_EQ(testing_support::boardText(), "#######/#@ $ .#/#######");
    EXPECT_EQ(ui::caption(G().mainWindow), caption);
}

TEST_F(LurdTools, OnlyTheLettersFollowSolutionSoCopiedTextAddsNoLevel) {
    // A board copied with the answer must not reach the file.
    setClipboardUtf8("R\r\n#####\r\n#@$.#\r\n#####\r\n\r\nR");
    dialogs.answers.push_back(ui::Answer::Yes);
    triggerMenuItem(kOpenItem);
    // The two R around the board join into RR, so the box travels from column 3 to the goal in
    // column 5 and leaves a floor cell between them.
    EXPECT_EQ(rebuiltFile(), fileLines("######\r\n#@$ .#\r\n######\r\n", "RR"));
    EXPECT_EQ(G().app.levelCount, 1);
}

TEST_F(LurdTools, ARunningPlaybackStopsBeforeTheResultOpens) {
    startPlayback("rlrlrlrlrlrlrlrlrlrl", false, false, 500);
    ASSERT_EQ(G().app.playbackActive, 1);
    setClipboardUtf8("R");
    dialogs.answers.push_back(ui::Answer::Yes);
    triggerMenuItem(kOpenItem);
    EXPECT_EQ(G().app.playbackActive, 0);
    // A period of 0 means the timer is stopped, not just that the playback flag was cleared.
    EXPECT_EQ(timer::period(G().playback.playbackTimer), 0);
    EXPECT_EQ(testing_support::boardText(), "#####/#@$.#/#####");
    // No tick of the old playback moves the new level's keeper.
    QApplication::processEvents();
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(testing_support::boardText(), "#####/#@$.#/#####");

    // A recording is abandoned with its playback, as any level load does.
    startPlayback("rrrr", false, false, 1000, true);
    ASSERT_EQ(G().app.recordingActive, 1);
    // The clipboard still holds the R from above, so the item can run again without setting it.
    dialogs.answers.push_back(ui::Answer::Yes);
    triggerMenuItem(kOpenItem);
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(G().app.recordingActive, 0);
}

TEST_F(LurdTools, SaveAsWritesTheChosenFileWithoutAQuestion) {
    setClipboardUtf8("uR");
    dialogs.fileChoices.push_back(dir.gamePath("mine.xsb"));
    triggerMenuItem(kSaveItem);
    EXPECT_EQ(cp::gbkToUtf8(dir.read("mine.xsb")), fileLines("#####\r\n# $.#\r\n#@###\r\n###  \r\n", "uR"));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(G().convert.lurdRebuildPath, dir.gamePath("mine.xsb"));
    EXPECT_EQ(u8(G().app.collectionFileName), "qv.txz");

    // Cancelled: nothing is written, the path stays.
    dialogs.fileChoices.push_back("");
    // A different answer from the first one, so that a write to the old path would show in the
    // file's contents.
    setClipboardUtf8("R");
    triggerMenuItem(kSaveItem);
    EXPECT_EQ(cp::gbkToUtf8(dir.read("mine.xsb")), fileLines("#####\r\n# $.#\r\n#@###\r\n###  \r\n", "uR"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LurdTools, AFileThatCannotBeWrittenIsReported) {
    setClipboardUtf8("R");
    // The folder does not exist, so opening the file for writing fails.
    dialogs.fileChoices.push_back(dir.gamePath("no such folder/mine.xsb"));
    triggerMenuItem(kSaveItem);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "写入失败");
}

TEST_F(LurdTools, ARefusalWritesNothingAndLeavesTheClipboard) {
    // Rl goes on after its last push. LR would need a box on the cell the keeper started from, and
    // RrR walks into the box it has just pushed. The last two hold no move at all.
    const char* texts[] = {"Rl", "LR", "RrR", "", "abc"};
    for (const char* t : texts) {
        dialogs.boxes.clear();
        setClipboardUtf8(t);
        for (const char* item : {kOpenItem, kClipboardItem}) triggerMenuItem(item);
        // One box for each of the two items.
        EXPECT_EQ(dialogs.boxes.size(), 2u) << t;
        EXPECT_EQ(clipboardUtf8(), t);
    }
    EXPECT_FALSE(dir.exists("lrud2xsb.xsb"));
    // These are the boxes of the last text, as the list is cleared for each one.
    EXPECT_EQ(dialogs.texts()[0], "错误的剪辑版文本无法还原");
    EXPECT_EQ(dialogs.titles()[0], "请复制正确的LRUD文本");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
}

// A quarter turn to the left makes R into U, and the level is rebuilt from the turned answer, so
// the row becomes a column.
TEST_F(LurdTools, ATransformRewritesTheClipboardAndRebuildsTheTurnedLevel) {
    setClipboardUtf8("R\r\n");
    dialogs.answers.push_back(ui::Answer::Yes);
    triggerMenuItem("以剪辑板LURD答案逆转90度并还原XSB关卡");
    EXPECT_EQ(clipboardUtf8(), "U");
    EXPECT_EQ(rebuiltFile(), fileLines("###\r\n#.#\r\n#$#\r\n#@#\r\n###\r\n", "U"));
    EXPECT_EQ(testing_support::boardText(), "###/#.#/#$#/#@#/###");

    struct Case {
        const char* item;
        const char* out;
    };
    const Case cases[] = {
        {"以剪辑板LURD答案顺转90度并还原XSB关卡", "lL"},
        {"以剪辑板LURD答案左右旋转并还原XSB关卡", "rR"},
        {"以剪辑板LURD答案上下旋转并还原XSB关卡", "rR"},
    };
    // The cases form a chain, each turning what the one before left on the clipboard: dD becomes
    // lL, mirrored left to right rR, and mirrored top to bottom it stays rR. The character in the
    // middle must add no move; the second byte of a GBK character can equal an ASCII letter, so a
    // scan byte by byte could find one there.
    setClipboardUtf8("d 製 D");
    for (const Case& c : cases) {
        const std::string before = clipboardUtf8();
        dialogs.answers.push_back(ui::Answer::No);
        triggerMenuItem(c.item);
        EXPECT_EQ(clipboardUtf8(), c.out) << c.item << " of " << before;
    }
}

// Unlike the plain rebuild, which leaves a refused text on the clipboard, a transform has already
// replaced it with its empty result when the rebuild refuses.
TEST_F(LurdTools, ATransformOfNoSolutionEmptiesTheClipboardAndTheRebuildRefuses) {
    setClipboardUtf8("123 xyz, 答案");
    triggerMenuItem("以剪辑板LURD答案顺转90度并还原XSB关卡");
    EXPECT_EQ(clipboardUtf8(), "");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"错误的剪辑版文本无法还原"});
    EXPECT_FALSE(dir.exists("lrud2xsb.xsb"));
}

TEST_F(LurdTools, ChineseWordsReplaceTheClipboard) {
    // This answer could not be rebuilt, because its R needs a box on the keeper's starting cell.
    // The words are made all the same: they translate letter by letter, with walks and pushes
    // giving the same word.
    setClipboardUtf8("lLrR\r\nuU dD");
    triggerMenuItem("剪辑板LURD答案转中文方向答案并置剪辑板");
    EXPECT_EQ(clipboardUtf8(), "中文推移:左左右右上上下下");
    EXPECT_TRUE(dialogs.boxes.empty());
}

// An answer copied with its key, either colon, or with the key lines of its
// level: the "l" and "u" of "Solution" and the letters of "Title" and
// "Author" are no moves.
TEST_F(LurdTools, ACopiedSolutionKeyIsNoPartOfTheAnswer) {
    for (const char* copied : {"Solution: R", "solution:R", "SOLUTION : R\r\n", "Solution (1/1): R", "Solution：R",
                               "Solution ： R", "Title: x\r\nSolution: R", "Title：x\nAuthor: Ruud\nSolution：\nR\n",
                               "Solution: R\r\nAuthor: Lu\r\n"}) {
        SCOPED_TRACE(copied);
        dialogs.boxes.clear();
        setClipboardUtf8(copied);
        triggerMenuItem(kClipboardItem);
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_EQ(clipboardUtf8(), "#####\r\n#@$.#\r\n#####\r\n");

        // The item before replaced the text with board rows, so it is set again. The open item
        // leaves it alone, which lets the turn below start from the same copy.
        setClipboardUtf8(copied);
        dialogs.answers.push_back(ui::Answer::No);
        triggerMenuItem(kOpenItem);
        EXPECT_EQ(rebuiltFile(), fileLines("#####\r\n#@$.#\r\n#####\r\n", "R"));

        dialogs.answers.push_back(ui::Answer::No);
        triggerMenuItem("以剪辑板LURD答案逆转90度并还原XSB关卡");
        EXPECT_EQ(clipboardUtf8(), "U");
        EXPECT_EQ(rebuiltFile(), fileLines("###\r\n#.#\r\n#$#\r\n#@#\r\n###\r\n", "U"));

        setClipboardUtf8(copied);
        triggerMenuItem("剪辑板LURD答案转中文方向答案并置剪辑板");
        EXPECT_EQ(clipboardUtf8(), "中文推移:右");
    }
}

// A right answer whose level the board cannot hold: said so before anything
// is written, put on the clipboard or opened.
TEST_F(LurdTools, ALevelTooLargeForTheBoardIsToldBeforeAnythingIsWritten) {
    // A straight run of n pushes needs n + 2 cells for the keeper, the box and its path, and two
    // walls: n + 4 rows. So 98 pushes give 102 rows, one over the limit, and 97 give 101.
    const std::string tall(98, 'U');
    const std::string caption = ui::caption(G().mainWindow);
    for (const char* item : {kOpenItem, kClipboardItem, kSaveItem}) {
        SCOPED_TRACE(item);
        dialogs.boxes.clear();
        // Replies are ready for a question or a file dialog that should not come, so an item that
        // went on regardless would write or open something and fail the checks below.
        dialogs.answers.push_back(ui::Answer::Yes);
        dialogs.fileChoices.push_back(dir.gamePath("mine.xsb"));
        setClipboardUtf8(tall);
        triggerMenuItem(item);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.texts()[0], "还原的关卡有 102 行 3 列，超过 101 行或 101 列，不能作为关卡打开");
        EXPECT_EQ(dialogs.titles()[0], "还原的关卡太大");
        EXPECT_EQ(clipboardUtf8(), tall);
        // Unused replies must not reach the next item's dialogs.
        dialogs.answers.clear();
        dialogs.fileChoices.clear();
    }
    EXPECT_FALSE(dir.exists("lrud2xsb.xsb"));
    EXPECT_FALSE(dir.exists("mine.xsb"));
    EXPECT_EQ(u8(G().app.collectionFileName), "qv.txz");
    EXPECT_EQ(ui::caption(G().mainWindow), caption);

    // One row less fits, and opens.
    setClipboardUtf8(std::string(97, 'U'));
    dialogs.answers.push_back(ui::Answer::Yes);
    triggerMenuItem(kOpenItem);
    EXPECT_EQ(u8(G().app.collectionFileName), "lrud2xsb.xsb");
    EXPECT_EQ(G().app.boardRows, 101);
    EXPECT_EQ(u8(ui::caption(G().mainWindow)), baseCaption + "  LURD简介:世界箱友共享的一种推箱子答案格式");
}

TEST_F(LurdTools, TheToolsStandInTheirSubmenu) {
    const ui::MenuId menu = ui::findMenu(G().mainWindow, gbk("剪辑板LURD答案转换工具"));
    ASSERT_NE(menu, 0);
    std::vector<std::string> items;
    for (const ui::MenuEntry& e : ui::menuEntries(G().mainWindow, menu)) items.push_back(u8(e.caption));
    // Comparing the whole list also fixes the order of the items and the place of the separators.
    EXPECT_EQ(items, (std::vector<std::string>{kOpenItem, kClipboardItem, kSaveItem, "-",
                                                "以剪辑板LURD答案逆转90度并还原XSB关卡",
                                                "以剪辑板LURD答案顺转90度并还原XSB关卡",
                                                "以剪辑板LURD答案左右旋转并还原XSB关卡",
                                                "以剪辑板LURD答案上下旋转并还原XSB关卡", "-",
                                                "剪辑板LURD答案转中文方向答案并置剪辑板"}));
}
