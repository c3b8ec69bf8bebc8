#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/runtime.h"

namespace proc {

namespace {

std::function<bool(const std::string&)>& openHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

int g_desktopOpenTimeLimitMs = 5000;

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

enum class WaitEnd { Finished, TimeLimit, MemoryLimit, EndRequested };

// How often a memory limit is looked at: a program filling memory as fast as
// it can gets some hundred megabytes beyond it at most.
constexpr int kMemoryLookMs = 20;

// The start of a small file of /proc, "" when it cannot be read.
std::string procText(const char* path) {
    char buffer[512];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The memory of their own (resident pages that belong to no file: the
// resident size less the shared, of /proc/<pid>/statm) that the processes of
// a group hold together. Finding them reads every process's stat, which costs
// as much as the rest of a look many times over: the members found are looked
// at alone until they are looked for again, every kMemberSearchMs.
class GroupMemory {
public:
    explicit GroupMemory(pid_t group) : group_(group) {}

    std::int64_t bytes() {
        if (!searched_.isValid() || searched_.elapsed() >= kMemberSearchMs) findMembers();
        static const long pageBytes = ::sysconf(_SC_PAGESIZE);
        std::int64_t pages = 0;
        char path[64];
        for (const long pid : members_) {
            std::snprintf(path, sizeof path, "/proc/%ld/statm", pid);
            long size = 0, resident = 0, shared = 0;
            if (std::sscanf(procText(path).c_str(), "%ld %ld %ld", &size, &resident, &shared) == 3 && resident > shared)
                pages += resident - shared;
        }
        return pages * pageBytes;
    }

private:
    static constexpr int kMemberSearchMs = 200;

    void findMembers() {
        searched_.start();
        members_.clear();
        DIR* proc = ::opendir("/proc");
        if (!proc) return;
        char path[64];
        while (const dirent* e = ::readdir(proc)) {
            if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
            // The process group is the fifth field of stat, the third after
            // the name, which ends at the last ")".
            std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
            const std::string stat = procText(path);
            const std::size_t close = stat.rfind(')');
            char state = 0;
            long ppid = 0, pgrp = 0;
            if (close != std::string::npos &&
                std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == group_)
                members_.push_back(std::strtol(e->d_name, nullptr, 10));
        }
        ::closedir(proc);
    }

    pid_t group_;
    std::vector<long> members_;
    QElapsedTimer searched_;
};

// What the user does while the game waits for an outside program. Nothing of
// it acts inside the wait: keys, clicks, the wheel and menu shortcuts are
// held and handed on, in the order they came, once the wait is over; a file
// dragged onto a window is refused, as a modal window refuses it; a request
// to close a window is held and carried out first when the wait is over.
// Input that came after a close that was carried out goes, as a window closed
// at once would never have seen it: the input to that window (its widgets,
// menus and shortcuts), and all of it when the close ends the program.
// A modal window opened meanwhile (a message box of a timer) takes its input
// as ever, while Qt keeps it from the windows beneath.
class WaitInputHold : public QObject {
public:
    WaitInputHold() : modalAtStart_(QGuiApplication::modalWindow()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WaitInputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Ends the hold: the held closes are carried out now (a window that a
    // modal window blocks by then refuses its close, as ever), then the rest
    // is posted, to be handled in order by whichever loop runs next.
    void release() {
        QCoreApplication::instance()->removeEventFilter(this);
        std::vector<HeldClose> done;
        for (const HeldClose& c : closes_) {
            if (!c.window) continue;
            c.window->close();
            if (!c.window || !c.window->isVisible()) done.push_back(c);
        }
        // Closes that end the program end it with the last of them: what came
        // after that is never handled.
        const std::size_t endsAt = !done.empty() && closesEndTheProgram() ? done.back().inputBefore : held_.size();
        for (std::size_t i = 0; i < endsAt; ++i) {
            QPointer<QObject>& target = held_[i].first;
            std::unique_ptr<QEvent>& event = held_[i].second;
            const bool toAClosedWindow = std::any_of(done.begin(), done.end(), [&](const HeldClose& c) {
                return i >= c.inputBefore && belongsTo(target, c.window);
            });
            if (target && !toAClosedWindow) QCoreApplication::postEvent(target, event.release());
        }
        held_.clear();
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (QGuiApplication::modalWindow() != modalAtStart_) return false;
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                hold(obj, *e);
                return true;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                // A drag that entered before the wait leaves its target.
                if (e->type() != QEvent::DragEnter && obj->isWindowType()) {
                    QDragLeaveEvent leave;
                    QCoreApplication::sendEvent(obj, &leave);
                }
                static_cast<QDropEvent*>(e)->setDropAction(Qt::IgnoreAction);
                e->ignore();
                return true;
            case QEvent::Close:
                // The window system's close reaches the window (QWindow)
                // first; a widget's own close() is the program's, not the
                // user's.
                if (auto* w = qobject_cast<QWindow*>(obj)) {
                    if (std::none_of(closes_.begin(), closes_.end(), [w](const HeldClose& c) { return c.window == w; }))
                        closes_.push_back({w, held_.size()});
                    e->ignore();
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

private:
    struct HeldClose {
        QPointer<QWindow> window;
        std::size_t inputBefore;  // how much of the held input came before it
    };

    void hold(QObject* target, const QEvent& e) {
        // Only the last of the moves in a row matters; a close between two
        // moves parts them.
        const std::size_t sinceClose = closes_.empty() ? 0 : closes_.back().inputBefore;
        if (e.type() == QEvent::MouseMove && held_.size() > sinceClose && held_.back().first == target &&
            held_.back().second->type() == QEvent::MouseMove)
            held_.pop_back();
        held_.emplace_back(target, std::unique_ptr<QEvent>(e.clone()));
    }

    // The object is the window, or one of its widgets, menus or actions.
    static bool belongsTo(const QObject* target, const QWindow* window) {
        if (!window) return false;
        for (const QObject* o = target; o; o = o->parent()) {
            if (o == window) return true;
            if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow() && w->windowHandle() == window)
                return true;
        }
        return false;
    }

    // No window is left shown that keeps the program running, as the toolkit
    // counts them when the last window closes: top-level windows that have
    // no transient parent (no dialog of another window), and of widgets only
    // those that quit on close (no tool window, menu or tip).
    static bool closesEndTheProgram() {
        if (!QGuiApplication::quitOnLastWindowClosed()) return false;
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (const QWindow* w : QGuiApplication::topLevelWindows()) {
            if (!w->isVisible() || w->transientParent() || w->type() == Qt::ToolTip) continue;
            const auto widget = std::find_if(widgets.begin(), widgets.end(),
                                             [w](const QWidget* x) { return x->windowHandle() == w; });
            if (widget != widgets.end() && !(*widget)->testAttribute(Qt::WA_QuitOnClose)) continue;
            return false;
        }
        return true;
    }

    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
    std::vector<HeldClose> closes_;
    QPointer<QWindow> modalAtStart_;
};

// Waits for the program with the window live: it paints and its timers run,
// while the user's input is held (WaitInputHold) and handed on once the wait
// is over. The wait ends with the program, at the time limit in milliseconds
// (-1: none), or when the whole program is asked to end (an end signal quits
// every running loop, this one too; the held input then goes with it).
// With a memory limit (-1: none), the memory of the program's process group
// is looked at every kMemoryLookMs, and the wait ends once it holds more.
WaitEnd waitLive(QProcess& p, int limitMs, std::int64_t memoryLimit = -1) {
    if (p.state() == QProcess::NotRunning) return WaitEnd::Finished;
    if (rt::endRequested()) return WaitEnd::EndRequested;
    GroupMemory memoryOfGroup(static_cast<pid_t>(p.processId()));
    bool overMemory = false;
    const auto memoryLooked = [&] {
        overMemory = overMemory || memoryOfGroup.bytes() > memoryLimit;
        return overMemory;
    };
    if (!QCoreApplication::instance()) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            int wait = memoryLimit >= 0 ? kMemoryLookMs : -1;
            if (limitMs >= 0) {
                const int left = static_cast<int>(std::max<qint64>(0, limitMs - clock.elapsed()));
                wait = wait < 0 ? left : std::min(wait, left);
            }
            if (p.waitForFinished(wait) || p.state() == QProcess::NotRunning) break;
            if (limitMs >= 0 && clock.elapsed() >= limitMs) break;
            if (memoryLimit >= 0 && memoryLooked()) break;
        }
    } else {
        WaitInputHold hold;
        QEventLoop loop;
        QTimer limit, memory;
        limit.setSingleShot(true);
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&memory, &QTimer::timeout, &loop, [&] {
            if (memoryLooked()) loop.quit();
        });
        if (limitMs >= 0) limit.start(limitMs);
        if (memoryLimit >= 0) memory.start(kMemoryLookMs);
        loop.exec();
        if (!rt::endRequested()) hold.release();
    }
    if (p.state() == QProcess::NotRunning) return WaitEnd::Finished;
    if (rt::endRequested()) return WaitEnd::EndRequested;
    return overMemory ? WaitEnd::MemoryLimit : WaitEnd::TimeLimit;
}

}  // namespace

std::string findProgram(const std::string& name, const std::string& folder) {
    QString found;
    if (!folder.empty()) found = QStandardPaths::findExecutable(q(name), {q(files::toNative(folder))});
    if (found.isEmpty()) found = QStandardPaths::findExecutable(q(name));
    return found.toStdString();
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
              const RunLimits& limits, const std::vector<std::pair<std::string, std::string>>& environment) {
    RunResult r;
    QProcess p;
    QStringList list;
    for (const std::string& a : args) list << q(a);
    p.setWorkingDirectory(q(files::toNative(workingFolder)));
    if (!environment.empty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment) env.insert(q(name), q(value));
        p.setProcessEnvironment(env);
    }
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setChildProcessModifier([fileSizeLimit = limits.fileBytes] {
        ::setpgid(0, 0);
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    p.start(q(program), list);
    if (!p.waitForStarted(-1)) return r;
    r.started = true;
    if (const WaitEnd end = waitLive(p, limits.timeMs, limits.memoryBytes); end != WaitEnd::Finished) {
        r.timedOut = end == WaitEnd::TimeLimit;
        r.memoryExceeded = end == WaitEnd::MemoryLimit;
        if (::kill(-static_cast<pid_t>(p.processId()), SIGKILL) != 0) p.kill();
        p.waitForFinished(-1);
        return r;
    }
    if (p.exitStatus() == QProcess::NormalExit) r.exitCode = p.exitCode();
    return r;
}

bool startWatched(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
                  std::function<void()> onExit) {
    auto* p = new QProcess;
    QStringList list;
    for (const std::string& a : args) list << q(a);
    p->setWorkingDirectory(q(files::toNative(workingFolder)));
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setProgram(q(program));
    p->setArguments(list);
    p->start();
    if (!p->waitForStarted(5000)) {
        delete p;
        return false;
    }
    QObject::connect(p, &QProcess::finished, p, [p, onExit = std::move(onExit)] {
        if (onExit) onExit();
        p->deleteLater();
    });
    return true;
}

bool openWithDesktop(const std::string& gamePathOrAddress) {
    if (openHook()) return openHook()(gamePathOrAddress);
    const bool address = gamePathOrAddress.find("://") != std::string::npos;
    const std::string target = address ? gamePathOrAddress : files::toNative(gamePathOrAddress);
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {q(target)});
    if (!opener->waitForStarted(5000)) {
        delete opener;
        return false;
    }
    if (waitLive(*opener, g_desktopOpenTimeLimitMs) != WaitEnd::Finished) {
        // Deleting it would end it: it goes once it has ended by itself.
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return true;
    }
    const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    delete opener;
    return opened;
}

void setDesktopOpenTimeLimit(int ms) { g_desktopOpenTimeLimitMs = ms; }

void setDesktopOpenHook(std::function<bool(const std::string&)> hook) { openHook() = std::move(hook); }

}  // namespace proc
