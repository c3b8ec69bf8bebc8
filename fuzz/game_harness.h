#pragma once
// The booted game for the fuzz targets that read through it: the main window
// on the offscreen platform in a run directory of its own, message boxes and
// file dialogs answered at once, and the program's end turned into an
// exception the target catches.
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "root/startup.h"
#include "platform/files.h"
#include "scratch.h"
#include "platform/runtime.h"
#include "platform/ui.h"

// Font lookups keep caches that the leak checker counts as leaks of the
// input that first drew a text; they belong to the system libraries. (This
// header is included by one target file each.)
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\n";
}

namespace fuzz_game {

struct ProgramEnded {};

inline void boot(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rt::start(*argc, *argv);
    files::setRunDirNative(fuzz_game::scratchFolder());
    ui::setMessageBoxHook([](const ui::MessageBoxCall& c) {
        return c.buttons == ui::Buttons::YesNo ? ui::Answer::No : ui::Answer::Ok;
    });
    ui::setFileDialogHook([](const std::string&) { return std::string(); });
    rt::setEndProgramHook([] { throw ProgramEnded{}; });
    startProgram();
    ui::showWindow(G().mainWindow);
    ui::activateWindow(G().mainWindow);
    rt::processEvents();
}

// The run directory's native path.
inline std::string runDirNative() { return files::toNative(files::runDir()); }

}  // namespace fuzz_game
