#pragma once
// A board as sprites of an animation box of MainWindow: one object per cell
// that shows more than the background, copied from the cell templates; goals,
// boxes and walls carry the cell's tag "row#col", the player sprite is
// untagged. The view follows the model: a board (a core::Board value) is
// drawn into a box, and each change the rules report is applied to it. The
// game's own board is G().app.board in gameArea with display.playerSprite.
#include <span>
#include <string>

#include "core/board.h"
#include "core/rules.h"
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

// How a view tags its sprites: the game's board leaves the player untagged;
// the level editor tags every sprite, the player's too, so that any cell's
// sprite is found by its tag.
enum class SpriteTags { ExceptPlayer, Every };

// Any board into any animation box of MainWindow, at cellSize. playerSprite is
// that view's player object: replaced when the player is drawn anew.
// Every object of the box made anew: floor tiles on the board's inside, then
// walls (joined pieces when joinedWalls), goals, boxes with the picture of
// their number, the player.
void drawBoard(int box, const core::Board& board, int& playerSprite, bool joinedWalls = false,
               SpriteTags tags = SpriteTags::ExceptPlayer);
// One cell drawn anew from the board: its tagged objects go and the sprite of
// its code comes (the player sprite moves there, a wall gets the plain wall);
// floor tiles stay.
void redrawCell(int box, const core::Board& board, core::Cell cell, int& playerSprite,
                SpriteTags tags = SpriteTags::ExceptPlayer);
void redrawCells(int box, const core::Board& board, std::span<const core::Cell> cells, int& playerSprite,
                 SpriteTags tags = SpriteTags::ExceptPlayer);
// The cells a step or a take-back changed, drawn anew.
void applyChange(int box, const core::Board& board, const core::Change& change, int& playerSprite);

int placeCellSprite(int box, const std::string& templateName, int row, int col, bool tagged);
void placeBoxSprite(int box, int row, int col, bool onGoal, int n);

// The same on gameArea.
int placeCellSprite(const std::string& templateName, int row, int col, bool tagged);
void destroyTaggedSprites(int row, int col);
void placeBoxSprite(int row, int col, bool onGoal, int n);
void placePlayerSprite(int row, int col, bool onGoal);
void placeGoalSprite(int row, int col);
void buildBoxPictures();
// The game's board drawn into gameArea anew (joined walls in
// level-fits-window mode).
void rebuildBoardSprites();
// The whole current board: gameArea sized to the board at cellSize, then
// buildBoxPictures and rebuildBoardSprites.
void drawCurrentBoard();
// Composes the wall of cell (row, col) from four wall pieces (10 x kind +
// quarter) at skin resolution, scales it to cell and places it tagged; the
// wall template keeps the composed picture.
void drawJoinedWall(int topLeft, int topRight, int bottomLeft, int bottomRight, int row, int col, int cell);
void drawJoinedWall(int box, int topLeft, int topRight, int bottomLeft, int bottomRight, int row, int col, int cell);
// Destroys every object of gameArea.
void clearGameArea();

// An untagged sprite of a cell, or one tagged in either convention; its id.
int placeSprite(const std::string& templateName, int row, int col);
int placeSprite(const std::string& templateName, int row, int col, const CellTag& tag);
int placeSprite(const std::string& templateName, int row, int col, const ReverseCellTag& tag);
// Destroys every object of gameArea whose tag is this one.
void destroySpritesTagged(const CellTag& tag);
void destroySpritesTagged(const ReverseCellTag& tag);
