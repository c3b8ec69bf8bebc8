// The real program, started in a fresh run directory, ends on SIGTERM and
// SIGINT as it ends when its window closes: the message loop stops, the exit
// routines run and main returns 0 (a process killed by the signal would
// report the signal instead, one that ignores it would not end at all).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gif.h"
#include "support/clipboard_owner.h"
#include "support/fake_site.h"
#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/sanitizers.h"
#include "support/session_bus.h"
#include "support/sound_files.h"
#include "support/x_input.h"

namespace fs = std::filesystem;
using testing_support::kSanitizerSlowdown;
using testing_support::TempRunDir;
using testing_support::waitWhileRunning;

namespace {

// For startGame: the program starts without an error output.
constexpr int kNoErrorOutput = -2;

// Starts the program (or another with the same environment and these
// arguments) in the run directory, its error output the given descriptor
// where one is given (none for kNoErrorOutput), and its standard output; on
// the offscreen platform, or on the test's own where onTestsPlatform is set;
// silent (SDL's dummy audio driver) unless the test names another driver.
pid_t startGame(const std::string& runDir, const char* program = TOVIK_EXECUTABLE,
                const std::vector<std::string>& args = {}, int errorOutput = -1, int standardOutput = -1,
                bool onTestsPlatform = false) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TOVIK_HOME", runDir.c_str(), 1);
        if (!onTestsPlatform) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (errorOutput >= 0) ::dup2(errorOutput, STDERR_FILENO);
        if (standardOutput >= 0) ::dup2(standardOutput, STDOUT_FILENO);
        if (errorOutput == kNoErrorOutput) ::close(STDERR_FILENO);
        ::execv(program, argv.data());
        std::_Exit(127);
    }
    return pid;
}

// Waits until the first activation has written the default files and the
// program has had a moment to open its first collection.
bool waitUntilUp(const TempRunDir& dir, pid_t pid) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(20 * kSanitizerSlowdown);
    while (steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        if (dir.exists("qvtxz.ski") && dir.exists("qv.txz")) {
            std::this_thread::sleep_for(milliseconds(800));
            return true;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

// The exit status, or -1 when the process has not ended within the time
// (it is then killed; the time is longer in a sanitized build).
int waitForEnd(pid_t pid, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + within * kSanitizerSlowdown;
    int status = 0;
    while (steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        std::this_thread::sleep_for(milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

}  // namespace

TEST(EndSignals, TermAndIntEndTheGameThroughItsExitRoutines) {
    for (const int signo : {SIGTERM, SIGINT}) {
        TempRunDir dir;
        const pid_t pid = startGame(dir.native());
        ASSERT_TRUE(waitUntilUp(dir, pid)) << signo;
        ::kill(pid, signo);
        EXPECT_EQ(waitForEnd(pid), 0) << strsignal(signo);
    }
}

TEST(EndSignals, AnOpenMessageBoxDoesNotHoldTheEndBack) {
    TempRunDir dir;
    dir.write("qv.txz", "#####\n# $.#\n#####\n");  // no player: a message box waits at start
    const pid_t pid = startGame(dir.native());
    ASSERT_TRUE(waitUntilUp(dir, pid));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid), 0);
}

namespace {

// Kills and reaps the child when a failed check leaves the test early.
struct Reaper {
    pid_t pid;
    ~Reaper() {
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
};

bool logHas(const TempRunDir& dir, const std::string& line) {
    return dir.exists("driver.log") && (dir.read("driver.log") + "\n").find(line + "\n") != std::string::npos;
}

// The files the game keeps, as they are now; and the temporary files an
// atomic write leaves while it runs.
std::vector<std::string> keptFiles(const TempRunDir& dir) {
    std::vector<std::string> bytes;
    for (const char* f : {"qvtxz.ski", "qv.txz", "qvtxz.edb", "ing.sav", "save/file1.sav"})
        bytes.push_back(dir.exists(f) ? dir.read(f) : std::string("<none>"));
    return bytes;
}
std::vector<std::string> leftoverTemporaries(const TempRunDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir.native()))
        if (e.path().string().ends_with(".tmp~") || e.path().string().ends_with(".new")) found.push_back(e.path().string());
    return found;
}

}  // namespace

// Every window and dialog, modal ones too, and a wait for the network: the
// signal ends the program within two seconds through its exit routines, and
// the files it keeps are as they were.
TEST(EndSignals, EveryOpenWindowAndWaitEndsOnTheSignal) {
    struct Case {
        const char* what;
        std::vector<std::string> menuItems;  // chosen one inside the window of the other
        const char* waitFor;                 // the last window shown; empty: the request reached the site
        int signo;
    };
    const Case cases[] = {
        {"shot tool", {"关卡截图转换XSB文件辅助小工具"}, "shown ShotToLevelWindow", SIGTERM},
        {"file dialog", {"打开磁盘XSB关卡集文件"}, "shown QFileDialog", SIGINT},
        {"message box", {"显示当前关卡资讯_F2键"}, "shown QMessageBox", SIGTERM},
        {"modal dialog window", {"修改截图中解关玩家资料"}, "shown PlayerProfileWindow", SIGINT},
        {"message box over the shot tool", {"关卡截图转换XSB文件辅助小工具", "显示当前关卡资讯_F2键"}, "shown QMessageBox",
         SIGTERM},
        {"file dialog over a modal window", {"修改截图中解关玩家资料", "打开磁盘XSB关卡集文件"}, "shown QFileDialog",
         SIGTERM},
        {"download waiting for the site", {"看看比赛主关_载入关卡"}, "", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempRunDir dir;
        testing_support::FakeSite site;
        site.answer("/api/competition/", {200, "{}", 30000});  // answers after half a minute
        ::setenv("TOVIK_COMPETITION_SITE", site.address().c_str(), 1);
        const pid_t pid = startGame(dir.native(), TOVIK_GAME_DRIVER, c.menuItems);
        ::unsetenv("TOVIK_COMPETITION_SITE");
        Reaper reaper{pid};
        ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
        const bool open = waitWhileRunning(pid, [&] {
            return *c.waitFor ? logHas(dir, c.waitFor) : !site.requests().empty();
        });
        ASSERT_TRUE(open) << (dir.exists("driver.log") ? dir.read("driver.log") : "");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto before = keptFiles(dir);
        ::kill(pid, c.signo);
        EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(2)), 0) << strsignal(c.signo);
        EXPECT_TRUE(logHas(dir, "exit routines ran")) << dir.read("driver.log");
        EXPECT_EQ(keptFiles(dir), before);
        EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
    }
}

// The shot tool waiting for the desktop's screenshot portal, which asks the
// user and so gives no answer yet (the fake portal on a session bus of the
// test's own; a Wayland desktop, where the portal is asked first): the signal
// ends the wait at once, not at its minute's time limit, and the program ends
// through its exit routines with no message about the screen shown.
TEST(EndSignals, AWaitForTheScreenshotPortalEndsWithTheProgram) {
    TempRunDir dir;
    testing_support::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    testing_support::FakeScreenshotPortal portal(bus.address(), testing_support::FakeScreenshotPortal::Answer::Never);
    ASSERT_TRUE(portal.ready());
    const std::string ownBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    ::setenv("TOVIK_DRIVER_ANSWER_YES", "1", 1);
    const pid_t pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {"关卡截图转换XSB文件辅助小工具", "①截取屏幕关卡不显分割线"});
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ownBus.c_str(), 1);
    ::unsetenv("XDG_SESSION_TYPE");
    ::unsetenv("TOVIK_DRIVER_ANSWER_YES");
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return !portal.log().empty(); }))
        << (dir.exists("driver.log") ? dir.read("driver.log") : "");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = keptFiles(dir);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(2)), 0) << "the end waited for the portal";
    const std::string log = dir.read("driver.log");
    EXPECT_TRUE(logHas(dir, "exit routines ran")) << log;
    EXPECT_EQ(log.find("box "), std::string::npos) << "a message box showed as the program ended: " << log;
    EXPECT_EQ(keptFiles(dir), before);
}

// Ctrl+V's command while the program that owns the clipboard never answers
// (on a real X server: the CTest entry paste_end_under_xvfb): the signal ends
// the wait for the owner at once, not after its five seconds, and the
// program ends through its exit routines.
TEST(EndSignals, UnderXAPasteFromAnOwnerThatNeverAnswersDoesNotHoldTheEnd) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    TempRunDir dir;
    testing_support::ClipboardOwner owner(testing_support::ClipboardOwner::Kind::Stalls);
    ASSERT_TRUE(owner.owning());
    ::setenv("TOVIK_DRIVER_ANSWER_YES", "1", 1);
    const pid_t pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {"打开剪辑板关卡_Ctrl+V键_不包含过滤纠错"}, -1, -1, true);
    ::unsetenv("TOVIK_DRIVER_ANSWER_YES");
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
    // The command has asked the owner and waits for its answer (five seconds).
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_FALSE(logHas(dir, "box 打开失败")) << "the owner was not waited for";
    const auto before = keptFiles(dir);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid, std::chrono::milliseconds(2500)), 0) << "the end waited for the clipboard's owner";
    EXPECT_TRUE(logHas(dir, "exit routines ran")) << dir.read("driver.log");
    EXPECT_FALSE(logHas(dir, "box 打开失败")) << "the command went on after the signal";
    EXPECT_EQ(keptFiles(dir), before);
}

namespace {

// Starts the game driver loading a workbook of the run directory with the
// import window; its converter, first on the search path, is a shell
// script with this body in "fakebin", and the game's error output the
// descriptor where one is given. Message boxes are answered and logged.
pid_t startWorkbookLoad(const TempRunDir& dir, const std::string& converterBody, int errorOutput = -1) {
    const std::string bin = dir.native() + "/fakebin";
    fs::create_directories(bin);
    std::ofstream(bin + "/soffice") << "#!/bin/sh\n" << converterBody;
    fs::permissions(bin + "/soffice", fs::perms::owner_all);
    dir.write("book.xlsx", std::string("PK\x03\x04 a workbook"));
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + path).c_str(), 1);
    ::setenv("TOVIK_DRIVER_FILE", (dir.native() + "/book.xlsx").c_str(), 1);
    ::setenv("TOVIK_DRIVER_ANSWER_YES", "1", 1);
    const pid_t pid = startGame(dir.native(), TOVIK_GAME_DRIVER,
                                {"专用推箱子关卡Excel数据库文件转换XSB关卡文件", "载入xls文件"}, errorOutput);
    ::setenv("PATH", path.c_str(), 1);
    ::unsetenv("TOVIK_DRIVER_FILE");
    ::unsetenv("TOVIK_DRIVER_ANSWER_YES");
    return pid;
}

// What the converter of startFailingLoad writes to its error output: the
// first line, then the second 3,000 times.
const std::string kConverterStarts = "soffice: starting\n";
const std::string kConverterWarns = "soffice: a warning of some sixty bytes, over and over again\n";

// A load whose converter writes 3,000 lines (some 180 KB) to its error
// output and fails.
pid_t startFailingLoad(const TempRunDir& dir, int errorOutput) {
    return startWorkbookLoad(dir,
                             "printf '" + kConverterStarts + "' >&2\n"
                             "yes '" + kConverterWarns.substr(0, kConverterWarns.size() - 1) + "' | head -n 3000 >&2\n"
                             "exit 1\n",
                             errorOutput);
}

}  // namespace

// A workbook on which LibreOffice hangs: the signal ends the program at once
// through its exit routines (not at the conversion's time limit, a minute
// later), the converter ends with every process it started, its private
// folder goes, and the files the game keeps are as they were.
TEST(EndSignals, AHangingWorkbookConversionEndsWithTheProgram) {
    TempRunDir dir;
    const std::string bin = dir.native() + "/fakebin";
    const pid_t pid = startWorkbookLoad(
        dir, "echo \"${UserInstallation#file://}\" > '" + bin + "/profile'\n"
             "sleep 60 &\n"
             "echo $! > '" + bin + "/child.pid'\n"
             "echo $$ > '" + bin + "/converter.pid.new'\n"
             "mv '" + bin + "/converter.pid.new' '" + bin + "/converter.pid'\n"
             "wait\n");
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return dir.exists("fakebin/converter.pid"); }))
        << (dir.exists("driver.log") ? dir.read("driver.log") : "");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = keptFiles(dir);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(2)), 0) << "the signal waited for the converter";
    EXPECT_TRUE(logHas(dir, "exit routines ran")) << dir.read("driver.log");
    EXPECT_EQ(keptFiles(dir), before);
    EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
    for (const char* pidFile : {"fakebin/converter.pid", "fakebin/child.pid"}) {
        const pid_t p = std::atoi(dir.read(pidFile).c_str());
        ASSERT_GT(p, 0) << pidFile;
        EXPECT_TRUE(testing_support::processEnds(p)) << pidFile << " " << p << " still runs";
    }
    std::string profile = dir.read("fakebin/profile");
    while (!profile.empty() && profile.back() == '\n') profile.pop_back();
    ASSERT_FALSE(profile.empty());
    EXPECT_FALSE(fs::exists(fs::path(profile).parent_path())) << "the converter's private folder stayed";
}

// A music track whose file never comes (a stalled network share; here a file
// whose open waits for a lease the test holds, as a file server holds a file
// for another client): the end signal ends the game at once through its exit
// routines, the open still waiting, and the files the game keeps are as they
// were.
TEST(EndSignals, AMusicTrackThatNeverLoadsDoesNotHoldTheEnd) {
    TempRunDir dir;
    const std::string go = dir.native() + "/go";
    ::setenv("TOVIK_DRIVER_GO", go.c_str(), 1);
    const pid_t pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {"背景音乐播放_选中开启_F8键"});
    ::unsetenv("TOVIK_DRIVER_GO");
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
    // The first tune becomes slow to open, then the music is switched on.
    testing_support::SlowTrack slow(dir.native() + "/music/music1.mid", 60000);
    std::ofstream(go).put('\n');
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return slow.opened(); })) << "the game never opened the tune";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = keptFiles(dir);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(2)), 0) << "the end waited for the tune";
    EXPECT_FALSE(slow.written());
    EXPECT_TRUE(logHas(dir, "exit routines ran")) << dir.read("driver.log");
    EXPECT_EQ(keptFiles(dir), before);
    EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
}

// A recording whose gifsicle hangs: the signal ends the game at once through
// its exit routines, gifsicle ends with every process it started, no
// animation cut short is left, and the recorded frames and the files the game
// keeps are as they were.
TEST(EndSignals, AHangingGifJoinEndsWithTheProgram) {
    TempRunDir dir;
    dir.write("qv.txz", "########\n#@  $ .#\n########\n");
    dir.write("bmp/gifsicle", "#!/bin/sh\n"
                              "while [ $# -gt 1 ]; do shift; done\n"
                              "printf 'GIF89a' > \"$1\"\n"
                              "sleep 60 &\n"
                              "echo $! > '" + dir.native() + "/child.pid'\n"
                              "echo $$ > '" + dir.native() + "/gifsicle.pid.new'\n"
                              "mv '" + dir.native() + "/gifsicle.pid.new' '" + dir.native() + "/gifsicle.pid'\n"
                              "wait\n");
    fs::permissions(dir.native() + "/bmp/gifsicle", fs::perms::owner_all);
    ::setenv("TOVIK_DRIVER_CLIPBOARD", "rrRR", 1);
    ::setenv("TOVIK_DRIVER_ANSWER_YES", "1", 1);
    const pid_t pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {"以剪辑板中答案录制动画_Alt+5键"});
    ::unsetenv("TOVIK_DRIVER_CLIPBOARD");
    ::unsetenv("TOVIK_DRIVER_ANSWER_YES");
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return dir.exists("gifsicle.pid"); }))
        << (dir.exists("driver.log") ? dir.read("driver.log") : "");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = keptFiles(dir);
    std::vector<std::string> frames;
    for (const auto& e : fs::directory_iterator(dir.native() + "/bmp"))
        if (e.path().extension() == ".gif") frames.push_back(e.path().filename().string());
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, (std::vector<std::string>{"10001.gif", "10002.gif", "10003.gif", "10004.gif"}));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(2)), 0) << "the signal waited for gifsicle";
    EXPECT_TRUE(logHas(dir, "exit routines ran")) << dir.read("driver.log");
    for (const char* pidFile : {"gifsicle.pid", "child.pid"}) {
        const pid_t p = std::atoi(dir.read(pidFile).c_str());
        ASSERT_GT(p, 0) << pidFile;
        EXPECT_TRUE(testing_support::processEnds(p)) << pidFile << " " << p << " still runs";
    }
    EXPECT_EQ(keptFiles(dir), before);
    EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
    EXPECT_FALSE(dir.exists("bmp/jietu.gif"));
    for (const std::string& f : frames) EXPECT_TRUE(dir.exists("bmp/" + f)) << f;
}

namespace {

// The game records "rrRR" from the clipboard in the run directory; its
// gifsicle, a stand-in in "bmp" that waits for the file "go" and then ends
// with `ending`, is running when the window manager asks the main window to
// close. The game still runs then; once "go" is written it ends through its
// exit routines, nothing said or asked after the close and no temporary file
// left.
void closeDuringTheJoin(const TempRunDir& dir, const std::string& ending) {
    dir.write("qv.txz", "########\n#@  $ .#\n########\n");
    dir.write("bmp/gifsicle", "#!/bin/sh\n"
                              "touch '" + dir.native() + "/joining'\n"
                              "while [ ! -e '" + dir.native() + "/go' ]; do sleep 0.02; done\n" + ending);
    fs::permissions(dir.native() + "/bmp/gifsicle", fs::perms::owner_all);
    ::setenv("TOVIK_DRIVER_CLIPBOARD", "rrRR", 1);
    ::setenv("TOVIK_DRIVER_ANSWER_YES", "1", 1);
    ::setenv("TOVIK_DRIVER_CLOSE", (dir.native() + "/close").c_str(), 1);
    const pid_t pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {"以剪辑板中答案录制动画_Alt+5键"});
    ::unsetenv("TOVIK_DRIVER_CLIPBOARD");
    ::unsetenv("TOVIK_DRIVER_ANSWER_YES");
    ::unsetenv("TOVIK_DRIVER_CLOSE");
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return dir.exists("joining"); }))
        << (dir.exists("driver.log") ? dir.read("driver.log") : "");
    dir.write("close", "");
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "close asked"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the game ended before the join";
    dir.write("go", "");
    EXPECT_EQ(waitForEnd(pid), 0) << "the close was lost";
    EXPECT_TRUE(logHas(dir, "exit routines ran")) << dir.read("driver.log");
    const std::string log = dir.read("driver.log");
    EXPECT_EQ(log.find("box ", log.find("close asked")), std::string::npos) << "a box after the close:\n" << log;
    EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
}

}  // namespace

// The window closed while gifsicle joins a recording: the join goes on to
// its end, the animation is kept whole, nothing more is asked, and the game
// then ends through its exit routines.
TEST(WindowClose, ACloseDuringTheGifJoinEndsTheGameOnceTheAnimationIsWhole) {
    TempRunDir dir;
    ASSERT_NO_FATAL_FAILURE(closeDuringTheJoin(dir, "exec gifsicle \"$@\"\n"));
    EXPECT_EQ(gif::countWholeImages(dir.gamePath("bmp/jietu.gif")), 4);
    EXPECT_FALSE(dir.exists("bmp/10001.gif"));
    EXPECT_TRUE(dir.exists("gif.htm"));
}

// The window closed while a gifsicle that then fails joins a recording: the
// game ends through its exit routines without a word (a message box would
// keep it running without its window), the recorded frames kept.
TEST(WindowClose, ACloseDuringAGifJoinThatFailsEndsTheGameWithTheFramesKept) {
    TempRunDir dir;
    ASSERT_NO_FATAL_FAILURE(closeDuringTheJoin(dir, "exit 1\n"));
    for (const char* frame : {"10001.gif", "10002.gif", "10003.gif", "10004.gif"})
        EXPECT_TRUE(dir.exists(std::string("bmp/") + frame)) << frame;
    EXPECT_FALSE(dir.exists("bmp/jietu.gif"));
    EXPECT_FALSE(dir.exists("gif.htm"));
}


// The game's error output a full pipe that nobody reads (a launcher's log
// that stalled), a pipe whose reader has gone, a terminal whose reader has
// stalled (a frozen terminal window, an ssh link that stalls: its buffer
// fills with what comes) or a socket that nobody reads: the toolkit's
// messages and those of a converter that writes to its error output are
// lost, while the game reads the workbook to its end (it says the converter
// failed) and ends on the signal through its exit routines.
TEST(EndSignals, AnErrorOutputThatTakesNothingNeitherHoldsNorEndsTheGame) {
    using testing_support::StalledOutput;
    for (const StalledOutput::Kind kind : StalledOutput::kKinds) {
        SCOPED_TRACE(StalledOutput::name(kind));
        TempRunDir dir;
        StalledOutput output(kind);
        ASSERT_GE(output.writer(), 0);
        const pid_t pid = startFailingLoad(dir, output.writer());
        output.closeWriter();
        Reaper reaper{pid};
        EXPECT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "box 载入失败"); }))
            << "the game stopped or ended before it said the converter failed:\n"
            << (dir.exists("driver.log") ? dir.read("driver.log") : "");
        ::kill(pid, SIGTERM);
        EXPECT_EQ(waitForEnd(pid), 0);
        EXPECT_TRUE(logHas(dir, "exit routines ran"));
    }
}

// The game's error output a file (a desktop session's log, a launcher's):
// of the converter's 180 KB, the first 64 KB reach it, then one line that
// says how much was left out.
TEST(EndSignals, AConvertersErrorOutputReachesALogFileUpTo64KB) {
    TempRunDir dir;
    dir.write("game.log", "");
    const int log = ::open((dir.native() + "/game.log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(log, 0);
    const pid_t pid = startFailingLoad(dir, log);
    ::close(log);
    Reaper reaper{pid};
    EXPECT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "box 载入失败"); }))
        << (dir.exists("driver.log") ? dir.read("driver.log") : "");
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid), 0);
    const std::string logged = dir.read("game.log");
    const std::size_t written = kConverterStarts.size() + 3000 * kConverterWarns.size();
    const std::string line = "\n(soffice: " + std::to_string(written - 65536) + " more bytes of its error output left out)\n";
    EXPECT_NE(logged.find(line), std::string::npos) << logged.substr(logged.size() - std::min<std::size_t>(logged.size(), 500));
    EXPECT_LE(logged.size(), 65536 + line.size() + 4096) << "beside the converter's, only the toolkit's few messages";
}

// The game started without an error output (a launcher that closed it): its
// fd 2 is /dev/null from the start, so that nothing the game opens later
// (the toolkit's first eventfd, a file) takes that descriptor and with it
// the toolkit's messages and those of a converter, and the load goes on to
// its end.
TEST(EndSignals, WithoutAnErrorOutputNothingTheGameOpensTakesItsMessages) {
    TempRunDir dir;
    const pid_t pid = startFailingLoad(dir, kNoErrorOutput);
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/2"), "/dev/null");
    EXPECT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "box 载入失败"); }))
        << (dir.exists("driver.log") ? dir.read("driver.log") : "");
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid), 0);
}

namespace {

// A host name whose lookup never comes back in the programs started with
// stalledLookup().
const std::string kStalledHost = TOVIK_STALLED_HOST;

// Environment variables for the programs started while it lives, each as it
// was again afterwards.
class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& variables) {
        for (const auto& [name, value] : variables) {
            const char* was = std::getenv(name.c_str());
            saved_.push_back({name, was != nullptr, was ? was : ""});
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ChildEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else ::unsetenv(it->name.c_str());
        }
    }
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// The variables that make the lookup of kStalledHost wait for ever: the
// tests' getaddrinfo is loaded first (LD_PRELOAD) and creates the file
// `began` when the lookup begins. A sanitized program is told that the
// sanitizers' runtime need not come first among its libraries (the stall
// does), and the `more` variables follow.
std::vector<std::pair<std::string, std::string>> stalledLookup(
    const std::string& began, std::vector<std::pair<std::string, std::string>> more = {}) {
    more.insert(more.begin(), {{"LD_PRELOAD", TOVIK_LOOKUP_STALL}, {"TOVIK_STALLED_LOOKUP_MARK", began}});
#ifdef __SANITIZE_ADDRESS__
    const char* options = std::getenv("ASAN_OPTIONS");
    more.emplace_back("ASAN_OPTIONS",
                      (options && *options ? std::string(options) + ":" : std::string()) + "verify_asan_link_order=0");
#endif
    return more;
}

}  // namespace

// A request whose site's name lookup never comes back ends at its time-out
// as TimedOut, the message loop running throughout, and the program then
// ends as ever (its leak check included in a sanitized build), the lookup
// still waiting: neither the request nor the end waits for the lookup.
TEST(StalledLookup, ARequestEndsAtItsTimeOutAndTheProgramThenEnds) {
    TempRunDir dir;
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    pid_t pid = -1;
    {
        const ChildEnvironment stall(stalledLookup(dir.native() + "/lookup.began"));
        pid = startGame(dir.native(), TOVIK_HTTP_PROBE, {"http://" + kStalledHost + ":9/", "2000"}, -1,
                        output[1]);
    }
    ::close(output[1]);
    Reaper reaper{pid};
    const int status = waitForEnd(pid, std::chrono::seconds(20));
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(output[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(output[0]);
    EXPECT_TRUE(dir.exists("lookup.began")) << "the request never looked the name up";
    ASSERT_EQ(status, 0) << "the probe did not end, or failed: " << said;
    char outcome[32] = {};
    long long ms = 0;
    int ticks = 0;
    ASSERT_EQ(std::sscanf(said.c_str(), "%31s %lld %d", outcome, &ms, &ticks), 3) << said;
    EXPECT_STREQ(outcome, "TimedOut");
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 10000) << "the request waited for the lookup";
    EXPECT_GE(ticks, 20) << "the message loop stood still";
}

// The competition site's name lookup never comes back while the game waits
// for a level: the end signal, or the window system's close of the main
// window, ends the game at once through its exit routines, the lookup still
// waiting, and the files the game keeps are as they were.
TEST(EndSignals, ALookupThatNeverComesBackHoldsNeitherTheSignalNorTheClose) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "window closed" : "SIGTERM");
        TempRunDir dir;
        std::vector<std::pair<std::string, std::string>> variables{
            {"TOVIK_COMPETITION_SITE", "http://" + kStalledHost + ":9"},
            {"TOVIK_DRIVER_ANSWER_YES", "1"}};  // a box is reported instead of shown
        if (close) variables.emplace_back("TOVIK_DRIVER_CLOSE", dir.native() + "/close");
        pid_t pid = -1;
        {
            const ChildEnvironment stall(stalledLookup(dir.native() + "/lookup.began", variables));
            pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {"看看比赛主关_载入关卡"});
        }
        Reaper reaper{pid};
        ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
        ASSERT_TRUE(waitWhileRunning(pid, [&] { return dir.exists("lookup.began"); }))
            << (dir.exists("driver.log") ? dir.read("driver.log") : "");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto before = keptFiles(dir);
        if (close) {
            dir.write("close", "");
            ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "close asked"); }));
        } else {
            ::kill(pid, SIGTERM);
        }
        EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(3)), 0) << "the end waited for the lookup";
        const std::string log = dir.read("driver.log");
        EXPECT_TRUE(logHas(dir, "exit routines ran")) << log;
        EXPECT_EQ(log.find("box "), std::string::npos) << "a box at the end:\n" << log;
        EXPECT_EQ(keptFiles(dir), before);
        EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
    }
}

namespace {

// The ticks of the game driver's timer (TOVIK_DRIVER_TICKS pointing at "ticks"
// in the run directory) so far.
int ticksIn(const TempRunDir& dir) { return dir.exists("ticks") ? std::atoi(dir.read("ticks").c_str()) : 0; }

// Whether the window's thread goes on: the driver's timer ticks over a second.
bool ticksOn(const TempRunDir& dir) {
    const int before = ticksIn(dir);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return ticksIn(dir) >= before + 5;
}

}  // namespace

// A sound server that has hung (the test's own PulseAudio, stopped), before
// the game starts or while it plays: the window comes and goes on, silent
// (the device is opened on a thread of its own, SDL's connect having no time
// limit), and the signal or the window system's close of the main window ends
// the game within three seconds through its exit routines (SDL's close of the
// device waits for its audio thread, which the server holds), the files it
// keeps as they were.
TEST(StalledSoundServer, NeitherTheWindowNorTheEndWaitsForIt) {
    struct Case {
        const char* what;
        bool beforeTheStart;
        bool close;
    };
    const Case cases[] = {
        {"hung while the game plays, then SIGTERM", false, false},
        {"hung while the game plays, then the window closed", false, true},
        {"hung before the start, then SIGTERM", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempRunDir dir;
        testing_support::PrivateSoundServer server;
        ASSERT_FALSE(server.address().empty()) << "pulseaudio did not start";
        if (c.beforeTheStart) server.stall();
        std::vector<std::pair<std::string, std::string>> variables{
            {"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", server.address()}, {"TOVIK_DRIVER_TICKS", dir.native() + "/ticks"}};
        if (c.close) variables.emplace_back("TOVIK_DRIVER_CLOSE", dir.native() + "/close");
        pid_t pid = -1;
        {
            const ChildEnvironment sound(variables);
            pid = startGame(dir.native(), TOVIK_GAME_DRIVER);
        }
        Reaper reaper{pid};
        ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); })) << "the window never came";
        if (!c.beforeTheStart) {
            ASSERT_TRUE(waitWhileRunning(pid, [&] { return server.streams() > 0; }))
                << "the game's sound never reached the server";
            server.stall();
        }
        EXPECT_TRUE(ticksOn(dir)) << "the window's thread is held";
        const auto before = keptFiles(dir);
        if (c.close) {
            dir.write("close", "");
            ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "close asked"); }));
        } else {
            ::kill(pid, SIGTERM);
        }
        EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(3)), 0) << "the end waited for the sound server";
        EXPECT_TRUE(logHas(dir, "exit routines ran")) << dir.read("driver.log");
        EXPECT_EQ(keptFiles(dir), before);
        EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
    }
}

namespace {

// The game driver started with the session bus of the test's own, which has
// hung before the start: the signal, sent once the toolkit has started (and
// catches it) and the start has had a second to come to the bus, ends the
// game within three seconds. With `windowComes`, the window comes first.
void endWithTheBusHungFromTheStart(bool onX, bool windowComes) {
    TempRunDir dir;
    testing_support::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    bus.stall();
    pid_t pid = -1;
    {
        const ChildEnvironment hung({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
        pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {}, -1, -1, onX);
    }
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "started"); }));
    std::this_thread::sleep_for(std::chrono::seconds(1) * kSanitizerSlowdown);
    if (windowComes) {
        ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); })) << "the window never came";
    }
    const auto before = keptFiles(dir);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(3)), 0) << "the end waited for the session bus";
    EXPECT_EQ(keptFiles(dir), before);
    EXPECT_EQ(leftoverTemporaries(dir), std::vector<std::string>{});
}

}  // namespace

// Off X, SDL asks the session bus as the first sound opens the audio device.
TEST(StalledSessionBus, BeforeTheStartTheWindowComesAndTheSignalEndsTheGame) {
    endWithTheBusHungFromTheStart(false, true);
}

// On X (the CTest entry stalled_session_bus_under_xvfb), Qt's accessibility
// bridge asks the session bus as the first window shows, and waits for it, as
// every Qt program does: the signal ends the game all the same.
TEST(StalledSessionBus, UnderXBeforeTheStartTheSignalEndsTheGame) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    endWithTheBusHungFromTheStart(true, false);
}

namespace {

// The shot tool takes the screen on a Wayland desktop, through the screenshot
// portal (the fake one) on the session bus of the test's own, which hangs
// just before: the window stays live, its timers ticking, while the capture
// waits, and the signal ends the wait and the game within three seconds,
// nothing said about the screen.
void captureWhileTheBusHangs(bool onX) {
    TempRunDir dir;
    testing_support::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    testing_support::FakeScreenshotPortal portal(bus.address(), testing_support::FakeScreenshotPortal::Answer::Never);
    ASSERT_TRUE(portal.ready());
    pid_t pid = -1;
    {
        const ChildEnvironment wayland({{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                        {"XDG_SESSION_TYPE", "wayland"},
                                        {"TOVIK_DRIVER_ANSWER_YES", "1"},
                                        {"TOVIK_DRIVER_GO", dir.native() + "/go"},
                                        {"TOVIK_DRIVER_TICKS", dir.native() + "/ticks"}});
        pid = startGame(dir.native(), TOVIK_GAME_DRIVER, {"关卡截图转换XSB文件辅助小工具", "①截取屏幕关卡不显分割线"}, -1,
                        -1, onX);
    }
    Reaper reaper{pid};
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "up"); }));
    bus.stall();
    dir.write("go", "");
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return logHas(dir, "chose ①截取屏幕关卡不显分割线"); }))
        << (dir.exists("driver.log") ? dir.read("driver.log") : "");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(ticksOn(dir)) << "the capture held the window's thread";
    const auto before = keptFiles(dir);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForEnd(pid, std::chrono::seconds(3)), 0) << "the end waited for the session bus";
    const std::string log = dir.read("driver.log");
    EXPECT_TRUE(logHas(dir, "exit routines ran")) << log;
    EXPECT_EQ(log.find("box "), std::string::npos) << "a message box showed as the program ended: " << log;
    EXPECT_EQ(keptFiles(dir), before);
}

}  // namespace

// Off X nothing has connected to the bus before: the capture's connection
// is the first.
TEST(StalledSessionBus, ACaptureThroughThePortalHoldsNeitherTheWindowNorTheEnd) { captureWhileTheBusHangs(false); }

// On X (stalled_session_bus_under_xvfb) the toolkit connected to the bus at
// the start: the capture asks on that connection.
TEST(StalledSessionBus, UnderXACaptureThroughThePortalHoldsNeitherTheWindowNorTheEnd) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    captureWhileTheBusHangs(true);
}
