#include "platform/runtime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <poll.h>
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

extern "C" void onEndSignal(int signo) {
    const int saved = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void catchEndSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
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

// The toolkit's warnings, as its own handler words them, without waiting for
// an error output that takes nothing.
void passOnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    writeToErrorOutput((qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit().toStdString());
}
}  // namespace

void writeToErrorOutput(std::string_view bytes) {
    // The error output's open file is shared with the terminal or the
    // launcher, so it is never made non-blocking: each piece is written once
    // poll says the output takes bytes now, and a pipe that takes any takes a
    // piece of PIPE_BUF bytes whole without waiting.
    while (!bytes.empty()) {
        pollfd out{STDERR_FILENO, POLLOUT, 0};
        const int ready = ::poll(&out, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        // Full or stopped: no POLLOUT; a pipe without a reader: POLLERR.
        if (ready != 1 || (out.revents & POLLOUT) == 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        const ssize_t n = ::write(STDERR_FILENO, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void start(int& argc, char** argv) {
    if (g_app) return;
    ignoreBrokenPipes();
    qInstallMessageHandler(passOnToolkitMessage);
    g_app = new QApplication(argc, argv);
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

int runMessageLoop() { return QApplication::exec(); }

bool endRequested() { return g_endRequested; }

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
    runExitRoutines();
    std::_Exit(0);
}

}  // namespace rt
