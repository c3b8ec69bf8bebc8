#pragma once
// The wiring of the layers: every hook by which the model, the view and the
// features reach the presenters, the commands and the features above them.
// initGlobals installs them all with the state, so the game, a test, a bench
// and a fuzz target are wired alike; installing again is harmless.
void installHooks();
