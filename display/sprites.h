#pragma once
// The board as sprites of gameArea: one object per cell that shows more than
// the background, copied from the cell templates; goals, boxes and walls
// carry the cell's tag "row#col", the player sprite is untagged.
#include <string>

#include "display/cell_tags.h"

// Names of the template objects of MainWindow (GBK).
namespace tmpl {
const std::string& player();          // "主角"
const std::string& playerOnGoal();    // "主角在目标"
const std::string& box();             // "箱子"
const std::string& boxOnGoal();       // "箱子在目标"
const std::string& goal();            // "目标"
const std::string& wall();            // "砖墙"
const std::string& floor();           // "空地"
const std::string& probeBox();        // "探测箱子"
const std::string& skinBackground();  // "皮肤背景"
}  // namespace tmpl

// "row#col" in decimal.
std::string cellTag(int row, int col);

// The animation box of gameArea ("游戏区") of MainWindow.
int gameAreaBox();

int placeCellSprite(const std::string& templateName, int row, int col, bool tagged);
void destroyTaggedSprites(int row, int col);
void placeBoxSprite(int row, int col, bool onGoal, int n);
void placePlayerSprite(int row, int col, bool onGoal);
void placeGoalSprite(int row, int col);
void buildBoxPictures();
void rebuildBoardSprites();
// The whole current board: gameArea sized to the board at cellSize, then
// buildBoxPictures and rebuildBoardSprites.
void drawCurrentBoard();
// Composes the wall of cell (row, col) from four wall pieces (10 x kind +
// quarter) at skin resolution, scales it to cell and places it tagged; the
// wall template keeps the composed picture.
void drawJoinedWall(int topLeft, int topRight, int bottomLeft, int bottomRight, int row, int col, int cell);
// Destroys every object of gameArea.
void clearGameArea();

// An untagged sprite of a cell, or one tagged in either convention; its id.
int placeSprite(const std::string& templateName, int row, int col);
int placeSprite(const std::string& templateName, int row, int col, const CellTag& tag);
int placeSprite(const std::string& templateName, int row, int col, const ReverseCellTag& tag);
// Destroys every object of gameArea whose tag is this one.
void destroySpritesTagged(const CellTag& tag);
void destroySpritesTagged(const ReverseCellTag& tag);
