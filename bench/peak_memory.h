#pragma once
// The peak memory of one piece of work: the highest resident size of the
// process while it runs, above the size it had when the work began (the
// kernel's high-water mark, reset first through /proc/self/clear_refs, and
// the heap's free memory handed back so that the work cannot reuse it
// unseen). Benchmarks report it as a counter beside their times.
#include <malloc.h>

#include <fstream>
#include <functional>
#include <string>

// A "VmRSS:" or "VmHWM:" figure of /proc/self/status, in kB.
inline long statusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb;
        }
        std::getline(status, word);
    }
    return 0;
}

// Megabytes the work needs at its peak beyond the process as it stood; -1
// when the high-water mark cannot be reset.
inline double peakMegabytesOf(const std::function<void()>& work) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS:");
    if (statusKb("VmHWM:") > before + 1024) return -1;  // the mark was not reset
    work();
    return static_cast<double>(statusKb("VmHWM:") - before) / 1024.0;
}
