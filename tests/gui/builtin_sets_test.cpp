// The ready-made collections of the menu "游戏", the simulated game sets with
// their intro, and the player profile window, on the booted main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <map>
#include <set>

#include "app/builtin_collections.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/simulated_games.h"
#include "display/display_state.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/timer.h"
#include "root/simulated_game_commands.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;

namespace {

// Turns the program's GBK strings into UTF-8, for readable failure messages and for the file names
// handed to dir.write.
std::string u8(const std::string& g) { return cp::gbkToUtf8(g); }

// Takes the title as a UTF-8 literal and converts it, since menu captions are held in GBK. The id
// is looked up afresh on each call.
ui::MenuId menu(const char* titleUtf8) { return ui::findMenu(G().mainWindow, gbk(titleUtf8)); }

// Counts the leaves of a menu tree by recursion: a submenu adds its contents but not itself, and a
// separator "-" adds 0. Two items, a separator and a submenu of three items give 2 + 0 + 3 = 5.
int countItems(ui::MenuId m) {
    int n = 0;
    for (const ui::MenuEntry& e : ui::menuEntries(G().mainWindow, m))
        n += e.submenu ? countItems(e.submenu) : e.caption != "-";
    return n;
}

// Index of the entry with this caption in the menu, -1 when absent.
int indexOf(ui::MenuId m, const std::string& captionGbk) {
    auto entries = ui::menuEntries(G().mainWindow, m);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[i].caption == captionGbk) return i;
    return -1;
}

// One player, one box and one goal in a walled corridor, so a test can tell that this level was
// loaded by a boxCount of 1.
const char* const kLevel = "#######\r\n#@ $ .#\r\n#######\r\n";

}  // namespace

class BuiltinCollectionsTest : public GameTest {
protected:
    // The base fixture is set up before boot(), and each test gets its own boot, so a menu switch
    // or collection changed in one test is set up anew for the next.
    void SetUp() override {
        GameTest::SetUp();
        boot();
    }
    // The menu path of an entry and where it stands.
    struct Place {
        ui::MenuId menu = 0;
        // An index of -1 means "not found"; callers test this field, because the menu id may be
        // valid even when the caption is absent.
        int index = -1;
    };
    // Resolves the first title of menuPlace through the whole window and each further one as a
    // caption inside the menu reached so far. The list must hold at least one title, since front()
    // is read unchecked.
    Place placeOf(const BuiltinCollectionRow& row) {
        ui::MenuId m = ui::findMenu(G().mainWindow, row.menuPlace.front());
        for (std::size_t i = 1; i < row.menuPlace.size(); ++i) {
            int at = indexOf(m, row.menuPlace[i]);
            // A missing step ends the walk with the default Place; going on would index the
            // entries with -1.
            if (at < 0) return {};
            m = ui::menuEntries(G().mainWindow, m)[at].submenu;
        }
        return {m, indexOf(m, row.caption)};
    }
};

TEST_F(BuiltinCollectionsTest, WorldMenuHasTheLetterAuthorAndPackStructure) {
    const ui::WindowId w = G().mainWindow;
    // authors, packs, entries per letter
    const std::map<char, std::array<int, 3>> expected = {
        {'A', {3, 0, 19}}, {'B', {4, 0, 15}}, {'C', {2, 0, 2}},  {'D', {4, 0, 23}}, {'E', {6, 5, 60}},
        {'F', {3, 0, 19}}, {'G', {2, 0, 2}},  {'H', {2, 0, 8}},  {'I', {1, 0, 1}},  {'J', {4, 0, 10}},
        {'K', {9, 0, 17}}, {'L', {2, 0, 4}},  {'M', {6, 2, 51}}, {'N', {0, 0, 0}},  {'O', {0, 0, 0}},
        {'P', {5, 0, 6}},  {'Q', {0, 0, 0}},  {'R', {4, 0, 6}},  {'S', {7, 0, 22}}, {'T', {4, 0, 24}},
        {'U', {1, 0, 1}},  {'V', {1, 0, 6}},  {'W', {2, 0, 2}},  {'X', {0, 0, 0}},  {'Y', {1, 0, 2}},
        {'Z', {2, 0, 4}}};
    auto letters = ui::menuEntries(w, menu("世界推箱子关卡赏析"));
    ASSERT_EQ(letters.size(), 26u);
    int authors = 0, packs = 0, entries = 0, singleEntryAuthors = 0;
    for (int i = 0; i < 26; ++i) {
        const char letter = static_cast<char>('A' + i);
        ASSERT_EQ(letters[i].caption, gbk("名字英文首") + letter);
        // Letters without authors, such as N or X, must still have a submenu, which is then empty.
        ASSERT_NE(letters[i].submenu, 0) << letter;
        std::array<int, 3> got{0, 0, 0};
        for (const ui::MenuEntry& author : ui::menuEntries(w, letters[i].submenu)) {
            ASSERT_NE(author.submenu, 0) << "a letter holds only author submenus: " << u8(author.caption);
            ++got[0];
            // Entries inside a pack count towards their author, while the pack's own caption does
            // not. The 49 below therefore limits the whole author, not one menu level.
            const int n = countItems(author.submenu);
            EXPECT_GE(n, 1) << u8(author.caption);
            EXPECT_LE(n, 49) << u8(author.caption);
            // The comparison adds 1 or 0, so this counts the authors whose submenu leads to
            // exactly one entry.
            singleEntryAuthors += n == 1;
            // Packs are looked for one level below the author only; a submenu nested inside a pack
            // would not raise this number.
            for (const ui::MenuEntry& e : ui::menuEntries(w, author.submenu)) got[1] += e.submenu != 0;
            got[2] += n;
        }
        EXPECT_EQ(got, expected.at(letter)) << letter;
        authors += got[0];
        packs += got[1];
        entries += got[2];
    }
    EXPECT_EQ(authors, 75);
    EXPECT_EQ(packs, 7);
    EXPECT_EQ(entries, 304);
    EXPECT_EQ(singleEntryAuthors, 41);
}

TEST_F(BuiltinCollectionsTest, EveryRowOpensItsOwnFileInItsFolder) {
    const auto& table = builtinCollectionTable();
    ASSERT_EQ(table.size(), 310u);
    std::set<std::string> paths;
    int author = 0, generator = 0;
    for (const BuiltinCollectionRow& row : table) {
        // insert() reports false in second when the path is already in the set, which exposes two
        // rows that share a file.
        EXPECT_TRUE(paths.insert(row.path).second) << "shared file " << u8(row.path);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test,
        // added up as 0 or 1.
        author += row.path.rfind("\\Author\\", 0) == 0;
        generator += row.path.rfind("\\Generator\\", 0) == 0;
        EXPECT_EQ(row.path.substr(row.path.size() - 4), ".txz") << u8(row.path);
        EXPECT_GE(placeOf(row).index, 0) << u8(row.caption) << " is not in its menu";
    }
    // 304 + 6 makes the full 310, so no row lies outside these two folders.
    EXPECT_EQ(author, 304);
    EXPECT_EQ(generator, 6);
}

TEST_F(BuiltinCollectionsTest, GeneratedMenuHoldsFiveLevelSetsAndThe696Collection) {
    const ui::WindowId w = G().mainWindow;
    auto top = ui::menuEntries(w, menu("计算机生成水平"));
    ASSERT_EQ(top.size(), 2u);
    ASSERT_NE(top[0].submenu, 0);
    EXPECT_EQ(top[1].caption, gbk("计算机生成696关卡集"));
    auto sets = ui::menuEntries(w, top[0].submenu);
    ASSERT_EQ(sets.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sets[i].caption, "Level Set " + std::to_string(i + 1) + gbk("级"));

    // The file is written after boot, so the entry has to find it at the moment it is chosen.
    dir.write("Generator/Generator696.txz", kLevel);
    ui::chooseMenuEntry(w, menu("计算机生成水平"), 1);
    // The streamed message is evaluated only when the check fails, that is when at least one box
    // exists, so front() has an element to return.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().app.collectionPath, files::runDir() + "\\Generator\\Generator696.txz");
}

TEST_F(BuiltinCollectionsTest, AbsentFileIsReportedAndNothingChanges) {
    auto& a = G().app;
    // Any row whose file has not been written would do for the first half. The second half needs
    // one from the Author folder, because it replaces the character at index 6 of the path without
    // its leading backslash, right behind the six letters of "Author".
    const BuiltinCollectionRow& row = builtinCollectionTable()[7];
    const Place place = placeOf(row);
    // Taken before the choice, to show afterwards that the failed opening left path, caption,
    // level and box count as they were.
    const std::string path = a.collectionPath, caption = ui::caption(G().mainWindow);
    const int level = a.currentLevel, boxes = a.boxCount;
    ui::chooseMenuEntry(G().mainWindow, place.menu, place.index);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, gbk("很抱歉，我找不到关卡\r\n请更新程序，或与作者联系"));
    EXPECT_EQ(dialogs.boxes[0].title, gbk("打开关卡文件失败"));
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(a.collectionPath, path);
    EXPECT_EQ(a.currentLevel, level);
    EXPECT_EQ(a.boxCount, boxes);
    EXPECT_EQ(ui::caption(G().mainWindow), caption);

    // With its file beside the program the same entry opens it.
    dir.write(u8(row.path.substr(1)).replace(6, 1, "/"), kLevel);
    ui::chooseMenuEntry(G().mainWindow, place.menu, place.index);
    // Still one box, the one from the failed attempt: the list accumulates, so a second message
    // would make it two.
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(a.collectionPath, files::runDir() + row.path);
    EXPECT_EQ(a.boxCount, 1);
}

// Has no SetUp that boots, unlike the other fixtures here, because its test must place a file
// before the program starts.
class OriginalCollectionsTest : public GameTest {};

TEST_F(OriginalCollectionsTest, ItemsOpenTheirFileAndReportOneRemovedSinceStart) {
    // Has to come before boot(): the case under test is a file present at the start and removed
    // later.
    dir.write("baijia.txz", kLevel);
    boot();
    auto& a = G().app;
    // Looks up menu and index again for each choice, so nothing depends on an entry keeping its
    // position.
    auto choose = [](const char* caption) { ui::chooseMenuEntry(G().mainWindow, menu("游戏"), indexOf(menu("游戏"), gbk(caption))); };
    choose("Tovik原创随心集");
    EXPECT_EQ(a.collectionFileName, "baijia.txz");
    choose("Tovik原创百关集");
    EXPECT_EQ(a.collectionFileName, "qv.txz");
    EXPECT_TRUE(dialogs.boxes.empty());

    // qv.txz is the open collection at this point. The order matters: had baijia.txz been opened
    // last, the final check could not tell a refused opening from a successful one.
    files::removeFile(files::runDir() + "\\baijia.txz");
    choose("Tovik原创随心集");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, gbk("关卡数据文件不在目录中！\r\n请更新关卡数据，或与作者联系"));
    EXPECT_EQ(dialogs.boxes[0].title, gbk("打开关卡错误"));
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(a.collectionFileName, "qv.txz");
}

TEST_F(BuiltinCollectionsTest, ExplanationsAreShown) {
    ui::chooseMenuEntry(G().mainWindow, menu("游戏"), indexOf(menu("游戏"), gbk("关于关卡赏析说明")));
    ui::chooseMenuEntry(G().mainWindow, menu("游戏"), indexOf(menu("游戏"), gbk("算法世界关卡集说明")));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // titles() yields UTF-8, hence the plain literals here, whereas boxes[i].title and text are
    // GBK and are compared through gbk().
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"世界关卡使用说明", "算法世界关卡集说明"}));
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
}

class SimulatedGamesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
    }
    // Row of the table by its 1-based number: its menu and index.
    void choose(int row) {
        // Rows are numbered from 1 as in the tests' expectations, the table from 0; row 16 is
        // element 15. A row of 0 would fall outside the table.
        const SimulatedGameRow& r = simulatedGameTable()[row - 1];
        const ui::MenuId m = ui::findMenu(G().mainWindow, r.group);
        ui::chooseMenuEntry(G().mainWindow, m, indexOf(m, r.caption));
    }
    // The set's collection and, when asked, a skin (the default skin's bitmap).
    std::string writeSet(int row, bool withSkin) {
        // The files are named after setName, not after the caption by which choose() finds the
        // entry; the two differ in eight rows. The name is UTF-8 for dir.write, while the returned
        // path stays GBK to match collectionPath.
        const std::string name = u8(simulatedGameTable()[row - 1].setName);
        dir.write("txz/" + name + ".txz", kLevel);
        if (withSkin) dir.write("txz/" + name + ".bmp", *res::bytes("defaults/qv.bmp"));
        // Returned without an extension, so that callers can append ".txz" for the collection or
        // ".bmp" for the skin.
        return files::runDir() + "\\txz\\" + simulatedGameTable()[row - 1].setName;
    }
    bool checked(const char* caption) { return ui::isChecked(G().mainWindow, gbk(caption)); }
};

TEST_F(SimulatedGamesTest, GroupsHoldTheirGamesAfterTheIntroSwitch) {
    auto top = ui::menuEntries(G().mainWindow, menu("模拟PC闪游手机关卡"));
    ASSERT_EQ(top.size(), 6u);
    EXPECT_EQ(top[0].caption, gbk("模拟关卡开场显示_选中显示"));
    EXPECT_TRUE(checked("模拟关卡开场显示_选中显示"));
    const std::pair<const char*, int> groups[] = {{"模拟关卡-个人电脑游戏类", 10},
                                                  {"模拟关卡-电子游戏机类", 12},
                                                  {"模拟关卡-FLASH闪游类", 7},
                                                  {"模拟关卡-手机系统类", 25},
                                                  {"模拟关卡-其他杂类", 3}};
    // Runs on through all groups without a reset, which ties the menus to the table's order: the
    // second group must begin at element 10, the third at 22. The sizes 10 + 12 + 7 + 25 + 3 give
    // the 57 checked below.
    int row = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(top[i + 1].caption, gbk(groups[i].first));
        auto games = ui::menuEntries(G().mainWindow, top[i + 1].submenu);
        ASSERT_EQ(static_cast<int>(games.size()), groups[i].second) << groups[i].first;
        for (const ui::MenuEntry& e : games) EXPECT_EQ(e.caption, simulatedGameTable()[row++].caption);
    }
    EXPECT_EQ(row, 57);
    int renamed = 0;
    for (const SimulatedGameRow& r : simulatedGameTable()) renamed += r.caption != r.setName;
    EXPECT_EQ(renamed, 8);
}

TEST_F(SimulatedGamesTest, RowsCarryTheirColourRotationAndBackgroundSwitch) {
    const auto& t = simulatedGameTable();
    // Pairs of a 1-based row number and its colour, a sample of the table and not the whole of it.
    const std::pair<int, int> colours[] = {{2, 0xFFFFFF}, {54, 0xFFFFFF}, {1, 0xFFFF00}, {34, 0xFFFF00},
                                           {29, 0x00FF00}, {50, 0xECECEC}, {4, 0x000000}, {57, 0x000000}};
    for (auto [row, rgb] : colours) EXPECT_EQ(t[row - 1].colour, rgb) << row;
    std::set<int> rotating;
    for (int i = 0; i < 57; ++i)
        if (t[i].rotation) rotating.insert(i + 1);
    EXPECT_EQ(rotating, (std::set<int>{8, 11, 13, 16, 17, 20, 23, 28}));
    // Row 39 is the one exception; the effect of its 0 on the menu switch is tested in
    // OnlyRow39LeavesTheBackgroundAlone.
    for (int i = 0; i < 57; ++i) EXPECT_EQ(t[i].floorSwitch, i + 1 == 39 ? 0 : 1) << i + 1;
}

TEST_F(SimulatedGamesTest, IntroFadesTheLogoAndOpensTheSetWithItsLookOnThe81stTick) {
    auto& a = G().app;
    const std::string set = writeSet(16, true);  // white text, rotation 1
    // Both the setting and the menu's check mark are cleared first, so that finding them on later
    // proves that choosing row 16 did it.
    a.settingRotation = 0;
    ui::setChecked(G().mainWindow, gbk("主角行走自动旋转方向_选中旋转"), false);
    const int box = gameAreaBox();
    const int w = anim::boxWidth(box), h = anim::boxHeight(box);
    choose(16);

    EXPECT_EQ(timer::period(a.splashTimer), 25);
    EXPECT_EQ(a.collectionFileName, "qv.txz");  // the old collection until the end
    ASSERT_EQ(anim::objectCount(box), 1);
    const anim::ObjectInfo logo = anim::objectInfo(box, a.simLogoObject);
    // The expected logo depends on the size the board area has after boot: below 200 in width or
    // 170 in height the small one is due.
    const bool large = w >= 200 && h >= 170;
    // Rounds down for negative values too, where C++ division would round towards zero. A box 200
    // wide gives 200 - 209 = -9 and -((1 + 9) / 2) = -5, while -9 / 2 would be -4. Such offsets
    // occur because the large logo is already used in boxes slightly smaller than itself.
    auto floorHalf = [](int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); };
    EXPECT_EQ(logo.left, large ? floorHalf(w - 209) : floorHalf(w - 120));
    EXPECT_EQ(logo.top, large ? floorHalf(h - 174) : floorHalf(h - 100));
    EXPECT_EQ(logo.width, large ? 207 : 120);
    // Colour and rotation apply at once; neither reaches the settings file.
    EXPECT_EQ(G().display.infoTextColour, 0xFFFFFF);
    EXPECT_EQ(a.settingRotation, 1);
    EXPECT_TRUE(checked("主角行走自动旋转方向_选中旋转"));
    EXPECT_EQ(dir.read("qvtxz.ski"), defaultSettingsText());

    // The handler is called directly instead of waiting for the timer, which makes the number of
    // ticks exact. After 80 of them the transparency stands at 80 and the old collection is still
    // open.
    for (int tick = 1; tick <= 80; ++tick) onSplashTimer();
    EXPECT_EQ(anim::objectInfo(box, a.simLogoObject).transparency, 80);
    EXPECT_EQ(a.collectionFileName, "qv.txz");
    // The 81st tick does all the closing work: it stops the timer, removes the logo and opens the
    // set together with its skin.
    onSplashTimer();
    EXPECT_EQ(timer::period(a.splashTimer), 0);
    EXPECT_EQ(a.collectionPath, set + ".txz");
    EXPECT_EQ(G().display.skinPath, set + ".bmp");
    EXPECT_FALSE(anim::objectExists(box, a.simLogoObject));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(SimulatedGamesTest, LargeBoardAreaShowsTheLargeLogoCentred) {
    const int box = gameAreaBox();
    // A fixed size makes the expected numbers independent of the booted window's layout and
    // selects the large logo.
    anim::setBoxSize(box, 401, 300);
    writeSet(1, false);
    choose(1);
    const anim::ObjectInfo logo = anim::objectInfo(box, G().app.simLogoObject);
    EXPECT_EQ(logo.left, 96);  // floor((401 - 209) / 2)
    EXPECT_EQ(logo.top, 63);   // floor((300 - 174) / 2)
    // The logo is 207 by 172, yet it is centred as if it were 209 by 174. By its real width, left
    // would be (401 - 207) / 2 = 97 and not 96.
    EXPECT_EQ(logo.width, 207);
    EXPECT_EQ(logo.height, 172);
}

TEST_F(SimulatedGamesTest, IntroEndsEvenWhenALevelLoadTookTheLogoAway) {
    auto& a = G().app;
    const std::string set = writeSet(3, false);
    choose(3);
    for (int tick = 1; tick <= 10; ++tick) onSplashTimer();
    // Removes the logo object while the intro is running. The remaining 71 ticks must work without
    // it, and the set must still open on tick 81, so the end cannot be tied to the object's
    // existence or its transparency.
    anim::destroyAll(gameAreaBox());
    for (int tick = 11; tick <= 81; ++tick) onSplashTimer();
    EXPECT_EQ(timer::period(a.splashTimer), 0);
    EXPECT_EQ(a.collectionPath, set + ".txz");
}

TEST_F(SimulatedGamesTest, WithTheIntroOffTheSetOpensAtOnceWithItsSkin) {
    auto& a = G().app;
    const std::string set = writeSet(16, true);
    // Entry 0 is the intro switch, which is on after boot, so choosing it once turns it off.
    ui::chooseMenuEntry(G().mainWindow, menu("模拟PC闪游手机关卡"), 0);
    EXPECT_FALSE(checked("模拟关卡开场显示_选中显示"));
    EXPECT_EQ(a.simIntroEnabled, 0);
    choose(16);
    // A period of 0 means that the timer is not running; the set is already open without a single
    // call of onSplashTimer().
    EXPECT_EQ(timer::period(a.splashTimer), 0);
    EXPECT_EQ(a.collectionPath, set + ".txz");
    EXPECT_EQ(G().display.skinPath, set + ".bmp");
    EXPECT_EQ(G().display.infoTextColour, 0xFFFFFF);
    EXPECT_EQ(a.settingRotation, 1);
}

TEST_F(SimulatedGamesTest, MissingSetIsReportedYetTheLookStillChanges) {
    auto& a = G().app;
    // No writeSet() precedes this, so the file is absent. The intro is still switched on, yet the
    // timer stays at 0: a missing set is reported without starting a fade.
    choose(29);  // green text, no rotation
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, gbk("模拟关卡文件没有发现，请重新下载或更新"));
    EXPECT_EQ(dialogs.boxes[0].title, gbk("关卡文件不存在"));
    EXPECT_EQ(timer::period(a.splashTimer), 0);
    EXPECT_EQ(a.collectionFileName, "qv.txz");
    EXPECT_EQ(G().display.infoTextColour, 0x00FF00);
    EXPECT_EQ(a.settingRotation, 0);
    EXPECT_TRUE(checked("使用皮肤地板当背景_Ctrl+4键"));
}

TEST_F(SimulatedGamesTest, OnlyRow39LeavesTheBackgroundAlone) {
    for (auto [row, floorTile] : {std::pair{39, false}, std::pair{40, true}}) {
        // Cleared before each choice, because row 40 turns the switch on and an unchecked box
        // after row 39 must come from this line. Neither set has a file; the look changes even so.
        ui::setChecked(G().mainWindow, gbk("使用皮肤地板当背景_Ctrl+4键"), false);
        choose(row);
        EXPECT_EQ(checked("使用皮肤地板当背景_Ctrl+4键"), floorTile) << row;
    }
}

TEST_F(SimulatedGamesTest, LaterChoiceDuringAnIntroIsTheOneThatOpens) {
    auto& a = G().app;
    writeSet(1, false);
    const std::string second = writeSet(2, false);
    choose(1);
    for (int tick = 1; tick <= 50; ++tick) onSplashTimer();
    choose(2);
    // The second choice replaces the first logo instead of adding another.
    EXPECT_EQ(anim::objectCount(gameAreaBox()), 1);
    // The count starts again with the second choice: 80 further ticks, 130 in total, still leave
    // the old collection open, and the next one opens the second set.
    for (int tick = 1; tick <= 80; ++tick) onSplashTimer();
    EXPECT_EQ(a.collectionFileName, "qv.txz");
    onSplashTimer();
    EXPECT_EQ(a.collectionPath, second + ".txz");
}

TEST_F(SimulatedGamesTest, NotesEndWithTheHomepage) {
    ui::chooseMenuEntry(G().mainWindow, menu("游戏"), indexOf(menu("游戏"), gbk("模拟关卡使用说明")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const std::string text = dialogs.boxes[0].text;
    EXPECT_EQ(dialogs.boxes[0].title, gbk("模拟关卡使用说明"));
    // Position 0 restricts rfind to the start of the text, so the notes must begin with item 1.
    EXPECT_EQ(text.rfind(gbk("1 原关所有版权归原作者\r\n"), 0), 0u);
    EXPECT_EQ(text.find(gbk("8 ")), std::string::npos);
    // Cuts off a tail exactly as long as the heading plus the address; anything after the address,
    // even a line break, would fail the comparison.
    EXPECT_EQ(text.substr(text.size() - G().app.homepageAddress.size() - gbk("9 官方网址：").size()),
              gbk("9 官方网址：") + G().app.homepageAddress);
}

class PlayerProfileTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
    }
    // Opens the window from its menu item and, inside it, runs act.
    void withProfileWindow(const std::function<void(QWidget*)>& act) {
        bool ran = false;
        // Queued before the menu entry is chosen, as that call returns only after the window has
        // closed. The lambda then runs from the event loop while the window is open, and may use
        // locals by reference because this function is still waiting.
        QTimer::singleShot(0, [&] {
            // When Qt reports no modal widget, the window is searched among the visible top-level
            // ones by its object name.
            QWidget* win = QApplication::activeModalWidget();
            if (!win)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == "PlayerProfileWindow" && top->isVisible()) win = top;
            // A failed ASSERT leaves only this lambda, not the test. ran then stays false and the
            // check after the choice fails as well.
            ASSERT_NE(win, nullptr);
            ran = true;
            act(win);
            // Closes the window if act left it open, since the waiting menu call would otherwise
            // not return. Tests that do not save rely on this.
            if (win->isVisible()) win->close();
        });
        ui::chooseMenuEntry(G().mainWindow, menu("分享"), indexOf(menu("分享"), gbk("修改截图中解关玩家资料")));
        EXPECT_TRUE(ran);
    }
    // The box and the button below are found by object name, and the result is used without a null
    // check, so renaming these widgets in the window breaks the tests.
    static QLineEdit* nameBox(QWidget* win) { return win->findChild<QLineEdit*>(QString::fromUtf8("编辑框3")); }
    // click() runs the connected handler before it returns, so callers can check the window's
    // visibility right afterwards.
    static void save(QWidget* win) { win->findChild<QPushButton*>(QString::fromUtf8("按钮2"))->click(); }
    // Reads the settings file from disk and returns its first "user=" line. A file that cannot be
    // read counts as empty and gives "(none)", like one without the line.
    std::string userLine() {
        for (const std::string& l : files::splitLines(files::readBytes(settingsFilePath()).value_or("")))
            if (l.rfind("user=", 0) == 0) return l;
        return "(none)";
    }
};

TEST_F(PlayerProfileTest, WindowShowsTheNameAndStoresTheNewOne) {
    G().app.settingUser = gbk("老王");
    withProfileWindow([](QWidget* win) {
        EXPECT_EQ(win->windowTitle(), QString::fromUtf8("本机玩家资料修改窗口"));
        EXPECT_EQ(nameBox(win)->text(), QString::fromUtf8("老王"));
        EXPECT_EQ(win->findChild<QLineEdit*>(QString::fromUtf8("编辑框1"))->text(),
                  QString::fromUtf8("网络登陆使用，本处无需输入"));
        nameBox(win)->setText(QString::fromUtf8("小明"));
        save(win);
        EXPECT_FALSE(win->isVisible());
    });
    EXPECT_EQ(G().app.settingUser, gbk("小明"));
    EXPECT_EQ(userLine(), gbk("user=小明"));  // added: the default file has no such line
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, gbk("修改完毕"));
    EXPECT_EQ(dialogs.boxes[0].text, gbk("解关者名可在截取关卡时自动输入"));
    // The rest of the file is kept, the line stands once.
    const std::string file = dir.read("qvtxz.ski");
    EXPECT_EQ(file, defaultSettingsText() + gbk("user=小明") + "\r\n");
}

// A name with characters GBK lacks (U+20000, an emoji), typed as the window
// system gives it (key events that carry the text, or an input method's
// commit after its preedit), is stored whole, in GB18030's four bytes each,
// and the box shows it again, also after a restart has read it from the
// file. It was stored as "你好??" with the message that all went well.
TEST_F(PlayerProfileTest, ANameWithCharactersGbkLacksIsStoredAsTyped) {
    const QString typed = QString::fromUtf8("你好𠀀😀");
    const std::string stored = cp::utf8ToGb18030(typed.toStdString());
    // The first two characters take two bytes each, together 4, and the last two take four bytes
    // each: 12 in all.
    ASSERT_EQ(stored.size(), 4u + 4u + 4u);
    // A way of entering the text, with a name for failure messages. Both roads go through the same
    // checks below.
    const struct Road {
        const char* what;
        std::function<void(QLineEdit*)> type;
    } roads[] = {
        {"keys that carry the text",
         [&](QLineEdit* box) {
             QWindow* window = box->window()->windowHandle();
             ASSERT_NE(window, nullptr);
             // Goes by code points, not by QString's UTF-16 units: the last two characters are
             // surrogate pairs, and each must arrive whole in a single key event.
             for (const char32_t ch : typed.toUcs4())
                 for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                     QKeyEvent key(t, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&ch, 1));
                     // Sent to the window and not to the box, so the text takes the route of real
                     // keys to whichever widget has the focus.
                     QCoreApplication::sendEvent(window, &key);
                 }
         }},
        {"an input method's commit",
         [&](QLineEdit* box) {
             // An input method commits to the focus of the active window.
             box->activateWindow();
             // Activation is asynchronous, so the test waits up to 5000 ms for the box to become
             // the focus object before sending it anything.
             ASSERT_TRUE(testing_support::waitUntil([&] { return QGuiApplication::focusObject() == box; }, 5000));
             // The preedit is provisional text and must not remain in the name; the commit event
             // carries an empty preedit and so replaces it.
             QInputMethodEvent preedit(QStringLiteral("ni hao"), {});
             QCoreApplication::sendEvent(QGuiApplication::focusObject(), &preedit);
             QInputMethodEvent commit;
             commit.setCommitString(typed);
             QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        // Each road expects exactly one message, so the box of the previous road has to go first.
        dialogs.boxes.clear();
        withProfileWindow([&](QWidget* win) {
            // On the second road the window opens with the name saved by the first; without
            // clearing, the typed text would be added to it.
            nameBox(win)->clear();
            nameBox(win)->setFocus();
            road.type(nameBox(win));
            EXPECT_EQ(nameBox(win)->text(), typed);
            save(win);
        });
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, gbk("修改完毕"));
        EXPECT_EQ(G().app.settingUser, stored);
        EXPECT_EQ(userLine(), "user=" + stored);
        restart();
        EXPECT_EQ(G().app.settingUser, stored);
        // Opened only to read the box; the helper closes the window without saving.
        withProfileWindow([&](QWidget* win) { EXPECT_EQ(nameBox(win)->text(), typed); });
    }
}

TEST_F(PlayerProfileTest, SavedNamesReplaceTheLineOrBecomeAnonymous) {
    const std::pair<const char*, const char*> cases[] = {{"", "匿名"}, {"Tovik Fan", "Tovik Fan"}};
    // The user line stands between two others, so the comparison below shows that it is replaced
    // in place, with its neighbours and their order kept. The second case then replaces the name
    // stored by the first.
    dir.write("qvtxz.ski", "mode=6\r\nuser=someone\r\nsound=1\r\n");
    for (auto [typed, stored] : cases) {
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        withProfileWindow([typed = typed](QWidget* win) {
            nameBox(win)->setText(QString::fromUtf8(typed));
            save(win);
        });
        EXPECT_EQ(G().app.settingUser, gbk(stored));
        EXPECT_EQ(dir.read("qvtxz.ski"), "mode=6\r\nuser=" + gbk(stored) + "\r\nsound=1\r\n");
    }
}

TEST_F(PlayerProfileTest, NameThatWouldBreakTheFileIsRefused) {
    // Settings are lines of the form key=value, so both "=" and a line break have a meaning in the
    // file.
    for (const char* typed : {"a=b", "a\nb"}) {
        dialogs.boxes.clear();
        const std::string before = dir.read("qvtxz.ski");
        withProfileWindow([typed](QWidget* win) {
            nameBox(win)->setText(QString::fromUtf8(typed));
            save(win);
            // Checked inside the window's run, because the helper closes it once this lambda ends.
            EXPECT_TRUE(win->isVisible()) << "the window stays for a correction";
        });
        EXPECT_EQ(dir.read("qvtxz.ski"), before);
        EXPECT_EQ(G().app.settingUser, "");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_NE(dialogs.boxes[0].title, gbk("修改完毕"));
    }
}

TEST_F(PlayerProfileTest, ClosingTheWindowChangesNothing) {
    // Types a name but does not press the save button; the helper then closes the window, which
    // must neither store the name nor show a message.
    withProfileWindow([](QWidget* win) { nameBox(win)->setText(QString::fromUtf8("路人")); });
    EXPECT_EQ(G().app.settingUser, "");
    EXPECT_EQ(dir.read("qvtxz.ski"), defaultSettingsText());
    EXPECT_TRUE(dialogs.boxes.empty());
}
