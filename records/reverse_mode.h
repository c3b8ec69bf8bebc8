#pragma once
// Reverse (pull) mode as the rest of the game reaches it.

// Takes back one step of the pull game without any test: 1 up, 2 down,
// 3 left, 4 right; 5..8 the same directions carrying the box in front of the
// reverse player along. The caller drops the letter from `reversePullText`.
void undoReverseStep(int type);
