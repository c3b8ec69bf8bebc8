#pragma once
// The desktop's services, of the tests' own: a D-Bus session bus and the fake
// screenshot portal on it (tests/fake_portal), for the screen capture's
// tests, and a PulseAudio sound server; each may be stopped as a hung one is.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

// dbus-daemon with a configuration of its own, listening in a folder of its
// own, that starts no service for a name nobody owns (so no desktop portal
// comes up on it); it ends with the object, or with the test program.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    // The address for DBUS_SESSION_BUS_ADDRESS; empty when it did not start.
    const std::string& address() const { return address_; }
    // Stops it (SIGSTOP), as a bus that has hung: a client's connection
    // waits in its listening queue, a call for its answer; resume continues it.
    void stall();
    void resume();

private:
    std::string folder_, address_;
    pid_t pid_ = -1;
};

// The bus the test program runs on, where TOVIK_TEST_SESSION_BUS=private asked
// for one (test_main starts it before the toolkit, and DBUS_SESSION_BUS_ADDRESS
// names it); null otherwise, and then DBUS_SESSION_BUS_ADDRESS names no bus at
// all: no test reaches the desktop's own session bus.
const PrivateSessionBus* testProgramBus();
// Called once by test_main, before the toolkit starts.
void setUpTestProgramBus();

// The fake screenshot portal on the bus of that address, answering every
// Screenshot call as told; it ends with the object.
class FakeScreenshotPortal {
public:
    enum class Answer { Picture, MissingFile, Declined, Never, Forged };
    // pictureFile: a native path, for Answer::Picture, and for Answer::Forged
    // the picture another program on the bus names in the portal's place
    // before the portal declines.
    FakeScreenshotPortal(const std::string& busAddress, Answer answer, const std::string& pictureFile = "");
    ~FakeScreenshotPortal();
    FakeScreenshotPortal(const FakeScreenshotPortal&) = delete;
    FakeScreenshotPortal& operator=(const FakeScreenshotPortal&) = delete;
    // True once it owns the portal's name on the bus (within ten seconds).
    bool ready() const;
    // What it has reported: "screenshot TOKEN modal=B interactive=B" for a
    // call, "close PATH" for a Close of a request; once it holds at least
    // that many lines, within ten seconds (what it gets unanswered it may
    // still be reporting).
    std::vector<std::string> log(std::size_t atLeast = 0) const;
    // Where it writes the desktop's screenshot.
    std::string screenshotFile() const { return folder_ + "/Screenshot.png"; }

private:
    std::string folder_;
    pid_t pid_ = -1;
};

// PulseAudio with a sink that plays into nothing, listening on a socket of a
// folder of its own and taking clients without a cookie; it ends with the
// object (continued first where it was stopped), or with the test program.
class PrivateSoundServer {
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    // The address for PULSE_SERVER; empty when it did not start (within ten
    // seconds).
    const std::string& address() const { return address_; }
    // The streams that play into it now, as pactl lists them; -1 when that
    // cannot be told (never ask a stopped server: pactl would wait).
    int streams() const;
    // Stops it (SIGSTOP), as a sound server that has hung: its clients'
    // connects and writes wait; resume continues it.
    void stall();
    void resume();

private:
    std::vector<std::string> ownEnvironment() const;
    std::string folder_, address_;
    pid_t pid_ = -1;
};

}  // namespace testing_support
