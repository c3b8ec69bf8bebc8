// A collection opened and its levels loaded by the game itself: the board the
// load builds (rows, columns, the player, the boxes, the inside) stays within
// the board limits, or the level is refused with its message and the game
// falls back to the default collection.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "app/collection.h"
#include "app/globals.h"
#include "game_harness.h"

namespace {

void checkBoard() {
    const auto& a = G().app;
    if (!levelOnBoard()) return;
    if (a.boardRows > 101 || a.boardCols > kMaxBoardColumns) std::abort();
    if (a.playerRow < 1 || a.playerRow > a.boardRows || a.playerCol < 1 || a.playerCol > a.boardCols) std::abort();
    const int p = a.board(a.playerRow, a.playerCol);
    if (p != 1 && p != 4) std::abort();
    if (a.boxCount < 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_game::boot(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(fuzz_game::runDirNative() + "/fuzz.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        openCollection(files::runDir() + "\\fuzz.txt", true);
        checkBoard();
        const int count = G().app.levelCount;
        for (int n = 2; n <= count && n <= 4; ++n) {
            loadLevel(n);
            checkBoard();
        }
    } catch (const fuzz_game::ProgramEnded&) {
    }
    return 0;
}
