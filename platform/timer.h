#pragma once
// Timers with a period in milliseconds; a period of 0 stops the timer. They
// tick on the user-interface thread, also while a message box is open.
#include <functional>

namespace timer {

using TimerId = int;  // 0 is no timer

TimerId create(std::function<void()> onTick);
void setPeriod(TimerId id, int ms);
int period(TimerId id);
void destroy(TimerId id);

}  // namespace timer
