#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "convert/clipboard_tools.h"
#include "convert/convert_state.h"
#include "display/display_state.h"
#include "platform/anim_box.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/timer.h"
#include "support/board_setup.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/sanitizers.h"

using testing_support::FileSizeLimit;
using testing_support::GameTest;
using testing_support::pressKey;
using testing_support::triggerMenuItem;

namespace {

// Level 1 is 10 x 10 (grade 3) with a box two pushes from a goal; level 2
// is too small for the robot game.
const std::string kCollection =
    "##########\r\n"
    "#        #\r\n"
    "#        #\r\n"
    "#  @$ .  #\r\n"
    "#        #\r\n"
    "#        #\r\n"
    "#   $    #\r\n"
    "#   .    #\r\n"
    "#        #\r\n"
    "##########\r\n"
    "Title: Room\r\n"
    "\r\n"
    "#####\r\n"
    "#@$.#\r\n"
    "#####\r\n";

const std::string kLevelA = "#####\n#@$.#\n# $.#\n#   #\n#####\n";
const std::string kLevelB = "  ####\n###  #\n#@$. #\n#  $.#\n######\n";

std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }
std::string crlf(std::string s) {
    std::string out;
    for (char ch : s) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

class ClipboardTools : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", kCollection);
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(G().app.boardRows, 10);
        dialogs.boxes.clear();
    }
    void TearDown() override {
        proc::setDesktopOpenHook(nullptr);
        GameTest::TearDown();
    }
    void ctrlDigit(int digit) {
        pressKey(area, Qt::Key_0 + digit, Qt::ControlModifier, 9 + static_cast<unsigned>(digit), QString::number(digit));
    }
    void setClipboard(const std::string& gbkText) { clip::setText(gbkText); }
    std::string box(std::size_t i) const { return u8(dialogs.boxes.at(i).text); }
    std::string title(std::size_t i) const { return u8(dialogs.boxes.at(i).title); }
    void expectBox(std::size_t i, const std::string& textUtf8, const std::string& titleUtf8, ui::Icon icon) const {
        ASSERT_LT(i, dialogs.boxes.size());
        EXPECT_EQ(box(i), textUtf8);
        EXPECT_EQ(title(i), titleUtf8);
        EXPECT_EQ(dialogs.boxes[i].icon, icon);
    }
    // Lets the catcher's timer run until a tick has taken the clipboard's
    // text; false when none did within three seconds.
    static bool untilTicked() {
        for (int i = 0; i < 300 && clip::hasText(); ++i) testing_support::waitMs(10);
        return !clip::hasText();
    }
    QWidget* area = nullptr;
};

}  // namespace

TEST_F(ClipboardTools, CtrlEightAndNineCopyTheRobotCommandsOfThePositionReached) {
    pressKey(area, Qt::Key_Right);
    pressKey(area, Qt::Key_Right);
    ASSERT_EQ(testing_support::boardText().substr(33, 10), "#    @*  #");

    ctrlDigit(8);
    EXPECT_TRUE(dialogs.boxes.empty());
    const std::string code = encodeQqLevelCode();
    EXPECT_EQ(clip::text(), qqCommandText(QqVariant::Upgrade, 3, code));
    EXPECT_EQ(u8(clip::text()).rfind("#管理升级关卡[1,3,sokoban=", 0), 0u);
    // The box now on its goal is written as "*".
    const std::string rows = decodeQqLevelCode(code);
    EXPECT_EQ(files::splitLines(rows).at(3), "#----@*--#");

    ctrlDigit(9);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(clip::text(), gbk("#管理BOSS关卡[2,3,") + code + "," + computeQqCheckCode(code) + "]");
}

TEST_F(ClipboardTools, ABoardOutsideTheGradesIsRefusedAndTheClipboardKept) {
    triggerMenuItem("计算当前关卡在QQ群推箱子中的级别");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    expectBox(0, "本关卡级别为 3级\r\nQQ推箱子的关卡级别为1-15级\r\n每个级别的计算公式为(级别+7)×(级别+7)的范围内", "3 级 关卡(QQ群推箱子)", ui::Icon::Information);

    loadLevel(2);
    dialogs.boxes.clear();
    setClipboard("kept");
    ctrlDigit(8);
    triggerMenuItem("转换为赏金任务命令");
    triggerMenuItem("计算当前关卡在QQ群推箱子中的级别");
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        expectBox(i, "本关卡不在QQ推箱子的级别范围内\r\nQQ推箱子的关卡级别为1-15级\r\n每个级别的计算公式为(级别+7)×(级别+7)的范围内", "关卡在QQ推箱子中的级别", ui::Icon::Error);
    }
    EXPECT_EQ(clip::text(), "kept");
}

TEST_F(ClipboardTools, TheMenuCommandsTellWhereTheCommandWent) {
    const std::string code = encodeQqLevelCode();
    struct Case {
        const char* item;
        std::string command, text, title;
    };
    const Case cases[] = {
        {"转换为赏金任务命令", "#赏金[" + code + "]", "已经保存在剪辑板\r\n粘贴到游戏中(QQ群)即可", "赏金命令已生成"},
        {"转换为新关卡分享命令", "#分享[" + code + "]", "已经保存在剪辑板\r\n粘贴到游戏中(QQ群)即可", "分享新关卡命令已生成"},
        {"转换为城池换防命令", "#换防[" + code + "]", "城池换防命令已生成\r\n并且已经保存在剪辑板\r\n粘贴到游戏中(QQ群)即可",
         "此关适合 4 级游戏者占领的城池换防"},
    };
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        triggerMenuItem(c.item);
        EXPECT_EQ(u8(clip::text()), c.command) << c.item;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.item;
        expectBox(0, c.text, c.title, ui::Icon::Information);
    }
    dialogs.boxes.clear();
    triggerMenuItem("转换为游戏升级关卡命令");
    triggerMenuItem("转换为游戏BOSS关卡命令");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ClipboardTools, ARobotCodeOnTheClipboardOpensAsTheLevelItStandsFor) {
    const std::string code = encodeQqLevelCode();
    const std::string want = decodeQqLevelCode(code);
    loadLevel(2);
    setClipboard(code + "\r\n");  // as copied out of a chat line
    triggerMenuItem("打开剪辑板中QQ群机器人发送的加密文件");
    EXPECT_TRUE(dialogs.boxes.empty()) << u8(dialogs.boxes.at(0).text);
    EXPECT_EQ(dir.read("qqsokoban.xsb"), want);
    const auto& a = G().app;
    EXPECT_EQ(a.collectionFileName, "qqsokoban.xsb");
    EXPECT_EQ(a.levelCount, 1);
    EXPECT_EQ(a.boardRows, 10);
    EXPECT_EQ(testing_support::boardText().substr(33, 10), "#  @$ .  #");
    EXPECT_FALSE(clip::hasText());
}

TEST_F(ClipboardTools, AClipboardWithoutARobotCodeKeepsItsTextAndTheLastDecodedLevel) {
    dir.write("qqsokoban.xsb", "#####\r\n#@$.#\r\n#####\r\n");
    for (const std::string& text : {std::string("hello"), std::string("sokoban=QwE"), gbk("#赏金[sokoban=QX]")}) {
        dialogs.boxes.clear();
        setClipboard(text);
        triggerMenuItem("打开剪辑板中QQ群机器人发送的加密文件");
        ASSERT_EQ(dialogs.boxes.size(), 1u) << text;
        EXPECT_EQ(box(0), "剪辑板中未发现QQ群机器人发送的关卡代码，请再复制一遍！");
        EXPECT_EQ(title(0), "打开失败");
        EXPECT_EQ(clip::text(), text);
        EXPECT_EQ(dir.read("qqsokoban.xsb"), "#####\r\n#@$.#\r\n#####\r\n");
        EXPECT_EQ(G().app.collectionFileName, "qv.txz");
    }
    // An empty clipboard: nothing at all.
    dialogs.boxes.clear();
    clip::clear();
    triggerMenuItem("打开剪辑板中QQ群机器人发送的加密文件");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(G().app.collectionFileName, "qv.txz");
}

TEST_F(ClipboardTools, TheExportWritesEveryLevelForTheRobot) {
    dir.write(u8(gbk("QQ群关卡转换")), "old content");
    triggerMenuItem("导出TovikforQQ群机器人使用关卡集");
    EXPECT_TRUE(dialogs.boxes.empty());
    const std::string text = dir.read("QQ群关卡转换");
    EXPECT_EQ(text.substr(0, 19), "Level\r\n##########\r\n");
    EXPECT_NE(text.find("##########\r\nLevel\r\n#####\r\n#@$.#\r\n#####\r\n"), std::string::npos);
    EXPECT_EQ(files::splitLines(text).size(), 15u);

    // A file that cannot be written is told, not passed over.
    std::filesystem::remove(dir.native() + "/QQ群关卡转换");
    std::filesystem::create_directory(dir.native() + "/QQ群关卡转换");
    triggerMenuItem("导出TovikforQQ群机器人使用关卡集");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(title(0), "写入失败");
}

TEST_F(ClipboardTools, RobotFilesThatCannotBeWrittenWholeLeaveTheOldFile) {
    const std::string old = "#####\r\n#@$.#\r\n#####\r\n";
    const struct {
        const char* file;
        std::function<void()> write;
    } cases[] = {
        {"QQ群关卡转换", [] { triggerMenuItem("导出TovikforQQ群机器人使用关卡集"); }},
        {"qqsokoban.xsb",
         [this] {
             setClipboard(encodeQqLevelCode());
             triggerMenuItem("打开剪辑板中QQ群机器人发送的加密文件");
         }},
    };
    for (const auto& c : cases) {
        dir.write(c.file, old);
        dialogs.boxes.clear();
        {
            FileSizeLimit limit(8);
            c.write();
        }
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.file;
        EXPECT_EQ(title(0), "写入失败") << c.file;
        EXPECT_EQ(dir.read(c.file), old) << c.file;
    }
}

TEST_F(ClipboardTools, TheBigCharacterCopyReplacesTheClipboardWithTheBoard) {
    loadLevel(2);
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB888));
    triggerMenuItem("当前关卡转大字符并置剪辑板_适合小关");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(u8(clip::text()), "※※※※※\r\n※☆□⊙※\r\n※※※※※\r\n");
    EXPECT_FALSE(clip::hasPicture());
}

// --- the web-level catcher ---------------------------------------------

TEST_F(ClipboardTools, TheCatcherCollectsTwoLevelsCopiedOneAfterTheOther) {
    ASSERT_NE(G().convert.clipboardMonitorTimer, 0) << "made with the main window";
    setClipboard("left over");
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(title(0), "是否打开网页关卡捕快?");
    EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Question);
    EXPECT_EQ(G().convert.catcherOn, 1);
    EXPECT_EQ(timer::period(G().convert.clipboardMonitorTimer), 500);
    EXPECT_FALSE(clip::hasText()) << "emptied for the first copy";
    EXPECT_EQ(dir.read("qvpolice.txt"), "");

    const std::string title = gbk("Title:由Tovik网页关卡捕快还原") + "\r\n";
    setClipboard(kLevelA + "Level # 1, from a page\n");
    EXPECT_TRUE(untilTicked());
    EXPECT_EQ(dir.read("qvpolice.txt"), crlf(kLevelA) + title) << "written as soon as it is caught";
    setClipboard(crlf(kLevelB) + "#2 of the set\r\n");
    EXPECT_TRUE(untilTicked());
    EXPECT_EQ(dir.read("qvpolice.txt"), crlf(kLevelA) + title + crlf(kLevelB) + title);

    // A text with no level is left for the program it was meant for, and so
    // is a picture.
    setClipboard("just words");
    testing_support::waitMs(700);
    EXPECT_EQ(clip::text(), "just words");
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB888));
    testing_support::waitMs(700);
    EXPECT_TRUE(clip::hasPicture());

    dialogs.boxes.clear();
    dialogs.fileChoices.push_back(dir.gamePath("caught"));
    triggerMenuItem("关闭剪辑板网页关卡捕快");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(G().convert.catcherOn, 0);
    EXPECT_EQ(timer::period(G().convert.clipboardMonitorTimer), 0);
    EXPECT_EQ(dir.read("caught.txt"), dir.read("qvpolice.txt"));

    // The copy opens as a collection of the two levels.
    openCollection(dir.gamePath("caught.txt"));
    EXPECT_EQ(G().app.levelCount, 2);
    EXPECT_EQ(G().app.levelTitle, gbk("由Tovik网页关卡捕快还原"));
}

TEST_F(ClipboardTools, TheCatcherRefusesToStartTwiceAndToStopWhenOff) {
    triggerMenuItem("关闭剪辑板网页关卡捕快");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(box(0), "网文捕快已经关闭\r\n查询上次的内容,请打开qvpolice.txt");
    EXPECT_EQ(title(0), "操作提示");

    dialogs.boxes.clear();
    dialogs.answers.push_back(ui::Answer::No);
    setClipboard("kept");
    triggerMenuItem("开启剪辑板网页关卡捕快");
    EXPECT_EQ(G().convert.catcherOn, 0);
    EXPECT_EQ(clip::text(), "kept");
    EXPECT_FALSE(dir.exists("qvpolice.txt"));

    triggerMenuItem("开启剪辑板网页关卡捕快");
    dialogs.boxes.clear();
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(box(0), "已经开启网文捕快");
    EXPECT_EQ(title(0), "不用重复打开");

    // Stopping without a name copies nothing; a new start empties the file.
    dir.write("qvpolice.txt", "old");
    triggerMenuItem("关闭剪辑板网页关卡捕快");
    triggerMenuItem("开启剪辑板网页关卡捕快");
    EXPECT_EQ(dir.read("qvpolice.txt"), "");
}

TEST_F(ClipboardTools, ACatcherFileThatCannotBeWrittenStopsTheCatcherAndKeepsTheClipboard) {
    std::filesystem::create_directory(dir.native() + "/qvpolice.txt");
    setClipboard(kLevelA + "end #\n");
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(title(1), "写入失败");
    EXPECT_EQ(G().convert.catcherOn, 0);
    EXPECT_EQ(timer::period(G().convert.clipboardMonitorTimer), 0);
    EXPECT_EQ(clip::text(), kLevelA + "end #\n");

    // A disk that fills up while the catcher runs.
    std::filesystem::remove(dir.native() + "/qvpolice.txt");
    std::filesystem::create_symlink("/dev/full", dir.native() + "/qvpolice.txt");
    clip::clear();
    dialogs.boxes.clear();
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    setClipboard("no level here");
    testing_support::waitMs(700);
    EXPECT_EQ(clip::text(), "no level here") << "nothing to write, nothing taken";
    EXPECT_EQ(G().convert.catcherOn, 1);
    setClipboard(kLevelA + "end #\n");
    for (int i = 0; i < 300 && G().convert.catcherOn == 1; ++i) testing_support::waitMs(10);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(title(1), "写入失败");
    EXPECT_EQ(G().convert.catcherOn, 0);
    EXPECT_EQ(timer::period(G().convert.clipboardMonitorTimer), 0);
    EXPECT_EQ(clip::text(), kLevelA + "end #\n");
}

// Copies as pages give them: a level alone, indented with no-break spaces,
// or with its title and author around it. Each is caught with its key lines;
// a copy that stops inside a level, or holds none, stays on the clipboard.
TEST_F(ClipboardTools, TheCatcherTakesLevelsCopiedAloneOrWithTheirKeyLines) {
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    const std::string title = gbk("Title:由Tovik网页关卡捕快还原") + "\r\n";
    const auto copyUtf8 = [](const std::string& utf8) { QGuiApplication::clipboard()->setText(QString::fromStdString(utf8)); };

    copyUtf8("\u00A0\u00A0#####\n\u00A0\u00A0#@$.#\n\u00A0\u00A0# $.#\n\u00A0\u00A0#####\n");
    ASSERT_TRUE(untilTicked()) << "a level alone at the end of the copy";
    std::string want = crlf("  #####\n  #@$.#\n  # $.#\n  #####\n") + title;
    EXPECT_EQ(dir.read("qvpolice.txt"), want);

    copyUtf8("Title: 第二关\nAuthor: Ann\n\n" + kLevelB);
    ASSERT_TRUE(untilTicked()) << "keys before the level";
    want += crlf(kLevelB) + title + gbk("Title: 第二关") + "\r\nAuthor: Ann\r\n";
    EXPECT_EQ(dir.read("qvpolice.txt"), want);

    copyUtf8(kLevelA + "Title: Third\n");
    ASSERT_TRUE(untilTicked()) << "a key after the level";
    want += crlf(kLevelA) + title + "Title: Third\r\n";
    EXPECT_EQ(dir.read("qvpolice.txt"), want);

    for (const std::string& kept : {std::string("#####\n#@$.#\n# $.#\n#   #\n"), std::string("see level #4\n")}) {
        setClipboard(kept);
        testing_support::waitMs(700);
        EXPECT_EQ(clip::text(), kept);
    }
    EXPECT_EQ(dir.read("qvpolice.txt"), want);

    // The file opens as three levels, each with the title copied with it.
    dialogs.fileChoices.clear();
    triggerMenuItem("关闭剪辑板网页关卡捕快");
    openCollection(dir.gamePath("qvpolice.txt"));
    ASSERT_EQ(G().app.levelCount, 3);
    EXPECT_EQ(G().app.levelTitle, gbk("由Tovik网页关卡捕快还原"));
    loadLevel(2);
    EXPECT_EQ(G().app.levelTitle, gbk("第二关"));
    EXPECT_EQ(G().app.levelAuthor, " Ann");
    loadLevel(3);
    EXPECT_EQ(G().app.levelTitle, "Third");
}

// A page that lists its levels under headings without a "#": each heading
// and empty line ends the level before it, so the two levels land in the
// file as two levels, not as one board of both.
TEST_F(ClipboardTools, TheCatcherTakesLevelsUnderHeadingsOneByOne) {
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    const std::string title = gbk("Title:由Tovik网页关卡捕快还原") + "\r\n";
    setClipboard("Level A\n" + kLevelA + "\nLevel B\n" + kLevelB);
    ASSERT_TRUE(untilTicked());
    EXPECT_EQ(dir.read("qvpolice.txt"), crlf(kLevelA) + title + crlf(kLevelB) + title);
    setClipboard(crlf(gbk("第三关\n\n") + kLevelB + "\n" + gbk("第四关\n") + kLevelA + "\n"));
    ASSERT_TRUE(untilTicked());
    EXPECT_EQ(dir.read("qvpolice.txt"),
              crlf(kLevelA) + title + crlf(kLevelB) + title + crlf(kLevelB) + title + crlf(kLevelA) + title);

    triggerMenuItem("关闭剪辑板网页关卡捕快");
    openCollection(dir.gamePath("qvpolice.txt"));
    ASSERT_EQ(G().app.levelCount, 4);
    for (int n = 1; n <= 4; ++n) {
        loadLevel(n);
        EXPECT_TRUE(levelOnBoard()) << n;
        EXPECT_EQ(G().app.boardRows, 5) << n;
    }
}

// After a catch, and at its start, the catcher empties the clipboard. On X
// a browser that owns the clipboard can keep its copy: the emptying does not
// take, though the clipboard tells of a change. To the game that is the same
// text back on the clipboard without a change of its own. One copy is caught
// once; the same text copied anew is a new copy, caught again.
TEST_F(ClipboardTools, TheCatcherTakesACopyOnceAndTheSameTextCopiedAnewAgain) {
    const std::string text = kLevelA + "Level # 1\n";
    const auto keptByItsOwner = [&] {
        const QSignalBlocker quiet(QGuiApplication::clipboard());
        setClipboard(text);
    };
    const std::string once = crlf(kLevelA) + gbk("Title:由Tovik网页关卡捕快还原") + "\r\n";
    setClipboard(text);
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    keptByItsOwner();
    onClipboardMonitorTimer();
    EXPECT_EQ(dir.read("qvpolice.txt"), "") << "the copy from before the start";

    setClipboard(text);
    onClipboardMonitorTimer();
    EXPECT_EQ(dir.read("qvpolice.txt"), once);
    keptByItsOwner();
    onClipboardMonitorTimer();
    onClipboardMonitorTimer();
    EXPECT_EQ(dir.read("qvpolice.txt"), once) << "the same copy";

    setClipboard(text);
    onClipboardMonitorTimer();
    EXPECT_EQ(dir.read("qvpolice.txt"), once + once) << "a new copy of the same text";
    EXPECT_FALSE(clip::hasText());
}

// On X the clipboard tells of a change by an event that comes after the
// change itself: a tick can read a copy whose notice still waits in the
// queue, and an emptying that takes is told of once more by such an event.
// Here a copy made by another program puts its text on the clipboard at once
// and its notice in the queue, as the X server sends it. Whether the emptying
// takes or not and however fast copies follow one another, each copy is
// caught once, the last copy of a burst is caught, and the same text copied
// anew is caught again.
TEST_F(ClipboardTools, TheCatcherTakesEachCopyOnceWhenItsNoticeComesAfterTheCopy) {
    QClipboard* board = QGuiApplication::clipboard();
    const auto noticeLater = [board] {
        QMetaObject::invokeMethod(board, [board] { emit board->changed(QClipboard::Clipboard); }, Qt::QueuedConnection);
    };
    const auto copiedByABrowser = [&](const std::string& text) {
        {
            const QSignalBlocker quiet(board);
            setClipboard(text);
        }
        noticeLater();
    };
    // The browser that owns the copy refuses the emptying: its copy stays,
    // told of by Qt's own notice of the emptying alone.
    const auto emptyingRefused = [&](const std::string& text) {
        const QSignalBlocker quiet(board);
        setClipboard(text);
    };
    const auto tick = [] { onClipboardMonitorTimer(); };
    const auto events = [] { QCoreApplication::processEvents(); };
    const std::string a = kLevelA + "Level # 1\n", b = kLevelB + "Level # 2\n";
    const std::string title = gbk("Title:由Tovik网页关卡捕快还原") + "\r\n";
    const std::string caughtA = crlf(kLevelA) + title, caughtB = crlf(kLevelB) + title;

    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    events();

    // A copy caught; the emptying takes, and its second notice comes late.
    copiedByABrowser(a);
    events();
    tick();
    EXPECT_EQ(dir.read("qvpolice.txt"), caughtA);
    EXPECT_FALSE(clip::hasText());
    noticeLater();
    events();
    tick();  // finds no text
    // The next copy is read before its notice comes; the emptying after it
    // is refused.
    copiedByABrowser(b);
    tick();
    if (!clip::hasText()) emptyingRefused(b);
    events();
    tick();
    if (!clip::hasText()) emptyingRefused(b);
    events();
    tick();
    tick();
    EXPECT_EQ(dir.read("qvpolice.txt"), caughtA + caughtB) << "the second copy once";

    // The same text copied anew is a new copy.
    copiedByABrowser(b);
    events();
    tick();
    EXPECT_EQ(dir.read("qvpolice.txt"), caughtA + caughtB + caughtB);
    emptyingRefused(b);
    events();
    tick();

    // A burst faster than the tick: the first copy's notice has come, the
    // last one's waits when the tick reads the last copy.
    copiedByABrowser(b);
    events();
    copiedByABrowser(a);
    tick();
    if (!clip::hasText()) emptyingRefused(a);
    events();
    tick();
    tick();
    EXPECT_EQ(dir.read("qvpolice.txt"), caughtA + caughtB + caughtB + caughtA) << "the last copy of the burst, once";
}

// A copy whose levels cannot all be stored leaves the file with the levels
// caught before, whole, and none of the new ones: the file never ends in a
// level cut short.
TEST_F(ClipboardTools, ACopyThatCannotBeStoredWholeLeavesTheEarlierLevelsWhole) {
    triggerMenuItem("开启剪辑板网页关卡捕快");
    ASSERT_EQ(G().convert.catcherOn, 1);
    setClipboard(kLevelA + "Level # 1\n");
    ASSERT_TRUE(untilTicked());
    const std::string first = dir.read("qvpolice.txt");
    ASSERT_FALSE(first.empty());
    dialogs.boxes.clear();
    {
        FileSizeLimit limit(first.size() + 20);
        setClipboard(kLevelB + "Level # 2\n" + kLevelA + "Level # 3\n");
        for (int i = 0; i < 300 && G().convert.catcherOn == 1; ++i) testing_support::waitMs(10);
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(title(0), "写入失败");
    EXPECT_EQ(G().convert.catcherOn, 0);
    EXPECT_EQ(dir.read("qvpolice.txt"), first);
    EXPECT_EQ(clip::text(), kLevelB + "Level # 2\n" + kLevelA + "Level # 3\n");
}

// The copy offered at the stop takes the name the player chose only whole:
// on a full disk a file already there keeps its bytes, a new name is left
// free, no temporary file stays behind, and the player reads that the copy
// was not written.
TEST_F(ClipboardTools, TheCatchersCopyOnAFullDiskLeavesThePlayersFileAsItWas) {
    const std::string mine = crlf(kLevelB) + "Title: mine\r\n";
    const struct {
        const char* file;
        bool existed;
    } cases[] = {{"mine.txt", true}, {"fresh.txt", false}};
    for (const auto& c : cases) {
        if (c.existed) dir.write(c.file, mine);
        triggerMenuItem("开启剪辑板网页关卡捕快");
        ASSERT_EQ(G().convert.catcherOn, 1) << c.file;
        setClipboard(kLevelA + "Level # 1\n" + kLevelB + "Level # 2\n");
        ASSERT_TRUE(untilTicked()) << c.file;
        const std::string caught = dir.read("qvpolice.txt");
        ASSERT_GT(caught.size(), mine.size()) << c.file;
        dialogs.boxes.clear();
        dialogs.fileChoices.push_back(dir.gamePath(c.file));
        {
            const FileSizeLimit full(mine.size() / 2);
            triggerMenuItem("关闭剪辑板网页关卡捕快");
        }
        EXPECT_EQ(G().convert.catcherOn, 0) << c.file;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.file;
        EXPECT_EQ(title(0), "写入失败") << c.file;
        EXPECT_NE(dialogs.boxes[0].text.find(files::displayPath(dir.gamePath(c.file))), std::string::npos) << c.file;
        if (c.existed)
            EXPECT_EQ(dir.read(c.file), mine);
        else
            EXPECT_FALSE(dir.exists(c.file));
        EXPECT_EQ(dir.read("qvpolice.txt"), caught) << c.file;
        for (const auto& e : std::filesystem::directory_iterator(dir.native()))
            EXPECT_FALSE(e.path().filename().string().ends_with(".tmp~")) << e.path();
    }
}

TEST_F(ClipboardTools, TheCatcherFileOpensWithTheDesktopsProgram) {
    std::vector<std::string> opened;
    proc::setDesktopOpenHook([&](const std::string& what) {
        opened.push_back(what);
        return true;
    });
    triggerMenuItem("记事本打开qvpolice.txt处理完成关卡集");
    EXPECT_EQ(opened, std::vector<std::string>{files::runDir() + "\\qvpolice.txt"});
    EXPECT_TRUE(dialogs.boxes.empty());

    proc::setDesktopOpenHook([](const std::string&) { return false; });
    triggerMenuItem("记事本打开qvpolice.txt处理完成关卡集");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find(files::displayPath(files::runDir() + "\\qvpolice.txt")), std::string::npos);
}

// --- the clipboard text window -------------------------------------------

namespace {

QWidget* openTextWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ClipboardTextWindow" && w->isVisible()) return w;
    return nullptr;
}

class ClipboardTextWindow : public ClipboardTools {
protected:
    // Runs body while the window that F3 opens is up, then closes it.
    void withWindow(const std::function<void()>& body, const std::function<void()>& open = {}) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            window = openTextWindow();
            ASSERT_NE(window, nullptr);
            ran = true;
            edit = window->findChild<QPlainTextEdit*>("编辑框1");
            ASSERT_NE(edit, nullptr);
            body();
            window->close();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the window did not close";
            if (QWidget* w = openTextWindow()) w->close();
        });
        guard.start(10000 * testing_support::kSanitizerSlowdown);  // longer in a sanitized build
        if (open) open();
        else pressKey(area, Qt::Key_F3);
        EXPECT_TRUE(ran);
        EXPECT_EQ(G().convert.clipboardTextWindow, 0);
    }
    void click(const char* name) {
        auto* b = window->findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    }
    bool checked(const char* name) { return window->findChild<QRadioButton*>(name)->isChecked(); }
    QWidget* window = nullptr;
    QPlainTextEdit* edit = nullptr;
};

}  // namespace

TEST_F(ClipboardTextWindow, OpensWithTheClipboardTextEditsSavesAndTheFileOpensAsACollection) {
    setClipboard("#####\n#@$.#\n");
    const std::string saved = dir.gamePath("typed");
    withWindow([&] {
        EXPECT_EQ(window->windowTitle().toStdString(), "Tovik推箱子_剪辑板文本管理窗口 (F3键打开本窗口)");
        EXPECT_EQ(edit->toPlainText().toStdString(), "#####\n#@$.#\n");
        EXPECT_TRUE(checked("单选框1"));
        EXPECT_FALSE(checked("单选框2"));
        EXPECT_FALSE(checked("单选框3"));
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, "#####");
        dialogs.fileChoices.push_back(saved);
        click("按钮1");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, gbk("保存关卡") + files::displayPath(saved + ".xsb") + gbk("成功"));
        EXPECT_EQ(title(0), "操作提醒");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
        EXPECT_TRUE(openTextWindow()) << "the window stays open";
    });
    EXPECT_EQ(dir.read("typed.xsb"), "#####\r\n#@$.#\r\n#####") << "the text's bytes, nothing added";
    openCollection(saved + ".xsb");
    EXPECT_EQ(G().app.collectionFileName, "typed.xsb");
    EXPECT_EQ(testing_support::boardText(), "#####/#@$.#/#####");
}

TEST_F(ClipboardTextWindow, TheSecondActionPutsTheCurrentLevelInFrontOfTheAnswer) {
    loadLevel(2);
    setClipboard("rR");
    withWindow([&] {
        click("单选框2");
        EXPECT_EQ(edit->toPlainText().toStdString(), "#####\n#@$.#\n#####\nsolution:rR");
        click("单选框2");
        EXPECT_EQ(edit->toPlainText().toStdString(), "#####\n#@$.#\n#####\nsolution:#####\n#@$.#\n#####\nsolution:rR");
        EXPECT_TRUE(checked("单选框2"));
        dialogs.fileChoices.push_back(dir.gamePath("answer.xsb"));
        click("按钮1");
        ASSERT_EQ(dialogs.boxes.size(), 1u);

        // Emptied by hand: the second action saves it all the same, the first refuses.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        dialogs.fileChoices.push_back(dir.gamePath("empty.xsb"));
        click("按钮1");
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        click("单选框1");
        click("按钮1");
        ASSERT_EQ(dialogs.boxes.size(), 3u);
        expectBox(2, "剪辑板内容为空，无法保存文件", "操作提醒", ui::Icon::Error);
        EXPECT_TRUE(dialogs.fileChoices.empty());
    });
    EXPECT_EQ(dir.read("answer.xsb"), "#####\r\n#@$.#\r\n#####\r\nsolution:#####\r\n#@$.#\r\n#####\r\nsolution:rR");
    EXPECT_EQ(dir.read("empty.xsb"), "");
    EXPECT_EQ(G().app.currentLevel, 2) << "no game state changes";
}

TEST_F(ClipboardTextWindow, TheThirdActionPutsTheTextBackAndAPictureGivesAnEmptyBox) {
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB888));
    withWindow([&] {
        EXPECT_EQ(edit->toPlainText().toStdString(), "");
        QTest::keyClicks(edit, "uU");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "dD");
        click("单选框3");
        click("按钮1");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        expectBox(0, "上面编辑内容已重置剪辑板", "操作提醒", ui::Icon::Information);
        EXPECT_EQ(clip::text(), "uU\r\ndD");
        EXPECT_FALSE(clip::hasPicture());
        edit->clear();
        click("按钮1");
        EXPECT_FALSE(clip::hasText()) << "replaced by the empty box as well";
    });
}

// Characters GBK lacks, pasted in with the clipboard and typed into the box,
// are saved and put back whole (they became "?").
TEST_F(ClipboardTextWindow, CharactersGbkLacksAreSavedAndPutBackWhole) {
    QApplication::clipboard()->setText(QString::fromUtf8("Title: 第一关 😀\n#####\n#@$.#\n#####\n"));
    withWindow([&] {
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        testing_support::pressKey(edit, Qt::Key_unknown, Qt::NoModifier, 0, QString::fromUtf8("作者𠀀"));
        dialogs.fileChoices.push_back(dir.gamePath("whole.xsb"));
        click("按钮1");
        click("单选框3");
        click("按钮1");
    });
    const std::string text = "Title: 第一关 😀\r\n#####\r\n#@$.#\r\n#####\r\n作者𠀀";
    EXPECT_EQ(dir.read("whole.xsb"), cp::utf8ToGb18030(text));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);
    openCollection(dir.gamePath("whole.xsb"));
    EXPECT_EQ(testing_support::boardText(), "#####/#@$.#/#####");
}

TEST_F(ClipboardTextWindow, ASaveThatFailsIsToldAndACancelledOneWritesNothing) {
    setClipboard("#####\n#@$.#\n#####\n");
    withWindow([&] {
        click("按钮1");  // no name chosen
        EXPECT_TRUE(dialogs.boxes.empty());
        dialogs.fileChoices.push_back(dir.gamePath("missing\\level.xsb"));
        click("按钮1");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(title(0), "写入失败");
    });
}

TEST_F(ClipboardTextWindow, TheSideMenusClipboardIconOpensItToo) {
    setClipboard("from the icon");
    QWidget* menu = testing_support::mainWindowControl("菜单区");
    ASSERT_NE(menu, nullptr);
    const anim::ObjectInfo icon = anim::objectInfo(G().display.sideMenuBox, G().display.sideMenuClipboardIcon);
    const QPoint at(icon.left + icon.width / 2, icon.top + icon.height / 2);
    withWindow([&] { EXPECT_EQ(edit->toPlainText().toStdString(), "from the icon"); },
               [&] {
                   testing_support::sendMouse(menu, QEvent::MouseButtonPress, at);
                   testing_support::sendMouse(menu, QEvent::MouseButtonRelease, at);
               });
}
