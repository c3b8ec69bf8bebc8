/*
 * Drives the game's move and solution windows, its Ctrl+C copy and its solution analysis through
 * simulated keys, clicks and menu commands, then checks the widgets, clipboard, message boxes,
 * notices and captions that result. The fixture boots the game, puts a small two-box level on the
 * board and collects notices, while message boxes are read from the base fixture's `dialogs`. A
 * modal window blocks the call that opens it, so the checks on its contents are queued on a zero
 * timer first and run inside the window's own event loop. Game text is GBK and the expectations
 * are UTF-8, so strings are converted before they are compared.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "playback/playback_state.h"
#include "app/solution_records.h"
#include "display/notice.h"
#include "platform/anim_box.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/records_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::pressKey;

namespace {

// The game's captions and notices are GBK bytes; converting them here lets a test compare them
// with the UTF-8 literals in this source.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }
QString qs(const char* utf8) { return QString::fromUtf8(utf8); }
std::string clipboardUtf8() { return QGuiApplication::clipboard()->text().toStdString(); }
void setClipboardUtf8(const std::string& utf8) { QGuiApplication::clipboard()->setText(QString::fromStdString(utf8)); }

// The level of the moves uuLLdR: two boxes, eight by eight, stored with "_"
// floors in its second line.
const char* const kLevel = "########/#______#/#   $  #/#   $  #/#..  @ #/#      #/#      #/########";

// The shown top-level window of this name.
QWidget* shownWindow(const char* name) {
    // A closed window can stay in Qt's top-level list until it is deleted, so the name alone is
    // not enough: a hidden leftover from an earlier opening must not count as shown.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == qs(name)) return top;
    return nullptr;
}

// Searches all descendants of `w`, not just its direct children. The result is null when `w` is
// null, when no object has the name, or when the object with that name is not a T.
template <class T>
T* child(QWidget* w, const char* name) {
    return w ? w->findChild<T*>(qs(name)) : nullptr;
}

// Clicks the middle of the target, e.g. (40, 12) for a widget of 80 by 24. A null target records a
// fatal failure, but that returns from this helper only and the calling test goes on.
void click(QWidget* target) {
    ASSERT_NE(target, nullptr);
    testing_support::clickMouse(target, Qt::LeftButton, target->width() / 2, target->height() / 2);
}

// Pictures are written only when TOVIK_SHOT_DIR is set, so an ordinary run leaves no files behind.
// The directory must already exist, as saving does not create it.
void saveShot(QWidget* w, const char* file) {
    if (const char* out = std::getenv("TOVIK_SHOT_DIR")) w->grab().save(QString::fromStdString(std::string(out) + "/" + file));
}

// Adds to the game fixture a booted game area with kLevel on the board and a list of the notices
// shown. Tests that need another level replace it with putLevel.
class RecordWindows : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        testing_support::putLevel(kLevel);
        // Boxes raised while booting or loading the level are dropped, so that `boxes[0]` and the
        // exact lists in the tests refer to the test's own actions. The watcher is set last for
        // the same reason.
        dialogs.boxes.clear();
        // Each notice is kept as its UTF-8 text, a slash and its kind, e.g. "text/4", so one
        // string comparison covers both.
        setNoticeWatcher([this](const std::string& t, int kind) { notices.push_back(u8(t) + "/" + std::to_string(kind)); });
    }
    void TearDown() override {
        // The watcher captures `this`; it has to go before the fixture does, or a later notice
        // would write into a destroyed object.
        setNoticeWatcher(nullptr);
        GameTest::TearDown();
    }
    // Presses `key`, runs body in the modal window `name` it opens, then
    // closes the window; false when no such window showed.
    bool whileOpen(int key, const char* name, const std::function<void(QWidget*)>& body) {
        bool shown = false;
        // Queued before the key press because the press does not return until the modal window
        // closes. The timer then fires in that window's event loop, and `close()` ends the loop. A
        // failed ASSERT inside `body` returns from `body` only, so the window is still closed.
        QTimer::singleShot(0, [&] {
            QWidget* w = shownWindow(name);
            if (!w) return;
            shown = true;
            body(w);
            w->close();
        });
        pressKey(area, key);
        return shown;
    }
    // Plays the six moves with real key presses. The player starts in column 5 of row 4, counting
    // from 0, and goes up twice. Two pushes left take the upper box from column 4 to 2, then one
    // step down and a push right take the lower box from column 4 to 5.
    void playUuLLdR() {
        for (int key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right})
            pressKey(area, key);
        // A blocked or lost key would leave fewer than six moves, and the texts expected later
        // would no longer fit.
        ASSERT_EQ(G().play.moveCount, 6);
    }
    QWidget* area = nullptr;
    std::vector<std::string> notices;
};

// Covers three answers kept in one record: the original, a second one written below with a space,
// digits and a line break in it, and a third left empty.
TEST_F(RecordWindows, F6CopiesTheCheckedAnswerInEachNotation) {
    ASSERT_TRUE(addLevelRecord(6, 3, "uuLLdR"));
    auto& db = *G().app.recordsDb;
    // The stray characters are deliberate: they separate the button that copies the stored text
    // from those that translate its moves.
    db.writeText(G().app.levelRecordNo, recBestMovesLurd, "uuLL 12\r\ndR");
    ASSERT_TRUE(whileOpen(Qt::Key_F6, "SolutionRecordWindow", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), qs("Pellow手（LURD格式）- F6键打开本窗口"));
        EXPECT_EQ(child<QGroupBox>(w, "分组框3")->title(), qs("原始答案（第一次破关答案）"));
        EXPECT_EQ(child<QPlainTextEdit>(w, "编辑框1")->toPlainText(), qs("uuLLdR"));
        EXPECT_EQ(child<QPlainTextEdit>(w, "编辑框2")->toPlainText(), qs("uuLL 12\ndR"));
        EXPECT_EQ(child<QPlainTextEdit>(w, "编辑框3")->toPlainText(), qs(""));
        EXPECT_TRUE(child<QRadioButton>(w, "单选框1")->isChecked());
        saveShot(w, "solution-record-window.png");

        // The same six moves as arrows, as Chinese direction words, as digits and as letters. In
        // digits, up is 8, left 4, down 2 and right 6, which makes uuLLdR 884426.
        const std::pair<const char*, const char*> copies[] = {
            {"按钮1", "↑↑←←↓→"}, {"按钮2", "上上左左下右"}, {"按钮3", "884426"}, {"按钮4", "uuLLdR"}};
        for (const auto& [button, text] : copies) {
            click(child<QAbstractButton>(w, button));
            EXPECT_EQ(clipboardUtf8(), text) << button;
            // Inside the game the clipboard reads back as GBK.
            EXPECT_EQ(clip::text(), gbk(text)) << button;
        }
        // What the player types is shown, never copied.
        child<QPlainTextEdit>(w, "编辑框1")->setPlainText(qs("rrrr"));
        click(child<QAbstractButton>(w, "按钮4"));
        EXPECT_EQ(clipboardUtf8(), "uuLLdR");

        // Switches to the second answer. Its digits come out as 884426 again, because the space,
        // the 12 and the line break are not moves and are skipped.
        click(child<QRadioButton>(w, "单选框2"));
        click(child<QAbstractButton>(w, "按钮3"));
        EXPECT_EQ(clipboardUtf8(), "884426");
        click(child<QAbstractButton>(w, "按钮4"));
        EXPECT_EQ(clipboardUtf8(), "uuLL 12\r\ndR");  // the text itself

        click(child<QRadioButton>(w, "单选框3"));
        click(child<QAbstractButton>(w, "按钮2"));
        // The third answer is empty, and copying it replaces the previous clipboard text with
        // nothing instead of leaving it there.
        EXPECT_EQ(clipboardUtf8(), "");
        EXPECT_TRUE(w->isVisible()) << "the window stays open";
    }));
    EXPECT_TRUE(dialogs.boxes.empty());
    // The stored window handle must be back to 0 once the window has closed.
    EXPECT_EQ(G().records.solutionRecordWindow, 0);
}

// With no record for the level, F6 shows an information box in place of the window, so the timer's
// body finds nothing to run on.
TEST_F(RecordWindows, F6WithoutARecordSaysSoAndOpensNothing) {
    const bool shown = whileOpen(Qt::Key_F6, "SolutionRecordWindow", [](QWidget*) {});
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"未发现Pellow手记录"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"这关还没人破过呢，您来试试 "});
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
}

TEST_F(RecordWindows, F6ReadsTheRecordByItsKeyWhenItOpens) {
    ASSERT_TRUE(addLevelRecord(6, 3, "uuLLdR"));
    auto& db = *G().app.recordsDb;
    // Another level's row before it moves it to row 2: still found.
    db.remove(G().app.levelRecordNo);
    ASSERT_TRUE(db.append());
    ASSERT_TRUE(db.writeText(1, recKey, "0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(db.append());
    ASSERT_TRUE(db.writeText(2, recKey, G().app.levelRecordKey));
    ASSERT_TRUE(db.writeText(2, recFirstLurd, "rrR"));
    EXPECT_TRUE(whileOpen(Qt::Key_F6, "SolutionRecordWindow", [](QWidget* w) {
        EXPECT_EQ(child<QPlainTextEdit>(w, "编辑框1")->toPlainText(), qs("rrR"));
    }));
    // Deleted as the database window does: no record now.
    db.remove(2);
    EXPECT_FALSE(whileOpen(Qt::Key_F6, "SolutionRecordWindow", [](QWidget*) {}));
    // Exactly one message is expected: the first F6 found its record and raised none, the second
    // came after the removal.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"未发现Pellow手记录"});
}

TEST_F(RecordWindows, F5ShowsTheMovesAndTheLevelInTenViewsAndCopiesThePageOnShow) {
    playUuLLdR();
    // Filled in directly, without playing in reverse mode; this is the text page 9 has to show.
    G().records.reversePullText = "uusz";
    // Edit boxes in page order. The names do not follow the pages: page 5 uses box 7 and page 7
    // uses box 5, so a lookup by page number would read the wrong one.
    const std::vector<std::string> boxes = {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框7",
                                            "编辑框6", "编辑框5", "编辑框8", "编辑框9"};
    // Expected text by page: the moves in five notations, the level as stored, the position after
    // the six moves, that position in the [soko] format, and the reverse text. Page 6 keeps the
    // "_" floors and the start position; page 7 writes every floor as "-" and has the boxes where
    // the pushes left them.
    const std::vector<std::string> texts = {
        "uuLLdR",
        "↑↑←←↓→",
        "上上左左下右",
        "884426",
        "2u2LdR",
        "########\r\n#______#\r\n#   $  #\r\n#   $  #\r\n#..  @ #\r\n#      #\r\n#      #\r\n########\r\n",
        "########\r\n#------#\r\n#-$----#\r\n#---@$-#\r\n#..----#\r\n#------#\r\n#------#\r\n########\r\n",
        "[soko=8,8]\r\nHHHHHHHH\r\nH______H\r\nH_$____H\r\nH___a$_H\r\nH..____H\r\nH______H\r\nH______H\r\nHHHHHHHH\r\n"
        "[/soko]\r\n",
        "uusz",
    };
    ASSERT_TRUE(whileOpen(Qt::Key_F5, "MoveRecordWindow", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), qs("破解关卡进程记录窗口与原始及目前的文本关卡图 (F5键打开本窗口)"));
        auto* tabs = child<QTabWidget>(w, "高级选择夹1");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 10);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(tabs->tabText(4), qs("RLE格式"));
        EXPECT_EQ(tabs->tabToolTip(0), qs("广泛使用的推箱子格式"));
        // `moveRecordTab` counts from 1 while the tab widget counts from 0, hence the `page - 1`
        // in the loop below.
        EXPECT_EQ(G().records.moveRecordTab, 1);
        saveShot(w, "move-record-window.png");
        QWidget* copy = child<QWidget>(w, "图形按钮1");
        for (int page = 1; page <= 9; ++page) {
            SCOPED_TRACE(page);
            const auto* box = child<QPlainTextEdit>(w, boxes[static_cast<std::size_t>(page - 1)].c_str());
            ASSERT_NE(box, nullptr);
            std::string shown = texts[static_cast<std::size_t>(page - 1)];
            // A text box reports its line breaks as a bare "\n", while the copied text has "\r\n".
            // Erasing one character at each match removes just the "\r": "a\r\nb" becomes "a\nb".
            for (std::size_t i; (i = shown.find("\r\n")) != std::string::npos;) shown.erase(i, 1);
            EXPECT_EQ(box->toPlainText().toStdString(), shown);
            // A click on the page's tab, then on the copy button.
            QTabBar* bar = tabs->tabBar();
            // A real click on the tab, not `setCurrentIndex`, so that the path a player's click
            // takes is what updates `moveRecordTab`, and with it the page the copy button uses.
            testing_support::clickMouse(bar, Qt::LeftButton, bar->tabRect(page - 1).center().x(),
                                        bar->tabRect(page - 1).center().y());
            EXPECT_EQ(G().records.moveRecordTab, page);
            if (page == 8) saveShot(w, "move-record-window-mf8.png");
            click(copy);
            EXPECT_EQ(clip::text(), gbk(texts[static_cast<std::size_t>(page - 1)]));
        }
        // Page 10 holds the credits and copies nothing.
        QTabBar* bar = tabs->tabBar();
        testing_support::clickMouse(bar, Qt::LeftButton, bar->tabRect(9).center().x(), bar->tabRect(9).center().y());
        EXPECT_EQ(G().records.moveRecordTab, 10);
        EXPECT_FALSE(child<QLabel>(w, "标签9")->text().isEmpty());
        click(copy);
        // The clipboard still holds page 9's text from the last round of the loop, which shows
        // that copying on page 10 leaves it untouched.
        EXPECT_EQ(clip::text(), gbk(texts[8]));
        // What the player typed into a box is copied as it stands.
        testing_support::clickMouse(bar, Qt::LeftButton, bar->tabRect(0).center().x(), bar->tabRect(0).center().y());
        child<QPlainTextEdit>(w, "编辑框1")->setPlainText(qs("uu\nLL"));
        click(copy);
        // The box's "\n" becomes "\r\n" on its way to the clipboard; the letters are unchanged.
        EXPECT_EQ(clip::text(), "uu\r\nLL");
    }));
    EXPECT_EQ(G().records.moveRecordWindow, 0);
}

// With no moves made and the reverse text cleared, the five notation pages and the reverse page
// must be empty, while the level pages still show the start position, with a box in column 4 of
// the third line.
TEST_F(RecordWindows, F5BeforeAnyMoveShowsTheLevelOnly) {
    G().records.reversePullText.clear();
    ASSERT_TRUE(whileOpen(Qt::Key_F5, "MoveRecordWindow", [&](QWidget* w) {
        for (const char* box : {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框7", "编辑框9"})
            EXPECT_TRUE(child<QPlainTextEdit>(w, box)->toPlainText().isEmpty()) << box;
        EXPECT_TRUE(child<QPlainTextEdit>(w, "编辑框5")->toPlainText().startsWith(qs("########\n#------#\n#---$--#")));
        EXPECT_TRUE(child<QPlainTextEdit>(w, "编辑框8")->toPlainText().startsWith(qs("[soko=8,8]\n")));
    }));
    // The menu item opens it too, every time afresh.
    bool shown = false;
    // Has to be queued before the menu command, for the same reason as in `whileOpen`: the command
    // opens a modal window and returns after it closes.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = shownWindow("MoveRecordWindow")) {
            shown = true;
            EXPECT_EQ(G().records.moveRecordTab, 1);
            w->close();
        }
    });
    testing_support::triggerMenuItem("破关档管理窗口");
    EXPECT_TRUE(shown);
}

TEST_F(RecordWindows, CtrlCCopiesTheMovesMadeOrSaysThereAreNone) {
    // A known text on the clipboard makes it visible that the refused copy does not overwrite it.
    setClipboardUtf8("before");
    pressKey(area, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(notices, std::vector<std::string>{"还没走，哪里复制啊？汗！！/4"});
    EXPECT_EQ(clipboardUtf8(), "before");

    playUuLLdR();
    notices.clear();
    pressKey(area, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardUtf8(), "uuLLdR");
    EXPECT_EQ(notices, std::vector<std::string>{"LURD答案已经复制到剪辑板/4"});

    // The menu item does the same. The moves copied end at the position on
    // the board: an undone step is left out (it can still be redone).
    pressKey(area, Qt::Key_Backspace);
    testing_support::triggerMenuItem("复制当前LURD答案到剪辑板_Ctrl+C键");
    EXPECT_EQ(clipboardUtf8(), "uuLLd");
    // After the undo, a step up takes the place of the push right that could have been redone, so
    // the copy ends in "du" and not in "dR" or "dRu".
    pressKey(area, Qt::Key_Up);
    testing_support::triggerMenuItem("复制当前LURD答案到剪辑板_Ctrl+C键");
    EXPECT_EQ(clipboardUtf8(), "uuLLdu");
    EXPECT_TRUE(dialogs.boxes.empty());
}

namespace {

// The captions serve both to trigger the menu items and to check the submenu's contents, so a
// renamed item has to be changed here once.
constexpr const char* kAnalyseOriginal = "按原始答案行走并标注未移动箱子";
constexpr const char* kAnalyseClipboard = "按剪辑板LURD答案行走并标注未移动箱子";
// The part of the window caption between the base caption and the count. The leading spaces belong
// to it, as the captions are compared whole.
const std::string kAnalysis = "   关卡分析:发现未移动的箱子数";

}  // namespace

TEST_F(RecordWindows, TheAnalysisNeedsInstantMoveAndRefusesInReverseMode) {
    G().app.settingQuickMove = 0;
    setClipboardUtf8("uu");
    // Both items are tried, which is why two equal texts and two equal titles are expected below.
    for (const char* item : {kAnalyseOriginal, kAnalyseClipboard}) testing_support::triggerMenuItem(item);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>(2, "启动瞬移功能辅助设计分析关卡"));
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>(2, "分析关卡需要瞬移功能启动"));
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(G().app.playbackActive, 0);

    dialogs.boxes.clear();
    G().app.settingQuickMove = 1;
    G().app.reverseMode = 1;
    testing_support::triggerMenuItem(kAnalyseClipboard);
    // Put back before the checks, so that the rest of the test and the teardown run in normal
    // mode.
    G().app.reverseMode = 0;
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"此功能在逆推状态下被限制"});
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(G().play.moveCount, 0);
    // A refused analysis must not leave the marking flag set.
    EXPECT_EQ(G().playback.markUnmovedBoxes, 0);
}

TEST_F(RecordWindows, TheAnalysisCountsAndMarksTheBoxesASolutionNeverMoves) {
    G().app.settingQuickMove = 1;
    const std::string base = u8(G().app.baseCaption);
    // Every box moved.
    testing_support::putLevel("#######/#@ $ .#/#######");
    setClipboardUtf8("rRR");
    testing_support::triggerMenuItem(kAnalyseClipboard);
    EXPECT_EQ(u8(ui::caption(G().mainWindow)), base + kAnalysis + "0个");
    EXPECT_EQ(G().playback.unmovedCount, 0);

    // The first solution leaves the box on the right where it stands.
    testing_support::putLevel("########/#@ $ .*#/########");
    ASSERT_TRUE(addLevelRecord(3, 2, "rRR"));
    testing_support::pressKey(area, Qt::Key_Down);  // a move the analysis's restart undoes
    dialogs.boxes.clear();
    testing_support::triggerMenuItem(kAnalyseOriginal);
    EXPECT_EQ(u8(ui::caption(G().mainWindow)), base + kAnalysis + "1个");
    EXPECT_EQ(G().playback.unmovedCount, 1);
    // The count covers the replayed answer alone, three moves.
    EXPECT_EQ(G().play.moveCount, 3);
    saveShot(area->window(), "analysis.png");
    // Both boxes stand on goals now; the one that never moved (column 7)
    // shows the probe tile, the pushed one (column 6) the box on its goal.
    const pic::Picture shot = anim::capture(G().display.gameAreaBox);
    const int cell = G().display.cellSize;
    int differing = 0;
    // Compares the two neighbouring cells of row 1 pixel by pixel, their left edges at 5 and 6
    // cell widths. Equal tiles would give next to no differences; asking for more than a quarter
    // of the cell, e.g. over 400 of 1600 pixels at a cell size of 40, rules out a few stray
    // pixels.
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            if (shot.pixel(5 * cell + x, cell + y) != shot.pixel(6 * cell + x, cell + y)) ++differing;
    EXPECT_GT(differing, cell * cell / 4);
}

TEST_F(RecordWindows, ARefusedAnalysisLeavesNoMarkingForTheNextRun) {
    G().app.settingQuickMove = 1;
    testing_support::putLevel("########/#@ $ .*#/########");
    // No record: the starter refuses.
    testing_support::triggerMenuItem(kAnalyseOriginal);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"未发现Pellow手原始破解记录，请破解后播放！"});
    // If the flag outlived the refusal, the next instant replay would mark boxes and change the
    // caption as an analysis does.
    EXPECT_EQ(G().playback.markUnmovedBoxes, 0);
    // The next instant run is an ordinary one.
    const std::string caption = ui::caption(G().mainWindow);
    setClipboardUtf8("rRR");
    // Uses the ordinary clipboard replay, not an analysis item, since an analysis is meant to mark
    // boxes and could not reveal a flag left over.
    testing_support::triggerMenuItem("按剪辑板中答案文本行走_Ctrl+G");
    EXPECT_EQ(G().play.moveCount, 3);
    EXPECT_EQ(u8(ui::caption(G().mainWindow)).find(kAnalysis), std::string::npos);
}

TEST_F(RecordWindows, TheAnalysisSubmenuHoldsFourItems) {
    const ui::MenuId menu = ui::findMenu(G().mainWindow, gbk("关卡解关后答案辅助分析-需瞬移功能支持"));
    // An id of 0 means that no menu has this caption; the entries could not be listed then.
    ASSERT_NE(menu, 0);
    std::vector<std::string> items;
    for (const ui::MenuEntry& e : ui::menuEntries(G().mainWindow, menu)) items.push_back(u8(e.caption));
    // The comparison covers order as well as captions, so adding, removing or moving an item
    // breaks this test.
    EXPECT_EQ(items, (std::vector<std::string>{kAnalyseOriginal, kAnalyseClipboard, "按剪辑板LURD答案行走并标注关卡未使用空间",
                                                "按原始答案行走并标注未未使用空间"}));
    // The last two do nothing.
    testing_support::triggerMenuItem("按剪辑板LURD答案行走并标注关卡未使用空间");
    testing_support::triggerMenuItem("按原始答案行走并标注未未使用空间");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(G().play.moveCount, 0);
}


TEST_F(RecordWindows, TheSideMenuIconsOpenBothWindows) {
    // The solution window opens only for a level that has a record; without one its icon would
    // bring up the message box instead.
    ASSERT_TRUE(addLevelRecord(6, 3, "uuLLdR"));
    QWidget* menu = testing_support::mainWindowControl("菜单区");
    ASSERT_NE(menu, nullptr);
    const auto& d = G().display;
    const std::pair<int, const char*> icons[] = {{d.sideMenuRecordsIcon, "MoveRecordWindow"},
                                                 {d.sideMenuSolutionRecordIcon, "SolutionRecordWindow"}};
    for (const auto& [icon, name] : icons) {
        bool shown = false;
        // `name` is a structured binding, which C++17 does not let a lambda capture directly, so
        // its pointer is copied into `window`.
        QTimer::singleShot(0, [&shown, window = name] {
            if (QWidget* w = shownWindow(window)) {
                shown = true;
                w->close();
            }
        });
        const anim::ObjectInfo o = anim::objectInfo(d.sideMenuBox, icon);
        // Aims at the middle of the icon from its current place and size, e.g. x = 26 for a left
        // edge of 10 and a width of 32, so a changed layout does not break the test.
        const QPoint at(o.left + o.width / 2, o.top + o.height / 2);
        testing_support::sendMouse(menu, QEvent::MouseButtonPress, at);
        testing_support::sendMouse(menu, QEvent::MouseButtonRelease, at);
        EXPECT_TRUE(shown) << name;
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
