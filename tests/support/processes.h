#pragma once
// Outside processes a test has seen started, outputs that take nothing, and
// a processor made busy.
#include <sched.h>
#include <sys/types.h>

#include <functional>
#include <vector>

namespace testing_support {

// True once the process has ended, within three seconds (a zombie that no
// one reaps counts as ended).
bool processEnds(pid_t pid);

// Waits up to 20 s (longer in a sanitized build) for the condition, asked
// every 20 ms; false when it never held or the child process ended first.
bool waitWhileRunning(pid_t pid, const std::function<bool()>& condition);

// True once no process of the process group is alive, within ten seconds:
// none found in /proc, or only zombies whose threads have all ended (a
// process whose first thread has ended shows as a zombie while its other
// threads still end, holding its files).
bool groupEnds(pid_t group);

// An output that takes nothing, or soon nothing more, as the game's error
// output may be: a full pipe that nobody reads (a launcher's log that
// stalled), one whose reader has gone, a terminal whose reader has stalled
// (a pseudo-terminal whose master nobody reads: what comes fills its buffer
// of a few kilobytes, and a write larger than the room left waits), a full
// socket that nobody reads. Its write end blocks, as such an output does;
// the ends go with the object.
class StalledOutput {
public:
    enum Kind { FullPipe, PipeWithoutReader, Terminal, Socket };
    static constexpr Kind kKinds[] = {FullPipe, PipeWithoutReader, Terminal, Socket};
    static const char* name(Kind kind);

    explicit StalledOutput(Kind kind);
    ~StalledOutput();
    StalledOutput(const StalledOutput&) = delete;
    StalledOutput& operator=(const StalledOutput&) = delete;
    int writer() const { return ends_[1]; }
    int reader() const { return ends_[0]; }  // -1 once the reader has gone
    void closeWriter();

private:
    int ends_[2] = {-1, -1};
};

// A busy machine, for as long as the object lives: the test's thread, and
// every program it starts, runs on one processor alone, which `programs`
// programs that compute without end share with them. The busy programs end
// with the object (and with the test program, should it end first), and the
// thread gets back its processors.
class BusyProcessor {
public:
    explicit BusyProcessor(int programs);
    ~BusyProcessor();
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    cpu_set_t processors_;
    std::vector<pid_t> busy_;
};

}  // namespace testing_support
