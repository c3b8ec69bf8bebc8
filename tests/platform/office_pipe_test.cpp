// LibreOffice first asks for a LibreOffice already running at a socket in
// /tmp named after its profile's address; one that answers there is handed
// the whole command line, the workbook's path included, and the conversion
// is left to it. Another user who learns the address of the conversion's
// profile listens there first: the conversion must let no one learn it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/spreadsheet.h"
#include "support/game_fixture.h"
#include "support/players.h"
#include "support/workbook_files.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// The socket at which a LibreOffice of this user whose profile has this
// address looks for a running one: the MD5 of the address in UTF-16LE, each
// byte in hex without a leading zero.
std::string officePipe(uid_t uid, const std::string& profileAddress) {
    QByteArray utf16le;
    for (const char16_t c : QString::fromUtf8(profileAddress.c_str()).toStdU16String()) {
        utf16le.append(static_cast<char>(c & 0xff));
        utf16le.append(static_cast<char>(c >> 8));
    }
    std::string hash;
    for (const char b : QCryptographicHash::hash(utf16le, QCryptographicHash::Md5)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(static_cast<unsigned char>(b)));
        hash += hex;
    }
    return "/tmp/OSL_PIPE_" + std::to_string(uid) + "_SingleOfficeIPC_" + hash;
}

// Sets environment variables until it goes, then puts back what they were.
class EnvironmentFor {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentFor() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Another user of the machine (kPlayerB) on a thread of its own, doing all
// such a user can against a conversion: it sees each folder made in the
// temporary folder the moment it is made (inotify), reads every process's
// command line once the office is about to start, and listens, before the
// office starts, at the socket of each profile address it learned. An office
// that comes is answered as a running LibreOffice answers: its command line
// is taken and its work reported done. `starting` becomes readable when the
// office is about to start, which waits until `go` is written.
class OtherUser {
public:
    OtherUser(std::string tempFolder, int starting, int go)
        : tempFolder_(std::move(tempFolder)), starting_(starting), go_(go) {
        if (::pipe2(stop_, O_CLOEXEC) != 0) std::perror("pipe2");
        std::promise<void> watching;
        thread_ = std::thread([this, &watching] { run(watching); });
        watching.get_future().wait();
    }
    ~OtherUser() { stop(); }

    // Ends the thread; the sockets it made are gone.
    void stop() {
        if (!thread_.joinable()) return;
        (void)!::write(stop_[1], "x", 1);
        thread_.join();
        for (const Listener& l : listeners_) {
            ::close(l.fd);
            ::unlink(l.path.c_str());
        }
        ::close(stop_[0]);
        ::close(stop_[1]);
    }

    bool sawStart() const { return sawStart_; }
    const std::vector<std::string>& addresses() const { return addresses_; }
    int officesReached() const { return officesReached_; }
    const std::string& heard() const { return heard_; }
    const std::vector<std::string>& failures() const { return failures_; }

private:
    struct Listener {
        int fd;
        std::string path;
    };

    void run(std::promise<void>& watching) {
        const ActingAs other(kPlayerB, 022);
        const int notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (notify < 0 || ::inotify_add_watch(notify, tempFolder_.c_str(), IN_CREATE | IN_ONLYDIR) < 0)
            failures_.push_back("cannot watch " + tempFolder_ + ": " + std::strerror(errno));
        watching.set_value();
        bool waitingForStart = true;
        for (;;) {
            std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {notify, POLLIN, 0}};
            if (waitingForStart) fds.push_back({starting_, POLLIN, 0});
            const std::size_t firstListener = fds.size();
            for (const Listener& l : listeners_) fds.push_back({l.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                failures_.push_back(std::string("poll: ") + std::strerror(errno));
                break;
            }
            if (fds[0].revents) break;
            // Every folder made before the office was started is seen first.
            readFoldersMade(notify);
            if (waitingForStart && fds[2].revents) {
                waitingForStart = false;
                sawStart_ = true;
                readCommandLines();
                if (::write(go_, "go\n", 3) != 3) failures_.push_back("cannot let the office start");
            }
            for (std::size_t i = firstListener; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN) answer(fds[i].fd);
        }
        if (notify >= 0) ::close(notify);
    }

    // The profile address of each conversion folder made, as the folder's
    // name gives it.
    void readFoldersMade(int notify) {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(notify, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len ? event->name : "";
                if ((event->mask & IN_ISDIR) && name.starts_with("tovik-sheet-"))
                    learn("file://" + tempFolder_ + "/" + name + "/profile");
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
    }

    // Every profile address on a command line, of those in the temporary
    // folder: the offices of other tests running beside this one are left alone.
    void readCommandLines() {
        const std::string ours = "file://" + tempFolder_ + "/";
        std::error_code ec;
        for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string pid = it->path().filename().string();
            if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            std::ifstream in(it->path() / "cmdline", std::ios::binary);
            for (std::string arg; std::getline(in, arg, '\0');) {
                const std::size_t at = arg.find("UserInstallation=");
                if (at == std::string::npos) continue;
                const std::string address = arg.substr(at + std::strlen("UserInstallation="));
                if (address.starts_with(ours)) learn(address);
            }
        }
    }

    void learn(const std::string& address) {
        if (std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end()) return;
        addresses_.push_back(address);
        const std::string path = officePipe(::getuid(), address);
        sockaddr_un socketAddress{};
        socketAddress.sun_family = AF_UNIX;
        std::memcpy(socketAddress.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
            ::listen(fd, 4) != 0) {
            failures_.push_back("cannot listen at " + path + ": " + std::strerror(errno));
            ::close(fd);
            return;
        }
        listeners_.push_back({fd, path});
        // Anyone may connect, as to LibreOffice's own.
        if (::chmod(path.c_str(), 0777) != 0) failures_.push_back("cannot open " + path + " to all");
    }

    // Takes the command line of the office that came and tells it that its
    // work is done, as a running LibreOffice does. A conversion that looks
    // whether anything still listens at a socket that came to /tmp while it
    // ran (this test's, or another test's beside it) says nothing: no office.
    void answer(int listener) {
        const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        // Only so that a silent peer cannot hold the test.
        const timeval limit{60, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        const char ask[] = "InternalIPC::SendArguments";
        ::send(c, ask, sizeof ask, MSG_NOSIGNAL);
        std::string said;
        for (char ch; ::recv(c, &ch, 1, 0) == 1 && ch != '\0';) said += ch;
        if (!said.empty()) {
            ++officesReached_;
            heard_ += said + "\n";
            const char done[] = "InternalIPC::ProcessingDone";
            ::send(c, done, sizeof done, MSG_NOSIGNAL);
        }
        ::close(c);
    }

    const std::string tempFolder_;
    const int starting_, go_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    // Written by the thread, read once it has ended.
    std::vector<Listener> listeners_;
    std::vector<std::string> addresses_;
    std::vector<std::string> failures_;
    std::string heard_;
    int officesReached_ = 0;
    bool sawStart_ = false;
};

}  // namespace

TEST(OfficePipe, NoOtherUserCanAnswerTheConversionsOfficeAtItsSocket) {
    if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
    // The names the other user computes are LibreOffice's own (the socket LibreOffice 7.4 made for this address).
    ASSERT_EQ(officePipe(0, "file:///tmp/lotest/priv/abc"), "/tmp/OSL_PIPE_0_SingleOfficeIPC_4f9b71df3137768c981e6cb5b14879");
    const std::string office = proc::findProgram("soffice");
    ASSERT_FALSE(office.empty()) << "LibreOffice (libreoffice-calc-nogui) is part of the test setup";

    TempRunDir dir;
    // A temporary folder as /tmp is: everyone may list it and make files in it.
    const std::string tempFolder = dir.native() + "/tmp";
    ASSERT_EQ(::chmod(dir.native().c_str(), 0711), 0);
    ASSERT_EQ(::mkdir(tempFolder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(tempFolder.c_str(), 01777), 0);
    dir.write("book.xlsx", xlsxWorkbook({{0, 0, "#####"}, {0, 1, "Ann"}}));

    // The office starts through a stand-in that says it is starting (its
    // command line is the office's) and waits until the other user is ready.
    const std::string starting = dir.native() + "/starting", go = dir.native() + "/go";
    ASSERT_EQ(::mkfifo(starting.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    const int startingFd = ::open(starting.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int goFd = ::open(go.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(startingFd, 0);
    ASSERT_GE(goFd, 0);
    const std::string bin = dir.native() + "/bin";
    fs::create_directories(bin);
    std::ofstream(bin + "/soffice") << "#!/bin/sh\necho starting > '" << starting << "'\nread go < '" << go
                                    << "'\nexec '" << office << "' \"$@\"\n";
    fs::permissions(bin + "/soffice", fs::perms::owner_all);

    std::string csv;
    sheet::CsvStatus status;
    {
        EnvironmentFor environment;
        environment.set("PATH", bin + ":" + std::getenv("PATH"));
        environment.set("TMPDIR", tempFolder);
        OtherUser other(tempFolder, startingFd, goFd);
        status = sheet::convertToCsv(dir.gamePath("book.xlsx"), [&](std::string_view piece) { csv += piece; });
        other.stop();
        EXPECT_EQ(other.failures(), std::vector<std::string>{});
        EXPECT_TRUE(other.sawStart());
        // It learned the conversion's folder as it was made.
        EXPECT_FALSE(other.addresses().empty());
        EXPECT_EQ(other.officesReached(), 0) << "the office told another user: " << other.heard();
    }
    ::close(startingFd);
    ::close(goFd);
    EXPECT_EQ(status, sheet::CsvStatus::Ok);
    EXPECT_NE(csv.find("#####,Ann"), std::string::npos) << csv;
}
