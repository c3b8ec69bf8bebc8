#pragma once
// A level load in two halves: readLevelLoad turns the open collection and a
// level number into a value (the board, the key lines, the caption, or why
// the level is refused) and touches nothing; the root's presenter does the
// effects that follow (root/presenters.h), and every load goes through it.
#include <string>

#include "app/level_text.h"
#include "app/player_message.h"
#include "core/board.h"

struct AppState;

// How a level load ended; openCollection needs to know whether the level it
// asked for is the one on the board.
enum class LoadResult {
    Loaded,       // the level is on the board
    NoLevel,      // nothing to load (no collection, or level number 0)
    Rejected,     // the level was refused; the fallback ran in its place
};

// Why a level is refused, in the order a load finds out.
enum class LevelRejection {
    None,
    BadData,    // cut when it was read (more board lines than a board has) or too wide
    NoBox,
    NoPlayer,
    NotClosed,  // the player could walk off the board
};

struct LevelLoad {
    // The level number the load ends up with: a number outside the
    // collection means level 1. 0 when level 0 was asked for: nothing to do.
    int level = 0;
    LoadResult result = LoadResult::NoLevel;
    LevelRejection rejection = LevelRejection::None;
    PlayerMessage refusal;  // the message of a refused level
    // The board and its goal count: the level's own for a level that loads
    // or is refused after its board was read (no box, no player, not closed).
    core::Board board;
    int goalCount = 0;
    LevelKeys keys;
    std::string solutionNote;  // what the record status says of the file's solutions
    std::string caption;       // the main window's caption once the level is on the board
};

// Level n of the collection in `a` (its level lines, extra lines, count,
// file name and the base caption). `replay`: the reload of a playback that
// keeps the board's pictures, which skips the box check.
LevelLoad readLevelLoad(const AppState& a, int n, bool replay = false);

// Level n of the open collection becomes the board: the installed presenter.
LoadResult loadLevelResult(int n);
void loadLevel(int n);
