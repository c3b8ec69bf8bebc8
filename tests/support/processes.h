#pragma once
// Outside processes a test has seen started, and a processor made busy.
#include <sched.h>
#include <sys/types.h>

#include <vector>

namespace testing_support {

// True once the process has ended, within three seconds (a zombie that no
// one reaps counts as ended).
bool processEnds(pid_t pid);

// A pipe that takes nothing, as the game's error output may be: a full one
// that nobody reads (a terminal stopped with Ctrl+S, a launcher's log that
// stalled), or one whose reader has gone. Its write end blocks, as such an
// output does; both ends go with the object.
class StalledPipe {
public:
    explicit StalledPipe(bool readerGone);
    ~StalledPipe();
    StalledPipe(const StalledPipe&) = delete;
    StalledPipe& operator=(const StalledPipe&) = delete;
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
