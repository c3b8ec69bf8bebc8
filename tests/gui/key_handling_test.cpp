/*
 * Boots the game, sends key events to its board control and checks the effects: board text, move
 * counters, settings lines in qvtxz.ski, message boxes and notices. The fixture loads a one-box
 * level and records every notice as its text and kind, so a test can compare the whole list with
 * what it expects. Modes such as playback, reverse mode and a solved level are mostly entered by
 * setting their flag in G() directly, then pressing keys. Key events carry both a Qt key and an
 * X11 key code, because some shortcuts are found by the position of the key and not by the letter
 * it types.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/clipboard.h"
#include "display/notice.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "playback/playback_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/x_input.h"

using testing_support::boardText;
using testing_support::GameTest;
using testing_support::setBoard;

namespace {

// X11 key codes of the keys used here, as every layout reports them.
constexpr unsigned kScan1 = 10, kScanMinus = 20, kScanEquals = 21, kScanF = 41, kScanC = 54;

// Each test starts on row 2 = "#@*  #": the player in column 2, the box already on its goal in
// column 3 and two floor cells to its right. A single Right therefore always has a box to push and
// room to push it.
class KeyHandling : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A notice is stored as text, slash, kind, for example "关卡已初始化/1". The watcher is in place
        // before boot(), so a notice raised while booting would also be in the list that the tests
        // compare.
        setNoticeWatcher([this](const std::string& text, int kind) { notices.push_back(cp::gbkToUtf8(text) + "/" + std::to_string(kind)); });
        boot();
        area = testing_support::mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
        setBoard("######/#@*  #/######");
    }
    void TearDown() override {
        // The watcher's lambda holds this fixture's pointer, so it is removed before the rest of
        // the teardown; a notice raised later would otherwise write into a destroyed vector.
        setNoticeWatcher(nullptr);
        GameTest::TearDown();
    }
    // A real key press on the board, as the window system delivers it.
    void press(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, unsigned scan = 0, const QString& text = {}) {
        testing_support::pressKey(area, qtKey, mods, scan, text);
    }
    std::string settingsLine(const std::string& key) {
        std::string all = dir.read("qvtxz.ski");
        // The search includes the line break before the key and the "=" after it, so a key that is
        // only the tail or the start of a longer key does not match. The very first line of the
        // file can't be found this way, and a key that is absent gives an empty string.
        auto at = all.find("\n" + key + "=");
        if (at == std::string::npos) return "";
        auto end = all.find('\r', at + 1);
        // The result is "key=value" without its line end. If no \r follows, end is npos and substr
        // cuts the oversized length at the end of the file.
        return all.substr(at + 1, end - at - 1);
    }
    QWidget* area = nullptr;
    std::vector<std::string> notices;
};

TEST_F(KeyHandling, ArrowsWalkPushAndStopAtWalls) {
    auto& p = G().play;
    press(Qt::Key_Right);  // pushes the box off its goal
    EXPECT_EQ(boardText(), "######/# +$ #/######");
    EXPECT_EQ(p.pushCount, 1);
    EXPECT_EQ(p.committedMoveCount, 1);
    press(Qt::Key_Left);
    press(Qt::Key_Left);  // into the wall: nothing counts
    EXPECT_EQ(boardText(), "######/#@.$ #/######");
    EXPECT_EQ(p.moveCount, 2);
    EXPECT_EQ(p.pushCount, 1);
    // A capital letter records a push and a small one a walk: the first Right pushed (R), the
    // first Left walked (l), and the Left into the wall left no letter.
    EXPECT_EQ(p.moveHistory.substr(0, 2), "Rl");
    press(Qt::Key_Up);
    EXPECT_EQ(p.moveCount, 2);
    // The Up is blocked by the wall, so the move count stays at 2, yet the player must now face
    // direction 1.
    EXPECT_EQ(p.playerFacing, 1);
    // Ctrl+Up steps like Up; Ctrl+Right like Right.
    press(Qt::Key_Right, Qt::ControlModifier);
    // The same text as after the first push, but reached by a walk: from "#@.$ #" the player steps
    // onto the bare goal in column 3 and the box in column 4 is not touched.
    EXPECT_EQ(boardText(), "######/# +$ #/######");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(KeyHandling, StepsMoveTheSpritesWithTheirCells) {
    dir.write("push.txt", "######\r\n#@*  #\r\n######\r\n");
    openCollection(dir.gamePath("push.txt"));
    const anim::BoxId box = gameAreaBox();
    // Counts the objects with a "row#column" tag instead of looking for one, so a sprite left
    // behind in a cell or drawn twice shows up as a wrong number.
    auto tagged = [box](const std::string& tag) {
        int n = 0;
        for (int i = 0; i < anim::objectCount(box); ++i)
            if (anim::objectTag(box, anim::objectAt(box, i)) == tag) ++n;
        return n;
    };
    EXPECT_EQ(tagged("2#3"), 1);  // the box on its goal
    EXPECT_EQ(tagged("2#4"), 0);
    press(Qt::Key_Right);
    press(Qt::Key_Left);
    EXPECT_EQ(boardText(), "######/#@.$ #/######");
    EXPECT_EQ(tagged("2#3"), 1);  // now the bare goal
    EXPECT_EQ(tagged("2#4"), 1);  // the box moved on
    // Cells count from 1 and pixels from 0, so column 2 starts at (2 - 1) * cellSize.
    EXPECT_EQ(anim::objectInfo(box, G().display.playerSprite).left, G().display.cellSize);  // column 2
    EXPECT_EQ(G().app.board.boxCell(1), (core::Cell{2, 4}));
    EXPECT_EQ(G().play.pushCount, 1);
}

// Two boards are tried: one with no cells and no player, and "#@ #", where the player has free
// floor on its right but there is no box. Even there Right must not count a move, and the lack of
// boxes must not make the level count as solved.
TEST_F(KeyHandling, PlayKeysDoNothingWithoutALevelWithBoxes) {
    for (const char* level : {"", "#@ #"}) {
        SCOPED_TRACE(level);
        if (*level) {
            setBoard(level);
        } else {
            auto& a = G().app;  // the board before any level: size 0, no player
            a.board = core::Board();
        }
        for (int k : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_U})
            ASSERT_NO_THROW(press(k));
        EXPECT_EQ(G().play.moveCount, 0);
        EXPECT_EQ(G().app.levelSolved, 0);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(KeyHandling, ReverseModeRefusesAfterTheFirstTwoGroups) {
    G().app.reverseMode = 1;
    press(Qt::Key_F2);
    // F2 first runs its own command, which shows a box here, and then meets the general refusal;
    // Right and Ctrl+1 below give the refusal alone. That is why back() is read here and index 0
    // afterwards.
    ASSERT_EQ(dialogs.boxes.size(), 2u) << "F2's own command, then the refusal";
    EXPECT_EQ(dialogs.texts().back(), "对不起,逆推状态,某些按键被禁止");
    EXPECT_EQ(dialogs.titles().back(), "操作限制");
    EXPECT_EQ(dialogs.boxes.back().icon, ui::Icon::None);
    dialogs.boxes.clear();
    press(Qt::Key_Right);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "对不起,逆推状态,某些按键被禁止");
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(boardText(), "######/#@*  #/######");
    dialogs.boxes.clear();
    press(Qt::Key_1, Qt::ControlModifier, kScan1, "1");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The settings file holds textcolor=2 at this point. Ctrl+1 outside reverse mode writes 1, so
    // an unchanged 2 proves that the shortcut was held back.
    EXPECT_EQ(settingsLine("textcolor"), "textcolor=2") << "Ctrl shortcuts do not run in reverse mode";
}

TEST_F(KeyHandling, EscapeReloadsTheLevelAndEndsReverseMode) {
    dir.write("one.txt", "#####\r\n#@$.#\r\n#####\r\n");
    openCollection(dir.gamePath("one.txt"));
    ASSERT_EQ(G().app.levelCount, 1);
    press(Qt::Key_Left);
    EXPECT_EQ(G().play.moveCount, 0);  // a wall: nothing moved
    press(Qt::Key_Right);
    G().app.reverseMode = 1;
    // The Right above pushed the only box of "#@$.#" onto its goal. Whatever that raised is
    // dropped here, so the lists checked below belong to Escape.
    notices.clear();
    dialogs.boxes.clear();
    press(Qt::Key_Escape);
    EXPECT_EQ(G().app.reverseMode, 0);
    EXPECT_EQ(notices, std::vector<std::string>{"关卡已初始化/1"});
    EXPECT_EQ(boardText(), "#####/#@$.#/#####");
    EXPECT_EQ(G().play.moveCount, 0);
}

TEST_F(KeyHandling, DuringPlaybackOnlySpeedKeysAndSingleStepAct) {
    auto& pb = G().playback;
    // Setting the flag is enough for the key handler to treat the game as playing back; no
    // playback is started, so nothing but the keys can change the board.
    G().app.playbackActive = 1;
    press(Qt::Key_Minus, Qt::NoModifier, kScanMinus, "-");
    EXPECT_EQ(G().app.settingMoveSpeed, 500);
    // The file holds a step number and memory holds the speed value it stands for: 500 is written
    // as movespeed=3, and 1 as movespeed=1.
    EXPECT_EQ(settingsLine("movespeed"), "movespeed=3");
    press(Qt::Key_Plus, Qt::ShiftModifier, kScanEquals, "+");  // the "=" key with Shift
    EXPECT_EQ(G().app.settingMoveSpeed, 1);
    EXPECT_EQ(settingsLine("movespeed"), "movespeed=1");
    // Taken after the two speed keys, which do write the file. From here on an equal file shows
    // that F9 and Ctrl+1 stored nothing.
    const std::string before = dir.read("qvtxz.ski");
    press(Qt::Key_Escape);
    press(Qt::Key_F9);
    press(Qt::Key_1, Qt::ControlModifier, kScan1, "1");
    press(Qt::Key_Right);
    EXPECT_EQ(dir.read("qvtxz.ski"), before);
    EXPECT_EQ(boardText(), "######/#@*  #/######");
    EXPECT_TRUE(notices.empty());
    press(Qt::Key_N);
    EXPECT_EQ(G().app.playbackPaused, 1);
    // N pauses the playback and asks for one step; Shift+N lifts the pause again.
    EXPECT_EQ(pb.playbackSingleStep, 1);
    press(Qt::Key_N, Qt::ShiftModifier);
    EXPECT_EQ(G().app.playbackPaused, 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(KeyHandling, CtrlDigitsWriteTheTextColour) {
    press(Qt::Key_1, Qt::ControlModifier, kScan1, "1");
    EXPECT_EQ(settingsLine("textcolor"), "textcolor=1");
    EXPECT_EQ(G().display.infoTextColour, 0x000000);
    // The digit row has consecutive key codes from 10 for "1", so kScan1 + 2 = 12 is the "3" key.
    press(Qt::Key_3, Qt::ControlModifier, kScan1 + 2, "3");
    EXPECT_EQ(settingsLine("textcolor"), "textcolor=3");
    EXPECT_EQ(G().display.infoTextColour, 0xFFFF00);
    // Ctrl+Shift+1 is neither the Ctrl nor the Shift shortcut; the number pad 1 is no digit.
    press(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, kScan1, "!");
    press(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, 87, "1");
    EXPECT_EQ(settingsLine("textcolor"), "textcolor=3");
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(KeyHandling, ShiftDigitIsFoundByItsKeyOnEveryLayout) {
    struct Layout {
        const char* name;
        int qtKey;
        QString text;
        unsigned scan;
    } layouts[] = {
        {"US: Shift+1 types !", Qt::Key_Exclam, "!", kScan1},
        {"French: Shift+& types 1", Qt::Key_1, "1", kScan1},
        {"no key code reported", Qt::Key_Exclam, "!", 0},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        notices.clear();
        dialogs.boxes.clear();
        // The three rows reach the same key in different ways: by its code although "!" was typed,
        // by both the code and the digit, and by "!" alone when the code is 0. All must save slot
        // one exactly once.
        press(l.qtKey, Qt::ShiftModifier, l.scan, l.text);
        EXPECT_EQ(notices, std::vector<std::string>{"保存当前进度为档案一/4"});
    }
}

// An on-screen or virtual keyboard sends a keymap of its own, where the
// arrows may sit on the codes a PC keyboard's digit row has: the key the
// keyboard names decides, its code only where it names nothing the game knows.
TEST_F(KeyHandling, ArrowsOnTheDigitRowsCodesWalk) {
    // The player stands in the middle of an open 3 by 3 room, so up, right, down, left is a closed
    // round back to the start. The box and goal in row 4 are never touched, but they are needed
    // because the play keys do nothing on a level without boxes.
    setBoard("#####/#   #/# @ #/#$. #/#####");
    const struct {
        int qtKey;
        unsigned scan;
        const char* board;
    } keys[] = {
        {Qt::Key_Up, kScan1, "#####/# @ #/#   #/#$. #/#####"},
        {Qt::Key_Right, kScan1 + 1, "#####/#  @#/#   #/#$. #/#####"},
        {Qt::Key_Down, kScan1 + 2, "#####/#   #/#  @#/#$. #/#####"},
        {Qt::Key_Left, kScan1 + 3, "#####/#   #/# @ #/#$. #/#####"},
    };
    for (const auto& k : keys) {
        press(k.qtKey, Qt::NoModifier, k.scan);
        EXPECT_EQ(boardText(), k.board) << "key code " << k.scan;
    }
    EXPECT_EQ(G().play.moveHistory.substr(0, 4), "urdl");
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The same keymap loaded into a real X server (xmodmap: Up, Right, Down and
// Left on codes 10 to 13), the keys sent by their codes. Run by the CTest
// entry keymap_arrows_on_digit_codes_under_xvfb.
TEST_F(KeyHandling, UnderXAKeymapWithArrowsOnTheDigitRowsCodesWalks) {
    if (!testing_support::onX() || !std::getenv("TOVIK_ARROWS_ON_DIGIT_CODES"))
        GTEST_SKIP() << "needs an X server whose keymap has the arrows on codes 10-13";
    setBoard("#####/#   #/# @ #/#$. #/#####");
    const std::uint32_t up = 0xff52, right = 0xff53, down = 0xff54, left = 0xff51;
    for (const std::uint32_t key : {up, right, down, left}) {
        ASSERT_TRUE(testing_support::sendXKey(area, key));
        // The key goes through the X server and does not arrive within the call. Syncing and
        // waiting after each one lets the game handle it before the next is sent, which keeps the
        // order of the moves.
        testing_support::syncX();
        testing_support::waitMs(100);
    }
    EXPECT_EQ(G().play.moveHistory.substr(0, 4), "urdl");
    EXPECT_EQ(boardText(), "#####/#   #/# @ #/#$. #/#####");
}

TEST_F(KeyHandling, CtrlLettersOnANonLatinLayout) {
    // A Russian layout reports Cyrillic letters; the shortcut keeps its key.
    press(0x0410, Qt::ControlModifier, kScanF, QString::fromUtf8("а"));
    // U+0410 sits on the F key of the Russian layout, code 41, so the press must act as Ctrl+F.
    EXPECT_EQ(G().app.settingTrace, 350);
    EXPECT_EQ(notices, std::vector<std::string>{"已修改移动中的动画效果/4"});
    press(0x0421, Qt::ControlModifier, kScanC, QString::fromUtf8("с"));
    EXPECT_EQ(notices, (std::vector<std::string>{"已修改移动中的动画效果/4", "还没走，哪里复制啊？汗！！/4"}))
        << "Ctrl+C reached its command";
}

TEST_F(KeyHandling, CtrlFTwiceLeavesTheTraceSetting) {
    const std::string before = settingsLine("trace");
    const int start = G().app.settingTrace;
    press(Qt::Key_F, Qt::ControlModifier, kScanF, "f");
    // Ctrl+F switches between 350 and 1. The second press returns to the start value only because
    // the start value is one of these two.
    EXPECT_EQ(G().app.settingTrace, start == 350 ? 1 : 350);
    press(Qt::Key_F, Qt::ControlModifier, kScanF, "f");
    EXPECT_EQ(G().app.settingTrace, start);
    EXPECT_EQ(settingsLine("trace"), before);
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(KeyHandling, FunctionKeyOptionsFollowTheirMenusAndFile) {
    auto& a = G().app;
    a.settingLeadIcon = 1;
    a.settingBoxIcon = 0;
    press(Qt::Key_F9);
    // With one of the two options on, F9 turns both on; the next press turns both off. The values
    // are 0 or 1, so the sum 2 means both and 0 means neither.
    EXPECT_EQ(a.settingLeadIcon + a.settingBoxIcon, 2) << "one on: both on";
    EXPECT_EQ(settingsLine("boxicon"), "boxicon=1");
    press(Qt::Key_F9);
    EXPECT_EQ(a.settingLeadIcon + a.settingBoxIcon, 0);
    EXPECT_EQ(settingsLine("leadicon"), "leadicon=0");
    EXPECT_EQ(settingsLine("boxicon"), "boxicon=0");
    EXPECT_FALSE(ui::isChecked(G().mainWindow, gbk("显示点中主角图示可走位置_选中开启_F9键")));

    // F8 with music off and sound on: music on, sound off.
    ASSERT_EQ(a.settingSound, 1);
    press(Qt::Key_F8);
    EXPECT_EQ(a.settingSound, 0);
    EXPECT_EQ(settingsLine("sound"), "sound=0");
    EXPECT_EQ(settingsLine("music"), "music=1");
    EXPECT_TRUE(ui::isChecked(G().mainWindow, gbk("背景音乐播放_选中开启_F8键")));

    // Ctrl+S turns rotation and tells so.
    const int rotation = a.settingRotation;
    press(Qt::Key_S, Qt::ControlModifier, 39, "s");
    EXPECT_EQ(a.settingRotation, 1 - rotation);
    EXPECT_EQ(settingsLine("rotation"), rotation ? "rotation=0" : "rotation=1");
    EXPECT_EQ(notices.back(), "主角行走旋转已设置成功/4");
}

// The arrow is one that would push the box on this board, so an unchanged text shows that it was
// ignored. Ctrl+F still acts and gives its one notice.
TEST_F(KeyHandling, SolvedLevelIgnoresPlayKeysButNotShortcuts) {
    G().app.levelSolved = 1;
    press(Qt::Key_Right);
    EXPECT_EQ(boardText(), "######/#@*  #/######");
    press(Qt::Key_F, Qt::ControlModifier, kScanF, "f");
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(KeyHandling, RecordKeysWithoutARecordExplain) {
    G().app.levelRecordFound = 0;
    press(Qt::Key_2, Qt::AltModifier, kScan1 + 1, "2");
    press(Qt::Key_3, Qt::AltModifier, kScan1 + 2, "3");
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"未发现Pellow手移动最佳记录，我相信您的智慧！您来创造吧！",
                                                         "未发现Pellow手推动最佳记录，动手创造最佳推动吧", "未发现Pellow手记录"}));
    // The boxes are listed in the order of the presses, so index 2 is the one from F6.
    EXPECT_EQ(dialogs.titles()[2], "这关还没人破过呢，您来试试 ");
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(KeyHandling, QuickMoveKeySwitchesInstantMoveOnWithoutWriting) {
    const std::string before = dir.read("qvtxz.ski");
    press(Qt::Key_Q, Qt::ControlModifier, 24, "q");
    EXPECT_EQ(G().app.settingQuickMove, 1);
    EXPECT_EQ(G().play.boxNumbersLocked, 0);
    EXPECT_TRUE(ui::isChecked(G().mainWindow, gbk("瞬移极速_不适合箱号与录制动画_Ctrl+Q")));
    // Other options write the file at once; this one lasts for the session, so the file must be
    // equal byte for byte.
    EXPECT_EQ(dir.read("qvtxz.ski"), before);
}

}  // namespace

// The file becomes a folder with something in it: no write can replace it.
void blockWith(const testing_support::TempRunDir& dir, const std::string& nameUtf8) {
    std::filesystem::remove(dir.native() + "/" + nameUtf8);
    dir.write(nameUtf8 + "/blocker", "");
}

// Each command runs twice from the same state, first where it can succeed and then with one
// condition broken. The notice must appear in the first run and be absent in the second, so a
// notice sent without looking at the command's result fails here.
TEST_F(KeyHandling, ResultNoticesFollowOnlySuccesses) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;  // makes the command fail
        int qtKey;
        Qt::KeyboardModifiers mods;
        unsigned scan;
        QString text;
        const char* notice;
    };
    const Case cases[] = {
        {"save slot without its folder", [&] { std::filesystem::remove_all(dir.native() + "/save"); }, Qt::Key_At,
         Qt::ShiftModifier, kScan1 + 1, "@", "保存当前进度为档案二/4"},
        {"save slot that cannot be written", [&] { blockWith(dir, "save/file2.sav"); }, Qt::Key_At,
         Qt::ShiftModifier, kScan1 + 1, "@", "保存当前进度为档案二/4"},
        {"load of a missing slot", [&] { std::filesystem::remove(dir.native() + "/save/file1.sav"); }, Qt::Key_Dollar,
         Qt::ShiftModifier, kScan1 + 3, "$", "读取进度一/4"},
        {"screenshot that cannot be written", [&] { blockWith(dir, "jietu.bmp"); }, Qt::Key_7,
         Qt::AltModifier, kScan1 + 6, "7", "已经截取完毕，可以使用ALT+8键查看/4"},
        {"restart without a level", [] { G().app.levelCount = 0; }, Qt::Key_Escape, Qt::NoModifier, 0, {},
         "关卡已初始化/1"},
        {"first level without a level", [] { G().app.levelCount = 0; }, Qt::Key_Home, Qt::ControlModifier, 0, {},
         "这是关卡集中的第一关/4"},
        {"clipboard walk without moves", [] { clip::setText("no moves here"); }, Qt::Key_G, Qt::ControlModifier,
         42, "g", "按剪辑板中的LURD步骤行走/4"},
    };
    dir.write("c.txt", "######\r\n#@$ .#\r\n######\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Working: the notice follows.
        std::filesystem::remove_all(dir.native() + "/save");
        // An earlier case may have left this name, or a slot inside save, as a folder. Both are
        // removed so that every case starts with files that can be written.
        std::filesystem::remove_all(dir.native() + "/jietu.bmp");
        std::filesystem::create_directories(dir.native() + "/save");
        dir.write("save/file1.sav", "######\r\n#@$ .#\r\n######\r\nmove=\r\n");
        clip::setText("r");
        ASSERT_TRUE(openCollection(dir.gamePath("c.txt")));
        notices.clear();
        // Queues more answers than a command should need; assign also drops those left from the
        // run before, so no old answer reaches a new dialog.
        dialogs.answers.assign(4, ui::Answer::Yes);
        press(c.qtKey, c.mods, c.scan, c.text);
        // The clipboard walk can leave a playback active. In that state most keys are ignored, so
        // the flag is cleared before the next press.
        G().app.playbackActive = 0;
        EXPECT_EQ(notices, std::vector<std::string>{c.notice});
        // Broken: no notice, whatever the command said.
        ASSERT_TRUE(openCollection(dir.gamePath("c.txt")));
        // The break comes after the collection is opened, because opening loads a level and would
        // undo levelCount = 0.
        c.breakIt();
        notices.clear();
        dialogs.boxes.clear();
        dialogs.answers.assign(4, ui::Answer::Yes);
        press(c.qtKey, c.mods, c.scan, c.text);
        G().app.playbackActive = 0;
        EXPECT_TRUE(notices.empty()) << notices.front();
    }
}
