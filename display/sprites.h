#pragma once
// A board as sprites of an animation box of MainWindow: one object per cell
// that shows more than the background, copied from the cell templates; in the
// forward game goals, boxes and walls carry the cell's tag "row#col", the
// player sprite is untagged. The view follows the model: a board (a
// core::Board value) is drawn into a box, and each change the rules report is
// applied to it. The game's own board is G().app.board in gameArea with
// display.playerSprite; the level editor and reverse mode draw their boards
// through the same functions, each in its BoardStyle.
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

// Which sprites of a view carry their cell's tag: the game's board leaves
// the player untagged; the level editor tags every sprite, the player's too,
// so that any cell's sprite is found by its tag; the pull game of reverse
// mode tags its boxes alone.
enum class SpriteTags { ExceptPlayer, Every, BoxesOnly };
// The tag's spelling: CellTag "row#col" or ReverseCellTag "col#row".
enum class TagOrder { RowCol, ColRow };
// The player's picture: by its cell (on a goal or not), the plain player
// picture on any cell, or no sprite at all.
enum class PlayerPicture { ByCell, Plain, None };

// How a view shows a board. The defaults are the forward game's; the level
// editor tags every sprite; reverse mode's pull game
// (records/reverse_view.cpp) tags its boxes "col#row", lays no floor, keeps
// its goals beneath, shows the plain box pictures and draws the ghost over
// the forward player's cell.
struct BoardStyle {
    SpriteTags tags = SpriteTags::ExceptPlayer;
    TagOrder tagOrder = TagOrder::RowCol;
    bool joinedWalls = false;  // composed wall pieces; else the plain wall tile
    bool floorTiles = true;    // floor tiles on the board's inside, under everything
    // Goals drawn once, untagged, beneath whatever stands on them, and left
    // by a redraw as the floor tiles are; else a goal is a tagged sprite that
    // goes when something stands on it.
    bool goalsBeneath = false;
    bool numberedBoxes = true;  // the picture of the box's number; else the plain box pictures
    PlayerPicture player = PlayerPicture::ByCell;
    // A template drawn over one cell right after the cell's own sprites.
    std::string overlayTemplate{};
    core::Cell overlayCell{};
};

// Any board into any animation box of MainWindow, at cellSize. playerSprite is
// that view's player object: replaced when the player is drawn anew.
// Every object of the box made anew: floor tiles on the board's inside, then
// cell by cell in reading order walls (joined pieces when joinedWalls), the
// goals beneath, goals, boxes, the player and the overlay. The overlay's id
// (0 when there is none).
int drawBoard(int box, const core::Board& board, int& playerSprite, const BoardStyle& style = {});
// One cell drawn anew from the board: its tagged objects go and the sprite of
// its code comes (the player sprite moves there, a wall gets the plain wall);
// floor tiles and goals beneath stay.
void redrawCell(int box, const core::Board& board, core::Cell cell, int& playerSprite, const BoardStyle& style = {});
void redrawCells(int box, const core::Board& board, std::span<const core::Cell> cells, int& playerSprite,
                 const BoardStyle& style = {});
// The cells a step or a take-back changed, drawn anew.
void applyChange(int box, const core::Board& board, const core::Change& change, int& playerSprite,
                 const BoardStyle& style = {});
// A view's player sprite, untagged, moved to a cell (replacing the one there
// was); removePlayerSprite: none (playerSprite := 0).
void placePlayerSprite(int box, int& playerSprite, core::Cell at, bool onGoal);
void removePlayerSprite(int box, int& playerSprite);

int placeCellSprite(int box, const std::string& templateName, int row, int col, bool tagged);
void placeBoxSprite(int box, int row, int col, bool onGoal, int n);

// The same on gameArea.
int placeCellSprite(const std::string& templateName, int row, int col, bool tagged);
void destroyTaggedSprites(int row, int col);
void placeBoxSprite(int row, int col, bool onGoal, int n);
void placePlayerSprite(int row, int col, bool onGoal);
void placeGoalSprite(int row, int col);
// The pictures of the boxes at the cell size: box n numbered, on floor and on
// a goal, and the plain ones. The numbered ones are made only while all of
// them together hold no more pixels than one picture may
// (pic::kMaxPicturePixels): thousands of boxes at a cell of hundreds of
// pixels would be gigabytes. Without them every box is drawn plain.
void buildBoxPictures();
bool boxNumberPicturesMade();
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
