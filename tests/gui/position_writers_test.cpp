// After undos every copy and every save of the moves holds the moves up to
// the position on the board, while the running game can still redo the
// steps taken back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <string>

#include "app/globals.h"
#include "platform/codepage.h"
#include "play/play_state.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::pressKey;

namespace {

// "dlL" walks down, walks left and pushes the box one cell left; the board
// stays unsolved all the way.
const std::string kLevel = "#######\r\n#   @ #\r\n# $   #\r\n#  .  #\r\n#######\r\n";

constexpr unsigned kScan1 = 10;

std::string clipboardUtf8() { return QGuiApplication::clipboard()->text().toStdString(); }
QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// The third line of the resume file: its moves.
std::string resumeMoves(const std::string& resumeFile) {
    const auto end1 = resumeFile.find("\r\n");
    const auto end2 = resumeFile.find("\r\n", end1 + 2);
    const auto end3 = resumeFile.find("\r\n", end2 + 2);
    if (end2 == std::string::npos || end3 == std::string::npos) return "<no third line>";
    return resumeFile.substr(end2 + 2, end3 - end2 - 2);
}

class PositionWriters : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", kLevel);
        dir.write("save/keep", "");
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        for (int key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Left}) pressKey(area, key);
        ASSERT_EQ(std::string(G().play.moves()), "dlL");
        pressKey(area, Qt::Key_Backspace);
        pressKey(area, Qt::Key_Backspace);
        ASSERT_EQ(G().play.committedMoveCount, 1);
        ASSERT_EQ(G().play.moveCount, 3);
    }
    void expectPlayerAt(int row, int col) {
        EXPECT_EQ(G().app.playerRow, row);
        EXPECT_EQ(G().app.playerCol, col);
    }
    // The text the answer window's paste button puts in its answer box.
    std::string pastedIntoAnswerWindow() {
        std::string pasted = "<window not shown>";
        testing_support::whileModalOpen([] { testing_support::triggerMenuItem("提交过关答案_上传答案"); },
                                        [&](QWidget* w) {
                                            QTest::mouseClick(w->findChild<QPushButton*>(qs("按钮2")), Qt::LeftButton);
                                            pasted = w->findChild<QPlainTextEdit*>(qs("编辑框1"))->toPlainText().toStdString();
                                        });
        return pasted;
    }
    // The first page (LURD) of the move record window.
    std::string moveRecordPage() {
        std::string page = "<window not shown>";
        testing_support::whileModalOpen([] { testing_support::triggerMenuItem("破关档管理窗口"); }, [&](QWidget* w) {
            page = w->findChild<QPlainTextEdit*>(qs("编辑框1"))->toPlainText().toStdString();
        });
        return page;
    }
    QWidget* area = nullptr;
};

}  // namespace

TEST_F(PositionWriters, CopiesAndSavesHoldTheMovesUpToThePosition) {
    expectPlayerAt(3, 5);  // after "d"

    pressKey(area, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardUtf8(), "d");
    pressKey(area, Qt::Key_L, Qt::ControlModifier);
    const std::string levelCopy = clipboardUtf8();
    EXPECT_NE(levelCopy.find("Solution:d\r\n移动数=1\r\n推动数=0\r\n"), std::string::npos) << levelCopy;
    EXPECT_EQ(moveRecordPage(), "d");
    EXPECT_EQ(pastedIntoAnswerWindow(), "d");
    EXPECT_EQ(resumeMoves(dir.read("ing.sav")), "d");
    pressKey(area, Qt::Key_Exclam, Qt::ShiftModifier, kScan1, "!");  // Shift+1: slot 1
    EXPECT_EQ(dir.read("save/file1.sav"), kLevel + "move=d\r\n");

    // Nothing written took the redo line away from the running game.
    pressKey(area, Qt::Key_U);
    EXPECT_EQ(resumeMoves(dir.read("ing.sav")), "dl");
    pressKey(area, Qt::Key_U);
    expectPlayerAt(3, 3);
    EXPECT_EQ(G().play.committedPushCount, 1);
    EXPECT_EQ(resumeMoves(dir.read("ing.sav")), "dlL");

    // The slot brings back the position it was saved at.
    pressKey(area, Qt::Key_Dollar, Qt::ShiftModifier, kScan1 + 3, "$");  // Shift+4: load slot 1
    ASSERT_TRUE(playToEnd());
    expectPlayerAt(3, 5);
    EXPECT_EQ(std::string(G().play.moves()), "d");
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
}

TEST_F(PositionWriters, UndoingToTheStartLeavesTheResumeFileAtTheStart) {
    testing_support::triggerMenuItem("悔步到开始第一步");
    expectPlayerAt(2, 5);
    EXPECT_EQ(resumeMoves(dir.read("ing.sav")), "");
    pressKey(area, Qt::Key_U);
    EXPECT_EQ(resumeMoves(dir.read("ing.sav")), "d");
}
