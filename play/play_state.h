#pragma once
// Globals of play control: the move state, markers and search work arrays.
#include <cstdint>
#include <string>

#include "platform/arrays.h"
#include "play/path_search.h"

struct PlayState {
    rt::Array1<std::string> moveHistory;
    int moveCount = 0, pushCount = 0;
    int committedMoveCount = 0, committedPushCount = 0;
    int stepIsNew = 0;
    int redoLimit = 0;
    int undoInProgress = 0;
    int levelSolved = 0;
    int undoTargetStep = 0;  // the step the undo slider names
    int lastPushedBox = 0;
    int playerFacing = 0;
    int afterimageSprite = 0;
    int boxNumbersOn = 0;
    int boxNumbersLocked = 0;
    int reachMarkersShown = 0;
    int boxSelected = 0;
    rt::Array1<int> reachMarkers;
    rt::Array1<int> pushTargetMarkers;
    rt::Array2<int> reachQueue;
    // The mouse control: the cell of the last click, the selected box's cell
    // ("row*col") and the push-search table of that selection (node 1 first).
    int clickRow = 0, clickCol = 0;
    std::string selectedBoxTag;
    std::vector<PushSearchNode> pushSearchNodes;
    // The obstacles the searches ran on and their reused work buffers.
    SearchGrid pathSearchGrid;
    PathSearch pathSearch;
};
