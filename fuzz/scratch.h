#pragma once
// A folder of the target's own for the files it writes, in memory where the
// system has a memory file system (the writers' flushes cost nothing there);
// removed when the target ends.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzz_game {

inline std::string scratchFolder() {
    static std::string made;
    if (!made.empty()) return made;
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                      : std::filesystem::temp_directory_path();
    std::string templ = (base / "tovik-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    made = templ;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return made;
}

}  // namespace fuzz_game
