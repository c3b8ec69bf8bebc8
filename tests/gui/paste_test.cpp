// Pastes on a real X server, whoever owns the clipboard: no program at all (a
// fresh session, or the copying program has quit), one that never answers,
// one that answers. Keys and clicks come through the server. Run by the
// CTest entries paste_*_under_xvfb; skipped on other platforms.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <utility>

#include "app/globals.h"
#include "convert/clipboard_tools.h"
#include "convert/convert_state.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "support/board_setup.h"
#include "support/clipboard_owner.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/sanitizers.h"
#include "support/x_input.h"

using testing_support::ClipboardOwner;
using testing_support::GameTest;

namespace {

constexpr const char* kLevel = "#######/#@$.  #/#  $. #/#######";
// An owner that never answers costs one wait of the toolkit's (five
// seconds) a paste; the old roads asked two or three times, or ended the game.
constexpr int kOneWaitMs = 7500;

constexpr std::uint32_t kKeyV = 0x76, kKeyInsert = 0xff63;
constexpr std::uint16_t kShiftState = 1, kControlState = 4;

struct Road {
    const char* what;
    std::function<void(QPlainTextEdit*)> paste;
};

const Road kRoads[] = {
    {"Ctrl+V", [](QPlainTextEdit* e) { testing_support::sendXKey(e, kKeyV, kControlState); }},
    {"Shift+Insert", [](QPlainTextEdit* e) { testing_support::sendXKey(e, kKeyInsert, kShiftState); }},
    // At the end of the first line: the paste goes where the click is.
    {"a middle click",
     [](QPlainTextEdit* e) { testing_support::sendXClick(e->viewport(), 2, e->viewport()->width() - 4, 8); }},
    {"the context menu's paste",
     [](QPlainTextEdit* e) {
         QTimer::singleShot(200, [] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             ASSERT_NE(menu, nullptr) << "no context menu";
             auto* paste = menu->findChild<QAction*>("edit-paste");
             EXPECT_TRUE(paste && paste->isEnabled());
             if (paste) paste->trigger();
             menu->close();
         });
         testing_support::sendXClick(e->viewport(), 3, e->viewport()->width() - 4, 8);
     }},
};

// Text dragged from another program and dropped on the box, at its end.
void dropText(QPlainTextEdit* e, const QString& text) {
    QMimeData data;
    data.setText(text);
    QWindow* w = e->window()->windowHandle();
    const QPointF at = e->viewport()->mapTo(e->window(), QPointF(e->viewport()->width() - 4, 8));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
}

// Sends the input through the server and lets the game handle it; the time
// that took.
qint64 handled(const std::function<void()>& send) {
    QElapsedTimer clock;
    clock.start();
    send();
    testing_support::syncX();
    testing_support::waitMs(300);
    return clock.elapsed() - 300;
}

class Paste : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        testing_support::putLevel(kLevel, 1, 3);
        dialogs.boxes.clear();
    }

    // Opens the window, runs body with its text box and closes it. The
    // window may read the clipboard before it shows: up to a wait.
    void inBox(const char* window, const std::function<void()>& open, const char* box,
               const std::function<void(QPlainTextEdit*)>& body) {
        std::string opened;
        const bool shown = testing_support::whileModalOpen(
            open,
            [&](QWidget* w) {
                opened = w->objectName().toStdString();
                auto* edit = w->findChild<QPlainTextEdit*>(QString::fromUtf8(box));
                ASSERT_NE(edit, nullptr) << box;
                edit->setFocus();
                // The keys go to the window that has the focus: on a loaded
                // machine the window may get it after it shows.
                w->activateWindow();
                EXPECT_TRUE(testing_support::waitUntil(
                    [&] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 5000));
                body(edit);
            },
            20000);
        EXPECT_TRUE(shown) << window << " did not open";
        EXPECT_EQ(opened, window);
    }

    QWidget* area = nullptr;
};

struct Box {
    const char* window;
    const char* key;  // how the player opens it
    const char* box;
};

void PrintTo(const Box& b, std::ostream* os) { *os << b.window; }

// The multi-line text boxes a player pastes into.
const Box kBoxes[] = {
    {"ClipboardTextWindow", "F3", "编辑框1"},
    {"MoveRecordWindow", "F5", "编辑框1"},
    {"ShotToLevelWindow", "menu", "编辑框1"},
    {"CompetitionSubmitWindow", "menu", "编辑框1"},
};

}  // namespace

class PasteIntoBox : public Paste, public ::testing::WithParamInterface<Box> {
protected:
    std::function<void()> opener() {
        const std::string window = GetParam().window;
        if (window == "ClipboardTextWindow") return [this] { testing_support::pressKey(area, Qt::Key_F3); };
        if (window == "MoveRecordWindow") return [this] { testing_support::pressKey(area, Qt::Key_F5); };
        if (window == "ShotToLevelWindow")
            return [] { testing_support::triggerMenuItem("关卡截图转换XSB文件辅助小工具"); };
        return [] { testing_support::triggerMenuItem("提交过关答案_上传答案"); };
    }
};

// Every road of a paste into the box, with no owner and with one that never
// answers: the game goes on, the box keeps its text, and each paste costs
// at most one wait. With an owner that answers, each road pastes its text,
// and a dropped text lands too.
TEST_P(PasteIntoBox, EveryRoadTakesThePasteWhoeverOwnsTheClipboard) {
    const Box& b = GetParam();
    {
        // No owner: a program copied and has quit.
        ClipboardOwner gone(ClipboardOwner::Kind::Answers, "gone");
        ASSERT_TRUE(gone.owning());
    }
    for (const bool stalls : {false, true}) {
        SCOPED_TRACE(stalls ? "an owner that never answers" : "no owner");
        std::unique_ptr<ClipboardOwner> owner;
        if (stalls) {
            owner = std::make_unique<ClipboardOwner>(ClipboardOwner::Kind::Stalls);
            ASSERT_TRUE(owner->owning());
        }
        inBox(b.window, opener(), b.box, [&](QPlainTextEdit* edit) {
            edit->setPlainText("kept");
            for (const Road& r : kRoads) {
                SCOPED_TRACE(r.what);
                EXPECT_LT(handled([&] { r.paste(edit); }), kOneWaitMs * testing_support::kSanitizerSlowdown);
                EXPECT_EQ(edit->toPlainText().toStdString(), "kept");
            }
        });
    }
    ClipboardOwner answers(ClipboardOwner::Kind::Answers, "粘贴");
    ASSERT_TRUE(answers.owning());
    inBox(b.window, opener(), b.box, [&](QPlainTextEdit* edit) {
        edit->clear();
        for (const Road& r : kRoads) {
            SCOPED_TRACE(r.what);
            const int before = edit->toPlainText().size();
            handled([&] { r.paste(edit); });
            // A loaded machine may hand the input on later.
            testing_support::waitUntil([&] { return edit->toPlainText().size() != before; }, 5000);
            EXPECT_EQ(edit->toPlainText().size(), before + 2) << edit->toPlainText().toStdString();
        }
        EXPECT_EQ(edit->toPlainText().toStdString(), "粘贴粘贴粘贴粘贴");
        dropText(edit, QString::fromUtf8("拖放"));
        EXPECT_EQ(edit->toPlainText().toStdString(), "粘贴粘贴粘贴粘贴拖放");
    });
}

INSTANTIATE_TEST_SUITE_P(Boxes, PasteIntoBox, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<Box>& i) { return std::string(i.param.window); });

// Ctrl+V on the board asks the owner once: an owner that never answers costs
// one wait, then the player is told the clipboard holds no text.
TEST_F(Paste, CtrlVOnTheBoardAsksAnOwnerThatNeverAnswersOnce) {
    ClipboardOwner owner(ClipboardOwner::Kind::Stalls);
    ASSERT_TRUE(owner.owning());
    EXPECT_LT(handled([&] { testing_support::sendXKey(area, kKeyV, kControlState); }),
              kOneWaitMs * testing_support::kSanitizerSlowdown);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, gbk("剪辑板中未发现数据文本，请再复制一遍！"));
}

// A level copied in a program that offers it as one kind of text alone opens
// with Ctrl+V, its title whole: Chinese, and characters GBK lacks where the
// kind carries them (TEXT and text/plain pasted nothing, and nothing was
// said).
TEST_F(Paste, CtrlVOpensALevelOfferedAsAnyKindOfText) {
    const std::string whole = "Title: 推箱子 𠀀😀 Café\n#####\n#@$.#\n#####\n";
    const std::string chinese = "Title: 推箱子 Café\n#####\n#@$.#\n#####\n";
    const std::pair<const char*, const std::string&> cases[] = {
        {"TEXT", whole}, {"COMPOUND_TEXT", whole}, {"text/plain;charset=utf-8", whole},
        {"text/plain;charset=GBK", chinese}};
    for (const auto& [kind, level] : cases) {
        SCOPED_TRACE(kind);
        dialogs.boxes.clear();
        dir.write("剪辑板.xsb", "");
        ClipboardOwner::Offer offer;
        offer.kind = kind;
        ClipboardOwner owner(ClipboardOwner::Kind::Answers, level, offer);
        ASSERT_TRUE(owner.owning());
        handled([&] { testing_support::sendXKey(area, kKeyV, kControlState); });
        // A loaded machine may hand the input on later.
        testing_support::waitUntil([&] { return !dir.read("剪辑板.xsb").empty() || !dialogs.boxes.empty(); }, 5000);
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
        EXPECT_EQ(G().app.collectionFileName, gbk("剪辑板.xsb"));
        EXPECT_EQ(G().app.boardCols, 5);
        EXPECT_EQ(dir.read("剪辑板.xsb"), cp::utf8ToGb18030(level));
    }
}

// A text longer than the game takes is told as such wherever it is pasted,
// and nothing more is said: no "no text, copy again", which the player
// could only follow by copying the same text again.
TEST_F(Paste, ATextTooLongToReadIsToldAsSuch) {
    // Announced as four gigabytes: refused before a byte is sent.
    ClipboardOwner owner(ClipboardOwner::Kind::Answers, "#####", 1, 0xFFFFFFF0u);
    ASSERT_TRUE(owner.owning());
    const auto toldTooLong = [&](const char* where) {
        SCOPED_TRACE(where);
        // A loaded machine may hand the input on later.
        testing_support::waitUntil([&] { return !dialogs.boxes.empty(); }, 5000);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, gbk("文本太长"));
        EXPECT_NE(dialogs.boxes[0].text.find(gbk("剪辑板中的文本太长，超过 64 MB")), std::string::npos)
            << dialogs.boxes[0].text;
        dialogs.boxes.clear();
    };
    handled([&] { testing_support::sendXKey(area, kKeyV, kControlState); });
    toldTooLong("Ctrl+V on the board");
    inBox("ClipboardTextWindow", [this] { testing_support::pressKey(area, Qt::Key_F3); }, "编辑框1",
          [&](QPlainTextEdit* edit) {
              toldTooLong("the text window, which shows the clipboard's text");
              edit->setPlainText("kept");
              handled([&] { testing_support::sendXKey(edit, kKeyV, kControlState); });
              toldTooLong("Ctrl+V in its box");
              EXPECT_EQ(edit->toPlainText().toStdString(), "kept");
          });
}

// The web catcher looks at a copy of a program that never answers once: one
// wait a copy.
TEST_F(Paste, TheCatcherAsksAnOwnerThatNeverAnswersOnceACopy) {
    cmdStartClipboardCatcher();
    ASSERT_EQ(G().convert.catcherOn, 1);
    timer::setPeriod(G().convert.clipboardMonitorTimer, 0);  // the test ticks it
    ClipboardOwner owner(ClipboardOwner::Kind::Stalls);
    ASSERT_TRUE(owner.owning());
    ASSERT_TRUE(testing_support::waitUntil([] { return clip::settledChangeCount() != G().convert.catcherSeenChange; }));
    QElapsedTimer clock;
    clock.start();
    onClipboardMonitorTimer();
    EXPECT_LT(clock.elapsed(), kOneWaitMs * testing_support::kSanitizerSlowdown);
    EXPECT_EQ(G().convert.catcherSeenChange, clip::changeCount()) << "the copy was looked at";
    cmdStopClipboardCatcher();
}
