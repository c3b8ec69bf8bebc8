#pragma once
// How a level load ended; openCollection needs to know whether the level it
// asked for is the one on the board.
enum class LoadResult {
    Loaded,       // the level is on the board
    NoLevel,      // nothing to load (no collection, or level number 0)
    Rejected,     // the level was refused; the fallback ran in its place
};
LoadResult loadLevelResult(int n);
