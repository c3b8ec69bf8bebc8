#pragma once
// The ruler: letters above the board's columns, numbers left of its rows, and
// the coordinate label that names the cell under the pointer. The ruler is on
// exactly while coordinateLabel is shown.
#include <string>

#include "platform/ui.h"

void cmdRulerOn();
void cmdRulerOff();
// The 100 column and 100 row labels in three sizes, made once at start.
void createRulerLabels();
// The ruler labels along the board at the current cell size.
void placeRulerLabels();
// The mouse-position event of gameArea, (x, y) from its top-left corner.
void onGameAreaMouseMove(int x, int y);

// Column n's letters: A to Z, then AA, AB, ... on to as many letters as n
// needs; "" below 1.
std::string columnName(int n);
// The label set that fits a cell size: 1 above 25, 2 from 16 to 25, 3 below.
int rulerLabelSet(int cellSize);

void bindRulerCommands(ui::WindowId w);
