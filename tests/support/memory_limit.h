// Little memory for the test process: while a MemoryLimit lives, the process
// may map no more than `headroom` bytes beyond what it has mapped now
// (RLIMIT_AS), so a piece of work that would take more ends on
// std::bad_alloc (or, under AddressSanitizer, on its out-of-memory report)
// instead of going on for seconds and gigabytes.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

// A size of /proc/self/status ("VmSize", "VmRSS", "VmHWM"...) in bytes.
inline std::size_t statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field + ":") {
            std::size_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
        std::getline(status, key);
    }
    return 0;
}

// The bytes the process has mapped.
inline std::size_t mappedBytes() { return statusBytes("VmSize"); }

// The most resident memory `work` added to what the process held before it:
// the peak is set back to the present first (/proc/self/clear_refs), so a
// test measures its own work whatever ran before it in the process.
template <class Work>
std::size_t peakResidentGrowth(Work work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = statusBytes("VmRSS");
    work();
    const std::size_t peak = statusBytes("VmHWM");
    return peak > before ? peak - before : 0;
}

class MemoryLimit {
public:
    explicit MemoryLimit(std::size_t headroom) {
        ::getrlimit(RLIMIT_AS, &old_);
        rlimit limit = old_;
        limit.rlim_cur = static_cast<rlim_t>(mappedBytes() + headroom);
        if (old_.rlim_max != RLIM_INFINITY && limit.rlim_cur > old_.rlim_max) limit.rlim_cur = old_.rlim_max;
        ::setrlimit(RLIMIT_AS, &limit);
    }
    ~MemoryLimit() { ::setrlimit(RLIMIT_AS, &old_); }
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;

private:
    rlimit old_{};
};

}  // namespace testing_support
