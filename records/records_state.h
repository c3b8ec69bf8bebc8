#pragma once
// Globals of the solution records and reverse mode.
#include <string>

#include "core/board.h"
#include "platform/arrays.h"
#include "platform/canvas.h"
#include "platform/timer.h"
#include "play/path_search.h"

struct RecordsState {
    // Reverse mode: the pull game (boxes and goals of the forward position
    // exchanged), its puller and the pull answer made so far.
    core::Board reverseBoard;
    // The forward position reverse mode started from, with its inside filled:
    // the cells the puller may be placed on.
    core::Board reverseStartBoard;
    int reversePlayerRow = 0, reversePlayerCol = 0;
    int reversePlayerSprite = 0;
    int reverseGhostSprite = 0;
    int reverseEndChosen = 0;
    int reverseEndConfirmed = 0;
    int pullerPlaceCount = 0;
    std::string reversePullText;  // one letter per pull-game step
    // The scratch canvas the ghost picture is composed on ("虚影画板").
    pic::Canvas ghostCanvas;

    // The walks and pulls being played, and the two timers that play them.
    std::string reversePlaybackText;
    int reversePlaybackPos = 0;
    int reversePlaybackLength = 0;
    timer::TimerId reverseWalkTimer = 0;
    timer::TimerId reverseReplayTimer = 0;

    // The searches of clicks: the obstacles of the pull board as the last
    // search saw them, the last pull search's nodes (node 1 first; the walk
    // texts are made when a marker is clicked) and the marker sprites shown.
    SearchGrid reverseObstacleGrid;
    std::vector<PullSearchNode> pullSearchNodes;
    rt::Array1<int> pullTargetMarkers;
    rt::Array1<std::string> firstSolutionChars{1}, bestMovesChars{1}, bestPushesChars{1};
    // The level database window while it is open, and the grid row its
    // picture shows.
    int levelDbWindow = 0;
    int dbWindowRow = 0;
    // The solution record and move record windows while they are open (0 when
    // closed), and the page the move record window shows (1-based).
    int solutionRecordWindow = 0;
    int moveRecordWindow = 0;
    int moveRecordTab = 0;
};
