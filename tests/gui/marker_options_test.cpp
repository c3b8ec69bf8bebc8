#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <map>
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "play/play_state.h"
#include "playback/executors.h"
#include "playback/playback.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/large_board.h"
#include "support/memory_limit.h"

using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

// Boxes in reading order: 1 at 3#3, 2 on a goal at 3#5, 3 at 4#4 below the
// gap between them. Up pushes box 3 into that gap, ahead of box 2 in reading
// order, so a renumbering would show.
const std::string kCollection =
    "#######\r\n"
    "#.    #\r\n"
    "# $ * #\r\n"
    "#  $  #\r\n"
    "#  @ .#\r\n"
    "#######\r\n"
    "\r\n"
    "######\r\n"
    "#@$ .#\r\n"
    "# *  #\r\n"
    "######\r\n";

using Shown = std::map<std::string, int>;  // box tag -> number shown, 0 plain

class BoxNumbers : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        dir.write("boxes.xsb", kCollection);
        openCollection(dir.gamePath("boxes.xsb"));
        ASSERT_EQ(G().app.boxCount, 3);
        dialogs.boxes.clear();
    }
    void press(int key) { testing_support::pressKey(area, key); }
    // Every object of gameArea that shows a box picture, by tag: the number
    // written on it, 0 for the plain picture. A tag with two box objects fails.
    Shown shownBoxes() {
        const auto& d = G().display;
        const int plain = G().app.boxCount + 1;
        const int box = gameAreaBox();
        Shown shown;
        for (int i = 0; i < anim::objectCount(box); ++i) {
            const int id = anim::objectAt(box, i);
            const std::string bmp = anim::objectPicture(box, id).toBmpBytes();
            for (int n = 1; n <= plain; ++n) {
                for (int side = 1; side <= 2; ++side) {
                    if (bmp != d.boxPictures(n, side).toBmpBytes()) continue;
                    const std::string tag = anim::objectTag(box, id);
                    EXPECT_EQ(shown.count(tag), 0u) << "two box objects at " << tag;
                    shown[tag] = n == plain ? 0 : n;
                }
            }
        }
        return shown;
    }
    bool itemChecked() { return ui::isChecked(G().mainWindow, gbk("开启箱子号显示_F10键")); }
    QWidget* area = nullptr;
};

TEST_F(BoxNumbers, NumbersStayWithTheirBoxes) {
    EXPECT_FALSE(itemChecked());
    EXPECT_EQ(shownBoxes(), (Shown{{"3#3", 0}, {"3#5", 0}, {"4#4", 0}}));

    press(Qt::Key_F10);
    EXPECT_TRUE(itemChecked());
    EXPECT_EQ(G().display.boxNumbersOn, 1);
    EXPECT_EQ(shownBoxes(), (Shown{{"3#3", 1}, {"3#5", 2}, {"4#4", 3}}));
    // The box on its goal shows the numbered box-on-goal picture.
    const int box = gameAreaBox();
    int onGoal = 0;
    for (int i = 0; i < anim::objectCount(box); ++i)
        if (anim::objectTag(box, anim::objectAt(box, i)) == "3#5")
            onGoal = anim::objectAt(box, i);
    EXPECT_EQ(anim::objectPicture(box, onGoal).toBmpBytes(), G().display.boxPictures(2, 2).toBmpBytes());

    press(Qt::Key_Up);  // box 3 into the gap
    const Shown pushed{{"3#3", 1}, {"3#4", 3}, {"3#5", 2}};
    EXPECT_EQ(shownBoxes(), pushed);

    press(Qt::Key_Backspace);
    EXPECT_EQ(shownBoxes(), (Shown{{"3#3", 1}, {"3#5", 2}, {"4#4", 3}})) << "undo brings box 3 back numbered";
    press(Qt::Key_Up);
    ASSERT_EQ(shownBoxes(), pushed);

    triggerMenuItem("Tovik默认皮肤");
    ASSERT_EQ(G().display.skinLoadFailed, 0);
    EXPECT_EQ(shownBoxes(), pushed) << "a skin reload keeps the numbers";

    triggerMenuItem("开启箱子号显示_F10键");
    EXPECT_FALSE(itemChecked());
    EXPECT_EQ(shownBoxes(), (Shown{{"3#3", 0}, {"3#4", 0}, {"3#5", 0}}));
    triggerMenuItem("箱子号显示开启_F10键");
    EXPECT_TRUE(itemChecked()) << "the pop-up item toggles the main item's mark";
    EXPECT_EQ(shownBoxes(), pushed);
    triggerMenuItem("箱子号显示开启_F10键");
    EXPECT_EQ(G().display.boxNumbersOn, 0);

    press(Qt::Key_F10);
    press(Qt::Key_PageDown);
    EXPECT_EQ(G().app.currentLevel, 2);
    EXPECT_EQ(shownBoxes(), (Shown{{"2#3", 1}, {"3#3", 2}})) << "the next level numbers its boxes afresh";
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(BoxNumbers, SwitchedDuringAPlaybackTheRestOfItFollows) {
    startPlayback("rlU", false, false, 1000000);  // ticks given by hand
    onPlaybackTimer();  // a walk there and back
    onPlaybackTimer();
    triggerMenuItem("开启箱子号显示_F10键");
    EXPECT_EQ(G().app.playbackActive, 1) << "the playback goes on";
    EXPECT_EQ(shownBoxes(), (Shown{{"3#3", 1}, {"3#5", 2}, {"4#4", 3}}));
    onPlaybackTimer();  // then the push of box 3
    EXPECT_EQ(shownBoxes(), (Shown{{"3#3", 1}, {"3#4", 3}, {"3#5", 2}}));
}

TEST_F(BoxNumbers, RefusedInReverseModeAndWhileInstantMoveLocksThem) {
    const char* const kInstant = "瞬移极速_不适合箱号与录制动画_Ctrl+Q";
    struct Case {
        const char* what;
        bool numbersOn;  // before the refusal
        std::function<void()> enter, leave;
        const char* text;
        const char* title;
        ui::Icon icon;
    };
    const Case cases[] = {
        {"reverse mode", true, [] { G().app.reverseMode = 1; }, [] { G().app.reverseMode = 0; },
         "逆推状态,功能限制", "操作提醒", ui::Icon::None},
        // Instant move itself refuses to start while numbers are shown.
        {"instant move from its menu item", false, [&] { triggerMenuItem(kInstant); }, [&] { triggerMenuItem(kInstant); },
         "在非瞬移极速状态下开启关卡可启动本功能", "本功能已关闭", ui::Icon::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (G().display.boxNumbersOn != int(c.numbersOn)) press(Qt::Key_F10);
        ASSERT_EQ(G().display.boxNumbersOn, int(c.numbersOn));
        const Shown before = shownBoxes();
        c.enter();
        dialogs.boxes.clear();
        // The item: the key adds the key handler's own reverse-mode notice.
        triggerMenuItem("开启箱子号显示_F10键");
        ASSERT_EQ(dialogs.boxes.size(), 1u) << testing::PrintToString(dialogs.texts());
        EXPECT_EQ(dialogs.texts()[0], c.text);
        EXPECT_EQ(dialogs.titles()[0], c.title);
        EXPECT_EQ(dialogs.boxes[0].icon, c.icon);
        EXPECT_EQ(itemChecked(), c.numbersOn);
        EXPECT_EQ(G().display.boxNumbersOn, int(c.numbersOn));
        EXPECT_EQ(shownBoxes(), before);
        c.leave();
        dialogs.boxes.clear();
        press(Qt::Key_F10);
        EXPECT_TRUE(dialogs.boxes.empty()) << "works again once the mode is left";
        EXPECT_EQ(G().display.boxNumbersOn, int(!c.numbersOn));
    }
}

// Numbered pictures of thousands of boxes at a cell of hundreds of pixels
// would be gigabytes. A level packed with boxes at the largest skin the game
// takes (window-fits-level: the cell is the skin's tile) makes none: its
// boxes show plain, numbers on or not, and turning the numbers on is refused
// with a message; the next level numbers its boxes again.
TEST_F(BoxNumbers, TooManyBoxesAtTooLargeACellShowPlainAndNumbersAreRefused) {
    dir.write("large.bmp", testing_support::scaledSkinBmp(dir.read("qv.bmp"), 256));
    dir.write("packed.xsb", testing_support::largestLevel('$') + "\r\n" + kCollection);
    press(Qt::Key_F10);
    loadSkin(dir.gamePath("large.bmp"));
    ASSERT_EQ(G().display.skinLoadFailed, 0);
    ASSERT_EQ(G().display.cellSize, 256);
    const int box = gameAreaBox();
    // The box right of the goal, at 2#4: plain, numbers on and off.
    const auto shownAt24 = [&] {
        for (int i = 0; i < anim::objectCount(box); ++i)
            if (anim::objectTag(box, anim::objectAt(box, i)) == "2#4")
                return anim::objectPicture(box, anim::objectAt(box, i)).toBmpBytes();
        return std::string();
    };
    {
        const testing_support::MemoryLimit limit(512u << 20);
        openCollection(dir.gamePath("packed.xsb"));
        ASSERT_EQ(G().app.boxCount, 99 * 99 - 2);
        EXPECT_EQ(shownAt24(), G().display.boxNumberBase.toBmpBytes()) << "numbers on: plain";
        dialogs.boxes.clear();
        press(Qt::Key_F10);
        EXPECT_TRUE(dialogs.boxes.empty()) << "turning them off needs no pictures";
        press(Qt::Key_F10);
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0],
              "箱子太多或皮肤太大，箱子号图片超过程序的限制，无法显示箱子号\r\n请换用小的皮肤，或开启关卡自动适应窗口");
    EXPECT_EQ(dialogs.titles()[0], "本功能已关闭");
    EXPECT_FALSE(itemChecked());
    EXPECT_EQ(G().display.boxNumbersOn, 0);
    EXPECT_EQ(shownAt24(), G().display.boxNumberBase.toBmpBytes());

    press(Qt::Key_PageDown);
    press(Qt::Key_F10);
    EXPECT_EQ(shownBoxes(), (Shown{{"3#3", 1}, {"3#5", 2}, {"4#4", 3}}));
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

class MarkerMenu : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
    }
    bool checked(const char* caption) { return ui::isChecked(G().mainWindow, gbk(caption)); }
};

TEST_F(MarkerMenu, ItemsWriteOnlyWhatChanges) {
    const char* const kReach = "显示点中主角图示可走位置_选中开启_F9键";
    const char* const kPush = "显示点中箱子图示可推位置_选中开启_F9键";
    auto& a = G().app;
    ASSERT_EQ(a.settingBoxIcon, 1);
    const std::string start = dir.read("qvtxz.ski");
    triggerMenuItem(kPush);
    EXPECT_EQ(dir.read("qvtxz.ski"), start) << "choosing an option that is on changes nothing";
    EXPECT_TRUE(checked(kPush)) << "and never switches it off";

    triggerMenuItem("关闭图示功能_F9键");
    EXPECT_EQ(a.settingLeadIcon + a.settingBoxIcon, 0);
    EXPECT_FALSE(checked(kReach));
    EXPECT_FALSE(checked(kPush));
    std::string file = dir.read("qvtxz.ski");
    EXPECT_NE(file.find("\nleadicon=0\r\n"), std::string::npos);
    EXPECT_NE(file.find("\nboxicon=0\r\n"), std::string::npos);

    triggerMenuItem(kReach);
    EXPECT_EQ(a.settingLeadIcon, 1);
    EXPECT_EQ(a.settingBoxIcon, 0);
    EXPECT_TRUE(checked(kReach));
    EXPECT_FALSE(checked(kPush));
    file = dir.read("qvtxz.ski");
    EXPECT_NE(file.find("\nleadicon=1\r\n"), std::string::npos);
    EXPECT_NE(file.find("\nboxicon=0\r\n"), std::string::npos);
}

}  // namespace
