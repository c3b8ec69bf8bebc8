// The main window's size natively on Wayland, with no X server: the real
// game (the driver's program entry, tests/game_driver) beside sway on its
// headless back end (the CTest entry window_size_under_sway, through
// tests/support/under_sway.sh). A Wayland compositor sends a size of its own
// with every change of a window's state, where an X window manager leaves a
// window's size alone: sway sends the size a window was first shown at (the
// form's 640 x 480) to a floating window, and its tile to a tiled one, each
// time another window takes the focus from it or gives it back.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/sanitizers.h"

using testing_support::TempRunDir;
using testing_support::waitWhileRunning;

namespace {

using Size = std::pair<int, int>;

const char* swayDisplay() { return std::getenv("TOVIK_SWAY_DISPLAY"); }
const char* swayIpc() { return std::getenv("TOVIK_SWAY_IPC"); }

// A command to sway (swaymsg); its answer, empty when it failed.
QByteArray swaymsg(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-s"), QString::fromLocal8Bit(swayIpc())} + args);
    if (!p.waitForFinished(10000 * testing_support::kSanitizerSlowdown) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

// The main window's title begins with the game's name and version.
const QString kMainTitle = QStringLiteral("Tovik推箱子Ver");

// The size sway gives the game's main window, as the player sees it: the
// window's content, frame left out. Only a floating window's content is the
// client's own size; a tiled one's is its tile.
std::optional<Size> compositorSize(const QJsonObject& node) {
    if (node.value(QStringLiteral("name")).toString().startsWith(kMainTitle)) {
        const QJsonObject r = node.value(QStringLiteral("window_rect")).toObject();
        return Size{r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt()};
    }
    for (const char* kids : {"nodes", "floating_nodes"})
        for (const QJsonValue& kid : node.value(QString::fromLatin1(kids)).toArray())
            if (auto found = compositorSize(kid.toObject())) return found;
    return std::nullopt;
}
std::optional<Size> compositorSize() {
    return compositorSize(QJsonDocument::fromJson(swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")})).object());
}

// The game driver natively on Wayland beside sway: no X server, the player's
// choice of Wayland, a runtime folder of its own; its steps from a file.
class WaylandGame {
public:
    WaylandGame() {
        const std::string runtime = dir.native() + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        dir.write("steps", "");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("TOVIK_HOME", dir.native().c_str(), 1);
            ::setenv("TOVIK_DRIVER_STEPS", (dir.native() + "/steps").c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("QT_QPA_PLATFORM", "wayland", 1);
            ::setenv("WAYLAND_DISPLAY", swayDisplay(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::setenv("XDG_SESSION_TYPE", "wayland", 1);
            ::unsetenv("DISPLAY");
            ::execl(TOVIK_GAME_DRIVER, TOVIK_GAME_DRIVER, static_cast<char*>(nullptr));
            std::_Exit(127);
        }
    }
    ~WaylandGame() {
        ::kill(pid_, SIGTERM);
        if (!testing_support::processEnds(pid_)) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    std::string log() const { return dir.exists("driver.log") ? dir.read("driver.log") : std::string(); }
    // How many lines of the driver's report are this one.
    int count(const std::string& line) const {
        std::istringstream in(log());
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l == line;
        return n;
    }
    bool waitFor(const std::string& line, int times = 1) const {
        return waitWhileRunning(pid_, [&] { return count(line) >= times; });
    }
    void step(const std::string& line) const { std::ofstream(dir.native() + "/steps", std::ios::app) << line << "\n"; }
    // The main window's size as the game reads it, asked now.
    std::optional<Size> size() const {
        step("size");
        const int asked = ++sizesAsked_;
        std::optional<Size> last;
        const bool answered = waitWhileRunning(pid_, [&] {
            std::istringstream in(log());
            int n = 0;
            for (std::string l; std::getline(in, l);)
                if (l.rfind("size ", 0) == 0 && ++n == asked) {
                    int w = 0, h = 0;
                    std::istringstream(l.substr(5)) >> w >> h;
                    last = Size{w, h};
                }
            return last.has_value();
        });
        return answered ? last : std::nullopt;
    }

    TempRunDir dir;

private:
    pid_t pid_ = -1;
    mutable int sizesAsked_ = 0;
};

std::string shown(const Size& s) { return std::to_string(s.first) + " x " + std::to_string(s.second); }

}  // namespace

// After each window a player opens over the main window (the level preview
// F7, the clipboard text window F3, the level information's message box F2,
// the move record window F5) has opened and closed, the main window has the
// size its level gives, as the game reads it and, where sway floats it, as
// sway shows it; in sway's tiles and floating.
TEST(WaylandWindowSize, TheMainWindowKeepsItsLevelsSizeAsOtherWindowsOpenAndClose) {
    if (!swayDisplay() || !swayIpc()) GTEST_SKIP() << "needs sway (the CTest entry window_size_under_sway)";
    struct Opened {
        const char* key;
        const char* window;
    };
    const Opened openers[] = {
        {"F7", "PreviewWindow"}, {"F3", "ClipboardTextWindow"}, {"F2", "QMessageBox"}, {"F5", "MoveRecordWindow"}};
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "tiled");
        // sway tiles a window by default and floats a dialog of a fixed size;
        // a rule for the main window from now on (the last rule given wins).
        const QString rule = floating ? QStringLiteral("enable") : QStringLiteral("disable");
        ASSERT_TRUE(swaymsg({QStringLiteral("for_window [title=\"^%1\"] floating %2").arg(kMainTitle, rule)})
                        .contains("\"success\": true"));
        WaylandGame game;
        ASSERT_TRUE(game.waitFor("up")) << game.log();
        ASSERT_TRUE(game.waitFor("active MainWindow")) << game.log();
        const std::optional<Size> level = game.size();
        ASSERT_TRUE(level) << game.log();
        // The level's size, not the form's: the size sway sends back.
        ASSERT_NE(*level, Size(640, 480));
        if (floating) EXPECT_EQ(compositorSize(), level);
        for (const Opened& o : openers) {
            SCOPED_TRACE(o.window);
            const int mainActivations = game.count("active MainWindow");
            game.step(std::string("key ") + o.key);
            ASSERT_TRUE(game.waitFor(std::string("active ") + o.window)) << game.log();
            EXPECT_EQ(game.size(), level) << "with the window open";
            game.step("close");
            ASSERT_TRUE(game.waitFor(std::string("gone ") + o.window)) << game.log();
            // The main window active again: sway's sizes, sent as the focus
            // went and came back, have reached the game.
            ASSERT_TRUE(game.waitFor("active MainWindow", mainActivations + 1)) << game.log();
            std::this_thread::sleep_for(std::chrono::milliseconds(200 * testing_support::kSanitizerSlowdown));
            const std::optional<Size> after = game.size();
            ASSERT_TRUE(after) << game.log();
            EXPECT_EQ(*after, *level) << shown(*after) << " after the window closed, " << shown(*level) << " before";
            if (floating) EXPECT_EQ(compositorSize(), level) << "as sway shows it";
        }
    }
}
