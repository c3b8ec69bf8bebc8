#include "platform/runtime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace rt {
namespace {
QApplication* g_app = nullptr;
std::vector<std::function<void()>> g_exitRoutines;
std::function<void()> g_endHook;

// SIGTERM and SIGINT end the program the way closing the window does: the
// handler only writes to a pipe, and the message loop, reading it, ends
// itself; the exit routines then run as after every end of the loop.
int g_signalPipe[2] = {-1, -1};
bool g_endRequested = false;
// Set by the handler itself: a wait that watches the pipe (and so ends
// before the loop has read it) sees the end asked for at once.
volatile std::sig_atomic_t g_endSignalled = 0;

// The second stage of the end (see below): armed by the end signal and by
// the loop's end. Async-signal-safe.
void armEndWatch();
void startEndWatch();

extern "C" void onEndSignal(int signo) {
    g_endSignalled = 1;
    const int saved = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
    armEndWatch();
}

void catchEndSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    startEndWatch();
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, g_app);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        // Every running loop ends, a modal box's too, and the outer loop last;
        // one started while they unwind returns at once (Qt keeps quitting
        // until the outer loop has returned), and windows that wait for their
        // own close look at the flag.
        g_endRequested = true;
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// The game's error output may be a pipe whose reader has gone (a launcher's
// log that ended, a terminal closed): a write there fails with EPIPE and the
// message is lost, where SIGPIPE would end the game.
void ignoreBrokenPipes() {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
}

// The game's error output, as the game writes to it: fd 2, where it is a
// terminal or a pipe, replaced by a description of its own of the same
// terminal or pipe, opened non-blocking (/proc/self/fd/2 opened again: a new
// open file description, so that the terminal's or the launcher's, shared with
// the shell, stays as it was). No write to it waits then, neither the game's
// nor a library's nor a sanitizer's report at the end: what a stalled
// terminal or a full pipe does not take at once is lost. A socket cannot be
// opened again; the game sends to it without waiting (MSG_DONTWAIT), while a
// library's write to it may wait as ever. A regular file, /dev/null and other
// devices are written plainly.
std::mutex g_errorOutputLock;
// The description the game was given, kept for the programs that share the
// game's error output (restoreGivenErrorOutput), while fd 2 is the game's own
// description of the same terminal or pipe; -1 when it is not.
int g_givenErrorOutput = -1;
dev_t g_givenDevice = 0;
ino_t g_givenInode = 0;
// The file fd 2 was when the game last wrote to it; the bytes it did not
// take since it last took something, and whether the last byte that went out
// ended no line. A test that gives the game another error output starts
// these afresh.
dev_t g_outputDevice = 0;
ino_t g_outputInode = 0;
std::uint64_t g_droppedBytes = 0;
bool g_lineOpen = false;

enum class ErrorOutput { None, Plain, Socket };

// fd 2 is the game's own non-blocking description of the terminal or pipe
// it was given.
bool errorOutputIsOwn(const struct stat& st) {
    if (g_givenErrorOutput < 0 || st.st_dev != g_givenDevice || st.st_ino != g_givenInode) return false;
    const int flags = ::fcntl(STDERR_FILENO, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

// How the game writes to fd 2 as it is now, after it has been replaced where
// it is a terminal or pipe opened blocking (a test may have put another
// there since the last write). None: it takes nothing from the game (closed;
// a pipe whose reader has gone or a terminal hung up, which cannot be opened
// again; one not the game's to open).
ErrorOutput settleErrorOutput() {
    struct stat st {};
    if (::fstat(STDERR_FILENO, &st) != 0) return ErrorOutput::None;
    if (st.st_dev != g_outputDevice || st.st_ino != g_outputInode) {
        g_outputDevice = st.st_dev;
        g_outputInode = st.st_ino;
        g_droppedBytes = 0;
        g_lineOpen = false;
    }
    if (S_ISSOCK(st.st_mode)) return ErrorOutput::Socket;
    if (!S_ISFIFO(st.st_mode) && !(S_ISCHR(st.st_mode) && ::isatty(STDERR_FILENO))) return ErrorOutput::Plain;
    if (errorOutputIsOwn(st)) return ErrorOutput::Plain;
    if (g_givenErrorOutput >= 0) ::close(g_givenErrorOutput);
    g_givenErrorOutput = -1;
    const int flags = ::fcntl(STDERR_FILENO, F_GETFL);
    if (flags < 0) return ErrorOutput::None;
    if (flags & O_NONBLOCK) return ErrorOutput::Plain;
    const int own = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own < 0) return ErrorOutput::None;
    const int given = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const bool replaced = given >= 0 && ::dup2(own, STDERR_FILENO) == STDERR_FILENO;
    ::close(own);
    if (!replaced) {
        if (given >= 0) ::close(given);
        return ErrorOutput::None;
    }
    g_givenErrorOutput = given;
    g_givenDevice = st.st_dev;
    g_givenInode = st.st_ino;
    return ErrorOutput::Plain;
}

// Writes as much of the bytes as the output takes at once; how many went.
std::size_t writeAtOnce(ErrorOutput out, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = out == ErrorOutput::Socket
                              ? ::send(STDERR_FILENO, bytes.data() + written, bytes.size() - written,
                                       MSG_DONTWAIT | MSG_NOSIGNAL)
                              : ::write(STDERR_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (written > 0) g_lineOpen = bytes[written - 1] != '\n';
    return written;
}

// Writes the bytes, as a line of its own where asked (begun on a new line
// where the output stands in the middle of one), after a line that says how
// many bytes the output did not take since it last took some.
void writeLocked(std::string_view bytes, bool ownLine) {
    const int savedErrno = errno;
    const ErrorOutput out = settleErrorOutput();
    const std::string line = ownLine ? std::string(g_lineOpen ? "\n" : "") + std::string(bytes) + "\n" : std::string();
    if (ownLine) bytes = line;
    if (out != ErrorOutput::None && g_droppedBytes > 0) {
        const std::string note = std::string(g_lineOpen ? "\n" : "") + "(" + std::to_string(g_droppedBytes) +
                                 " bytes of messages left out here: the error output took no more)\n";
        if (writeAtOnce(out, note) == note.size()) g_droppedBytes = 0;
        else {
            g_droppedBytes += bytes.size();
            errno = savedErrno;
            return;
        }
    }
    const std::size_t written = out == ErrorOutput::None ? 0 : writeAtOnce(out, bytes);
    g_droppedBytes += bytes.size() - written;
    errno = savedErrno;
}

// The second stage of the end. A library may hold the window's thread where
// the loop never reads the pipe again (Qt's start waiting for a session bus
// that does not answer), or hold the exit routines (SDL's close waiting for
// its audio thread, which a stalled sound server holds). A thread of its
// own, armed by the end signal and by the loop's end, ends the process once
// the grace has passed; every write of the game commits whole (an atomic
// rename, a database transaction), so an end cut short loses nothing stored,
// while a normal end, its exit routines and the process's own teardown,
// is over long before. A sanitized build runs several times slower and ends
// with its leak check: its grace is as many times longer.
#ifdef __SANITIZE_ADDRESS__
constexpr int kEndGraceMs = 2000 * 6;
#else
constexpr int kEndGraceMs = 2000;
#endif
int g_endWatchPipe[2] = {-1, -1};

void armEndWatch() {
    const int saved = errno;
    const char byte = 1;
    if (g_endWatchPipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = ::write(g_endWatchPipe[1], &byte, 1);
    }
    errno = saved;
}

void watchTheEnd() {
    pollfd armed{g_endWatchPipe[0], POLLIN, 0};
    while (::poll(&armed, 1, -1) <= 0)
        if (errno != EINTR) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kEndGraceMs));
    // A line where the error output takes it now; a lock held elsewhere is
    // not waited for.
    const std::unique_lock lock(g_errorOutputLock, std::try_to_lock);
    if (lock.owns_lock())
        writeLocked("(the end waited " + std::to_string(kEndGraceMs / 1000) +
                        " s for a library that does not answer: the program ended without it)",
                    true);
    std::_Exit(0);
}

void startEndWatch() {
    if (::pipe2(g_endWatchPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    std::thread(watchTheEnd).detach();
}

// A standard descriptor the game was started without gets /dev/null, so
// that no file the game opens later becomes its error output (or its
// standard output) and takes the messages meant for it.
void fillClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
}

// Makes the application on the window system the player chose
// (QT_QPA_PLATFORM, or -platform on the command line), else on X first, and
// on Wayland only where no X server answers (Qt tries the list in order): the
// game places its windows by position (centred after a level load, the
// others at their places) and sizes its window for each level, and Wayland
// lets no program place its windows. On a Wayland desktop the game thus runs
// through XWayland. The programs the game starts get the environment it was
// given.
QApplication* makeApplication(int& argc, char** argv) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen) return new QApplication(argc, argv);
    const std::string given = chosen ? chosen : "";
    ::setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
    auto* app = new QApplication(argc, argv);
    if (chosen) ::setenv("QT_QPA_PLATFORM", given.c_str(), 1);
    else ::unsetenv("QT_QPA_PLATFORM");
    return app;
}

// The toolkit's warnings, as its own handler words them, without waiting for
// an error output that takes nothing.
void passOnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    writeToErrorOutput((qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit().toStdString());
}
}  // namespace

void writeToErrorOutput(std::string_view bytes) {
    const std::lock_guard lock(g_errorOutputLock);
    writeLocked(bytes, false);
}

void writeLineToErrorOutput(std::string_view line) {
    const std::lock_guard lock(g_errorOutputLock);
    writeLocked(line, true);
}

void restoreGivenErrorOutput() {
    struct stat st {};
    if (::fstat(STDERR_FILENO, &st) == 0 && errorOutputIsOwn(st)) ::dup2(g_givenErrorOutput, STDERR_FILENO);
}

void start(int& argc, char** argv) {
    if (g_app) return;
    ignoreBrokenPipes();
    fillClosedStandardDescriptors();
    {
        const std::lock_guard lock(g_errorOutputLock);
        settleErrorOutput();
    }
    qInstallMessageHandler(passOnToolkitMessage);
    g_app = makeApplication(argc, argv);
    // Chinese texts need a CJK font; prefer the one the README installs.
    for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "WenQuanYi Zen Hei"}) {
        if (QFontDatabase::families().contains(QString::fromUtf8(family))) {
            QFont f(QString::fromUtf8(family));
            f.setPixelSize(12);
            QApplication::setFont(f);
            break;
        }
    }
    // The toolkit's own dialogs and buttons speak Chinese like the game.
    auto* qtTexts = new QTranslator(g_app);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    files::initRunDir(argc > 0 ? argv[0] : nullptr);
    catchEndSignals();
}

bool started() { return g_app != nullptr; }

int runMessageLoop() {
    const int code = QApplication::exec();
    // What follows is the end: the exit routines and the process's teardown.
    armEndWatch();
    return code;
}

bool endRequested() { return g_endRequested || g_endSignalled != 0; }

int endSignalDescriptor() { return g_signalPipe[0]; }

void processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

namespace {
// Swallows the user's input on its way to any object of the application.
class InputDropper : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
};
}  // namespace

void processEventsWithoutInput() {
    if (!QCoreApplication::instance()) return;
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&dropper);
}

void pumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() < ms);
}

void registerExitRoutine(std::function<void()> routine) { g_exitRoutines.push_back(std::move(routine)); }

void runExitRoutines() {
    auto routines = std::move(g_exitRoutines);
    g_exitRoutines.clear();
    for (auto& r : routines) r();
}

void setEndProgramHook(std::function<void()> hook) { g_endHook = std::move(hook); }

void endProgram() {
    if (g_endHook) g_endHook();
    armEndWatch();
    runExitRoutines();
    std::_Exit(0);
}

}  // namespace rt
