#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/path_walk.h"
#include "platform/runtime.h"
#include "platform/wait_input_hold.h"

namespace proc {

namespace {

std::function<bool(const std::string&)>& openHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

int g_desktopOpenTimeLimitMs = 5000;

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

enum class WaitEnd { Finished, ClockLimit, ProcessorLimit, NoProgress, MemoryLimit, EndRequested };

// How often a memory limit is looked at: a program filling memory as fast as
// it can gets some hundred megabytes beyond it at most.
constexpr int kMemoryLookMs = 20;
// How often the members of a group are looked for, and their processor time
// read: finding them reads every process's stat, which costs as much as a
// look at their memory many times over.
constexpr int kMemberSearchMs = 200;

// The start of a small file of /proc, "" when it cannot be read.
std::string procText(const char* path) {
    char buffer[512];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// How much of a program's error output is passed on to the game's own: a
// log file or a terminal gets the start of what a program says, not a
// gigabyte.
constexpr std::uint64_t kErrorBytesPassedOn = 64 * 1024;

// What a program writes to its error output (the read channel of its
// process), read as it comes: the first kErrorBytesPassedOn bytes of the run
// are passed on to the game's own error output as far as that takes them
// without waiting (rt::writeToErrorOutput), the rest is read and dropped, and
// once the program has ended a line says how much was left out.
class ErrorPassOn {
public:
    explicit ErrorPassOn(const std::string& program) : program_(program.substr(program.rfind('/') + 1)) {}

    void take(QProcess& p) {
        char piece[1 << 14];
        for (qint64 n; (n = p.read(piece, sizeof piece)) > 0;) {
            const auto size = static_cast<std::uint64_t>(n);
            const std::uint64_t passed = std::min(size, kErrorBytesPassedOn - passed_);
            if (passed > 0) rt::writeToErrorOutput(std::string_view(piece, static_cast<std::size_t>(passed)));
            passed_ += passed;
            leftOut_ += size - passed;
        }
    }

    // After the program's end: the rest, and the line.
    void finish(QProcess& p) {
        take(p);
        if (leftOut_ > 0)
            rt::writeLineToErrorOutput("(" + program_ + ": " + std::to_string(leftOut_) +
                                       " more bytes of its error output left out)");
    }

private:
    std::string program_;
    std::uint64_t passed_ = 0, leftOut_ = 0;
};

// In the child, before the program runs: an ignored signal stays ignored
// across exec, and the game ignores SIGPIPE; the program gets it back at its
// default, to end on a write to a pipe without a reader as it expects. A
// program that shares the game's error output gets it as the game was given
// it (rt::restoreGivenErrorOutput).
void setUpChild() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
    rt::restoreGivenErrorOutput();
}

// The process is there, running or not yet reaped.
bool processExists(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Hands the fields of each numbered entry's stat in a folder of /proc
// ("/proc", "/proc/<pid>/task") to `each`, those after its name (which ends
// at the last ")"), with the entry's name, until it answers true; true when
// it did.
bool anyStat(const std::string& folder, const std::function<bool(const char* name, const char* fields)>& each) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool answered = false;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        const std::string stat = procText((folder + "/" + e->d_name + "/stat").c_str());
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && each(e->d_name, stat.c_str() + close + 1)) {
            answered = true;
            break;
        }
    }
    ::closedir(dir);
    return answered;
}

// The state letter and the process group in the fields of a stat.
bool stateAndGroup(const char* fields, char& state, long& group) {
    long parent = 0;
    return std::sscanf(fields, " %c %ld %ld", &state, &parent, &group) == 3;
}

bool isZombie(char state) { return state == 'Z' || state == 'X'; }

// Whether a process of the group is still alive. A zombie no longer is, its
// files closed, once all its threads have ended: a process whose first
// thread has ended shows as a zombie while its other threads still end, and
// only the last of them closes its files.
bool groupHasLiveMember(pid_t group) {
    return anyStat("/proc", [group](const char* pid, const char* fields) {
        char state = 0;
        long memberGroup = 0;
        if (!stateAndGroup(fields, state, memberGroup) || memberGroup != group) return false;
        return !isZombie(state) ||
               anyStat(std::string("/proc/") + pid + "/task", [](const char*, const char* threadFields) {
                   char threadState = 0;
                   long threadGroup = 0;
                   return stateAndGroup(threadFields, threadState, threadGroup) && !isZombie(threadState);
               });
    });
}

// After the group was killed: waits until its processes are gone, the
// program's children too, which the system takes down a moment after the
// program itself, with the files they hold (a socket a program leaves is
// seen as left only then). Bounded: a process held in the kernel (a file
// server that does not answer) may take its time.
void waitGroupGone(pid_t group) {
    constexpr int kBoundMs = 5000;
    QElapsedTimer clock;
    clock.start();
    while (groupHasLiveMember(group) && clock.elapsed() < kBoundMs) ::usleep(5000);
}

// The processes of a program's group held to its limits (RunLimits):
// - the processor time they used, their own (utime, stime of
//   /proc/<pid>/stat) and that of the children they reaped (cutime, cstime),
//   summed over the group;
// - whether that time still grows: a program that waits for something that
//   never comes uses none;
// - the memory of their own they hold together (the resident pages that
//   belong to no file: the resident size less the shared, of
//   /proc/<pid>/statm).
// The members are found again every kMemberSearchMs; their memory is read
// every look in between.
class GroupWatch {
public:
    GroupWatch(pid_t group, const RunLimits& limits) : group_(group), limits_(limits) { sinceProgress_.start(); }

    // How often look() wants to be called; -1: never, there is no limit.
    int lookEveryMs() const {
        if (limits_.memoryBytes >= 0) return kMemoryLookMs;
        return limits_.processorMs >= 0 || limits_.idleMs >= 0 ? kMemberSearchMs : -1;
    }

    // The limit the group has passed; Finished while it is within them all.
    WaitEnd look() {
        if (!searched_.isValid() || searched_.elapsed() >= kMemberSearchMs) {
            findMembers();
            if (limits_.processorMs >= 0 && ticks_ * 1000 > limits_.processorMs * ticksPerSecond())
                return WaitEnd::ProcessorLimit;
            if (limits_.idleMs >= 0 && idleTooLong()) return WaitEnd::NoProgress;
        }
        if (limits_.memoryBytes >= 0 && memoryBytes() > limits_.memoryBytes) return WaitEnd::MemoryLimit;
        return WaitEnd::Finished;
    }

private:
    struct Member {
        long pid, parent;
        std::int64_t ticks;  // its processor time and that of the children it reaped
    };

    static long ticksPerSecond() {
        static const long ticks = ::sysconf(_SC_CLK_TCK);
        return ticks;
    }

    std::int64_t memoryBytes() const {
        static const long pageBytes = ::sysconf(_SC_PAGESIZE);
        std::int64_t pages = 0;
        char path[64];
        for (const Member& m : members_) {
            std::snprintf(path, sizeof path, "/proc/%ld/statm", m.pid);
            long size = 0, resident = 0, shared = 0;
            if (std::sscanf(procText(path).c_str(), "%ld %ld %ld", &size, &resident, &shared) == 3 && resident > shared)
                pages += resident - shared;
        }
        return pages * pageBytes;
    }

    // Whether the group has gone without processor time for the idle limit.
    // Times come in clock ticks of 10 ms. A sleeping program uses none, and
    // so does an idle LibreOffice (started with no document, it used not one
    // tick in 90 seconds), while a program at work on a processor shared
    // with a hundred busy ones still gets about 1/100 of it. So the group
    // makes progress once it has used 1/200 of a processor over the idle
    // limit since its last progress (300 ms of a minute), and at least two
    // ticks, so that the tick a start happens to be charged with is no
    // progress at a low limit. The clock restarts only at progress: what the
    // group used over many looks adds up.
    bool idleTooLong() {
        const std::int64_t needed =
            std::max<std::int64_t>(2, std::int64_t{limits_.idleMs} * ticksPerSecond() / 1000 / 200);
        if (ticks_ - ticksAtProgress_ >= needed) {
            ticksAtProgress_ = ticks_;
            sinceProgress_.start();
        }
        return sinceProgress_.elapsed() >= limits_.idleMs;
    }

    // A member no longer found was reaped by its parent, whose time of
    // children (cutime, cstime) then holds its time, children reaped
    // included: the nearest member found above it, through members gone as
    // well, has its time. One whose parent is no member (a process of the
    // group whose parent ended before it and that the system reaped) keeps
    // the time it was last seen with, and so does one still running that left
    // the group.
    bool timeTakenOver(const Member& gone, const std::vector<Member>& found) const {
        if (processExists(gone.pid)) return false;
        const auto in = [](const std::vector<Member>& list, long pid) {
            return std::find_if(list.begin(), list.end(), [pid](const Member& m) { return m.pid == pid; });
        };
        long parent = gone.parent;
        for (std::size_t step = 0; step < members_.size(); ++step) {
            if (in(found, parent) != found.end()) return true;
            const auto up = in(members_, parent);
            if (up == members_.end() || processExists(parent)) return false;
            parent = up->parent;
        }
        return false;
    }

    void findMembers() {
        searched_.start();
        std::vector<Member> found;
        // After the name: state, parent, process group, then the 14th to
        // 17th of stat, the processor times: utime, stime, cutime, cstime.
        anyStat("/proc", [&](const char* pid, const char* fields) {
            char state = 0;
            long parent = 0, group = 0;
            long long user = 0, system = 0, childUser = 0, childSystem = 0;
            if (std::sscanf(fields, " %c %ld %ld %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld %lld %lld", &state, &parent,
                            &group, &user, &system, &childUser, &childSystem) == 7 &&
                group == group_)
                found.push_back({std::strtol(pid, nullptr, 10), parent, user + system + childUser + childSystem});
            return false;
        });
        for (const Member& m : members_)
            if (std::none_of(found.begin(), found.end(), [&](const Member& f) { return f.pid == m.pid; }) &&
                !timeTakenOver(m, found))
                goneTicks_ += m.ticks;
        members_ = std::move(found);
        ticks_ = goneTicks_;
        for (const Member& m : members_) ticks_ += m.ticks;
    }

    pid_t group_;
    RunLimits limits_;
    std::vector<Member> members_;
    std::int64_t goneTicks_ = 0;  // of members gone whose time no member took over
    std::int64_t ticks_ = 0;      // of the whole group, as of the last search
    std::int64_t ticksAtProgress_ = 0;
    QElapsedTimer searched_, sinceProgress_;
};

// Waits for the program with the window live: it paints and its timers run,
// while the user's input is held (WaitInputHold) and handed on once the wait
// is over. The wait ends with the program, at the clock limit in
// milliseconds (-1: none; a wait for a word, or a cap far beyond the work), when
// the program's process group passes one of its limits (GroupWatch), or when
// the whole program is asked to end (an end signal quits every running loop,
// this one too; the held input then goes with it).
WaitEnd waitLive(QProcess& p, int clockLimitMs, const RunLimits& limits = {}) {
    if (p.state() == QProcess::NotRunning) return WaitEnd::Finished;
    if (rt::endRequested()) return WaitEnd::EndRequested;
    GroupWatch watch(static_cast<pid_t>(p.processId()), limits);
    WaitEnd over = WaitEnd::Finished;
    const auto looked = [&] {
        if (over == WaitEnd::Finished) over = watch.look();
        return over != WaitEnd::Finished;
    };
    const int lookEveryMs = watch.lookEveryMs();
    if (!QCoreApplication::instance()) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            int wait = lookEveryMs;
            if (clockLimitMs >= 0) {
                const int left = static_cast<int>(std::max<qint64>(0, clockLimitMs - clock.elapsed()));
                wait = wait < 0 ? left : std::min(wait, left);
            }
            if (p.waitForFinished(wait) || p.state() == QProcess::NotRunning) break;
            if (clockLimitMs >= 0 && clock.elapsed() >= clockLimitMs) break;
            if (lookEveryMs >= 0 && looked()) break;
        }
    } else {
        qtb::WaitInputHold hold;
        QEventLoop loop;
        QTimer limit, look;
        limit.setSingleShot(true);
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (looked()) loop.quit();
        });
        if (clockLimitMs >= 0) limit.start(clockLimitMs);
        if (lookEveryMs >= 0) look.start(lookEveryMs);
        loop.exec();
        if (!rt::endRequested()) hold.release();
    }
    if (p.state() == QProcess::NotRunning) return WaitEnd::Finished;
    if (rt::endRequested()) return WaitEnd::EndRequested;
    return over != WaitEnd::Finished ? over : WaitEnd::ClockLimit;
}

struct RealPath {
    std::string real;    // "": the program is gone
    std::string unsafe;  // the first part met, from the program up, that another user may change
};

// Whether another user may change the part: it is neither the player's (the
// effective user's) nor root's, or its group or others may write it; a
// folder others may write is safe with the sticky bit, as /tmp, where only
// an entry's owner (or the folder's) may rename or remove it.
bool othersMayChange(const struct stat& st, bool program) {
    const uid_t player = ::geteuid();
    if (st.st_uid != player && st.st_uid != 0) return true;
    if (program && !S_ISREG(st.st_mode)) return true;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (program || (st.st_mode & S_ISVTX) == 0);
}

// The program's real path, resolved a name at a time through descriptors as
// the kernel does, so that what is checked is what was walked: a link met on
// the way is followed only when it is the player's or root's (another's could
// point anywhere), and then every part of the real path is checked.
RealPath realPathOf(const std::string& program) {
    struct Part {
        std::string name;
        walk::Fd fd;
    };
    std::vector<Part> parts;  // the real path walked so far
    auto pathOf = [&parts] {
        std::string path;
        for (const Part& p : parts) path += "/" + p.name;
        return path;
    };
    const walk::Fd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::deque<std::string> names = walk::namesOf(program);
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        walk::Fd fd(::openat(parts.empty() ? root.get() : parts.back().fd.get(), name.c_str(),
                               O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return {};
        if (!S_ISLNK(st.st_mode)) {
            parts.push_back({name, std::move(fd)});
            continue;
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0) return {pathOf() + "/" + name, pathOf() + "/" + name};
        int error = 0;
        const std::string target = walk::readLinkAt(fd.get(), "", error);
        if (error || target.empty() || ++links > 40) return {};
        if (target[0] == '/') parts.clear();
        const std::deque<std::string> more = walk::namesOf(target);
        names.insert(names.begin(), more.begin(), more.end());
    }
    if (parts.empty()) return {};
    RealPath r{pathOf(), {}};
    for (std::size_t n = parts.size(); n-- > 0;) {
        struct stat st {};
        if (::fstat(parts[n].fd.get(), &st) != 0 || othersMayChange(st, n + 1 == parts.size())) {
            parts.resize(n + 1);
            r.unsafe = pathOf();
            return r;
        }
    }
    struct stat st {};
    if (::fstat(root.get(), &st) != 0 || othersMayChange(st, false)) r.unsafe = "/";
    return r;
}

}  // namespace

std::string findProgram(const std::string& name, const std::string& folder, PassedOver* passedOver) {
    if (passedOver) *passedOver = {};
    if (!folder.empty()) {
        const QString inFolder = QStandardPaths::findExecutable(q(name), {q(files::toNative(folder))});
        const std::string found =
            inFolder.isEmpty() ? std::string() : QFileInfo(inFolder).absoluteFilePath().toStdString();
        const RealPath path = found.empty() ? RealPath{} : realPathOf(found);
        // Started by its real path, no part of which anybody else may change:
        // nothing can be swapped in before the start.
        if (!path.real.empty() && path.unsafe.empty()) return path.real;
        if (!path.real.empty() && passedOver) *passedOver = {found, path.unsafe};
    }
    return QStandardPaths::findExecutable(q(name)).toStdString();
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
    // The error output comes through a pipe and is passed on as it comes:
    // the game's own may be a log file, held by a file size limit like every
    // file the program writes (one larger than the limit would end the
    // program at its first message), or a pipe that nobody reads or whose
    // reader has gone, which would hold or end the program. Its standard
    // output no caller needs: it goes nowhere, so none of it is kept.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setReadChannel(QProcess::StandardError);
    ErrorPassOn errorOutput(program);
    QObject::connect(&p, &QProcess::readyReadStandardError, [&] { errorOutput.take(p); });
    p.setChildProcessModifier([fileSizeLimit = limits.fileBytes] {
        setUpChild();
        ::setpgid(0, 0);
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    p.start(q(program), list);
    if (!p.waitForStarted(-1)) return r;
    r.started = true;
    if (const WaitEnd end = waitLive(p, limits.clockMs, limits); end != WaitEnd::Finished) {
        r.processorTimeExceeded = end == WaitEnd::ProcessorLimit;
        r.hung = end == WaitEnd::NoProgress;
        r.memoryExceeded = end == WaitEnd::MemoryLimit;
        r.clockTimeExceeded = end == WaitEnd::ClockLimit;
        const auto group = static_cast<pid_t>(p.processId());
        if (::kill(-group, SIGKILL) != 0) p.kill();
        p.waitForFinished(-1);
        waitGroupGone(group);
        errorOutput.finish(p);
        return r;
    }
    errorOutput.finish(p);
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
    p->setChildProcessModifier(setUpChild);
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

namespace {

// The opener's word once it has ended: it found a program for the document.
bool openerSucceeded(const QProcess& opener) {
    return opener.exitStatus() == QProcess::NormalExit && opener.exitCode() == 0;
}

}  // namespace

bool openWithDesktop(const std::string& gamePathOrAddress, std::function<void()> onLateFailure) {
    if (openHook()) return openHook()(gamePathOrAddress);
    const bool address = gamePathOrAddress.find("://") != std::string::npos;
    const std::string target = address ? gamePathOrAddress : files::toNative(gamePathOrAddress);
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setChildProcessModifier(setUpChild);
    opener->start(QStringLiteral("xdg-open"), {q(target)});
    if (!opener->waitForStarted(5000)) {
        delete opener;
        return false;
    }
    if (waitLive(*opener, g_desktopOpenTimeLimitMs) != WaitEnd::Finished) {
        // Deleting it would end it: it goes once it has ended by itself, and
        // its word is read then.
        QObject::connect(opener, &QProcess::finished, opener, [opener, onLateFailure = std::move(onLateFailure)] {
            opener->deleteLater();
            if (!openerSucceeded(*opener) && onLateFailure && !rt::endRequested()) onLateFailure();
        });
        return true;
    }
    const bool opened = openerSucceeded(*opener);
    delete opener;
    return opened;
}

void setDesktopOpenTimeLimit(int ms) { g_desktopOpenTimeLimitMs = ms; }

void setDesktopOpenHook(std::function<bool(const std::string&)> hook) { openHook() = std::move(hook); }

}  // namespace proc
