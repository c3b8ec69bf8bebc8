#pragma once
void cmdRulerOn();
void cmdRulerOff();
// The 100 column and 100 row labels in three sizes, made once at start.
void createRulerLabels();
// The ruler labels along the board at the current cell size.
void placeRulerLabels();
