#pragma once
// Globals of the solution records and reverse mode.
#include <string>

#include "platform/arrays.h"

struct RecordsState {
    int reverseMode = 0;
    std::string reversePullText;  // one letter per pull-game step
    rt::Array2<int> reverseBoard;
    rt::Array1<int> pullTargetMarkers;
    rt::Array2<int> pullSearchNodes;
    rt::Array1<std::string> pullSearchNodeTexts;
    rt::Array1<std::string> firstSolutionChars, bestMovesChars, bestPushesChars;
    std::string bestMovesLurd, bestPushesLurd;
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
