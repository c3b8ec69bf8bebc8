#pragma once
void cmdRulerOn();
void cmdRulerOff();
// The 100 column and 100 row labels in three sizes, made once at start.
void createRulerLabels();
// Shows the ruler labels for the current board while the ruler is on.
void placeRulerLabels();
