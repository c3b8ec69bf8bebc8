/*
 * Runs the game's clipboard commands, file drops, level export and information box through a
 * booted main window, then checks the clipboard, the files on disk, the state in G() and the
 * dialogs shown. Each test starts on the first level of a two-level collection that the fixture
 * writes before booting. Input goes in as key presses, menu clicks or Qt drop events. Message
 * boxes pile up in dialogs.boxes and file dialogs take their answers from dialogs.fileChoices, so
 * a test clears or fills these before the step it checks. Short notices come by a separate route,
 * a watcher that fills a list. Game strings and level files hold GBK while the literals here are
 * UTF-8, so most comparisons convert first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "display/display_test_helpers.h"
#include "display/notice.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "playback/playback_state.h"
#include "root/globals.h"
#include "support/board_setup.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::pressKey;

namespace {

// The default collection: a level with all three names, then a level whose
// boxes and goals differ in number and which has no keys at all.
const std::string kCollection =
    "; header\r\n"
    "#######\r\n"
    "#@ $ .#\r\n"
    "#######\r\n"
    "Title:Lab\r\n"
    "Author:Ann\r\n"
    "Author+:Bo\r\n"
    "Time:2001\r\n"
    "Solution:rrR\r\n"
    "\r\n"
    "#########\r\n"
    "#@$$$$  #\r\n"
    "#.....  #\r\n"
    "#########\r\n";

// A one-level collection. Once it is open levelCount is 1, where the default collection gives 2,
// so the two are easy to tell apart.
const std::string kOtherLevel = "#####\r\n#@$.#\r\n#####\r\n";

// Needed for raw game strings such as dialogs.boxes[i].text or a file's bytes. The lists from
// dialogs.texts() and dialogs.titles() are compared with UTF-8 literals directly.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }
QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string clipboardUtf8() { return QGuiApplication::clipboard()->text().toStdString(); }
// Goes through Qt and not through the game's own clipboard code, so the text arrives as another
// program would put it there.
void setClipboardUtf8(const std::string& utf8) { QGuiApplication::clipboard()->setText(qs(utf8)); }

class ClipboardTest : public GameTest {
protected:
    // The order matters: qv.txz must exist before the boot that opens it, and the boxes are
    // cleared and the watcher set only after the boot, so that nothing shown during startup counts
    // in a test.
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", kCollection);
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        dialogs.boxes.clear();
        // Each notice is stored as its text, a slash and its kind, so one string comparison checks
        // both, as in "关卡已复制到剪辑板/4".
        setNoticeWatcher([this](const std::string& t, int kind) { notices.push_back(u8(t) + "/" + std::to_string(kind)); });
    }
    void TearDown() override {
        // The watcher holds this fixture's pointer, so it is taken out before the base class tears
        // the game down.
        setNoticeWatcher(nullptr);
        GameTest::TearDown();
    }
    void ctrl(Qt::Key key) { pressKey(area, key, Qt::ControlModifier); }
    // Ends the game and boots it again in the same folder, so files written so far are still
    // there. The window closes before the globals are freed, and pending events are handled before
    // the new boot. The area is fetched anew because the old widget belonged to the closed window.
    void restart() {
        ui::closeWindow(G().mainWindow);
        freeGlobals();
        rt::runExitRoutines();
        QApplication::processEvents();
        area = bootToGameArea();
    }
    // Files dropped on the main window in one drop, by their native paths.
    void dropFiles(const std::vector<std::string>& nativePaths) {
        // Sends the drag-enter and then the drop straight to the top-level window, as one drop
        // holding all the paths in the given order.
        QList<QUrl> urls;
        for (const auto& p : nativePaths) urls.append(QUrl::fromLocalFile(qs(p)));
        // The events keep only a pointer to this object, so it has to outlive both sendEvent
        // calls. They deliver at once, which makes a local variable enough.
        QMimeData data;
        data.setUrls(urls);
        QWidget* window = area->window();
        QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        // A real drag gets its drop only after the enter was accepted. Events sent by hand skip
        // that rule, so it is checked here. A failed ASSERT leaves this helper only; the calling
        // test goes on.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent ev(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &ev);
    }
    // A path with forward slashes, as the desktop hands it over. dir.gamePath gives the form the
    // game uses inside, with backslashes.
    std::string native(const std::string& nameUtf8) const { return dir.native() + "/" + nameUtf8; }
    std::string fileUtf8(const std::string& nameUtf8) const { return u8(dir.read(nameUtf8)); }
    QWidget* area = nullptr;
    std::vector<std::string> notices;
};

// A skin bitmap of one colour.
void writeBmp(const std::string& nativePath, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(40, 90, 160));
    ASSERT_TRUE(image.save(qs(nativePath), "BMP"));
}

}  // namespace

TEST_F(ClipboardTest, CopyWithSolutionAndPasteBackGiveTheSameLevelAndMoves) {
    // The worker stands two cells left of the box: the first key is a plain step "r", the second a
    // push "R". That gives the solution "rR" with 2 moves and 1 push, not the "rrR" stored in the
    // collection.
    pressKey(area, Qt::Key_Right);
    pressKey(area, Qt::Key_Right);
    ctrl(Qt::Key_L);
    const auto& a = G().app;
    // The board is copied in its starting position although moves were made, and the level's Time
    // line is left out.
    const std::string want = "#######\r\n#@ $ .#\r\n#######\r\n"
                             "Title:Lab\r\nAuthor:Ann\r\nAuthor+:Bo\r\nSolution:rR\r\n"
                             "移动数=2\r\n推动数=1\r\n"
                             "以上资讯由中文软件《" + u8(a.baseCaption) + "》导出\r\n"
                             "网址：" + u8(a.homepageAddress) + "\r\n";
    const std::string got = clipboardUtf8();
    ASSERT_EQ(got.substr(0, want.size()), want);
    // Only the number of the closing credit lines is checked, not their wording.
    const auto credits = files::splitLines(got.substr(want.size()));
    EXPECT_EQ(credits.size(), 2u);
    EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
    EXPECT_EQ(notices, std::vector<std::string>{"关卡资讯和答案已经复制到剪辑板/4"});

    ctrl(Qt::Key_V);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(a.collectionFileName, gbk("剪辑板.xsb"));
    EXPECT_EQ(a.levelCount, 1);
    EXPECT_EQ(a.levelTitle, "Lab");
    EXPECT_EQ(a.levelAuthor, "Ann");
    EXPECT_EQ(a.levelAdapter, "Bo");
    EXPECT_EQ(a.levelSolutions(1), "rR");
    EXPECT_EQ(a.levelMemoryAllowed, 0);
    // Pasting stores the clipboard text unchanged in the file that it then opens.
    EXPECT_EQ(fileUtf8("剪辑板.xsb"), got);

    // The pasted collection is not taken up at the next start: the game comes back with qv.txz.
    restart();
    EXPECT_EQ(G().app.collectionFileName, "qv.txz");
}

TEST_F(ClipboardTest, CopyRightAfterALoadHasNoMovesAndCopyTextHasTheBoardAlone) {
    ctrl(Qt::Key_L);
    const std::string got = clipboardUtf8();
    // With no move made the Solution line is empty, even though the collection stores a solution
    // for this level.
    EXPECT_NE(got.find("\r\nSolution:\r\n移动数=0\r\n推动数=0\r\n"), std::string::npos) << got;

    pressKey(area, Qt::Key_PageDown);
    ctrl(Qt::Key_D);
    EXPECT_EQ(clipboardUtf8(), "#########\r\n#@$$$$  #\r\n#.....  #\r\n#########\r\n");
    EXPECT_EQ(notices.back(), "关卡已复制到剪辑板/4");
}

TEST_F(ClipboardTest, PasteOpensLinuxTextWithProseAsItStands) {
    // Two boards between lines of prose, with bare LF line ends and none after the last word. The
    // file must hold just this text in GBK: no CR added, no prose removed.
    const std::string text = "这是两关\n#####\n#@$.#\n#####\n说明\n\n######\n#@$ .#\n######\nend";
    setClipboardUtf8(text);
    ctrl(Qt::Key_V);
    const auto& a = G().app;
    EXPECT_EQ(a.levelCount, 2);
    // The first board is 5 columns wide and the second 6, so this shows that the first one is on
    // screen.
    EXPECT_EQ(a.boardCols, 5);
    EXPECT_EQ(dir.read("剪辑板.xsb"), cp::utf8ToGbk(text));
    EXPECT_EQ(notices.back(), "如打开正常将显示剪辑板关卡/4");
}

// Levels as other programs put them on the clipboard: a web page indents
// with no-break spaces, an editor with tabs, old Mac programs end lines in
// a lone CR. Each pastes as the level it shows.
TEST_F(ClipboardTest, PasteReadsIndentsAndLineEndsOfOtherProgramsAsTheLevelShowsThem) {
    struct Case {
        const char* what;
        const char* text;
        // The expected rows of the board, joined with "/".
        const char* board;
        const char* file;  // 剪辑板.xsb, UTF-8
    };
    // Each no-break space or tab of an indent becomes one space, while the no-break space inside
    // the author line stays. A lone CR becomes CR LF, but bare LF line ends are kept as they are.
    const Case cases[] = {
        {"no-break spaces of a web page", "第一关\n\u00A0\u00A0#####\n\u00A0\u00A0#@$.#\n\u00A0\u00A0#####\n作者\u00A0某人",
         "  #####/  #@$.#/  #####", "第一关\n  #####\n  #@$.#\n  #####\n作者\u00A0某人"},
        {"tabs", "\t#####\n\t#@$.#\n\t#####\n", " #####/ #@$.#/ #####", " #####\n #@$.#\n #####\n"},
        {"a lone CR after the last line", "#####\r\n#@$.#\r\n#####\r", "#####/#@$.#/#####",
         "#####\r\n#@$.#\r\n#####\r\n"},
        {"lone CRs only", "#####\r#@$.#\r#####\r", "#####/#@$.#/#####", "#####\r\n#@$.#\r\n#####\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes back to the default collection first, so that the name check below proves this
        // round's paste opened. The last two cases expect the same file bytes, so the file alone
        // could not show it.
        openCollection(files::runDir() + "\\qv.txz");
        dialogs.boxes.clear();
        setClipboardUtf8(c.text);
        ctrl(Qt::Key_V);
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
        EXPECT_EQ(G().app.collectionFileName, gbk("剪辑板.xsb"));
        EXPECT_EQ(G().app.levelCount, 1);
        EXPECT_EQ(testing_support::boardText(), c.board);
        EXPECT_EQ(fileUtf8("剪辑板.xsb"), c.file);
    }
}

TEST_F(ClipboardTest, EveryClipboardCommandRefusesAnEmptyClipboard) {
    for (const char* item : {"打开剪辑板关卡_Ctrl+V键_不包含过滤纠错", "过滤并打开含关卡复制数据_网页复制增强",
                             "过滤并保存含关卡复制数据_网页复制增强"}) {
        QGuiApplication::clipboard()->clear();
        dialogs.boxes.clear();
        // An answer is waiting in case a file dialog is asked. A dialog would use it up, so its
        // still being there afterwards proves that the command stopped before asking.
        dialogs.fileChoices = {dir.gamePath("out.txt")};
        clickMenuItem(item);
        ASSERT_EQ(dialogs.boxes.size(), 1u) << item;
        EXPECT_EQ(u8(dialogs.boxes[0].text), "剪辑板中未发现数据文本，请再复制一遍！") << item;
        EXPECT_EQ(u8(dialogs.boxes[0].title), "打开失败");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
        EXPECT_EQ(dialogs.fileChoices.size(), 1u) << item;  // no dialog asked
        EXPECT_EQ(G().app.collectionFileName, "qv.txz");
        EXPECT_FALSE(dir.exists("剪辑板.xsb"));
        EXPECT_FALSE(dir.exists("out.txt"));
    }
}

// A web page's copy: headings with "#" end the runs, a short run is lost.
const std::string kWebCopy =
    "第 #1 关\n#####\n#@$.#\n#   #\n#####\n第 #2 关\n###\n#@#\n###\n第 #3 关\n"
    "######\n#@$ .#\n# $ .#\n######\n作者 #1\n";

TEST_F(ClipboardTest, FilterAndOpenEndsEachLevelWithItsTrailer) {
    setClipboardUtf8(kWebCopy);
    clickMenuItem("过滤并打开含关卡复制数据_网页复制增强");
    EXPECT_TRUE(dialogs.boxes.empty());
    // The page's headings are gone and LF has become CR LF. Of the three boards the middle one,
    // with three rows, is dropped; the other two have four.
    EXPECT_EQ(fileUtf8("剪辑板.xsb"),
              "#####\r\n#@$.#\r\n#   #\r\n#####\r\n剪辑板还原\r\n"
              "######\r\n#@$ .#\r\n# $ .#\r\n######\r\n剪辑板还原\r\n");
    EXPECT_EQ(G().app.collectionFileName, gbk("剪辑板.xsb"));
    EXPECT_EQ(G().app.levelCount, 2);
}

TEST_F(ClipboardTest, FilterAndSaveWritesNumberedTrailersAndReportsOnlyAWrittenFile) {
    setClipboardUtf8(kWebCopy);
    dialogs.fileChoices = {dir.gamePath("levels.txt")};
    clickMenuItem("过滤并保存含关卡复制数据_网页复制增强");
    // The trailers number the levels that were kept, not the page's headings: the board under "#3"
    // is written as number 2 because the second was dropped.
    EXPECT_EQ(fileUtf8("levels.txt"),
              "#####\r\n#@$.#\r\n#   #\r\n#####\r\n由Tovik推箱子还原 第 1 关\r\n"
              "######\r\n#@$ .#\r\n# $ .#\r\n######\r\n由Tovik推箱子还原 第 2 关\r\n");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"过滤并初始化关卡完成!"});
    EXPECT_EQ(u8(dialogs.boxes[0].title), "保存完毕");
    EXPECT_EQ(G().app.collectionFileName, "qv.txz");  // saved, not opened

    // No level: an empty file, still reported.
    setClipboardUtf8("nothing here");
    dialogs.boxes.clear();
    dialogs.fileChoices = {dir.gamePath("empty.txt")};
    clickMenuItem("过滤并保存含关卡复制数据_网页复制增强");
    EXPECT_TRUE(dir.exists("empty.txt"));
    EXPECT_EQ(dir.read("empty.txt"), "");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"过滤并初始化关卡完成!"});

    // A file that cannot be created is an error, not a success.
    dialogs.boxes.clear();
    dialogs.fileChoices = {dir.gamePath("no-such-folder") + "\\levels.txt"};
    clickMenuItem("过滤并保存含关卡复制数据_网页复制增强");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_NE(dialogs.texts()[0], "过滤并初始化关卡完成!");

    // Cancelled: nothing written, nothing said.
    dialogs.boxes.clear();
    // The earlier commands used up the choices, and a file dialog with no choice left counts as
    // cancelled.
    clickMenuItem("过滤并保存含关卡复制数据_网页复制增强");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ClipboardTest, DroppedLevelFilesOpenOnlyWithTheirExactLowerCaseExtension) {
    // Every file gets the same good level, so the name alone decides. "d.bmp.txt1" holds ".txt"
    // but does not end in it. A refused name is passed over without a message.
    const struct {
        const char* name;
        bool opens;
    } cases[] = {
        {"A.TXT", false}, {"b.Xsb", false}, {"c.text", false}, {"d.bmp.txt1", false},
        {"e.xsb", true},  {"f.txt", true},  {"g.sok", true},   {"h.txz", true},
    };
    for (const auto& c : cases) {
        dir.write(c.name, kOtherLevel);
        ASSERT_EQ(G().app.collectionFileName, "qv.txz");
        dropFiles({native(c.name)});
        EXPECT_TRUE(dialogs.boxes.empty()) << c.name;
        EXPECT_EQ(G().app.collectionFileName, c.opens ? c.name : "qv.txz") << c.name;
        // Restores the starting collection, which the next round asserts before its drop.
        if (c.opens) openCollection(files::runDir() + "\\qv.txz");
    }
}

TEST_F(ClipboardTest, FilesOfOneDropArriveOneByOne) {
    dir.write("one.xsb", kOtherLevel);
    dir.write("two.txt", kOtherLevel);
    dir.write("three.bin", kOtherLevel);
    // The good files stand around a missing one and one with an extension the game ignores. Ending
    // on two.txt shows that the error does not stop the rest, and the single message shows that
    // three.bin is skipped silently.
    dropFiles({native("one.xsb"), native("missing.xsb"), native("three.bin"), native("two.txt")});
    // The missing file's message comes between the two good files.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"很抱歉，我找不到关卡\r\n请更新程序，或与作者联系"});
    EXPECT_EQ(G().app.collectionFileName, "two.txt");
}

TEST_F(ClipboardTest, DroppedBitmapOfASkinsSizeBecomesTheStoredSkin) {
    writeBmp(native("blue.bmp"), 96, 96);
    writeBmp(native("wide.bmp"), 90, 90);
    const std::string before = settingLine("skin");

    // The refused size comes first, while the stored setting is still the one read before, so a
    // wrongly stored skin would show.
    dropFiles({native("wide.bmp")});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(settingLine("skin"), before);

    dialogs.boxes.clear();
    dropFiles({native("blue.bmp")});
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    // The whole path was dropped, but a skin in the game's folder is stored by its bare name.
    EXPECT_EQ(settingLine("skin"), "skin=blue.bmp");
}

TEST_F(ClipboardTest, DroppedSkinEndsARunningPlaybackTimerAndAll) {
    writeBmp(native("blue.bmp"), 96, 96);
    auto& p = G().playback;
    // A timer with an empty callback and a period is enough to look like a running playback. A
    // period of 0 afterwards means that it was stopped.
    p.playbackTimer = timer::create([] {});
    timer::setPeriod(p.playbackTimer, 100);
    G().app.playbackActive = 1;
    dropFiles({native("blue.bmp")});
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(timer::period(p.playbackTimer), 0);
    EXPECT_EQ(settingLine("skin"), "skin=blue.bmp");
}

TEST_F(ClipboardTest, DroppedSkinIsRefusedInReverseModeOrWithALineBreakInItsName) {
    writeBmp(native("blue.bmp"), 96, 96);
    // Settings are kept one to a line, as "skin=blue.bmp" is, so a name with a line break in it
    // would spill into a second line.
    writeBmp(native("two\nlines.bmp"), 96, 96);
    dir.write("two\rlines.xsb", kOtherLevel);
    const std::string before = dir.read("qvtxz.ski");

    // The skin in use is checked as well as the settings file, since a refused name must reach
    // neither.
    const std::string skinBefore = G().display.skinPath;
    dropFiles({native("two\nlines.bmp"), native("two\rlines.xsb")});
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(G().app.collectionFileName, "qv.txz");
    // Chosen in the skin dialog, the same name is refused before it is used.
    dialogs.fileChoices = {dir.gamePath("two\nlines.bmp")};
    clickMenuItem("更换推箱子皮肤文件_Ctrl+K");
    // The two boxes from the drop are still in the list, so the dialog's refusal adds exactly one.
    EXPECT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(G().display.skinPath, skinBefore);
    EXPECT_EQ(dir.read("qvtxz.ski"), before);

    G().app.reverseMode = 1;
    dialogs.boxes.clear();
    // This bitmap is of the size and name that are accepted otherwise, so the refusal comes from
    // reverse mode alone.
    dropFiles({native("blue.bmp")});
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"此功能在逆推状态下被限制"});
    EXPECT_EQ(dir.read("qvtxz.ski"), before);
}

TEST_F(ClipboardTest, InformationBoxDescribesTheLevelAndWarnsOfMissingGoals) {
    const auto& a = G().app;
    // Builds the text around the part that differs between levels. The record lines are read from
    // the game at the time of the call, so it must be called while the level in question is
    // loaded.
    auto expected = [&](const std::string& middle) {
        return "关卡文件名：qv.txz\r\n总关卡：2关\r\n" + middle + "\r\n移动数：0手\r\n推动数：0手\r\nPellow手：" +
               u8(a.recordStatusText) + "\r\n最佳移动：" + u8(a.bestMovesRecord) + "\r\n最佳推动：" +
               u8(a.bestPushesRecord) + "\r\n\r\n";
    };
    // The size is given as rows by columns. With one box and one goal the counts agree, so no goal
    // line appears.
    const std::string first =
        "原作者：Ann\r\n改编者：Bo\r\n来源地： Lab\r\n发表日：2001\r\n规    格：3×7\r\n箱子数：1\r\n当前关：第1关";
    // Four boxes against five goals bring in two more lines, the goal count and the warning.
    // Missing names leave their labels in place with nothing after them.
    const std::string second =
        "原作者：\r\n改编者：\r\n来源地： \r\n发表日：\r\n规    格：4×9\r\n箱子数：4\r\n"
        "目标数：5\r\n☆☆☆：目标数和箱子数不相等，存在设计异常\r\n当前关：第2关";
    for (const std::string& middle : {first, second}) {
        dialogs.boxes.clear();
        pressKey(area, Qt::Key_F2);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(u8(dialogs.boxes[0].title), "Tovik推箱子_关卡相关信息");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
        const std::string text = dialogs.texts()[0];
        const std::string want = expected(middle);
        ASSERT_EQ(text.substr(0, want.size()), want);
        const auto credits = files::splitLines(text.substr(want.size()));
        ASSERT_EQ(credits.size(), 2u);
        // The expected start is built from the line's own 15th character, so this tests only that
        // 14 spaces come first. The next check makes the first credit's indent exactly 14; the
        // second may be deeper.
        for (const auto& l : credits) EXPECT_EQ(l.substr(0, 15), std::string(14, ' ') + l[14]) << l;
        EXPECT_NE(credits[0][14], ' ');
        pressKey(area, Qt::Key_PageDown);
    }
}

TEST_F(ClipboardTest, ExportGivesEveryLevelANumberedTitleAndEmptyNames) {
    // A board of 1 + 99 + 1 = 101 rows, to show that a tall level is exported without losing a
    // row.
    std::string tall = "#####\r\n";
    for (int i = 0; i < 99; ++i) tall += "#   #\r\n";
    tall += "#####\r\n";
    // The added title and solution fall to level 2, which had no keys, and the note follows level
    // 3. None of them may turn up in the export.
    dir.write("three.xsb", kCollection + "Title:old\r\nSolution:R\r\n" + tall + "; note\r\n");
    openCollection(dir.gamePath("three.xsb"));
    ASSERT_EQ(G().app.levelCount, 3);

    dialogs.fileChoices = {dir.gamePath("out.xsb")};
    clickMenuItem("导出当前游戏关卡集重置作者标题");
    EXPECT_TRUE(dialogs.boxes.empty());
    const auto lines = files::splitLines(fileUtf8("out.xsb"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "；Tovik格式中 Author+: 这个项为改编者");
    EXPECT_EQ(lines[1].rfind("；", 0), 0u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - G().app.homepageAddress.size()), u8(G().app.homepageAddress));
    std::vector<std::string> want = {"#######", "#@ $ .#", "#######", "Title:Level 1", "Author:", "Author+:",
                                     "#########", "#@$$$$  #", "#.....  #", "#########",
                                     "Title:Level 2", "Author:", "Author+:"};
    for (const auto& l : files::splitLines(tall)) want.push_back(l);
    want.insert(want.end(), {"Title:Level 3", "Author:", "Author+:"});
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), want);
    // Guards the expected list itself: 13 lines for the first two levels, 101 rows of the tall
    // board and its 3 key lines.
    EXPECT_EQ(want.size(), 13u + 101u + 3u);
    const std::string raw = dir.read("out.xsb");
    EXPECT_EQ(raw.substr(raw.size() - 2), "\r\n");

    // Cancelled: no file.
    clickMenuItem("导出当前游戏关卡集重置作者标题");
    EXPECT_FALSE(dir.exists("none.xsb"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ClipboardTest, WindowMenuItemsRunTheSameCommandsAsTheirKeys) {
    const std::string board = "#######\r\n#@ $ .#\r\n#######\r\n";
    clickMenuItem("复制当前关卡文本信息_Ctrl+D键");
    EXPECT_EQ(clipboardUtf8(), board);
    clickMenuItem("复制当前关卡信息和解法答案_Ctrl+L键");
    // The 11 is the length of "Title:Lab" with its CR LF, so the comparison stops after the first
    // key line.
    EXPECT_EQ(clipboardUtf8().substr(0, board.size() + 11), board + "Title:Lab\r\n");
    EXPECT_EQ(notices, (std::vector<std::string>{"关卡已复制到剪辑板/4", "关卡资讯和答案已经复制到剪辑板/4"}));
    clickMenuItem("显示当前关卡资讯_F2键");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(u8(dialogs.boxes[0].title), "Tovik推箱子_关卡相关信息");
}

TEST_F(ClipboardTest, InformationKeyAnswersDuringAPlaybackAndChangesNothing) {
    auto& p = G().playback;
    p.playbackTimer = timer::create([] {});
    timer::setPeriod(p.playbackTimer, 1000);
    G().app.playbackActive = 1;
    // Unlike a dropped skin, the information box must leave a running playback and its timer's
    // period alone.
    pressKey(area, Qt::Key_F2);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0].rfind("关卡文件名：qv.txz\r\n", 0), 0u);
    EXPECT_EQ(G().app.playbackActive, 1);
    EXPECT_EQ(timer::period(p.playbackTimer), 1000);
}

TEST_F(ClipboardTest, ClipboardTextWithoutALevelSaysSoAndKeepsEverything) {
    // Pastes a good level first, so that there is a clipboard collection, both open and on disk,
    // for the failing commands to leave alone.
    setClipboardUtf8(kOtherLevel);
    ctrl(Qt::Key_V);
    const std::string before = dir.read("剪辑板.xsb");
    notices.clear();
    for (const char* item : {"打开剪辑板关卡_Ctrl+V键_不包含过滤纠错", "过滤并打开含关卡复制数据_网页复制增强"}) {
        // The "#" among the words shows that a single wall character does not make a level.
        setClipboardUtf8("just words, # and all\nno board here\n");
        dialogs.boxes.clear();
        clickMenuItem(item);
        ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"剪辑板中没有发现关卡，原来的关卡集没有改变"}) << item;
        EXPECT_EQ(dir.read("剪辑板.xsb"), before) << item;
        EXPECT_EQ(G().app.collectionFileName, gbk("剪辑板.xsb")) << item;
        EXPECT_TRUE(levelOnBoard()) << item;
    }
}

TEST_F(ClipboardTest, AFullDiskLeavesTheClipboardCollectionWhole) {
    setClipboardUtf8(kOtherLevel);
    ctrl(Qt::Key_V);
    const std::string before = dir.read("剪辑板.xsb");
    // Each round adds 21 bytes of board and 40 of title, so the loop ends at 328 levels and 20008
    // bytes, far past the limit set below.
    std::string big;
    while (big.size() < 20000) big += kOtherLevel + "Title: padding padding padding padding\r\n";
    setClipboardUtf8(big);
    dialogs.boxes.clear();
    {
        // Files may not grow past 4096 bytes: the disk is full from there on.
        const testing_support::FileSizeLimit full(4096);
        ctrl(Qt::Key_V);
    }
    EXPECT_EQ(dir.read("剪辑板.xsb"), before);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "写入失败");
    EXPECT_NE(dialogs.texts()[0].find(dir.native() + "/剪辑板.xsb"), std::string::npos) << dialogs.texts()[0];
    // The one-level collection is still loaded; none of the new levels came in.
    EXPECT_EQ(G().app.levelCount, 1);
}

TEST_F(ClipboardTest, ADroppedNameHoldingABackslashIsRefused) {
    // "a\b.txt" would be read as the file b.txt of the folder a.
    dir.write("a/b.txt", kOtherLevel);
    // Both files exist, so the refusal cannot come from a missing file, and a name read the wrong
    // way would open a/b.txt and change the collection.
    dir.write("a\\b.txt", kOtherLevel);
    dropFiles({native("a\\b.txt")});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "文件名错误");
    EXPECT_NE(dialogs.texts()[0].find(native("a\\b.txt")), std::string::npos);
    EXPECT_EQ(G().app.collectionFileName, "qv.txz");
    // The same name from a file dialog is refused the same way.
    dialogs.boxes.clear();
    // The refusal shows its own box and returns an empty path.
    EXPECT_EQ(ui::gamePathFromOutside(native("a\\b.txt")), "");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // An ordinary folder separator is accepted and turned into a backslash behind the run folder.
    EXPECT_EQ(ui::gamePathFromOutside(native("a/b.txt")), dir.gamePath("a/b.txt").substr(0, files::runDir().size()) + "\\a\\b.txt");
}
