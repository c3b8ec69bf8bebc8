#pragma once
// A bound on code that could block for ever (a read that waits on a FIFO
// no one writes): past it the test program ends with a message that names
// what hung, so the case fails instead of holding the suite. No clock is
// measured: the bound is minutes beyond what the code takes on the busiest
// machine.
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace testing_support {

class HangGuard {
public:
    explicit HangGuard(const char* what, unsigned seconds = 120) {
        what_ = what;
        struct sigaction sa {};
        sa.sa_handler = &HangGuard::onAlarm;
        sigaction(SIGALRM, &sa, &before_);
        alarm(seconds);
    }
    ~HangGuard() {
        alarm(0);
        sigaction(SIGALRM, &before_, nullptr);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static void onAlarm(int) {
        static const char kHung[] = "\nHUNG, the test program ends: ";
        (void)!write(STDERR_FILENO, kHung, sizeof kHung - 1);
        (void)!write(STDERR_FILENO, what_, std::strlen(what_));
        (void)!write(STDERR_FILENO, "\n", 1);
        _exit(1);
    }
    static inline const char* what_ = "";
    struct sigaction before_ {};
};

}  // namespace testing_support
