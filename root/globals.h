#pragma once
// The making and releasing of the whole global state (app/globals.h).
#include "app/globals.h"

// Makes every part's state afresh and gives every array its start shape;
// installs every hook by which a lower layer reaches the root (root/hooks.h).
void initGlobals();
// Stops the timers that play on the state, then releases it.
void freeGlobals();
