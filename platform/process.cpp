#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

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

enum class WaitEnd { Finished, TimeLimit, EndRequested };

// Waits for the program with the window live: it paints and its timers run,
// while the user's input waits for the end of the wait and is then handled in
// the order it came. The wait ends with the program, at the time limit in
// milliseconds (-1: none), or when the whole program is asked to end (an end
// signal quits every running loop, this one too).
WaitEnd waitLive(QProcess& p, int limitMs) {
    if (p.state() == QProcess::NotRunning) return WaitEnd::Finished;
    if (rt::endRequested()) return WaitEnd::EndRequested;
    if (!QCoreApplication::instance()) {
        p.waitForFinished(limitMs);
    } else {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (limitMs >= 0) limit.start(limitMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The input held back meanwhile rests in the window system's queue,
        // which the outer loop reads only when something wakes it: unwoken, a
        // key pressed during the wait waited for the next event of the window
        // system (a mouse move), often many seconds.
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
    }
    if (p.state() == QProcess::NotRunning) return WaitEnd::Finished;
    return rt::endRequested() ? WaitEnd::EndRequested : WaitEnd::TimeLimit;
}

}  // namespace

std::string findProgram(const std::string& name, const std::string& folder) {
    QString found;
    if (!folder.empty()) found = QStandardPaths::findExecutable(q(name), {q(files::toNative(folder))});
    if (found.isEmpty()) found = QStandardPaths::findExecutable(q(name));
    return found.toStdString();
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
              int timeLimitMs) {
    RunResult r;
    QProcess p;
    QStringList list;
    for (const std::string& a : args) list << q(a);
    p.setWorkingDirectory(q(files::toNative(workingFolder)));
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(q(program), list);
    if (!p.waitForStarted(-1)) return r;
    r.started = true;
    if (const WaitEnd end = waitLive(p, timeLimitMs); end != WaitEnd::Finished) {
        r.timedOut = end == WaitEnd::TimeLimit;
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
