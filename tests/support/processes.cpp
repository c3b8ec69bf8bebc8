#include "support/processes.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testing_support {

bool processEnds(pid_t pid) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(3);
    do {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(milliseconds(10));
    } while (steady_clock::now() < end);
    return false;
}

}  // namespace testing_support
