#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "play/play_state.h"
#include "app/solution_records.h"
#include "display/display_state.h"
#include "display/sprites.h"
#include "playback/executors.h"
#include "playback/playback_commands.h"
#include "playback/playback_state.h"
#include "playback/recording.h"
#include "playback/result_page.h"
#include "playback/screenshot.h"
#include "platform/anim_box.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/gif.h"
#include "platform/process.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/players.h"
#include "support/processes.h"
#include "support/x_input.h"

using testing_support::GameTest;
using testing_support::putLevel;
using testing_support::setBoard;
namespace fs = std::filesystem;

namespace {

// Two walks, then two pushes that put the box on its goal.
const char* const kCorridor = "########/#@  $ .#/########";

class RecordingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
        fs::create_directories(fs::path(dir.native()) / "bmp");
        proc::setDesktopOpenHook([this](const std::string& what) {
            opened.push_back(what);
            return true;
        });
    }
    void TearDown() override {
        proc::setDesktopOpenHook({});
        GameTest::TearDown();
    }
    // Starts the clipboard recording and takes its timer over, so that the
    // test gives the ticks.
    void startClipboardRecording(const std::string& text) {
        clip::setText(text);
        dialogs.answers.push_back(ui::Answer::Yes);
        cmdRecordClipboardMoves();
        ASSERT_EQ(G().app.recordingActive, 1);
        timer::setPeriod(G().playback.playbackTimer, 1000000);
    }
    std::vector<std::string> framesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(dir.native()) / "bmp"))
            if (e.path().filename() != "jietu.gif") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string caption() const { return cp::gbkToUtf8(ui::caption(G().mainWindow)); }
    // Files a write left behind in the folder.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(dir.native()) / "bmp"))
            if (e.path().filename().string().ends_with(".tmp~")) names.push_back(e.path().filename().string());
        return names;
    }
    // A stand-in gifsicle in the recording's folder, found before any other.
    void fakeGifsicle(const std::string& script) {
        dir.write("bmp/gifsicle", "#!/bin/sh\n" + script);
        fs::permissions(fs::path(dir.native()) / "bmp" / "gifsicle", fs::perms::owner_all);
    }
    // A stand-in that runs the real gifsicle once the test writes the file
    // "go" (or after ten seconds).
    void gifsicleJoiningOnGo() {
        const std::string real = proc::findProgram("gifsicle");
        ASSERT_FALSE(real.empty());
        fakeGifsicle("i=0\nwhile [ ! -e '" + dir.native() + "/go' ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n"
                     "exec '" + real + "' \"$@\"\n");
    }
    std::vector<std::string> opened;
};

TEST_F(RecordingTest, RecordsAFramePerTickAndJoinsThemIntoALoopingGif) {
    struct Case {
        bool compressed;
        int delayMs;
        std::vector<std::vector<std::string>> framesAfterTick;
        std::vector<std::string> captions;
        std::vector<int> delays;
    };
    const Case cases[] = {
        {false, 300,
         {{"10001.gif"}, {"10001.gif", "10002.gif"}, {"10001.gif", "10002.gif", "10003.gif"}},
         {"全程进度-25%", "全程进度-50%", "全程进度-75%"},
         {100, 30, 30, 300}},
        {true, 500, {{}, {}, {"10003.gif"}}, {"压缩跳越-25%", "压缩跳越-50%", "压缩保存-75%"}, {100, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compressed ? "compressed" : "normal");
        setBoard(kCorridor);
        auto& pb = G().playback;
        pb.recordingCompressed = c.compressed ? 1 : 0;
        cmdSetFrameDelay(c.delayMs);
        const anim::Backdrop backdrop = anim::backdrop(gameAreaBox());
        startClipboardRecording("rr\r\nRR");
        for (size_t t = 0; t < c.framesAfterTick.size(); ++t) {
            onPlaybackTimer();
            EXPECT_EQ(framesOnDisk(), c.framesAfterTick[t]) << "tick " << t + 1;
            EXPECT_EQ(caption(), c.captions[t]) << "tick " << t + 1;
        }
        dialogs.boxes.clear();
        dialogs.answers.push_back(ui::Answer::Yes);  // look at it
        onPlaybackTimer();

        ASSERT_EQ(dialogs.titles(), std::vector<std::string>{"查看询问"});
        EXPECT_EQ(framesOnDisk(), std::vector<std::string>{}) << "the joined frames are deleted";
        const auto info = gif::readInfo(files::runDir() + "\\bmp\\jietu.gif");
        ASSERT_TRUE(info.has_value());
        std::vector<int> delays;
        for (const auto& f : info->frames) delays.push_back(f.delayCs);
        EXPECT_EQ(delays, c.delays);
        EXPECT_TRUE(info->loops);
        EXPECT_EQ(info->loopCount, 0);
        EXPECT_EQ(info->width, anim::boxWidth(gameAreaBox()));
        EXPECT_EQ(info->height, anim::boxHeight(gameAreaBox()));

        EXPECT_EQ(G().app.recordingActive, 0);
        EXPECT_EQ(G().app.levelSolved, 0) << "a recording never runs the solved check";
        EXPECT_EQ(caption(), cp::gbkToUtf8(G().app.baseCaption));
        EXPECT_EQ(anim::backdrop(gameAreaBox()).picture.data(), backdrop.picture.data());
        EXPECT_EQ(dir.read("gif.htm"), recordingPage());
        EXPECT_EQ(opened, std::vector<std::string>{files::runDir() + "\\gif.htm"});
        opened.clear();
        fs::remove(fs::path(dir.native()) / "bmp" / "jietu.gif");
    }
}

TEST_F(RecordingTest, FrameNamesSortInPlaybackOrder) {
    const std::pair<int, const char*> cases[] = {{1, "10001"}, {9, "10009"}, {10, "10010"},
                                                 {999, "10999"}, {1000, "11000"}, {9999, "19999"}};
    for (const auto& [pos, name] : cases) EXPECT_EQ(frameName(pos), name) << pos;
}

// An outside program that fails, or none at all: the frames stay, the
// recording ends with its background and caption back.
TEST_F(RecordingTest, AJoinThatCannotRunKeepsTheFrames) {
    struct Case {
        const char* what;
        const char* script;  // the stand-in gifsicle's commands; none: missing
        const char* message;
    };
    const char* const failed = "转换程序gifsicle合成动画失败，已录制的画面保留在bmp目录中";
    const Case cases[] = {
        {"missing", nullptr, "工具目录下缺少转换程序"},
        {"failing", "exit 1\n", failed},
        // Says it succeeded, but its file stops before the GIF's trailer.
        {"half-written", "while [ $# -gt 1 ]; do shift; done\nprintf 'GIF89a' > \"$1\"\n", failed},
        // Says it succeeded, but its file stops just after the first ';'
        // before the end: the last byte is the trailer's, the GIF is cut.
        {"cut after a ';' inside",
         "for a; do out=$a; done\n"
         "gifsicle \"$@\" || exit 1\n"
         "at=$(od -An -v -tu1 \"$out\" | tr -s ' ' '\\n' | grep -v '^$' | grep -n '^59$' | head -n 1 | cut -d: -f1)\n"
         "[ \"$at\" -lt \"$(wc -c < \"$out\")\" ] || exit 3\n"
         "head -c \"$at\" \"$out\" > \"$out.cut\" && mv \"$out.cut\" \"$out\"\n",
         failed},
        // A whole GIF, but of the first frame alone.
        {"one image short", "for a; do out=$a; done\nexec gifsicle 10001.gif -o \"$out\"\n", failed},
    };
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard(kCorridor);
        if (!c.script) setenv("PATH", dir.native().c_str(), 1);
        else fakeGifsicle(c.script);
        const anim::Backdrop backdrop = anim::backdrop(gameAreaBox());
        startClipboardRecording("rr");
        dialogs.boxes.clear();
        onPlaybackTimer();
        onPlaybackTimer();
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove(fs::path(dir.native()) / "bmp" / "gifsicle");

        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(framesOnDisk(), (std::vector<std::string>{"10001.gif", "10002.gif"}));
        EXPECT_FALSE(dir.exists("bmp/jietu.gif"));
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        EXPECT_FALSE(dir.exists("gif.htm"));
        EXPECT_EQ(G().app.recordingActive, 0);
        EXPECT_EQ(anim::backdrop(gameAreaBox()).picture.data(), backdrop.picture.data());
        EXPECT_EQ(caption(), cp::gbkToUtf8(G().app.baseCaption));
    }
}

// In a run directory players share, a gifsicle in "bmp" that another user
// may change (one the other player put there, or the player's own in the
// shared folder) is never run: the search path's joins the frames, and with
// none there the recording says the converter is missing.
TEST_F(RecordingTest, AGifsicleOthersMayChangeIsNeverRun) {
    if (const std::string why = testing_support::actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    testing_support::shareFolder(dir.native());
    testing_support::shareFolder(dir.native() + "/bmp");
    struct Case {
        const char* what;
        bool theirs;
        bool onSearchPath;
        const char* message;
    };
    const Case cases[] = {
        {"put there by the other player", true, true, "是否查看生成的动画？"},
        {"the player's own in the shared folder", false, true, "是否查看生成的动画？"},
        {"nothing on the search path", true, false, "工具目录下缺少转换程序"},
    };
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeGifsicle("/bin/touch '" + dir.native() + "/planted'\nexit 1\n");
        const std::string planted = dir.native() + "/bmp/gifsicle";
        if (c.theirs) testing_support::giveTo(planted, testing_support::kPlayerB, 0755);
        else fs::permissions(planted, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
        if (!c.onSearchPath) setenv("PATH", (dir.native() + "/nowhere").c_str(), 1);
        setBoard(kCorridor);
        startClipboardRecording("rr");
        dialogs.boxes.clear();
        dialogs.answers.push_back(ui::Answer::No);
        onPlaybackTimer();
        onPlaybackTimer();
        setenv("PATH", savedPath.c_str(), 1);
        EXPECT_FALSE(dir.exists("planted")) << "the planted gifsicle ran";
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(dir.exists("bmp/jietu.gif"), c.onSearchPath);
        EXPECT_EQ(G().app.recordingActive, 0);
        for (const char* name : {"gifsicle", "jietu.gif", "10001.gif", "10002.gif"})
            fs::remove(fs::path(dir.native()) / "bmp" / name);
        fs::remove(fs::path(dir.native()) / "planted");
    }
}

// gifsicle takes seconds to join a long recording of a large board:
// meanwhile the window paints and its timers run, and once it has joined the
// frames the animation is there as always.
TEST_F(RecordingTest, TheWindowGoesOnWhileGifsicleJoinsTheFrames) {
    gifsicleJoiningOnGo();
    setBoard(kCorridor);
    startClipboardRecording("rr");
    onPlaybackTimer();
    QWidget* window = testing_support::mainWindowControl("游戏区")->window();
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    window->installEventFilter(&paints);
    int paintsBefore = 0, paintsWhileJoining = 0;
    dialogs.boxes.clear();
    dialogs.answers.push_back(ui::Answer::No);  // not looked at
    const testing_support::TickedRun run = testing_support::runWhileTicking(onPlaybackTimer, [&](int tick) {
        if (tick == 2) {
            paintsBefore = paints.count;
            window->update();
        }
        if (tick == 10) {
            paintsWhileJoining = paints.count - paintsBefore;
            dir.write("go", "");
        }
    });
    window->removeEventFilter(&paints);
    EXPECT_GE(run.ticks, 10) << "the window's timers stood still while gifsicle joined the frames";
    EXPECT_GT(paintsWhileJoining, 0) << "the window did not paint while gifsicle joined the frames";
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"查看询问"});
    const auto info = gif::readInfo(files::runDir() + "\\bmp\\jietu.gif");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->frames.size(), 2u);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(G().app.recordingActive, 0);
}

// A gifsicle that hangs (using no processor time) is ended at its idle
// limit, one that crawls along (a tick of processor time now and then) at its
// clock limit, with every process it started; what it had written goes, the
// frames stay. (Should the limit not act, the stand-in ends by itself after
// half a minute.)
TEST_F(RecordingTest, AJoinThatHangsOrCrawlsIsEndedAtItsLimitAndLeavesNoAnimation) {
    struct Case {
        const char* what;
        std::string work;  // the stand-in's commands once it has started a child
        int idleMs, clockMs;
    };
    const Case cases[] = {
        {"hangs", "wait\n", 500, kJoinClockMs},
        {"crawls",
         "i=0\n"
         "while [ $i -lt 30 ]; do\n"
         "    j=0; while [ $j -lt 1000 ]; do j=$((j + 1)); done\n"
         "    sleep 1; i=$((i + 1))\n"
         "done\n",
         kJoinIdleMs, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeGifsicle("while [ $# -gt 1 ]; do shift; done\n"
                     "printf 'GIF89a' > \"$1\"\n"
                     "sleep 60 &\n"
                     "echo $! > '" + dir.native() + "/child.pid'\n"
                     "echo $$ > '" + dir.native() + "/gifsicle.pid'\n" + c.work);
        setJoinLimits(kJoinProcessorMs, c.idleMs, c.clockMs);
        setBoard(kCorridor);
        startClipboardRecording("rr");
        onPlaybackTimer();
        dialogs.boxes.clear();
        onPlaybackTimer();
        setJoinLimits(kJoinProcessorMs, kJoinIdleMs, kJoinClockMs);
        fs::remove(fs::path(dir.native()) / "bmp" / "gifsicle");
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"转换程序gifsicle合成动画失败，已录制的画面保留在bmp目录中"});
        EXPECT_EQ(framesOnDisk(), (std::vector<std::string>{"10001.gif", "10002.gif"}));
        EXPECT_FALSE(dir.exists("bmp/jietu.gif"));
        EXPECT_EQ(G().app.recordingActive, 0);
        for (const char* pidFile : {"gifsicle.pid", "child.pid"}) {
            ASSERT_TRUE(dir.exists(pidFile)) << pidFile;
            const pid_t pid = std::atoi(dir.read(pidFile).c_str());
            ASSERT_GT(pid, 0) << pidFile;
            EXPECT_TRUE(testing_support::processEnds(pid)) << pidFile << " still runs";
            fs::remove(fs::path(dir.native()) / pidFile);
        }
        for (const char* frame : {"10001.gif", "10002.gif"}) fs::remove(fs::path(dir.native()) / "bmp" / frame);
    }
}

TEST_F(RecordingTest, OnlyTheRecordingsOwnFilesAreCleanedAway) {
    dir.write("bmp/keep.gif", "mine");
    dir.write("bmp/photo.bmp", "mine");
    dir.write("bmp/10004.gif", "old frame");
    dir.write("bmp/7.bmp", "old frame");
    dir.write("bmp/jietu.gif", "old animation");
    setBoard(kCorridor);
    startClipboardRecording("r");
    EXPECT_EQ(framesOnDisk(), (std::vector<std::string>{"keep.gif", "photo.bmp"}));
    EXPECT_FALSE(dir.exists("bmp/jietu.gif"));
    onPlaybackTimer();  // one frame, joined alone
    EXPECT_TRUE(dir.exists("bmp/jietu.gif"));
    EXPECT_EQ(dir.read("bmp/keep.gif"), "mine");

    dir.write("bmp/10002.gif", "left over");
    dialogs.boxes.clear();
    dialogs.answers.push_back(ui::Answer::Yes);
    cmdClearRecordingCache();
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"清除缓存文件", "操作提示"}));
    EXPECT_EQ(framesOnDisk(), (std::vector<std::string>{"keep.gif", "photo.bmp"}));
    EXPECT_FALSE(dir.exists("bmp/jietu.gif"));
}

TEST_F(RecordingTest, DeclinedOrRefusedStartsChangeNothing) {
    setBoard(kCorridor);
    dir.write("bmp/10001.gif", "old frame");
    const anim::Backdrop backdrop = anim::backdrop(gameAreaBox());
    struct Case {
        const char* what;
        const char* clipboard;
        ui::Answer answer;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"declined", "rr", ui::Answer::No, {"录制过程即将开始  录制过程主窗口请勿最小化"}},
        {"not a move text", "r x", ui::Answer::Yes, {"录制过程即将开始  录制过程主窗口请勿最小化", "无法播放"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.boxes.clear();
        clip::setText(c.clipboard);
        dialogs.answers.push_back(c.answer);
        cmdRecordClipboardMoves();
        EXPECT_EQ(dialogs.titles(), c.titles);
        EXPECT_EQ(G().app.recordingActive, 0);
        EXPECT_EQ(G().app.playbackActive, 0);
        EXPECT_EQ(anim::backdrop(gameAreaBox()).picture.data(), backdrop.picture.data());
        EXPECT_TRUE(dir.exists("bmp/10001.gif"));
    }
    dialogs.boxes.clear();
    G().app.reverseMode = 1;
    cmdRecordClipboardMoves();
    cmdRecordOriginalSolution();
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"操作冲突", "操作冲突"}));
    G().app.reverseMode = 0;
}

// The stored solution plays from the level's start at the production speed
// and leaves the record as it was, even though the moves solve the level.
TEST_F(RecordingTest, TheOriginalSolutionIsRecordedFromTheLevelStart) {
    putLevel(kCorridor);
    ASSERT_TRUE(addLevelRecord(4, 2, "rrRR"));
    const std::string bestMoves = levelRecordColumn(3);
    auto& a = G().app;
    auto& pb = G().playback;
    cmdSetRecordingSpeed(1000);
    EXPECT_TRUE(ui::isChecked(G().mainWindow, gbk("制作速度慢")));
    EXPECT_FALSE(ui::isChecked(G().mainWindow, gbk("制作速度中")));
    // Counts of earlier play: the recording reloads the level first.
    G().play.moveCount = 7;
    dialogs.answers.push_back(ui::Answer::Yes);
    cmdRecordOriginalSolution();
    ASSERT_EQ(G().app.recordingActive, 1);
    EXPECT_EQ(timer::period(pb.playbackTimer), 1000);
    EXPECT_EQ(a.playerCol, 2);
    EXPECT_EQ(G().play.moveCount, 0);
    timer::setPeriod(pb.playbackTimer, 1000000);
    for (int i = 0; i < 4; ++i) onPlaybackTimer();
    EXPECT_EQ(G().app.recordingActive, 0);
    EXPECT_EQ(G().play.moveCount, 4);
    EXPECT_EQ(G().play.pushCount, 2);
    const auto info = gif::readInfo(files::runDir() + "\\bmp\\jietu.gif");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->frames.size(), 4u);
    EXPECT_EQ(levelRecordColumn(3), bestMoves);
    const std::string page = dir.read("gif.htm");
    EXPECT_NE(page.find(gbk("<BR>主角移动：4步 推动箱子：2次")), std::string::npos);
}

// A frame that cannot be written is reported once at the end; the others
// still make the animation.
TEST_F(RecordingTest, AFrameThatCannotBeSavedIsReportedOnce) {
    setBoard(kCorridor);
    // Directories in the way of frames 2 and 3.
    dir.write("bmp/10002.gif/blocker", "x");
    dir.write("bmp/10003.gif/blocker", "x");
    startClipboardRecording("rrRR");
    dialogs.boxes.clear();
    dialogs.answers = {ui::Answer::Ok, ui::Answer::No};
    for (int i = 0; i < 4; ++i) onPlaybackTimer();
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{"有2帧画面未能截取保存，动画中缺少这些画面", "是否查看生成的动画？"}));
    const auto info = gif::readInfo(files::runDir() + "\\bmp\\jietu.gif");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->frames.size(), 2u);
    EXPECT_TRUE(opened.empty());
}

// On a run directory players share, another player links a frame's name to
// a file of this player's, and plants the link again once the recording has
// cleared the folder: each frame replaces the link, the file stays as it was.
TEST_F(RecordingTest, AFrameNameAnotherPlayerLinkedIsReplacedNotWrittenThrough) {
    using namespace testing_support;
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    shareFolder(dir.native());
    shareFolder(dir.native() + "/bmp");
    dir.write("own/.bashrc", "export PATH=$HOME/bin:$PATH\n");
    const std::string mine = dir.native() + "/own/.bashrc";
    auto plant = [&](const char* frame) {
        const std::string at = dir.native() + "/bmp/" + frame;
        std::error_code ec;
        fs::remove(at, ec);
        fs::create_symlink(mine, at);
        ASSERT_EQ(::lchown(at.c_str(), kPlayerB.uid, kSharedGroup), 0);
    };
    setBoard(kCorridor);
    for (const char* frame : {"10001.gif", "10002.gif", "10003.gif"}) plant(frame);
    startClipboardRecording("rrR");
    EXPECT_EQ(framesOnDisk(), std::vector<std::string>{}) << "the links go, what they name stays";
    for (const char* frame : {"10001.gif", "10002.gif", "10003.gif"}) plant(frame);
    dialogs.boxes.clear();
    dialogs.answers.push_back(ui::Answer::No);
    for (int i = 0; i < 3; ++i) onPlaybackTimer();
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"查看询问"});
    EXPECT_EQ(dir.read("own/.bashrc"), "export PATH=$HOME/bin:$PATH\n");
    const auto info = gif::readInfo(files::runDir() + "\\bmp\\jietu.gif");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->frames.size(), 3u);
    EXPECT_EQ(framesOnDisk(), std::vector<std::string>{});
}

// bmp planted as a link to this player's pictures by another player: the
// cache is not cleared there and no recording starts there; each says why,
// and every picture stays.
TEST_F(RecordingTest, ARecordingFolderAnotherPlayerLinkedIsLeftAlone) {
    using namespace testing_support;
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    shareFolder(dir.native());
    for (const char* picture : {"10001.gif", "7.bmp", "jietu.gif", "holiday.gif"}) dir.write(std::string("pics/") + picture, "mine");
    fs::remove_all(fs::path(dir.native()) / "bmp");
    fs::create_symlink(dir.native() + "/pics", dir.native() + "/bmp");
    ASSERT_EQ(::lchown((dir.native() + "/bmp").c_str(), kPlayerB.uid, kSharedGroup), 0);
    setBoard(kCorridor);
    dialogs.boxes.clear();
    dialogs.answers = {ui::Answer::Yes, ui::Answer::Ok};
    cmdClearRecordingCache();
    clip::setText("rr");
    dialogs.answers = {ui::Answer::Yes, ui::Answer::Ok};
    cmdRecordClipboardMoves();
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"清除缓存文件", "操作提示",
                                                          "录制过程即将开始  录制过程主窗口请勿最小化", "转换错误"}));
    for (std::size_t box : {1u, 3u}) {
        ASSERT_LT(box, dialogs.texts().size());
        EXPECT_NE(dialogs.texts()[box].find("动画制作目录bmp是其他用户建立的符号链接"), std::string::npos)
            << dialogs.texts()[box];
    }
    EXPECT_EQ(G().app.recordingActive, 0);
    for (const char* picture : {"10001.gif", "7.bmp", "jietu.gif", "holiday.gif"})
        EXPECT_EQ(dir.read(std::string("pics/") + picture), "mine") << picture;
    EXPECT_TRUE(fs::is_symlink(dir.native() + "/bmp"));
}

}  // namespace

namespace {

// What the user does while gifsicle joins the frames, given to the main
// window as the window system gives it (under xvfb-run, through the X server
// itself: recording_join_under_xvfb).
class RecordingJoin : public RecordingTest {
protected:
    void SetUp() override {
        RecordingTest::SetUp();
        window = testing_support::mainWindowControl("游戏区")->window();
        if (testing_support::onX()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            window->activateWindow();
            testing_support::waitMs(200);
        }
        gifsicleJoiningOnGo();
    }
    // The recording of two moves up to its join, which runs in `during`'s
    // ticks (every 20 ms) until it writes the file "go".
    // The question after the join, if it comes, is answered No.
    void recordAndJoin(const std::function<void(int tick)>& during) {
        setBoard(kCorridor);
        startClipboardRecording("rr");
        onPlaybackTimer();
        dialogs.boxes.clear();
        dialogs.answers.push_back(ui::Answer::No);
        testing_support::runWhileTicking(onPlaybackTimer, during);
    }
    void pressRight() {
        if (!testing_support::sendXKey(window, 0xff53)) QTest::keyClick(window->windowHandle(), Qt::Key_Right);
        testing_support::syncX();
    }
    void askClose() {
        if (!testing_support::sendXClose(window)) window->windowHandle()->close();
        testing_support::syncX();
    }
    bool joined() const {
        const auto info = gif::readInfo(files::runDir() + "\\bmp\\jietu.gif");
        return info && info->frames.size() == 2u;
    }
    QWidget* window = nullptr;
};

// Files dropped on the window are refused, keys wait for the end of the
// join: the animation's page gives the recorded level, the skin stays.
TEST_F(RecordingJoin, DropsAreRefusedAndKeysWaitForTheEndOfTheJoin) {
    dir.write("other.xsb", "Title: Another\r\n#########\r\n#@ $  . #\r\n#  $  . #\r\n#########\r\n");
    QImage skin(96, 96, QImage::Format_RGB888);
    skin.fill(QColor(40, 90, 160));
    ASSERT_TRUE(skin.save(QString::fromStdString(dir.native() + "/blue.bmp"), "BMP"));
    const std::string settings = dir.read("qvtxz.ski");
    const std::string collection = G().app.collectionFileName;
    const int cell = G().display.cellSize;
    std::string page;
    testing_support::DropTaken levelDrop, skinDrop;
    int movesInside = -1;
    recordAndJoin([&](int tick) {
        if (tick == 2) {
            page = recordingPage();
            levelDrop = testing_support::dropFile(window, dir.native() + "/other.xsb");
            skinDrop = testing_support::dropFile(window, dir.native() + "/blue.bmp");
            pressRight();
        }
        if (tick == 10) {
            movesInside = G().play.moveCount;
            dir.write("go", "");
        }
    });
    EXPECT_FALSE(levelDrop.enter || levelDrop.drop) << "the level file was taken during the join";
    EXPECT_FALSE(skinDrop.enter || skinDrop.drop) << "the skin was taken during the join";
    EXPECT_EQ(movesInside, 2) << "the key acted during the join";
    EXPECT_EQ(G().app.collectionFileName, collection);
    EXPECT_EQ(G().display.cellSize, cell);
    EXPECT_EQ(dir.read("qvtxz.ski"), settings);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(dir.read("gif.htm"), page);
    EXPECT_TRUE(joined());
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"查看询问"});
    // Once the join is over the key is handled: the player pushes the box.
    EXPECT_TRUE(testing_support::waitUntil([] { return G().play.moveCount == 3; }, 3000));
    EXPECT_EQ(G().play.pushCount, 1);
}

// A close asked during the join is carried out once the join is over: the
// animation is kept whole and nothing more is asked.
TEST_F(RecordingJoin, ACloseAskedDuringTheJoinClosesTheWindowOnceTheAnimationIsWhole) {
    bool openInside = false;
    recordAndJoin([&](int tick) {
        if (tick == 2) askClose();
        if (tick == 10) {
            openInside = window->isVisible();
            dir.write("go", "");
        }
    });
    EXPECT_TRUE(openInside) << "the window closed during the join";
    EXPECT_FALSE(window->isVisible()) << "the close was lost";
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{}) << "a question after the close";
    EXPECT_TRUE(joined());
    EXPECT_FALSE(dir.exists("bmp/10001.gif") || dir.exists("bmp/10002.gif")) << "the joined frames stayed";
    EXPECT_TRUE(dir.exists("gif.htm"));
    EXPECT_EQ(G().app.recordingActive, 0);
    testing_support::waitMs(100);
    EXPECT_FALSE(window->isVisible());
}

// A close asked during a join that fails, or hangs until its idle limit:
// the close is carried out once the join is over, the recording ends with
// its frames kept, and nothing is said (a message box would keep the game
// running without its window).
TEST_F(RecordingJoin, ACloseAskedDuringAJoinThatFailsKeepsTheFramesAndSaysNothing) {
    struct Case {
        const char* what;
        std::string script;  // the stand-in gifsicle's commands
        int idleMs;
    };
    const Case cases[] = {
        {"fails", "i=0\nwhile [ ! -e '" + dir.native() + "/go' ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\nexit 1\n",
         kJoinIdleMs},
        {"hangs", "sleep 60 &\nwait\n", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::showWindow(G().mainWindow);
        if (testing_support::onX()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        fakeGifsicle(c.script);
        setJoinLimits(kJoinProcessorMs, c.idleMs);
        dialogs.answers.clear();
        bool closedInside = false;
        recordAndJoin([&](int tick) {
            if (tick == 1) askClose();
            closedInside = closedInside || !window->isVisible();
            if (tick == 10) dir.write("go", "");
        });
        setJoinLimits(kJoinProcessorMs, kJoinIdleMs);
        fs::remove(fs::path(dir.native()) / "bmp" / "gifsicle");
        fs::remove(fs::path(dir.native()) / "go");
        EXPECT_FALSE(closedInside) << "the window closed during the join";
        EXPECT_FALSE(window->isVisible()) << "the close was lost";
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{}) << "a message after the close";
        EXPECT_EQ(framesOnDisk(), (std::vector<std::string>{"10001.gif", "10002.gif"}));
        EXPECT_FALSE(dir.exists("bmp/jietu.gif"));
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        EXPECT_FALSE(dir.exists("gif.htm"));
        EXPECT_EQ(G().app.recordingActive, 0);
        EXPECT_EQ(caption(), cp::gbkToUtf8(G().app.baseCaption));
    }
}

}  // namespace

namespace {

class RecordingMenuTest : public RecordingTest {};

TEST_F(RecordingMenuTest, ShareMenuHoldsTheOptionsAndTheirMarks) {
    std::vector<std::string> items;
    for (const std::string& t : ui::menuItems(G().mainWindow, gbk("分享"))) items.push_back(cp::gbkToUtf8(t));
    EXPECT_EQ(items, (std::vector<std::string>{"制作速度_需电脑硬件配合", "动画选项_压缩方式_选中开启",
                                               "动画选项_调整换帧时间", "-", "以原始答案录制动画_Alt+4键",
                                               "以剪辑板中答案录制动画_Alt+5键", "播放录制的动画_Alt+6键", "-",
                                               "清除缓存文件和制作碎片_Alt+9键", "-", "保存当前的关卡图片_Alt+7键",
                                               "修改截图中解关玩家资料", "查看截取的关卡图片_Alt+8键", "-",
                                               "求解插件优化工具", "程序操作帮助文档_F1键", "TovikSOKOBAN程序主页"}));
    auto checked = [](const char* item) { return ui::isChecked(G().mainWindow, gbk(item)); };
    EXPECT_TRUE(checked("两帧间隔时间300毫秒"));
    EXPECT_TRUE(checked("制作速度中"));
    EXPECT_EQ(G().playback.recordingStepInterval, 500);

    testing_support::triggerMenuItem("两帧间隔时间100毫秒");
    testing_support::triggerMenuItem("制作速度快");
    EXPECT_TRUE(checked("两帧间隔时间100毫秒"));
    EXPECT_FALSE(checked("两帧间隔时间300毫秒"));
    EXPECT_TRUE(checked("制作速度快"));
    EXPECT_FALSE(checked("制作速度中"));
    EXPECT_EQ(G().playback.recordingStepInterval, 100);

    testing_support::triggerMenuItem("动画选项_压缩方式_选中开启");
    EXPECT_EQ(G().playback.recordingCompressed, 1);
    EXPECT_TRUE(checked("动画选项_压缩方式_选中开启"));
    testing_support::triggerMenuItem("动画选项_压缩方式_选中开启");
    EXPECT_EQ(G().playback.recordingCompressed, 0);
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"开启压缩方式", "关闭压缩方式"}));

    testing_support::triggerMenuItem("播放录制的动画_Alt+6键");
    testing_support::triggerMenuItem("查看截取的关卡图片_Alt+8键");
    EXPECT_EQ(opened, (std::vector<std::string>{files::runDir() + "\\gif.htm", files::runDir() + "\\bmp.htm"}));

    // Without a browser the page's real path is given instead, as the file
    // manager shows it.
    proc::setDesktopOpenHook([](const std::string&) { return false; });
    dialogs.boxes.clear();
    testing_support::triggerMenuItem("播放录制的动画_Alt+6键");
    ASSERT_EQ(dialogs.titles(), std::vector<std::string>{"操作提示"});
    const std::string text = dialogs.texts()[0];
    EXPECT_NE(text.find(dir.native() + "/gif.htm"), std::string::npos) << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

}  // namespace
