// A collection file read and its levels turned into load values the way the
// game opens them, without a window: readCollectionFile on the file, then
// readLevelLoad for its first levels and for a number past its end. A level
// that loads is a closed board within the limits with the player on a floor
// and at least one box; a refused one says why; the count of levels agrees
// with the plain count of the bytes.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/collection.h"
#include "app/level_load.h"
#include "app/level_text.h"
#include "platform/files.h"
#include "scratch.h"

namespace {

void checkLoad(const LevelLoad& load, int levelCount, bool replay = false) {
    if (load.level < 1 || load.level > levelCount) std::abort();
    switch (load.result) {
    case LoadResult::Loaded: {
        const core::Board& b = load.board;
        if (load.rejection != LevelRejection::None) std::abort();
        if (b.rows() < 1 || b.rows() > core::kMaxBoardRows || b.cols() < 1 || b.cols() > core::kMaxBoardCols)
            std::abort();
        if (!b.playerOnBoard() || (!replay && b.boxCount() < 1) || load.caption.empty()) std::abort();
        for (int n = 1; n <= b.boxCount(); ++n) {
            const core::Cell c = b.boxCell(n);
            if (!b.contains(c.row, c.col) || b.boxNumberAt(c.row, c.col) != n) std::abort();
        }
        break;
    }
    case LoadResult::Rejected:
        if (load.rejection == LevelRejection::None || load.refusal.text.empty()) std::abort();
        break;
    case LoadResult::NoLevel:
        std::abort();  // a level number of a collection with levels always loads or is refused
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    files::setRunDirNative(fuzz_game::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(files::toNative(files::runDir() + "\\fuzz.txt"), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CollectionRead read = readCollectionFile(files::runDir() + "\\fuzz.txt", true, true);
    if (read.outcome == CollectionRead::Outcome::FileMissing) std::abort();
    if ((read.outcome == CollectionRead::Outcome::Read) != (countLevels(bytes) > 0)) std::abort();
    if (read.outcome != CollectionRead::Outcome::Read) {
        if (read.failure.text.empty()) std::abort();
        return 0;
    }
    if (read.text.levelCount != countLevels(bytes)) std::abort();

    AppState a;
    a.levelCount = read.text.levelCount;
    a.levelLines = std::move(read.text.levelLines);
    a.levelExtraLines = std::move(read.text.levelExtraLines);
    a.collectionFileName = read.fileName;
    a.baseCaption = "Tovik";
    for (int n = 1; n <= a.levelCount && n <= 4; ++n) {
        checkLoad(readLevelLoad(a, n), a.levelCount);
        checkLoad(readLevelLoad(a, n, true), a.levelCount, true);  // a playback's reload skips the box check
    }
    const LevelLoad past = readLevelLoad(a, a.levelCount + 1);  // a number past the end means level 1
    if (past.level != 1) std::abort();
    checkLoad(past, a.levelCount);
    return 0;
}
