// The competition commands against a hostile site on 127.0.0.1: replies that
// crawl, never end, grow without bound, redirect elsewhere, break their
// encodings or stop half-way. Every exchange ends within the time-out with a
// message, the window stays live meanwhile (a timer keeps ticking), and no
// file of the run directory changes.
#include <gtest/gtest.h>

#include <QApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "online/online_state.h"
#include "platform/codepage.h"
#include "platform/http.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;

namespace {

// A server that answers every connection with a behaviour of the test's
// choosing, written byte by byte on the raw socket.
class HostileSite {
public:
    // A behaviour writes to the connection; `live` turns false when the site stops.
    using Behaviour = std::function<void(int fd, const std::atomic<bool>& live)>;

    // Port 0 lets the kernel pick a free port, and getsockname reads it back for address(). The
    // acceptor thread starts last, because acceptLoop needs a listening listener_; if bind or
    // listen fails, the constructor throws before any thread exists.
    HostileSite() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0)
            throw std::runtime_error("listen");
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~HostileSite() {
        // The order matters: live_ goes false first, so the accept loop and the pausing behaviours
        // come to an end. The acceptor is joined before connections_ is walked, since acceptLoop
        // appends to that vector, and the listener is closed last, when no thread polls it any
        // more.
        live_ = false;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        ::close(listener_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void behave(Behaviour b) {
        // Takes effect from the next accepted connection: one already running keeps the copy it
        // was given.
        std::lock_guard<std::mutex> lock(mutex_);
        behaviour_ = std::move(b);
    }
    // The next connection gets this one instead (before the usual behaviour).
    void behaveOnce(Behaviour b) {
        std::lock_guard<std::mutex> lock(mutex_);
        // First in, first out: acceptLoop takes from the front, so several queued replies are
        // served in the order of the calls.
        once_.push_back(std::move(b));
    }
    int connectionCount() const { return connectionCount_.load(); }

private:
    void acceptLoop() {
        while (live_) {
            pollfd p{listener_, POLLIN, 0};
            // The 50 ms limit brings the loop back to test live_ even if nobody connects. A
            // time-out and a failed poll are handled alike, by another round.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Counted at the accept, before a request is read, so a connection that sends nothing
            // counts too.
            ++connectionCount_;
            Behaviour b;
            {
                // The lock covers only the choice of the behaviour. It then runs on the
                // connection's own copy without the lock, so a test can call behave() while an
                // earlier behaviour is still busy.
                std::lock_guard<std::mutex> lock(mutex_);
                if (once_.empty()) {
                    b = behaviour_;
                } else {
                    b = std::move(once_.front());
                    once_.erase(once_.begin());
                }
            }
            // One thread for each connection, so that a behaviour that pauses for seconds does not
            // hold up the next connection. Finished threads stay in the vector until the
            // destructor joins them.
            connections_.emplace_back([this, fd, b] {
                readRequest(fd);
                if (b) b(fd, live_);
                ::close(fd);
            });
        }
    }
    // Reads up to the end of the request's header block (and a little body).
    static void readRequest(int fd) {
        std::string got;
        char buf[4096];
        // Ends at the blank line, at 64 KB, after 2 s of silence or when the peer closes; the
        // behaviour runs in each of these cases. The request is taken in first because closing a
        // socket with unread input can reset the connection, and the client could then lose the
        // reply.
        while (got.find("\r\n\r\n") == std::string::npos && got.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            got.append(buf, static_cast<std::size_t>(n));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor writes it while the acceptor and the connection threads read
    // it.
    std::atomic<bool> live_{true};
    std::atomic<int> connectionCount_{0};
    // Guards behaviour_ and once_, which the test's thread fills and the acceptor thread reads.
    std::mutex mutex_;
    Behaviour behaviour_;
    std::vector<Behaviour> once_;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

// Sends all bytes unless the peer has gone; false then.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the whole test program. send may take only part of the bytes, hence
        // the running offset.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Sleeps in slices of 10 ms, so that a pause of 5000 ms ends soon after the site is stopped and
// the destructor's join does not wait it out.
void pause(const std::atomic<bool>& live, int ms) {
    for (int waited = 0; waited < ms && live; waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The bytes are captured by value, because the behaviour runs later on another thread, when the
// caller's string may be gone. The connection thread closes the socket right after the last byte.
HostileSite::Behaviour replyWith(const std::string& bytes) {
    return [bytes](int fd, const std::atomic<bool>&) { sendAll(fd, bytes); };
}

// Ends the last header line and adds the blank line, so the argument must not end in a line break
// itself: "200 OK\r\nContent-Length: 5" gives a complete header block.
std::string head(const std::string& statusAndHeaders) { return "HTTP/1.1 " + statusAndHeaders + "\r\n\r\n"; }

// A well-formed reply of 110 bytes whose level is three rows joined by "|". The cases damage its
// framing, so that a failure comes from the transfer and not from the level.
const std::string kLevelReply =
    "{\"main\":{\"id\":3,\"author\":\"Ann\",\"title\":\"Peak\",\"alt_title\":\"B\",\"level\":\"#######|#@ $ .#|#######\"},"
    "\"extra\":null}";

// Every file of the run directory with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    // Keyed by path with the whole contents as value, so an added, a removed and a changed file
    // each make two snapshots differ. A file rewritten with the same bytes does not, and neither
    // does a new empty directory.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        files[e.path().string()] = s.str();
    }
    return files;
}

// `behaviour` is a maker of behaviours, not one itself: the table exists before any site does, and
// the redirect cases need the other host's port, which is known only at run time.
struct HostileCase {
    const char* what;
    std::function<HostileSite::Behaviour(HostileSite& other)> behaviour;
    bool slow;  // runs to the time-out: the window must have kept ticking
};

class HostileCompetitionSite : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Set ahead of boot(), so the game does not start without it. The site itself is already
        // listening, as it is a member built with the fixture, and its port is therefore known
        // here.
        setenv("TOVIK_COMPETITION_SITE", (site.address() + "/").c_str(), 1);
        boot();
        // Set after boot(). The time limits in expectEveryExchangeFailsQuietly are reckoned from
        // this one second and must move with it.
        G().online.requestTimeoutSeconds = 1;
    }
    void TearDown() override {
        // The variable belongs to the process, so leaving it set would point later tests at a site
        // that is gone.
        unsetenv("TOVIK_COMPETITION_SITE");
        GameTest::TearDown();
    }
    HostileSite site;
    HostileSite other;  // another host for the redirects
};

const HostileCase kCases[] = {
    {"a reply that crawls one byte at a time",
     [](HostileSite&) {
         // The 150 bytes would take about 15 s at 100 ms each. Something arrives all the time, so
         // a limit on silence alone would not end this exchange; one on the whole exchange does,
         // after about ten bytes.
         return [](int fd, const std::atomic<bool>& live) {
             const std::string reply = head("200 OK\r\nContent-Length: " + std::to_string(kLevelReply.size())) + kLevelReply;
             for (char c : reply) {
                 if (!live || !sendAll(fd, std::string(1, c))) return;
                 pause(live, 100);
             }
         };
     },
     true},
    {"a reply that never starts",
     [](HostileSite&) { return [](int, const std::atomic<bool>& live) { pause(live, 5000); }; }, true},
    {"chunks that never end",
     [](HostileSite&) {
         return [](int fd, const std::atomic<bool>& live) {
             if (!sendAll(fd, head("200 OK\r\nTransfer-Encoding: chunked"))) return;
             while (live && sendAll(fd, "10\r\n{\"main\":{\"a\":1,\r\n")) pause(live, 20);
         };
     },
     true},
    {"header lines that never end",
     [](HostileSite&) {
         return [](int fd, const std::atomic<bool>& live) {
             if (!sendAll(fd, "HTTP/1.1 200 OK\r\n")) return;
             // The loop body is empty because the condition does the work: it sends lines of 1012
             // bytes without a pause until the client hangs up or the site stops. The blank line
             // that would end the headers does not come.
             while (live && sendAll(fd, "X-Filler: " + std::string(1000, 'x') + "\r\n")) {
             }
         };
     },
     false},
    {"a huge reply of declared length",
     [](HostileSite&) {
         return [](int fd, const std::atomic<bool>& live) {
             // The declared length, a million million bytes, does not fit in 32 bits.
             if (!sendAll(fd, head("200 OK\r\nContent-Length: 1000000000000"))) return;
             const std::string block(65536, '{');
             while (live && sendAll(fd, block)) {
             }
         };
     },
     false},
    {"a huge reply without a length",
     [](HostileSite&) {
         return [](int fd, const std::atomic<bool>& live) {
             if (!sendAll(fd, head("200 OK\r\nConnection: close"))) return;
             std::string block = kLevelReply;
             while (block.size() < 65536) block += kLevelReply;
             // Without a length only the close would end this body. It is made of good level
             // replies, so a client that settled for the beginning would find a level where an
             // error is expected.
             while (live && sendAll(fd, block)) {
             }
         };
     },
     false},
    {"a redirect to another host that never answers",
     [](HostileSite& other) {
         // The other host is set up when the case is chosen, before the command runs. Its 5 s of
         // silence outlast the one-second time-out, so the limit has to hold across the redirect
         // too.
         other.behave([](int, const std::atomic<bool>& live) { pause(live, 5000); });
         return replyWith(head("302 Found\r\nLocation: " + other.address() + "/api/competition/\r\nContent-Length: 0"));
     },
     true},
    {"a redirect to another host that sends a broken page",
     [](HostileSite& other) {
         // The length 10 is given because the text holds a zero byte, at which the plain
         // constructor would stop. Six bytes of "<html>" and four more match the declared
         // Content-Length.
         const std::string page("<html>\xff\xfe\x00\x81", 10);
         other.behave(replyWith(head("200 OK\r\nContent-Length: 10") + page));
         return replyWith(head("307 Temporary Redirect\r\nLocation: " + other.address() + "/x\r\nContent-Length: 0"));
     },
     false},
    {"a redirect to a local file",
     [](HostileSite&) { return replyWith(head("302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0")); },
     false},
    {"a redirect to itself for ever",
     [](HostileSite&) { return replyWith(head("302 Found\r\nLocation: /api/competition/\r\nContent-Length: 0")); },
     false},
    {"a compressed body that is no compression",
     [](HostileSite&) {
         // The first three bytes are a proper gzip beginning (magic number and deflate method), so
         // the body passes for gzip at first sight and breaks only further in. With the nine
         // characters after them they make the declared 12 bytes.
         return replyWith(head("200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12") + "\x1f\x8b\x08garbage!!");
     },
     false},
    {"a broken chunk size",
     [](HostileSite&) {
         // "zz" holds no hexadecimal digit, so no chunk size can be read, although a whole level
         // follows it.
         return replyWith(head("200 OK\r\nTransfer-Encoding: chunked") + "zz\r\n" + kLevelReply + "\r\n0\r\n\r\n");
     },
     false},
    {"a level of broken escapes and bytes",
     [](HostileSite&) {
         const std::string body = "{\"main\":{\"author\":\"\\u12\",\"title\":\"\xff\xfe\x80\",\"alt_title\":\"%u00\","
                                  "\"level\":\"##\\u0000##|#@$.\xa1#|#####\"},\"extra\":null}";
         return replyWith(head("200 OK\r\nContent-Type: application/json; charset=big5\r\nContent-Length: " +
                               std::to_string(body.size())) +
                          body);
     },
     false},
    {"a connection closed half-way through the body",
     [](HostileSite&) {
         // All 110 bytes of the level arrive but 610 were promised. The complete level inside must
         // not turn the exchange into a success.
         return replyWith(head("200 OK\r\nContent-Length: " + std::to_string(kLevelReply.size() + 500)) + kLevelReply);
     },
     false},
    {"a connection closed half-way through the headers",
     [](HostileSite&) { return replyWith("HTTP/1.1 200 OK\r\nContent-Le"); }, false},
    {"a connection closed without a byte", [](HostileSite&) { return replyWith(""); }, false},
    {"no HTTP at all", [](HostileSite&) { return replyWith(std::string(300, '\0') + "\r\n\r\n"); }, false},
};

// Runs a menu command once for every hostile behaviour; `before` runs ahead
// of each (to queue replies that lead the command to the hostile one).
void expectEveryExchangeFailsQuietly(HostileSite& site, HostileSite& other, testing_support::TempRunDir& dir,
                                     testing_support::DialogRecorder& dialogs, const char* menuItem,
                                     int requests, const std::function<void()>& before = {}) {
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Calling the maker also prepares `other` where the case needs it. `before` comes
        // afterwards, and what it queues is served ahead of the behaviour set here.
        site.behave(c.behaviour(other));
        if (before) before();
        const auto files = snapshot(dir.native());
        const std::string collectionBefore = G().app.collectionFileName;
        // Emptied for each case, so that the count of exactly one box below belongs to this
        // exchange alone.
        dialogs.boxes.clear();
        const auto [took, ticks] =
            testing_support::runWhileTicking([menuItem] { testing_support::triggerMenuItem(menuItem); });
        // One second for each request the command may make, plus two seconds of slack: 3000 ms for
        // one request, 4000 ms for two.
        EXPECT_LT(took, requests * 1000 + 2000);
        if (c.slow) {
            // A slow case that ends clearly before the one-second limit was given up for another
            // reason than the time-out.
            EXPECT_GE(took, 900);
            EXPECT_GE(ticks, 15) << "the window stood still for " << took << " ms";
        }
        // ASSERT, because boxes[0] is read next. A failure leaves the function, so the cases after
        // it do not run.
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error) << cp::gbkToUtf8(dialogs.boxes[0].text);
        // No dialog may stay open and no request may stay counted as active, or the next case
        // would start from a disturbed state.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(G().online.requestActive, 0);
        EXPECT_EQ(G().app.collectionFileName, collectionBefore);
        EXPECT_TRUE(snapshot(dir.native()) == files) << "a file of the run directory changed";
    }
}

TEST_F(HostileCompetitionSite, LevelDownloadsEndInTimeWithAMessageAndChangeNoFile) {
    expectEveryExchangeFailsQuietly(site, other, dir, dialogs, "看看比赛主关_载入关卡", 1);
    // At least one connection for each case rather than exactly one, since the redirect to itself
    // can bring the client back. Connections to `other` are not counted here.
    EXPECT_GE(site.connectionCount(), static_cast<int>(std::size(kCases)));
}

TEST_F(HostileCompetitionSite, TimesPagesEndInTimeWithAMessage) {
    // No competition runs, so the command asks for the times page: that one is hostile.
    expectEveryExchangeFailsQuietly(site, other, dir, dialogs, "看看比赛副关_载入关卡", 2, [this] {
        const std::string none = "{\"main\":null,\"extra\":null}";
        // Only the first connection gets this good reply. It is closed afterwards, so the request
        // for the times page comes over a new connection and meets the hostile behaviour.
        site.behaveOnce(replyWith(head("200 OK\r\nContent-Length: " + std::to_string(none.size())) + none));
    });
    // Two connections a case prove that the command went past the first reply and reached the
    // hostile one.
    EXPECT_GE(site.connectionCount(), 2 * static_cast<int>(std::size(kCases)));
}

TEST_F(HostileCompetitionSite, SubmissionListsEndInTimeWithAMessageAndNoWindow) {
    expectEveryExchangeFailsQuietly(site, other, dir, dialogs, "完成比赛仓库员列表", 2);
    // Both lists must still be empty after every case: no part of a hostile reply may be kept as a
    // list.
    EXPECT_EQ(G().online.competitionMainList, "");
    EXPECT_EQ(G().online.competitionExtraList, "");
}

// A reply the connection cuts short is a failed download, whatever part of
// it arrived: the player reads that the site could not be reached, not that
// its reply held no level.
TEST_F(HostileCompetitionSite, AReplyCutShortIsAFailedDownloadNotAnEmptyReply) {
    const std::string whole = head("200 OK\r\nContent-Length: " + std::to_string(kLevelReply.size())) + kLevelReply;
    // The last three entries break off in the body: 100 of 110 declared bytes, 40 bytes of a chunk
    // of hexadecimal 100 (256), and one complete chunk of hexadecimal 10 (16) without the closing
    // chunk of size 0.
    const struct {
        const char* what;
        std::string bytes;
    } cuts[] = {
        {"inside a header line", "HTTP/1.1 200 OK\r\nContent-Le"},
        {"after the status line", "HTTP/1.1 200 OK\r\n"},
        {"after a whole header line", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"},
        {"before the blank line's line feed", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r"},
        {"inside a body of declared length", whole.substr(0, whole.size() - 10)},
        {"inside a chunk",
         head("200 OK\r\nTransfer-Encoding: chunked") + "100\r\n" + kLevelReply.substr(0, 40)},
        {"before the last chunk",
         head("200 OK\r\nTransfer-Encoding: chunked") + "10\r\n" + kLevelReply.substr(0, 16) + "\r\n"},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        site.behave(replyWith(cut.bytes));
        const auto files = snapshot(dir.native());
        dialogs.boxes.clear();
        testing_support::triggerMenuItem("看看比赛主关_载入关卡");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        const std::string text = dialogs.texts()[0];
        // rfind from position 0 tests for a prefix, so the reason after the colon is left open.
        EXPECT_EQ(text.rfind("无法连接网站：", 0), 0u) << text;
        EXPECT_EQ(dialogs.titles()[0], "比赛关卡下载失败");
        EXPECT_TRUE(snapshot(dir.native()) == files) << "a file of the run directory changed";
    }
    // The same reply whole loads the level.
    site.behave(replyWith(whole));
    dialogs.boxes.clear();
    testing_support::triggerMenuItem("看看比赛主关_载入关卡");
    // The expected text is the middle row of kLevelReply. It shows that the cuts alone made the
    // replies above fail.
    EXPECT_EQ(G().app.levelLines(1, 2), "#@ $ .#");
}

}  // namespace
