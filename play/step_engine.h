#pragma once
// The step engine: one step of the warehouse keeper on `board`, a push when a
// box stands in the way, the sprites kept in step, and the move history.
#include <array>
#include <string>

#include "platform/arrays.h"

enum class StepResult { None, Walk, Push };

struct Direction {
    int key;               // arrow key, Windows virtual-key code
    int rowStep, colStep;
    char walkLetter, pushLetter;
    int angle;             // degrees clockwise the player turns to with rotation on
};

// Index 0 is direction 1 (up), then down, left, right: the numbers that
// `playerFacing` holds.
inline constexpr std::array<Direction, 4> kDirections{{
    {38, -1, 0, 'u', 'U', 0},
    {40, +1, 0, 'd', 'D', 180},
    {37, 0, -1, 'l', 'L', 270},
    {39, 0, +1, 'r', 'R', 90},
}};

constexpr const Direction& directionInfo(int direction) { return kDirections.at(direction - 1); }
// 1..4 for an arrow key, 0 for any other key.
constexpr int directionOfKey(int key) {
    for (int d = 1; d <= 4; ++d)
        if (kDirections[d - 1].key == key) return d;
    return 0;
}

// The six ways a step can go, and its refusal.
enum class StepCase { Blocked, WalkOntoFloor, WalkOntoGoal, PushOntoFloor, PushOntoGoal, PushOffGoalOntoFloor, PushGoalToGoal };

// The step rules over the board alone: which case a step from (row, col) in
// direction takes. Reads no cell outside rows x cols.
StepCase classifyStep(const rt::Array2<int>& board, int rows, int cols, int row, int col, int direction);
// The board writes of a case (not Blocked); the player's new cell is returned
// through row and col.
void applyStepToBoard(rt::Array2<int>& board, int& row, int& col, int direction, StepCase c);

// The box standing on (fromRow, fromCol) moves to (toRow, toCol): its tag
// entry follows it and it becomes `lastPushedBox`. Returns its number, 0 when
// no box is known there (the bookkeeping then stays as it was).
int followPushedBox(int fromRow, int fromCol, int toRow, int toCol);

// After undos, a step whose letter is the next one of the redo line replays
// it; any other step starts a new line there.
bool isReplayOfRedoLine(const std::string& letter);

// True when a level with at least one box is on the board and the player
// stands on it: the play keys and the completion test need nothing less.
bool levelWithBoxesOnBoard();

// One step of the player on the current board, with its sprites, its box
// bookkeeping, its afterimage and its history letter. Tests no mode.
StepResult performStep(int direction);
// The counter commit of a step's tail: the committed counters follow a step
// made, and the next step is a new one.
void commitMoveCounters(bool stepped);
// The tail of every arrow key and every letter of a timed playback: commit,
// status text, rotation.
void finishStepWithoutCompletion(StepResult result);
// The tail of every arrow key: the above, then the completion test.
void finishStep(StepResult result);
