/*
 * Runs handlers periodically, one QTimer per id, in a shared map that every call and tick searches
 * again, so an unknown or destroyed id does nothing.
 */
#include "platform/timer.h"

#include <QTimer>

#include <map>
#include <memory>

namespace timer {
namespace {
struct Rec {
    std::unique_ptr<QTimer> timer;
    std::function<void()> onTick;
    int period = 0;
};
std::map<TimerId, Rec>& timers() {
    static std::map<TimerId, Rec> t;
    return t;
}
// Only counts up: the id of a destroyed timer is not handed to the next one.
TimerId g_next = 1;
}  // namespace

TimerId create(std::function<void()> onTick) {
    TimerId id = g_next++;
    Rec& r = timers()[id];
    r.timer = std::make_unique<QTimer>();
    r.onTick = std::move(onTick);
    QObject::connect(r.timer.get(), &QTimer::timeout, [id] {
        auto it = timers().find(id);
        if (it != timers().end() && it->second.onTick) {
            auto tick = it->second.onTick;  // the handler may destroy the timer
            tick();
        }
    });
    return id;
}

// A negative period counts as 0: after -5 the timer is stopped and period() gives 0. Setting the
// same period again restarts the wait.
void setPeriod(TimerId id, int ms) {
    auto it = timers().find(id);
    if (it == timers().end()) return;
    it->second.period = ms > 0 ? ms : 0;
    if (ms > 0)
        it->second.timer->start(ms);
    else
        it->second.timer->stop();
}

int period(TimerId id) {
    auto it = timers().find(id);
    return it == timers().end() ? 0 : it->second.period;
}

void destroy(TimerId id) {
    auto it = timers().find(id);
    if (it == timers().end()) return;
    it->second.timer->stop();
    // The timer may be destroyed from its own tick: let Qt delete it later.
    it->second.timer.release()->deleteLater();
    // This frees the stored handler as well.
    timers().erase(it);
}

}  // namespace timer
