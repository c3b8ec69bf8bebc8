#include "support/session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// mkdtemp replaces the six X in place with a unique ending and creates the folder for its owner
// alone; an empty result tells the caller that it failed.
std::string newFolder(const char* name) {
    std::string templ = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    const char* made = ::mkdtemp(templ.data());
    return made ? made : "";
}

// The program's path: as given when it names a folder, else the first found
// on the search path.
std::string programPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry in the search path stands for the current folder, so "/bin::/usr/bin"
        // also tries "./name" second.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // Nothing was found: the bare name is handed on, and if execve cannot run it the child exits
    // with 127.
    return name;
}

// Starts the program with the arguments, its standard output the given
// descriptor (-1: /dev/null), and the environment variables given
// ("NAME=value") in place of the test program's own of those names; it gets
// SIGTERM when the test program ends.
pid_t start(const std::string& program, const std::vector<std::string>& args, int output,
            const std::vector<std::string>& environment = {}) {
    // Paths, arguments and environment are all prepared before the fork, since a child forked from
    // a program with several threads must not allocate memory. The pointers refer to strings that
    // outlive the call.
    const std::string path = programPath(program);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Compares names up to and including "=": "HOME=/a" replaces "HOME=/root" but leaves
    // "HOMEPAGE=x" alone. Each entry needs its "=", as without one the compared length is 0 and
    // every variable would match.
    const auto given = [&](const std::string& variable) {
        for (const std::string& e : environment)
            if (variable.compare(0, e.find('=') + 1, e, 0, e.find('=') + 1) == 0) return true;
        return false;
    };
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (!given(*e)) envp.push_back(*e);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Opened close-on-exec, but dup2 clears that mark on the copies, so the program keeps only its
    // standard streams. Standard error stays the test program's own.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(output >= 0 ? output : devNull, STDOUT_FILENO);
        ::dup2(devNull, STDIN_FILENO);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(devNull);
    // The caller owns the child and has to reap it; -1 when the fork failed.
    return pid;
}

// Ends the program, a stopped one too (it is continued to take the signal).
void end(pid_t pid) {
    // A pid of 0 or -1 would signal the whole process group or every process in reach, so a start
    // that failed must stop here.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);
    // Blocks until the child is gone, so its files are no longer in use when the caller deletes
    // them.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The first line the descriptor gives, within the time.
std::string firstLine(int fd, std::chrono::milliseconds within) {
    // One deadline for the whole line: a program that writes it in small pieces does not gain time
    // with each piece.
    const auto until = std::chrono::steady_clock::now() + within;
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The time left is tested first because poll takes a negative timeout as waiting for ever.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // The stream ended before a newline came, as when the program could not be started; an
        // unfinished line is not returned.
        if (n <= 0) return "";
        line.append(buf, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

// Kept inside a function so that it exists at the first use, whatever the order of static objects;
// at normal exit its destructor ends the daemon.
std::unique_ptr<PrivateSessionBus>& programBus() {
    static std::unique_ptr<PrivateSessionBus> bus;
    return bus;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() : folder_(newFolder("tovik-bus")) {
    if (folder_.empty()) return;
    // A session bus as the desktop's, without the folders of services to
    // start: a name nobody owns stays unowned.
    std::ofstream(folder_ + "/bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" << folder_ << "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    // With --nofork the daemon stays our direct child, so pid_ is the process to stop, continue
    // and reap. It picks its socket's name in the folder itself, which is why the address is read
    // back from its output.
    pid_ = start("dbus-daemon", {"--config-file=" + folder_ + "/bus.conf", "--nofork", "--print-address"}, out[1]);
    ::close(out[1]);
    // Our copy of the write end is closed by now, so a daemon that dies gives an end of file at
    // once instead of using up the ten seconds. The address also shows that it has come up.
    address_ = firstLine(out[0], std::chrono::seconds(10));
    ::close(out[0]);
}

PrivateSessionBus::~PrivateSessionBus() {
    // The daemon goes first, a stalled one too, and only then the folder that holds its socket.
    end(pid_);
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

void PrivateSessionBus::stall() {
    // A stopped process cannot refuse or close anything, so clients wait for a reply as they would
    // with a hung bus.
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PrivateSessionBus::resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// Null before the set-up, and also when no private bus was asked for or it did not start.
const PrivateSessionBus* testProgramBus() { return programBus().get(); }

// Changes the environment of the whole test program, so it belongs before any other thread starts
// and before the first connection to a bus. Without a working private bus the address is set to
// one that cannot be reached, which keeps tests off the desktop's own bus.
void setUpTestProgramBus() {
    const char* wanted = std::getenv("TOVIK_TEST_SESSION_BUS");
    if (wanted && std::string(wanted) == "private") {
        programBus() = std::make_unique<PrivateSessionBus>();
        if (!programBus()->address().empty()) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", programBus()->address().c_str(), 1);
            return;
        }
        // Drops the bus that failed, so that testProgramBus() gives null rather than an object
        // without an address.
        programBus().reset();
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tovik-tests-have-no-session-bus", 1);
}

FakeScreenshotPortal::FakeScreenshotPortal(const std::string& busAddress, Answer answer, const std::string& pictureFile)
    : folder_(newFolder("tovik-portal")) {
    // Indexed by the value of the enum, so the words must stay in the order of its members.
    const char* answers[] = {"picture", "missing", "declined", "never", "forged"};
    std::vector<std::string> args{folder_ + "/portal.log", answers[static_cast<int>(answer)]};
    // The picture is an optional third argument: it is left out altogether when empty, not passed
    // as an empty string.
    if (!pictureFile.empty()) args.push_back(pictureFile);
    pid_ = start(TOVIK_FAKE_PORTAL, args, -1, {"DBUS_SESSION_BUS_ADDRESS=" + busAddress});
}

FakeScreenshotPortal::~FakeScreenshotPortal() {
    end(pid_);
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

// The portal reports through its log file, which may not exist yet or may hold only part of the
// word; so the file is opened afresh in each round and the whole first line compared.
bool FakeScreenshotPortal::ready() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream log(folder_ + "/portal.log");
        std::string first;
        if (std::getline(log, first) && first == "ready") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Waits for the portal to log enough lines, without counting "ready". After ten seconds it returns
// what there is, perhaps fewer than asked for, so callers must check the size; with atLeast 0 it
// returns at once.
std::vector<std::string> FakeScreenshotPortal::log(std::size_t atLeast) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::ifstream in(folder_ + "/portal.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line != "ready") lines.push_back(line);
        if (lines.size() >= atLeast || std::chrono::steady_clock::now() >= until) return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace {

// What the program writes to its standard output until it ends, within the
// time; nullopt when it did not end in that time (it is killed then) or
// failed.
std::optional<std::string> outputOf(const std::string& program, const std::vector<std::string>& args,
                                    const std::vector<std::string>& environment, std::chrono::milliseconds within) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = start(program, args, out[1], environment);
    ::close(out[1]);
    const auto until = std::chrono::steady_clock::now() + within;
    std::string text;
    bool ended = false;
    // Ends when read reports the end of the stream, which comes once every holder of the write end
    // has closed it; hence our own copy is closed before.
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n > 0) text.append(buf, static_cast<std::size_t>(n));
        else ended = true;
    }
    ::close(out[0]);
    // Without the kill, the wait below could block for ever on a program that hangs.
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program that was killed, or that exited with an error such as 127, gives nullopt, so that
    // a failure is not mistaken for an empty output.
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() : folder_(newFolder("tovik-sound")) {
    if (folder_.empty()) return;
    fs::create_directories(folder_ + "/run");
    fs::permissions(folder_ + "/run", fs::perms::owner_all);
    // Set before the start, because ownEnvironment() and streams() both use it.
    address_ = "unix:" + folder_ + "/native";
    // Of its own: its home, configuration and run-time folders, no session
    // bus, no real-time scheduling asked of the system; it never ends for
    // being idle, and no client may end it.
    pid_ = start("pulseaudio",
                 {"--daemonize=no", "-n", "--system=no", "--use-pid-file=no", "--exit-idle-time=-1",
                  "--disallow-exit", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                  "--load=module-null-sink",
                  "--load=module-native-protocol-unix socket=" + folder_ + "/native auth-anonymous=1"},
                 -1, ownEnvironment());
    // The server counts as started once pactl gets an answer from it. The deadline is checked only
    // between tries, and one try may take five seconds, so the wait can last nearly fifteen.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (streams() < 0) {
        int status = 0;
        // WNOHANG only looks whether the server has already ended, which saves waiting out the
        // time for one that could not start.
        if (std::chrono::steady_clock::now() >= until || ::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The empty address marks the server as unusable, and streams() then gives -1 without
            // running pactl.
            address_.clear();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

PrivateSoundServer::~PrivateSoundServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGKILL);
        // Reaped before the folder is removed, so the server can no longer write into it.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

// Shared by the server and pactl: PULSE_SERVER leads pactl to this server and not to the
// desktop's, and the bus address names a socket that is not created here.
std::vector<std::string> PrivateSoundServer::ownEnvironment() const {
    return {"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_ + "/run", "XDG_CONFIG_HOME=" + folder_ + "/config",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder_ + "/no-bus", "PULSE_SERVER=" + address_};
}

// pactl prints one line for each playing stream, so two newlines mean 2 and an empty list 0. -1
// means no answer, as from a stalled server, where pactl is killed after five seconds.
int PrivateSoundServer::streams() const {
    if (address_.empty()) return -1;
    const std::optional<std::string> listed =
        outputOf("pactl", {"list", "short", "sink-inputs"}, ownEnvironment(), std::chrono::seconds(5));
    if (!listed) return -1;
    return static_cast<int>(std::count(listed->begin(), listed->end(), '\n'));
}

void PrivateSoundServer::stall() {
    // Playing clients stay connected while nothing takes their sound, until resume() lets the
    // server go on.
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PrivateSoundServer::resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

}  // namespace testing_support
