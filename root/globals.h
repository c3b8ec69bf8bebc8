#pragma once
// The making and releasing of the whole global state (app/globals.h).
#include "app/globals.h"

// Makes every part's state afresh, each struct with its own start values and
// array shapes, and installs every hook by which a lower layer reaches the
// root (root/hooks.h).
void initGlobals();
// Stops the timers that play on the state, then releases it.
void freeGlobals();
