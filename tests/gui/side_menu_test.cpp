/*
 * Drives the side menu of the game window through synthetic mouse events and checks what its
 * animation box then holds: positions, texts, colours, transparency and stacking. The fixture
 * boots the game, loads 57 copies of one tiny level and refreshes the info panel, so each test
 * starts with an empty number pad on level 1. Clicks go through the same widget events a user
 * would cause, while texts are read back from the box objects whose ids live in the global display
 * state. Message boxes are captured in a list, which lets a test tell a refused action from a
 * silent one.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <vector>

#include "app/globals.h"
#include "display/display_state.h"
#include "display/side_menu.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "play/play_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;

namespace {

// Object ids mean something only together with a box, so the fixture keeps the side menu's box
// handle next to the widget that receives the events. Both are looked up after boot, since the
// window and its objects have to exist first.
class SideMenu : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", "");  // no level at start: each test sets its own collection
        boot();
        dialogs.boxes.clear();  // the empty default collection is reported
        menu = testing_support::mainWindowControl("菜单区");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to send
        // events to a null widget.
        ASSERT_NE(menu, nullptr);
        box = G().display.sideMenuBox;
        // Each level is three rows of five cells, with the player, one box and the goal in a line.
        // As the 57 boards are identical, tests tell levels apart by currentLevel, not by the
        // board.
        std::vector<std::string> levels(57, "#####/#@$.#/#####");
        testing_support::setCollection(levels, "set.txt");
        testing_support::setBoard("#####/#@$.#/#####");
        G().app.currentLevel = 1;
        refreshInfoPanel();
    }
    void mouse(QEvent::Type type, QPoint at) { testing_support::sendMouse(menu, type, at); }
    // The position is asked for on each call, so a click follows the object if it has moved. The
    // hide icon at left 110 with width 34 is hit at x = 127.
    QPoint centre(int id) {
        anim::ObjectInfo o = anim::objectInfo(box, id);
        return {o.left + o.width / 2, o.top + o.height / 2};
    }
    // A real left click on the object, as the window system delivers it.
    void click(int id) {
        mouse(QEvent::MouseButtonPress, centre(id));
        mouse(QEvent::MouseButtonRelease, centre(id));
    }
    // The id array is indexed by the digit itself, so key 0 is entry 0 although it sits in the
    // bottom row of the pad. The pad keeps its state between calls: pad({5}) then pad({7}) types
    // 57.
    void pad(std::initializer_list<int> digits) {
        for (int d : digits) click(G().display.sideMenuDigit[static_cast<std::size_t>(d)]);
    }
    std::string padText() { return anim::objectInfo(box, G().display.levelNumberDisplay).text; }
    // The text comes back as the box stores it, in GBK. Comparisons with Chinese literals, which
    // are UTF-8 here, have to go through cp::gbkToUtf8; the digits of the pad are the same in
    // both.
    std::string textOf(int id) { return anim::objectInfo(box, id).text; }
    // Finds the action by its full caption among the children of visible top-level windows; with
    // duplicates the last match wins. A failed ASSERT leaves only this helper, so the calling test
    // still runs on. QAction::trigger does nothing on a disabled action.
    void chooseMenuItem(const char* captionUtf8) {
        QAction* item = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (QAction* a : top->findChildren<QAction*>())
                    if (a->text() == QString::fromUtf8(captionUtf8)) item = a;
        ASSERT_NE(item, nullptr) << captionUtf8;
        item->trigger();
    }
    // Returns the whole "key=value" line, or an empty string if the key is absent. The search
    // starts with the line feed so that a key which merely ends in the same letters does not
    // match; a key on the very first line is therefore not found. With the line feed at 10 and the
    // carriage return at 22, the length is 22 - 10 - 1 = 11, just "textcolor=3".
    std::string settingsLine(const std::string& key) {
        std::string all = dir.read("qvtxz.ski");
        auto at = all.find("\n" + key + "=");
        if (at == std::string::npos) return "";
        return all.substr(at + 1, all.find('\r', at + 1) - at - 1);
    }
    QWidget* menu = nullptr;
    int box = 0;
};

TEST_F(SideMenu, BuildsTwentyNineObjectsAtTheirPlaces) {
    const auto& d = G().display;
    struct Place {
        int id, x, y;
    };
    // Pad columns are 35 pixels apart and its rows start at 200, 234, 268 and 301, so digit 5, in
    // the middle column of the second row, is expected at 35, 234.
    const Place places[] = {
        {d.sideMenuLevelInfoObject, 0, 0},     {d.statusTextObject, 0, 105},        {d.sideMenuChooseLabelObject, 0, 189},
        {d.levelNumberDisplay, 60, 189},       {d.sideMenuDigit[1], 0, 200},         {d.sideMenuDigit[3], 70, 200},
        {d.sideMenuDigit[5], 35, 234},         {d.sideMenuDigit[7], 0, 268},         {d.sideMenuDigit[9], 70, 268},
        {d.sideMenuClearKey, 0, 301},          {d.sideMenuDigit[0], 35, 301},        {d.sideMenuConfirmKey, 70, 301},
        {d.sideMenuHideIcon, 110, 199},        {d.sideMenuOpenFileIcon, 150, 197},   {d.sideMenuRecordsIcon, 195, 199},
        {d.sideMenuClipboardIcon, 110, 240},   {d.sideMenuSolutionRecordIcon, 150, 240}, {d.sideMenuPreviewIcon, 195, 240},
        {d.sideMenuPlayOriginalIcon, 110, 285}, {d.sideMenuPlayClipboardIcon, 206, 285}, {d.sideMenuCollectionText, 0, 8},
    };
    for (const Place& p : places) {
        anim::ObjectInfo o = anim::objectInfo(box, p.id);
        EXPECT_TRUE(anim::objectExists(box, p.id));
        EXPECT_EQ(o.left, p.x) << p.id;
        EXPECT_EQ(o.top, p.y) << p.id;
    }
    // 27 from the build (the homepage line among them) and the collection
    // text of the refresh; the level note comes with each level load.
    EXPECT_EQ(anim::objectCount(box), 28);
    // Icons are drawn at 90 %, the open-file book at full size.
    EXPECT_EQ(anim::objectInfo(box, d.sideMenuHideIcon).width, 34);
    EXPECT_EQ(anim::objectInfo(box, d.sideMenuOpenFileIcon).height, 56);
    EXPECT_EQ(cp::gbkToUtf8(textOf(d.sideMenuChooseLabelObject)), "选择关：");
    EXPECT_EQ(anim::objectInfo(box, d.sideMenuChooseLabelObject).textColour, 0xFFFF00);
    // The panel picture lies below everything else.
    EXPECT_EQ(anim::objectAt(box, 0), d.sideMenuLevelInfoObject);
}

TEST_F(SideMenu, PanelTextsShowTheCollectionAndTheLevel) {
    auto& a = G().app;
    a.collectionFileName = gbk("微风.txt");
    a.levelAuthor = gbk("作者甲");
    // An empty adapter keeps its labelled line in the expected text, so the panel always has seven
    // lines here.
    a.levelAdapter = "";
    a.levelTitle = gbk("经典");
    a.currentLevel = 12;
    a.recordStatusText = gbk("Pellow手有解★箱子文件无解");
    a.bestMovesRecord = "120/33";
    a.bestPushesRecord = "131/30";
    G().play.moveCount = 7;
    G().play.pushCount = 2;
    refreshInfoPanel();
    const auto& d = G().display;
    // The size reads rows first: the board of three rows and five columns shows as 3×5.
    EXPECT_EQ(cp::gbkToUtf8(textOf(d.sideMenuCollectionText)),
              "           微风.txt\r\n总关卡：57关\r\n原作者：作者甲\r\n改编者：\r\n来源地：经典\r\n规  格：3×5\r\n箱子数：1");
    EXPECT_EQ(cp::gbkToUtf8(textOf(d.statusTextObject)),
              "当前关：第12关\r\n移动数：7手\r\n推动数：2手\r\nPellow手：Pellow手有解★箱子文件无解\r\n最佳移动：120/33\r\n"
              "最佳推动：131/30");
    EXPECT_EQ(padText(), "00000");

    // Writers replace the status text in place; the other texts stay.
    const int status = d.statusTextObject;
    writeStatusText(3, 1);
    EXPECT_EQ(d.statusTextObject, status);
    // rfind with start position 0 can match only at the beginning, so this checks a prefix. Just
    // the two counters were passed in, yet the level number 12 has to survive the rewrite.
    EXPECT_EQ(cp::gbkToUtf8(textOf(status)).rfind("当前关：第12关\r\n移动数：3手\r\n推动数：1手\r\nPellow手：", 0), 0u);
}

TEST_F(SideMenu, StepsOnTheBoardShowInTheStatusText) {
    // One step right pushes the box onto the goal, so the same key counts as a move and a push and
    // also solves the level. The answers have to be queued before the key is sent.
    dialogs.answers = {ui::Answer::Ok, ui::Answer::No};  // stay on the solved level
    testing_support::pressKey(testing_support::mainWindowControl("游戏区"), Qt::Key_Right);
    EXPECT_NE(cp::gbkToUtf8(textOf(G().display.statusTextObject)).find("移动数：1手\r\n推动数：1手"), std::string::npos);
}

TEST_F(SideMenu, NumberPadNeverShowsMoreThanTheLevelCount) {
    struct Case {
        int levels;
        std::vector<int> keys;
        const char* shown;
    };
    // A typed number above the level count becomes the count: with 57 levels, 5 then 8 would give
    // 58 and shows 57. A leading zero leaves the empty display "00000", and the next digit
    // replaces it, so 0 then 4 gives "4". The twelve nines show that the cap also holds when far
    // more keys are pressed than the display has digits.
    const Case cases[] = {
        {57, {5, 7}, "57"}, {57, {5, 8}, "57"}, {57, {9}, "9"},     {57, {9, 9}, "57"}, {57, {0}, "00000"},
        {57, {0, 4}, "4"},  {3, {7}, "3"},      {1, {1}, "1"},      {1, {2}, "1"},      {1, {1, 0}, "1"},
        {120, {1, 2, 0}, "120"}, {120, {1, 2, 0, 5}, "120"}, {99999, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, "99999"},
    };
    for (const Case& c : cases) {
        std::string shown = "00000";
        // Each result is fed back in as the next display text, so the function under test needs no
        // panel and keeps no state of its own between keys here.
        for (int k : c.keys) shown = keypadDisplayAfter(shown, k, c.levels);
        EXPECT_EQ(shown, c.shown) << c.levels << " levels, " << c.keys.size() << " keys";
    }
}

TEST_F(SideMenu, PadKeysAndConfirmLoadTheTypedLevel) {
    // 58 exceeds the 57 levels, so the pad is expected to show the last level instead.
    pad({5, 8});
    EXPECT_EQ(padText(), "57");
    click(G().display.sideMenuClearKey);
    EXPECT_EQ(padText(), "00000");
    pad({0});
    EXPECT_EQ(padText(), "00000");
    pad({5, 7});
    click(G().display.sideMenuConfirmKey);
    EXPECT_EQ(G().app.currentLevel, 57);
    EXPECT_TRUE(dialogs.boxes.empty());
    // The click hands the keyboard back to the board.
    EXPECT_EQ(cp::gbkToUtf8(ui::focusedControl(G().mainWindow)), "游戏区");
}

TEST_F(SideMenu, ConfirmOnAnEmptyPadIsRefused) {
    // Level 4 differs from the level 1 set up by the fixture, so a refusal that fell back to the
    // first level would be noticed.
    G().app.currentLevel = 4;
    click(G().display.sideMenuConfirmKey);
    // The assertion is fatal because the lines below index the first box, which must exist.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "请点击数字钮选择关卡！");
    EXPECT_EQ(dialogs.titles()[0], "错误：您未选择关卡");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(G().app.currentLevel, 4);
}

TEST_F(SideMenu, ClicksDuringAPlaybackAreIgnored) {
    auto& g = G();
    g.app.playbackActive = 1;
    // Set beforehand so that the later check can tell a swallowed click, which leaves it at 1,
    // from one that was handled.
    g.play.boxNumbersLocked = 1;
    pad({5});
    click(g.display.sideMenuConfirmKey);
    EXPECT_EQ(padText(), "00000");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(g.play.boxNumbersLocked, 1);
    g.app.playbackActive = 0;
    // Any click that gets through unlocks the box numbers, even on a text.
    click(g.display.statusTextObject);
    EXPECT_EQ(g.play.boxNumbersLocked, 0);
}

TEST_F(SideMenu, PlayIconsWithoutARecordExplainAndPlayNothing) {
    G().app.levelRecordFound = 0;
    click(G().display.sideMenuPlayOriginalIcon);
    click(G().display.sideMenuPlayBestMovesIcon);
    click(G().display.sideMenuPlayBestPushesIcon);
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.texts()[0], "未发现Pellow手原始破解记录，请破解后播放！");
    EXPECT_EQ(dialogs.texts()[1], "未发现Pellow手移动最佳记录，我相信您的智慧！您来创造吧！");
    EXPECT_EQ(dialogs.texts()[2], "未发现Pellow手推动最佳记录，动手创造最佳推动吧");
    EXPECT_EQ(dialogs.titles()[2], "播放失败");
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(SideMenu, HideIconHidesThePanel) {
    G().display.sideMenuShown = 1;
    click(G().display.sideMenuHideIcon);
    EXPECT_EQ(G().display.sideMenuShown, 0);
}

TEST_F(SideMenu, IconsAndPadCommandKeysLightUpUnderTheMouse) {
    const auto& d = G().display;
    // Asks the box anew on each call, because every mouse move can change the value. An icon or
    // command key is at 35 when idle and at 0 when lit.
    auto transparency = [&](int id) { return anim::objectInfo(box, id).transparency; };
    EXPECT_EQ(transparency(d.sideMenuRecordsIcon), 35);
    mouse(QEvent::MouseMove, centre(d.sideMenuRecordsIcon));
    EXPECT_EQ(transparency(d.sideMenuRecordsIcon), 0);
    mouse(QEvent::MouseMove, centre(d.sideMenuConfirmKey));
    EXPECT_EQ(transparency(d.sideMenuRecordsIcon), 35);
    EXPECT_EQ(transparency(d.sideMenuConfirmKey), 0);
    // Digit keys stay as they are.
    mouse(QEvent::MouseMove, centre(d.sideMenuDigit[5]));
    // The previously lit key has to fall back to 35 even when the pointer moves onto an object
    // that does not light up itself.
    EXPECT_EQ(transparency(d.sideMenuConfirmKey), 35);
    EXPECT_EQ(transparency(d.sideMenuDigit[5]), 0);
    // Hovering works during a playback too.
    G().app.playbackActive = 1;
    mouse(QEvent::MouseMove, centre(d.sideMenuPreviewIcon));
    EXPECT_EQ(transparency(d.sideMenuPreviewIcon), 0);
}

TEST_F(SideMenu, TextColourItemsRecolourThePanelAndAreRemembered) {
    // A reference into the global state, so the ids used after a colour change are the current
    // ones, even if a refresh has replaced an object.
    const auto& d = G().display;
    // Typing a digit first makes the reset visible: without it the pad would read "00000" whether
    // or not the refresh cleared it.
    pad({4});
    chooseMenuItem("关卡资料显示文本颜色_黄色_Ctrl+3");
    EXPECT_EQ(settingsLine("textcolor"), "textcolor=3");
    for (int id : {d.sideMenuCollectionText, d.statusTextObject, d.levelNumberDisplay})
        EXPECT_EQ(anim::objectInfo(box, id).textColour, 0xFFFF00);
    EXPECT_EQ(padText(), "00000");  // the refresh clears the pad
    // Later status writes keep the colour.
    writeStatusText(1, 0);
    EXPECT_EQ(anim::objectInfo(box, d.statusTextObject).textColour, 0xFFFF00);

    chooseMenuItem("关卡资料显示文本颜色_白色_Ctrl+1");
    // The stored number does not follow the shortcut in the caption: white is Ctrl+1 but saved as
    // 2, black is Ctrl+2 but saved as 1.
    EXPECT_EQ(settingsLine("textcolor"), "textcolor=2");
    EXPECT_EQ(anim::objectInfo(box, d.statusTextObject).textColour, 0xFFFFFF);
    chooseMenuItem("关卡资料显示文本颜色_黑色_Ctrl+2");
    EXPECT_EQ(settingsLine("textcolor"), "textcolor=1");
    EXPECT_EQ(anim::objectInfo(box, d.sideMenuCollectionText).textColour, 0x000000);
    // Its own colours: the label stays yellow, the homepage line white.
    EXPECT_EQ(anim::objectInfo(box, d.sideMenuChooseLabelObject).textColour, 0xFFFF00);
    // The homepage line is found by its top position of 326, by walking the box's objects in
    // stacking order.
    int homepage = 0;
    for (int i = 0; i < anim::objectCount(box); ++i)
        if (anim::objectInfo(box, anim::objectAt(box, i)).top == 326) homepage = anim::objectAt(box, i);
    EXPECT_EQ(anim::objectInfo(box, homepage).text, "tovik.example");
    EXPECT_EQ(anim::objectInfo(box, homepage).textColour, 0xFFFFFF);
}

TEST_F(SideMenu, TextsStayInsideTheirBands) {
    // The seven collection lines end above the status text, and its six lines
    // above the pad's label, whatever face stands in for the Song face.
    const auto& d = G().display;
    anim::ObjectInfo collection = anim::objectInfo(box, d.sideMenuCollectionText);
    anim::ObjectInfo status = anim::objectInfo(box, d.statusTextObject);
    // Counted at 13 pixels a line: from top 8 the seven lines end at 8 + 91 = 99, above the status
    // text at 105, whose six lines end at 105 + 78 = 183, above the label at 189.
    EXPECT_LE(collection.top + 7 * 13, status.top);
    EXPECT_LE(status.top + 6 * 13, 189);
    // The measured height may reach up to four pixels into the status text, which leaves room for
    // the line spacing of a substitute font.
    EXPECT_LE(collection.top + collection.height, status.top + 4);
}

}  // namespace

TEST_F(SideMenu, TheClearLevelNoteTakesNoClicksFromThePadAndIconsUnderIt) {
    placeLevelNote();  // as every level load places it, above the pad
    const auto& d = G().display;
    // Near the bottom edge of each object, where the note lies over them.
    auto clickLow = [&](int id) {
        const anim::ObjectInfo o = anim::objectInfo(box, id);
        // Three pixels above the bottom edge is still inside the object, whereas the centre used
        // by click might miss the note altogether.
        const QPoint at(o.left + o.width / 2, o.top + o.height - 3);
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    };
    pad({5});
    clickLow(d.sideMenuDigit[0]);
    EXPECT_EQ(padText(), "50");
    clickLow(d.sideMenuClearKey);
    EXPECT_EQ(padText(), "00000");
    pad({5, 7});
    clickLow(d.sideMenuConfirmKey);
    EXPECT_EQ(G().app.currentLevel, 57);
    // Set after the confirm click, since that loads another level. With no record each play icon
    // raises exactly one message box, so three boxes mean that all three clicks got through the
    // note.
    G().app.levelRecordFound = 0;
    dialogs.boxes.clear();
    for (int icon : {d.sideMenuPlayOriginalIcon, d.sideMenuPlayBestMovesIcon, d.sideMenuPlayBestPushesIcon}) clickLow(icon);
    EXPECT_EQ(dialogs.boxes.size(), 3u);
}
