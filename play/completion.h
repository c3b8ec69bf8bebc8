#pragma once
// The completion test that every source of moves ends with.
void checkCompletion();
