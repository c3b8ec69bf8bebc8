#pragma once
// How the executors read a move text: the core's move alphabet, GBK
// character by character, so that the trail byte of a Chinese character is
// never taken for a move letter.
#include "core/moves.h"

using core::directionOfMoveChar;
using core::MoveChar;
using core::moveCharAt;
