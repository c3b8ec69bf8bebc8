#pragma once
// Globals of play control: the move state, markers and search work arrays.
#include <cstdint>
#include <string>

#include "core/history.h"
#include "platform/arrays.h"
#include "play/path_search.h"

// The move state (moveHistory, moveCount, pushCount, committedMoveCount,
// committedPushCount, redoLimit) is the core's History value, its fields
// under their own names.
struct PlayState : core::History {
    core::History& history() { return *this; }
    const core::History& history() const { return *this; }
    int stepIsNew = 1;
    int undoInProgress = 0;
    int undoTargetStep = 0;  // the step the undo slider names
    int lastPushedBox = 0;
    int playerFacing = 0;
    int afterimageSprite = 0;
    int boxNumbersLocked = 0;
    int reachMarkersShown = 0;
    int boxSelected = 0;
    rt::Array1<int> reachMarkers{1};
    rt::Array1<int> pushTargetMarkers{1};
    rt::Array2<int> reachQueue{1, 2};
    // The mouse control: the cell of the last click, the selected box's cell
    // ("row*col") and the push-search table of that selection (node 1 first).
    int clickRow = 0, clickCol = 0;
    std::string selectedBoxTag;
    std::vector<PushSearchNode> pushSearchNodes;
    // The obstacles the searches ran on and their reused work buffers.
    SearchGrid pathSearchGrid;
    PathSearch pathSearch;
};
