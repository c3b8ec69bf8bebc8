// The game's own program entry with a hand on its menus, for the tests that
// end the program with a signal while a window is open. It runs
// programEntry as the real program does, and, once the main window is up,
// chooses the menu items named on the command line (UTF-8 captions) one by
// one: the first on the main window, each further one as soon as a new
// window has shown (inside that window's own loop); a caption that no menu
// item has clicks the button of that caption. A file dialog answers with the
// file named by $TOVIK_DRIVER_FILE (a native path), where it is set. Where
// $TOVIK_DRIVER_GO names a file (a native path), the first item waits until
// that file exists, so that a test can change the run directory once the
// game is up. Where $TOVIK_DRIVER_CLIPBOARD is set, the clipboard holds its
// text once the game is up; where $TOVIK_DRIVER_ANSWER_YES is set, every
// message box answers Yes at once (and is reported, by its title, instead of
// showing). Where $TOVIK_DRIVER_CLOSE names a file (a native path), the main
// window is asked to close, as the window manager asks it, once that file
// exists. Where $TOVIK_DRIVER_STEPS names a file (a native path), once the
// game is up and the items are chosen, each line added to that file is one
// step, taken as soon as it is whole (a line ends with "\n"):
//   key NAME            a key (F1..F12, Escape, Enter) pressed and released in
//                       the active window, as the keyboard gives it
//   close               the newest window shown, other than the main window,
//                       is asked to close, as the window manager asks it
//   size                reports the main window's size
// Where $TOVIK_DRIVER_TICKS names a file (a native path), a timer
// writes the count of its ticks there every 50 ms, from the start of the
// message loop: it stops when the window's thread is held.
// Where $TOVIK_DRIVER_IN_TURN is set, every item is chosen on the
// main window, one after the other (each once the one before has returned
// and the events it left have run), and then the main window is asked to
// close; an item "key:NAME" (Left, Right, Up, Down) is that key pressed on
// the board; the game is up then once its first activation has run, with a
// collection open or none. It reports to $TOVIK_HOME/driver.log:
//   started             the toolkit has started (the end signals are caught)
//   up                  the game is up and the first item is chosen
//   chose CAPTION       a menu item or button is about to be chosen
//   shown NAME          a window showed (its object name, else its class)
//   gone NAME           a window shown during the steps is no longer shown
//   active NAME         with steps, the window system has made this window
//                       the active one (the main window's is "MainWindow")
//   step N LINE         step N (from 1) is taken
//   size W H            the main window's outer size, as the game reads it
//   box TITLE           a message box answered Yes (UTF-8 title)
//   says TEXT           and its text, line breaks as " / "
//   done                every item has been chosen in turn
//   close asked         the main window was asked to close
//   exit routines ran   the exit routines ran, after the globals were freed
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "root/startup.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

void report(const std::string& line) {
    const char* home = std::getenv("TOVIK_HOME");
    std::ofstream(std::string(home ? home : ".") + "/driver.log", std::ios::app) << line << "\n";
}

std::string nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
}

QWidget* mainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("MainWindow")) return top;
    return nullptr;
}

bool mainWindowShown() {
    QWidget* w = mainWindow();
    return w && w->isVisible();
}

// A key pressed and let go on the board, as the window system gives it.
bool pressBoardKey(const std::string& name) {
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}};
    for (const auto& [keyName, key] : keys) {
        if (name != keyName) continue;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (QWidget* area = top->isVisible() ? top->findChild<QWidget*>(QStringLiteral("游戏区")) : nullptr) {
                QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(area, &down);
                QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(area, &up);
                return true;
            }
    }
    report("no key " + name);
    return false;
}

void closeMainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("MainWindow") && top->windowHandle()) {
            report("close asked");
            top->windowHandle()->close();  // the window system's close, not the program's
        }
}

bool choose(const std::string& caption) {
    report("chose " + caption);
    if (caption.starts_with("key:")) return pressBoardKey(caption.substr(4));
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* a : top->findChildren<QAction*>())
            if (a->text() == QString::fromStdString(caption)) {
                a->trigger();  // returns when the window it opened has gone
                return true;
            }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                if (b->text() == QString::fromStdString(caption)) {
                    b->click();
                    return true;
                }
    report("no menu item " + caption);
    return false;
}

int keyNamed(const std::string& name) {
    if (name == "Escape") return Qt::Key_Escape;
    if (name == "Enter") return Qt::Key_Return;
    if (name.size() >= 2 && name[0] == 'F') {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return Qt::Key_F1 + n - 1;
    }
    return 0;
}

// A key pressed and released in the active window: to its focus widget, as
// the keyboard's events go.
void pressKey(const std::string& name) {
    const int key = keyNamed(name);
    if (!key) {
        report("no key " + name);
        return;
    }
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    if (!window) window = mainWindow();
    if (!window) return;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QPointer<QWidget> guard(target);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);  // returns when the window it opened has gone
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    if (guard) QApplication::sendEvent(guard, &up);
}

// The steps of $TOVIK_DRIVER_STEPS: the windows shown one after another, and
// the lines taken so far.
struct Steps {
    struct Shown {
        QPointer<QWidget> window;
        const QWidget* address;
        std::string name;
    };
    std::string file;
    std::vector<Shown> shown;
    QPointer<QWidget> active;
    std::size_t taken = 0;

    void add(QWidget* w) { shown.push_back({w, w, nameOf(w)}); }

    // Reports the windows that have gone and the window made active since
    // the last look, and takes the next whole line of the file.
    void follow(std::set<const QWidget*>& seen) {
        for (auto it = shown.begin(); it != shown.end();) {
            if (it->window && it->window->isVisible()) {
                ++it;
                continue;
            }
            report("gone " + it->name);
            seen.erase(it->address);
            it = shown.erase(it);
        }
        if (QWidget* now = QApplication::activeWindow(); now && now != active) {
            active = now;
            report("active " + nameOf(now));
        }
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        std::size_t n = 0, start = 0;
        for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            if (n++ < taken) continue;
            const std::string line = all.substr(start, end - start);
            ++taken;
            report("step " + std::to_string(taken) + " " + line);
            // From a timer of its own, as the items are: a key may open a
            // window whose loop the steps go on in.
            QTimer::singleShot(0, [this, line] { take(line); });
            return;
        }
    }

    void take(const std::string& line) {
        if (line.rfind("key ", 0) == 0) {
            pressKey(line.substr(4));
        } else if (line == "close") {
            QWidget* newest = nullptr;
            for (const Shown& s : shown)
                if (s.window && s.window->isVisible() && s.name != "MainWindow") newest = s.window;
            if (newest && newest->windowHandle()) newest->windowHandle()->close();
            else report("nothing to close");
        } else if (line == "size") {
            report("size " + std::to_string(ui::windowWidth(G().mainWindow)) + " " +
                   std::to_string(ui::windowHeight(G().mainWindow)));
        } else {
            report("unknown step " + line);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> captions(argv + 1, argv + argc);
    rt::start(argc, argv);
    report("started");
    if (const char* file = std::getenv("TOVIK_DRIVER_FILE"))
        ui::setFileDialogHook([chosen = files::fromNative(file)](const std::string&) { return chosen; });
    if (std::getenv("TOVIK_DRIVER_ANSWER_YES"))
        ui::setMessageBoxHook([](const ui::MessageBoxCall& box) {
            report("box " + cp::gbkToUtf8(box.title));
            std::string text = cp::gbkToUtf8(box.text);
            for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " / ");
            report("says " + text);
            return ui::Answer::Yes;
        });
    const bool inTurn = std::getenv("TOVIK_DRIVER_IN_TURN") != nullptr;
    const char* go = std::getenv("TOVIK_DRIVER_GO");
    const char* closeWhen = std::getenv("TOVIK_DRIVER_CLOSE");
    Steps steps;
    if (const char* file = std::getenv("TOVIK_DRIVER_STEPS")) steps.file = file;
    std::set<const QWidget*> seen;
    std::size_t next = 0;
    bool up = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (up && closeWhen && std::ifstream(closeWhen)) {
            closeWhen = nullptr;
            closeMainWindow();
            return;
        }
        if (!up) {
            // Up: the first activation has opened the first collection (in
            // turn: has run, whether a collection opened or not).
            if (!globalsReady() || !mainWindowShown()) return;
            if (inTurn ? G().app.baseCaption.empty() : G().app.levelCount < 1) return;
            up = true;
            if (const char* text = std::getenv("TOVIK_DRIVER_CLIPBOARD")) clip::setText(cp::utf8ToGbk(text));
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible()) seen.insert(top);
            rt::registerExitRoutine([] { report(globalsReady() ? "exit routines ran early" : "exit routines ran"); });
            report("up");
            if (inTurn) {
                QTimer::singleShot(0, [&captions] {
                    for (const std::string& caption : captions) {
                        choose(caption);
                        // What the item started (a step's animation, a load) ends first.
                        QEventLoop settle;
                        QTimer::singleShot(300, &settle, &QEventLoop::quit);
                        settle.exec();
                    }
                    report("done");
                    closeMainWindow();
                });
                next = captions.size();
                return;
            }
            if (go) return;
        } else if (go && next == 0) {
            if (!std::ifstream(go)) return;
            go = nullptr;
        } else {
            bool fresh = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && seen.insert(top).second) {
                    report("shown " + nameOf(top));
                    fresh = true;
                    if (!steps.file.empty()) steps.add(top);
                }
            if (!steps.file.empty() && next >= captions.size()) steps.follow(seen);
            if (!fresh) return;
        }
        // Chosen from a timer of its own: the poll must go on ticking inside
        // the window the item opens, and a timer never fires inside itself.
        if (next < captions.size()) QTimer::singleShot(0, [caption = captions[next++]] { choose(caption); });
    });
    poll.start(20);
    QTimer ticker;
    int ticks = 0;
    if (const char* tickFile = std::getenv("TOVIK_DRIVER_TICKS")) {
        // Renamed into place, so that a reader never finds it half written.
        QObject::connect(&ticker, &QTimer::timeout, [&ticks, tickFile] {
            const std::string next = std::string(tickFile) + ".new";
            std::ofstream(next) << ++ticks << "\n";
            std::rename(next.c_str(), tickFile);
        });
        ticker.start(50);
    }
    return programEntry(argc, argv);
}
