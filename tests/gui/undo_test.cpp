#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QWheelEvent>
#include <QWidget>

#include "app/globals.h"
#include "play/step_engine.h"
#include "play/play_state.h"
#include "play/undo.h"
#include "root/undo_commands.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"

using testing_support::boardText;
using testing_support::GameTest;
using testing_support::setBoard;

namespace {

constexpr int kRight = 4;

class UndoWindow : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
        // Windows of earlier tests may still wait for deletion: take the live one.
        QWidget* top = QApplication::activeWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!top && w->isVisible() && w->findChild<QWidget*>(QString::fromUtf8("游戏区"))) top = w;
        ASSERT_NE(top, nullptr);
        area = top->findChild<QWidget*>(QString::fromUtf8("游戏区"));
        slider = top->findChild<QSlider*>(QString::fromUtf8("悔步滑块条"));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(slider, nullptr);
    }
    void press(int qtKey) {
        QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(area, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(area, &up);
    }
    // angle in eighths of a degree, as the window system reports it (120 a notch).
    void wheel(int angle) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &e);
    }
    void menuItem(const char* caption) {
        for (QAction* a : area->window()->findChildren<QAction*>())
            if (a->text() == QString::fromUtf8(caption)) return a->trigger();
        FAIL() << "no menu item " << caption;
    }
    void releaseSlider() {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(slider, &up);
    }
    // A corridor with room for n steps to the right, n steps made.
    void walkRight(int n) {
        setBoard("@" + std::string(n + 1, ' ') + "$.");
        for (int i = 0; i < n; ++i) arrowStep(kRight);
    }
    std::string caption() { return cp::gbkToUtf8(ui::caption(G().mainWindow)); }
    QWidget* area = nullptr;
    QSlider* slider = nullptr;
};

TEST_F(UndoWindow, KeysAndWheelUndoAndRedoOnTheBoard) {
    setBoard("#@          $.#");
    for (int i = 0; i < 10; ++i) press(Qt::Key_Right);
    auto& p = G().play;
    ASSERT_EQ(p.committedMoveCount, 10);
    press(Qt::Key_Backspace);
    wheel(-120);
    press(Qt::Key_I);
    EXPECT_EQ(boardText(), "#       @   $.#");
    press(Qt::Key_U);
    EXPECT_EQ(p.committedMoveCount, 8);
    EXPECT_EQ(p.moveCount, 8);
    EXPECT_EQ(p.redoLimit, 10) << "two more redos are possible";
    wheel(120);
    wheel(360);
    EXPECT_EQ(boardText(), "#          @$.#");
    wheel(120);
    EXPECT_EQ(p.committedMoveCount, 10);
    wheel(-360);
    EXPECT_EQ(p.committedMoveCount, 9) << "one step per wheel event";
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UndoWindow, SliderNamesATargetAndUndoesDownToIt) {
    struct Row {
        int committed;  // where the game stands when the slider is released
        int expected;
    };
    for (const Row& r : {Row{37, 18}, Row{20, 18}, Row{15, 15}}) {
        SCOPED_TRACE(r.committed);
        walkRight(37);
        while (G().play.committedMoveCount > r.committed) onGameAreaWheel(-1, 0);
        const std::string base = cp::gbkToUtf8(G().app.baseCaption);
        menuItem("悔步到指定处步数");
        EXPECT_TRUE(slider->isVisible());
        EXPECT_TRUE(slider->isEnabled());
        EXPECT_EQ(slider->x(), 31);
        EXPECT_EQ(slider->width(), area->width());
        EXPECT_EQ(slider->y(), area->y());
        slider->setValue(0);
        slider->setValue(25);
        EXPECT_EQ(G().play.undoTargetStep, 18);
        EXPECT_EQ(caption(), base + "  →→ 悔到第18步");
        releaseSlider();
        EXPECT_EQ(G().play.committedMoveCount, r.expected);
        EXPECT_FALSE(slider->isVisible());
        EXPECT_FALSE(slider->isEnabled());
        EXPECT_EQ(caption(), base);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UndoWindow, ReleaseWithoutAMoveUndoesToTheRememberedTarget) {
    walkRight(12);
    menuItem("悔步到指定处步数");
    releaseSlider();
    EXPECT_EQ(G().play.committedMoveCount, 0) << "the target starts at step 0";
}

TEST_F(UndoWindow, SliderAndUndoToStartRefusals) {
    walkRight(9);
    menuItem("悔步到指定处步数");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "步数小于10步,不可使用此功能");
    EXPECT_EQ(dialogs.titles()[0], "步数太少,请用中键");
    EXPECT_FALSE(slider->isVisible());
    arrowStep(kRight);
    menuItem("悔步到指定处步数");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(slider->isVisible());
    releaseSlider();

    G().app.reverseMode = 1;
    const std::string before = boardText();
    menuItem("悔步到指定处步数");
    menuItem("悔步到开始第一步");
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    for (int i : {1, 2}) {
        EXPECT_EQ(dialogs.texts()[i], "此功能不能在逆推状态下运行");
        EXPECT_EQ(dialogs.titles()[i], "功能限制");
    }
    EXPECT_FALSE(slider->isVisible());
    EXPECT_EQ(boardText(), before);
}

TEST_F(UndoWindow, UndoToStartTakesBackEveryStep) {
    walkRight(12);
    const std::string start = "@" + std::string(13, ' ') + "$.";
    G().app.levelSolved = 1;
    menuItem("悔步到开始第一步");
    EXPECT_EQ(boardText(), start);
    EXPECT_EQ(G().play.committedMoveCount, 0);
    EXPECT_EQ(G().play.moveCount, 12);
    menuItem("悔步到开始第一步");  // nothing left: only the solved flag stays clear
    EXPECT_EQ(G().app.levelSolved, 0);
    EXPECT_EQ(boardText(), start);
}

TEST_F(UndoWindow, InstantModeAsksBeforeEveryUndoUntilSwitchedOff) {
    walkRight(3);
    auto& p = G().play;
    G().app.settingQuickMove = 1;
    dialogs.answers = {ui::Answer::No};
    wheel(-120);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "是否关闭瞬移，启动中键功能");
    EXPECT_EQ(dialogs.texts()[0], "因瞬移状态下，移动和推动并不可视，\r\n如需要中键的悔步和重做操作，请关闭瞬间移动的功能");
    EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(p.committedMoveCount, 3);

    // Undo to the start: No skips one undo, Yes switches instant mode off.
    ui::setChecked(G().mainWindow, gbk("瞬移极速_不适合箱号与录制动画_Ctrl+Q"), true);
    dialogs.answers = {ui::Answer::No, ui::Answer::Yes};
    menuItem("悔步到开始第一步");
    EXPECT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(G().app.settingQuickMove, 0);
    EXPECT_FALSE(ui::isChecked(G().mainWindow, gbk("瞬移极速_不适合箱号与录制动画_Ctrl+Q")));
    EXPECT_EQ(p.committedMoveCount, 1);
}

}  // namespace
