#include <gtest/gtest.h>

#include <QWidget>

#include "app/collection.h"
#include "app/globals.h"
#include "play/play_state.h"
#include "app/solution_records.h"
#include "playback/playback.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "playback/playback_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::boardText;
using testing_support::GameTest;
using testing_support::putLevel;

namespace {

constexpr unsigned kScan1 = 10;
// A box two steps before its goal, room to walk round.
const char* const kLane = "#######/#@ $ .#/#     #/#######";

class SolutionPlayback : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
    }
    void alt(int digit) {
        testing_support::pressKey(area, Qt::Key_0 + digit, Qt::AltModifier, kScan1 + digit - 1,
                                  QString::number(digit));
    }
    int period() { return timer::period(G().playback.playbackTimer); }
    // The level with a record whose columns 5, 6 and 7 hold these texts.
    void levelWithRecord(const char* bestMoves, const char* bestPushes, const char* first) {
        putLevel(kLane);
        ASSERT_TRUE(addLevelRecord(4, 2, first));
        auto& db = *G().app.recordsDb;
        db.writeText(G().app.levelRecordNo, recBestMovesLurd, bestMoves);
        db.writeText(G().app.levelRecordNo, recBestPushesLurd, bestPushes);
    }
    QWidget* area = nullptr;
};

TEST_F(SolutionPlayback, AltKeysPlayTheRecordsSolutionsFromTheLevelsStart) {
    struct Case {
        int digit;
        const char* text;
        int period;  // 0: the move speed
    };
    const Case cases[] = {{1, "rrr", 0}, {2, "rRR", 100}, {3, "rRRl", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        levelWithRecord("rRR", "rRRl", "rrr");
        G().app.settingMoveSpeed = 500;
        // Alt+2 and Alt+3 step one letter a tick even with instant move on.
        G().app.settingQuickMove = c.digit == 1 ? 0 : 1;
        testing_support::pressKey(area, Qt::Key_Down);  // a step the reload undoes
        alt(c.digit);
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_EQ(G().app.playbackActive, 1);
        EXPECT_EQ(G().playback.playbackText, c.text);
        EXPECT_EQ(period(), c.period ? c.period : 500);
        EXPECT_EQ(G().play.moveCount, 0) << "the level was restarted";
        stopPlayback();
    }
}

TEST_F(SolutionPlayback, StoredSolutionsRefuseWithTheirOwnMessages) {
    struct Case {
        const char* item;
        bool record;
        const char* text;
    };
    const Case cases[] = {
        {"最佳移动答案播放_Alt+2键", true, "没有最佳移动答案，请使用原始答案播放！"},
        {"最佳推动答案播放_Alt+3键", true, "没有最佳推动答案，请使用原始答案播放！"},
        {"原始答案播放_Alt+1键", false, "未发现Pellow手原始破解记录，请破解后播放！"},
        {"最佳移动答案播放_Alt+2键", false, "未发现Pellow手移动最佳记录，我相信您的智慧！您来创造吧！"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Each case on a level of its own, so that no case finds the record of
        // the one before: the third row is n floor cells, then wall.
        ++n;
        putLevel(std::string("#######/#@ $ .#/#") + std::string(static_cast<std::size_t>(n), ' ') +
                 std::string(static_cast<std::size_t>(5 - n), '#') + "#/#######");
        if (c.record) {
            ASSERT_TRUE(addLevelRecord(4, 2, "rrr"));
        }
        testing_support::pressKey(area, Qt::Key_Down);
        dialogs.boxes.clear();
        testing_support::triggerMenuItem(c.item);
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"播放失败"});
        EXPECT_EQ(G().app.playbackActive, 0);
        EXPECT_EQ(G().play.moveCount, 1) << "the level was not restarted";
    }
    // The key Alt+2 gives the same answer as its menu item.
    levelWithRecord("", "", "rrr");
    dialogs.boxes.clear();
    alt(2);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"没有最佳移动答案，请使用原始答案播放！"});
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(SolutionPlayback, ReverseModeRefusesEveryCommandBeforeTouchingTheClipboard) {
    levelWithRecord("rRR", "rRRl", "rrr");
    clip::setText("uu r");
    G().app.reverseMode = 1;
    for (const char* item : {"原始答案播放_Alt+1键", "按剪辑板中答案文本行走_Ctrl+G", "播放XSB文件中第一个答案",
                             "按照剪辑板中复制的LURD文本播放_Ctrl+G键", "重播Pellow手原始答案记录_Alt+1键"})
        testing_support::triggerMenuItem(item);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>(5, "此功能在逆推状态下被限制"));
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>(5, "操作冲突"));
    EXPECT_EQ(clip::text(), "uu r");
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(SolutionPlayback, AFileSolutionPlaysFromTheStartOfTheLevelAfterAsking) {
    dir.write("s.txt", "#######\r\n#@ $ .#\r\n#######\r\nTitle:Lab\r\nSolution:rRR\r\n");
    ASSERT_TRUE(openCollection(dir.gamePath("s.txt")));
    ASSERT_EQ(G().app.levelSolutions(1), "rRR");
    testing_support::pressKey(area, Qt::Key_Right);
    ASSERT_EQ(G().play.moveCount, 1);

    // No: nothing changes.
    dialogs.answers = {ui::Answer::No};
    testing_support::triggerMenuItem("播放XSB文件中第一个答案");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"播放文件答案，必须复位关卡到初始状态\r\n是否初始化关卡？"});
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(boardText(), "#######/# @$ .#/#######");

    // Yes: the level restarts and the solution solves it.
    dialogs.boxes.clear();
    dialogs.answers = {ui::Answer::Yes, ui::Answer::No};  // the next-level offer afterwards
    G().app.settingMoveSpeed = 1;
    testing_support::triggerMenuItem("播放XSB文件中第一个答案");
    EXPECT_EQ(G().app.playbackActive, 1);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().app.levelSolved, 1);
    EXPECT_EQ(G().play.moveCount, 3);

    // A missing solution: the question comes first, the restart stays.
    dialogs.boxes.clear();
    dialogs.answers = {ui::Answer::Yes};
    testing_support::triggerMenuItem("播放XSB文件中第三个答案");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"播放文件答案，必须复位关卡到初始状态\r\n是否初始化关卡？",
                                                         "xsb文件中不存在第三个答案"}));
    EXPECT_EQ(dialogs.titles().back(), "错误播放");
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(G().app.playbackActive, 0);
}

TEST_F(SolutionPlayback, TheClipboardWalkPlaysCleanedTextFromTheCurrentPosition) {
    putLevel("########/#      #/# @ $ .#/#      #/########");
    testing_support::pressKey(area, Qt::Key_Left);
    G().app.settingMoveSpeed = 1;
    // As another program copies it: LF line ends, blanks and a full-width space inside.
    clip::setText(gbk("u r\nd\n R　R\n"));
    testing_support::triggerMenuItem("按剪辑板中答案文本行走_Ctrl+G");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(clip::text(), "urdRR");
    EXPECT_EQ(G().playback.playbackText, "urdRR");
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(boardText(), "########/#      #/#   @$.#/#      #/########");
    EXPECT_EQ(G().play.moveCount, 6) << "played on from the step made before";
}

TEST_F(SolutionPlayback, ClipboardTextsThatAreNoMovesAreRefusedOnlyInTimedMode) {
    struct Case {
        const char* text;
        const char* instantBoard;  // the digit is a move letter of the executors
    };
    const Case cases[] = {
        {"r\tr", "#######/#  @$.#/#     #/#######"},
        {"r3r", "#######/# @$ .#/#     #/#######"},
        {"r推r", "#######/#  @$.#/#     #/#######"},
    };
    for (const Case& c : cases) {
        const char* t = c.text;
        SCOPED_TRACE(t);
        putLevel(kLane);
        dialogs.boxes.clear();
        G().app.settingQuickMove = 0;
        clip::setText(gbk(t));
        testing_support::triggerMenuItem("按剪辑板中答案文本行走_Ctrl+G");
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"剪辑板中的LURD格式答案不合规则"});
        EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"无法播放"});
        EXPECT_EQ(clip::text(), gbk(t));
        EXPECT_EQ(G().app.playbackActive, 0);

        dialogs.boxes.clear();
        G().app.settingQuickMove = 1;
        clip::setText(gbk(t) + " \r\n");
        testing_support::triggerMenuItem("按剪辑板中答案文本行走_Ctrl+G");
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_EQ(clip::text(), gbk(t));
        EXPECT_EQ(boardText(), c.instantBoard);
    }
}

// An answer copied with its key, either colon, or with the key lines of its
// level around it plays as the answer: "Solution", "Title" and "Author" hold
// move letters, which instant mode would walk and timed mode refuse.
TEST_F(SolutionPlayback, TheClipboardWalkDropsACopiedSolutionKey) {
    for (int quick : {0, 1}) {
        for (const std::string& copied :
             {std::string("Solution: rRR"), std::string("solution:rRR"), std::string(" SOLUTION :\r\nr RR\r\n"),
              std::string("Solution (3/2): rRR"), gbk("Solution：rRR"), gbk("　Solution ：　rRR"),
              std::string("Title: Lurd\r\nAuthor: Ruud\r\nSolution: rRR\r\n"),
              gbk("Solution：\nrRR\nTime： 12:00\n")}) {
            SCOPED_TRACE(cp::gbkToUtf8(copied));
            putLevel("########/#@ $  .#/#      #/########");  // rRR leaves it unsolved
            dialogs.boxes.clear();
            G().app.settingMoveSpeed = 1;
            G().app.settingQuickMove = quick;
            clip::setText(copied);
            testing_support::pressKey(area, Qt::Key_G, Qt::ControlModifier);
            EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
            EXPECT_EQ(clip::text(), "rRR");
            if (quick == 0) {
                ASSERT_TRUE(playToEnd());
            }
            EXPECT_EQ(G().play.moveHistory, "rRR") << "quick " << quick;
        }
    }
}

TEST_F(SolutionPlayback, AStoredMacroReplaysFromTheCurrentPosition) {
    putLevel("#########/#       #/# @     #/#      $#/#.      #/#########");
    const auto w = G().mainWindow;
    const auto item = [](int n) { return gbk("按宏指令序列") + std::to_string(n) + gbk("行走"); };
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(ui::isVisible(w, item(n)));

    clip::setText("r r\r\n");
    testing_support::triggerMenuItem("将复制的剪辑板LURD指令加入宏指令序列");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"此指令序列为第 1条\r\n内容=rr"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"加入宏指令序列成功"});
    EXPECT_EQ(clip::text(), "r r\r\n") << "adding leaves the clipboard";
    EXPECT_TRUE(ui::isVisible(w, item(1)));
    EXPECT_FALSE(ui::isVisible(w, item(2)));

    // Walked twice from wherever the player stands.
    G().app.settingMoveSpeed = 1;
    testing_support::pressKey(area, Qt::Key_Down);
    testing_support::triggerMenuItem("按宏指令序列1行走");
    ASSERT_TRUE(playToEnd());
    testing_support::triggerMenuItem("按宏指令序列1行走");
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(boardText(), "#########/#       #/#       #/#     @$#/#.      #/#########");

    // Moving to another level keeps them; a full list refuses a sixth.
    putLevel(kLane);
    for (const char* t : {"u", "d", "l", "LR"}) {
        clip::setText(t);
        testing_support::triggerMenuItem("将复制的剪辑板LURD指令加入宏指令序列");
    }
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(ui::isVisible(w, item(n)));
    dialogs.boxes.clear();
    testing_support::triggerMenuItem("将复制的剪辑板LURD指令加入宏指令序列");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"请清除指令集后保存"});
    EXPECT_EQ(G().playback.macroCount, 5);

    dialogs.boxes.clear();
    testing_support::triggerMenuItem("显示保存的宏LURD指令序列集");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"【第1条指令】\r\n内容=rr\r\n【第2条指令】\r\n内容=u\r\n"
                                                         "【第3条指令】\r\n内容=d\r\n【第4条指令】\r\n内容=l\r\n"
                                                         "【第5条指令】\r\n内容=LR\r\n"});

    // Reverse mode may add but not walk.
    G().app.reverseMode = 1;
    dialogs.boxes.clear();
    testing_support::triggerMenuItem("按宏指令序列2行走");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"此功能不能在逆推状态下运行"});
    EXPECT_EQ(G().app.playbackActive, 0);
    G().app.reverseMode = 0;

    dialogs.boxes.clear();
    testing_support::triggerMenuItem("清除所有宏指令序列集");
    testing_support::triggerMenuItem("清除所有宏指令序列集");
    testing_support::triggerMenuItem("显示保存的宏LURD指令序列集");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"本关卡的宏指令已经全部清除", "本关卡不存在宏指令序列",
                                                         "请查看说明后操作,指令集更换关卡后将自动清空"}));
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(ui::isVisible(w, item(n)));
}

TEST_F(SolutionPlayback, AMacroTextThatIsNoMovesIsRefused) {
    putLevel(kLane);
    clip::setText("rr2");
    testing_support::triggerMenuItem("将复制的剪辑板LURD指令加入宏指令序列");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"剪辑板中的LURD格式答案不合规则"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"无法加入宏指令序列"});
    EXPECT_EQ(G().playback.macroCount, 0);
}

}  // namespace
