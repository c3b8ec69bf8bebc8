#pragma once
// The step engine: one step of the warehouse keeper on `board`, a push when a
// box stands in the way, the sprites kept in step, and the move history.
#include <array>
#include <string>

#include "core/rules.h"
#include "platform/key_codes.h"

enum class StepResult { None, Walk, Push };

// The arrow key and the player's turn of each direction; steps and letters
// are the core's move alphabet (core::moveOf).
struct Direction {
    int key;    // arrow key
    int angle;  // degrees clockwise the player turns to with rotation on
};

// Index 0 is direction 1 (up), then down, left, right: the numbers that
// `playerFacing` holds.
inline constexpr std::array<Direction, 4> kDirections{
    {{vk::kUp, 0}, {vk::kDown, 180}, {vk::kLeft, 270}, {vk::kRight, 90}}};

constexpr const Direction& directionInfo(int direction) { return kDirections.at(direction - 1); }
// 1..4 for an arrow key, 0 for any other key.
constexpr int directionOfKey(int key) {
    for (int d = 1; d <= 4; ++d)
        if (kDirections[d - 1].key == key) return d;
    return 0;
}

using core::StepCase;

// The game's view of a change of its board: gameArea follows it, and a moved
// box becomes `lastPushedBox`.
void showBoardChange(const core::Change& change);

// True when a level with at least one box is on the board and the player
// stands on it: the play keys and the completion test need nothing less.
bool levelWithBoxesOnBoard();

// One step of the player on the current board by the core's step rule, with
// its sprites, its afterimage and its history letter. Tests no mode.
StepResult performStep(int direction);
// The counter commit of a step's tail: the committed counters follow a step
// made, and the next step is a new one.
void commitMoveCounters(bool stepped);
// The tail of every arrow key and every letter of a timed playback: commit,
// status text, rotation.
void finishStepWithoutCompletion(StepResult result);
// The tail of every arrow key: the above, then the completion test.
void finishStep(StepResult result);
// The step of an arrow key once its guards have passed: step sound, step and
// its tail. direction 1..4 as `playerFacing` counts.
void arrowStep(int direction);
