#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "platform/files.h"

namespace proc {

namespace {

std::function<bool(const std::string&)>& openHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

int g_desktopOpenTimeLimitMs = 5000;

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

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
    if (timeLimitMs >= 0) p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(q(program), list);
    if (!p.waitForStarted(-1)) return r;
    r.started = true;
    if (!p.waitForFinished(timeLimitMs < 0 ? -1 : timeLimitMs) && p.state() != QProcess::NotRunning) {
        r.timedOut = true;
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
    QElapsedTimer waited;
    waited.start();
    while (opener->state() != QProcess::NotRunning && waited.elapsed() < g_desktopOpenTimeLimitMs) {
        opener->waitForFinished(10);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (opener->state() != QProcess::NotRunning) {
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
