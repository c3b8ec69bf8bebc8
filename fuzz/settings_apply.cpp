// A settings file read and applied by the game itself, every line through the
// setting it names (skins, backgrounds, modes, speeds, colours, options): a
// broken file ends the program with its message and is removed; nothing else
// may stop or crash the game.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "root/settings_apply.h"
#include "game_harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_game::boot(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(files::toNative(settingsFilePath()), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        readSettingsFile();
    } catch (const fuzz_game::ProgramEnded&) {
        if (files::fileExists(settingsFilePath())) std::abort();  // a broken file is removed
    }
    return 0;
}
