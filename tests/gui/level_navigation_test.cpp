/*
 * Drives the level commands through menu items, keys and the go-to box, and checks which level
 * ends up on the board. SetUp boots the game and opens a generated collection of five levels, in
 * which the board width gives away the level number. Each test then uses startOn to load a level
 * and make one step. The move counter thus separates the outcomes: 0 after a load, still 1 when a
 * command was refused or ignored.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

// Level k of the collection is 5 + k cells wide, so the board tells which
// level it is; the player can walk right on every one of them.
std::string levelOfWidth(int k) {
    // The middle row is "#@", k spaces and "$.#", which is also 5 + k cells: for k = 2 it is "#@
    // $.#", 7 wide. At least one space lies before the box, so the first step right is a plain
    // move. The blank line at the end separates the levels.
    const std::string wall(5 + k, '#');
    return wall + "\r\n#@" + std::string(k, ' ') + "$.#\r\n" + wall + "\r\n\r\n";
}

std::string collectionOf(int levels) {
    std::string text;
    // Counting from 1 makes the position in the file equal to k, which levelShown relies on.
    for (int k = 1; k <= levels; ++k) text += levelOfWidth(k);
    return text;
}

class LevelNavigation : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Must come after the base SetUp and before open. A fatal failure here or in open keeps
        // the test body from running.
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        open(5);
    }
    void open(int levels) {
        // Rewrites the same file each time, so a test can call open again to change the number of
        // levels.
        dir.write("nav.xsb", collectionOf(levels));
        openCollection(dir.gamePath("nav.xsb"));
        ASSERT_EQ(G().app.levelCount, levels);
        dialogs.boxes.clear();
    }
    // Level n on the board with one step made on it.
    void startOn(int n) {
        // The load sets the counter to 0, so exactly 1 after the key press proves that the step
        // arrived.
        loadLevel(n);
        testing_support::pressKey(area, Qt::Key_Right);
        ASSERT_EQ(G().play.moveCount, 1);
        dialogs.boxes.clear();
    }
    // The level on the board, read from the board itself.
    int levelShown() const { return G().app.boardCols - 5; }
    QWidget* area = nullptr;
};

TEST_F(LevelNavigation, CommandsLoadTheirLevelOrRefuseAtTheEnds) {
    struct Case {
        const char* what;
        const char* item;  // pop-up item, or nullptr for the key
        int key;
        int from, to;
        const char* message;  // refusal, "" for none
    };
    // The ends differ by command: previous on level 1 and next on level 5 reload the level and
    // drop the moves, while first and last refuse with a message and keep them.
    const Case cases[] = {
        {"restart", "重新开始玩本关_Esc键", 0, 3, 3, ""},
        {"Esc", nullptr, Qt::Key_Escape, 3, 3, ""},
        {"previous", "上一关_PageUp键", 0, 3, 2, ""},
        {"previous on level 1 reloads it", nullptr, Qt::Key_PageUp, 1, 1, ""},
        {"next", "下一关_PageDown键", 0, 2, 3, ""},
        {"next on the last level reloads it", nullptr, Qt::Key_PageDown, 5, 5, ""},
        {"first", "第一关_HOME键", 0, 4, 1, ""},
        {"first on level 1", "第一关_HOME键", 0, 1, 1, "已经是第一关"},
        {"last", "最后一关_END键", 0, 2, 5, ""},
        {"last on the last level", "最后一关_END键", 0, 5, 5, "已经是最后一关"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOn(c.from);
        if (c.item) triggerMenuItem(c.item);
        else testing_support::pressKey(area, c.key);
        EXPECT_EQ(G().app.currentLevel, c.to);
        // Compares the board itself as well, in case the number changed without the level being
        // loaded.
        EXPECT_EQ(levelShown(), c.to);
        const bool refused = *c.message != '\0';
        if (refused) {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.texts()[0], c.message);
            EXPECT_EQ(dialogs.titles()[0], "操作提醒");
            EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
        } else {
            EXPECT_TRUE(dialogs.boxes.empty());
        }
        EXPECT_EQ(G().play.moveCount, refused ? 1 : 0) << "a refusal keeps the moves, a load drops them";
    }
}

TEST_F(LevelNavigation, OneLevelCollectionRefusesBothEndsAndRestarts) {
    // A single level is first and last at once, so both commands must refuse, in the order they
    // were given.
    open(1);
    startOn(1);
    triggerMenuItem("第一关_HOME键");
    triggerMenuItem("最后一关_END键");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"已经是第一关", "已经是最后一关"}));
    EXPECT_EQ(G().play.moveCount, 1);
    triggerMenuItem("重新开始玩本关_Esc键");
    EXPECT_EQ(G().play.moveCount, 0);
}

TEST_F(LevelNavigation, RestartInReverseModeReturnsToForwardPlay) {
    startOn(2);
    // Set directly, without the menu; the restart has to clear the mode and reload the same level.
    G().app.reverseMode = 1;
    triggerMenuItem("重新开始玩本关_Esc键");
    EXPECT_EQ(G().app.reverseMode, 0);
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(G().app.currentLevel, 2);
}

TEST_F(LevelNavigation, GoToBoxLoadsOnlyALevelOfTheCollection) {
    const int w = G().mainWindow;
    // Qt lookups take the names as UTF-8, whereas the ui:: calls need the same names in GBK.
    auto* group = area->window()->findChild<QWidget*>(QString::fromUtf8("分组框1"));
    auto* edit = area->window()->findChild<QLineEdit*>(QString::fromUtf8("编辑框2"));
    auto* button = area->window()->findChild<QPushButton*>(QString::fromUtf8("按钮1"));
    ASSERT_TRUE(group && edit && button);
    EXPECT_FALSE(ui::isVisible(w, gbk("分组框1"))) << "hidden from the start";
    EXPECT_EQ(button->text(), QString::fromUtf8("确认"));

    struct Case {
        const char* typed;
        int level;  // 0: nothing is loaded
    };
    // The range is tested on the typed value before the fraction is cut: 3.9 loads level 3, but
    // 5.5 exceeds 5 and loads nothing, although cutting it would give 5. Likewise 0.5 is below 1.
    const Case cases[] = {
        {"3", 3}, {"3.9", 3}, {"5", 5}, {" 4", 4}, {"1", 1},
        {"5.5", 0}, {"6", 0}, {"0", 0}, {"-2", 0}, {"abc", 0}, {"", 0}, {"0.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        startOn(2);
        // Needed in every round, because each click hides the group again.
        group->show();
        edit->setText(QString::fromUtf8(c.typed));
        testing_support::clickMouse(button, Qt::LeftButton);
        EXPECT_FALSE(ui::isVisible(w, gbk("分组框1"))) << "hidden again after every click";
        EXPECT_TRUE(dialogs.boxes.empty()) << "no message either way";
        if (c.level != 0) {
            EXPECT_EQ(G().app.currentLevel, c.level);
            EXPECT_EQ(levelShown(), c.level);
            EXPECT_EQ(G().play.moveCount, 0);
        } else {
            EXPECT_EQ(G().app.currentLevel, 2);
            EXPECT_EQ(G().play.moveCount, 1) << "the level on the board stays as it was";
        }
    }
}

}  // namespace
