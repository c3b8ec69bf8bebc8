// One HTTP exchange in a program of its own, for the tests that must start
// a program to change how it runs from its first instruction (a name lookup
// that stalls is loaded with LD_PRELOAD). Usage: http_probe URL TIMEOUT_MS.
// It asks for URL with that time-out while a timer ticks every 20 ms, then
// writes "OUTCOME MS TICKS" to its standard output (the outcome's name, the
// milliseconds the request took, the ticks meanwhile) and ends as the game
// does: the exit routines run and main returns 0.
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "platform/http.h"
#include "platform/runtime.h"

namespace {

const char* nameOf(http::Outcome outcome) {
    switch (outcome) {
    case http::Outcome::Completed: return "Completed";
    case http::Outcome::Failed: return "Failed";
    case http::Outcome::TimedOut: return "TimedOut";
    case http::Outcome::TooLarge: return "TooLarge";
    case http::Outcome::Cancelled: return "Cancelled";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: http_probe URL TIMEOUT_MS\n");
        return 2;
    }
    http::Request request;
    request.url = argv[1];
    request.timeoutMs = std::atoi(argv[2]);
    rt::start(argc, argv);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    const http::Reply reply = http::request(request);
    std::printf("%s %lld %d\n", nameOf(reply.outcome), static_cast<long long>(clock.elapsed()), ticks);
    std::fflush(stdout);
    rt::runExitRoutines();
    return 0;
}
