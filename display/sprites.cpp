#include "display/sprites.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "display/joined_walls.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"

namespace tmpl {
const std::string& player() { return gbk("主角"); }
const std::string& playerOnGoal() { return gbk("主角在目标"); }
const std::string& box() { return gbk("箱子"); }
const std::string& boxOnGoal() { return gbk("箱子在目标"); }
const std::string& goal() { return gbk("目标"); }
const std::string& wall() { return gbk("砖墙"); }
const std::string& floor() { return gbk("空地"); }
const std::string& probeBox() { return gbk("探测箱子"); }
const std::string& skinBackground() { return gbk("皮肤背景"); }
}  // namespace tmpl

std::string cellTag(int row, int col) { return CellTag(row, col).text; }

int gameAreaBox() {
    auto& d = G().display;
    if (d.gameAreaBox == 0) d.gameAreaBox = anim::findBox(G().mainWindow, gbk("游戏区"));
    return d.gameAreaBox;
}

int placeCellSprite(int box, const std::string& templateName, int row, int col, bool tagged) {
    const int cs = G().display.cellSize;
    return anim::copyTemplate(box, templateName, (col - 1) * cs, (row - 1) * cs, tagged ? cellTag(row, col) : std::string());
}

int placeCellSprite(const std::string& templateName, int row, int col, bool tagged) {
    return placeCellSprite(gameAreaBox(), templateName, row, col, tagged);
}

void destroyTaggedSprites(int row, int col) { anim::destroyTagged(gameAreaBox(), cellTag(row, col)); }

void placeBoxSprite(int box, int row, int col, bool onGoal, int n) {
    auto& d = G().display;
    const int plainRow = G().app.boxCount + 1;
    const int pictureRow = (G().display.boxNumbersOn == 1 && n >= 1 && n < plainRow) ? n : plainRow;
    const int side = onGoal ? 2 : 1;
    const std::string& name = onGoal ? tmpl::boxOnGoal() : tmpl::box();
    // Before the first buildBoxPictures of a level the template keeps its picture.
    if (d.boxPictures.inRange(pictureRow, side) && !d.boxPictures(pictureRow, side).empty())
        anim::setTemplatePicture(G().mainWindow, name, d.boxPictures(pictureRow, side));
    placeCellSprite(box, name, row, col, true);
}

void placeBoxSprite(int row, int col, bool onGoal, int n) { placeBoxSprite(gameAreaBox(), row, col, onGoal, n); }

void placePlayerSprite(int row, int col, bool onGoal) {
    auto& d = G().display;
    if (d.playerSprite != 0) anim::destroyObject(gameAreaBox(), d.playerSprite);
    d.playerSprite = placeCellSprite(onGoal ? tmpl::playerOnGoal() : tmpl::player(), row, col, false);
}

void placeGoalSprite(int row, int col) { placeCellSprite(tmpl::goal(), row, col, true); }

namespace {

// The sprite of a cell's code (a wall with the wall template as it stands);
// floor has none.
void placeCodeSprite(int box, const core::Board& board, int r, int c, int& playerSprite, SpriteTags tags) {
    switch (board(r, c)) {
        case kPlayer:
        case kPlayerOnGoal:
            if (playerSprite != 0) anim::destroyObject(box, playerSprite);
            playerSprite = placeCellSprite(box, board(r, c) == kPlayer ? tmpl::player() : tmpl::playerOnGoal(), r, c,
                                           tags == SpriteTags::Every);
            break;
        case kWall:
            placeCellSprite(box, tmpl::wall(), r, c, true);
            break;
        case kBox:
        case kBoxOnGoal:
            placeBoxSprite(box, r, c, board(r, c) == kBoxOnGoal, board.boxNumberAt(r, c));
            break;
        case kGoal:
            placeCellSprite(box, tmpl::goal(), r, c, true);
            break;
        default:
            break;
    }
}

}  // namespace

void redrawCell(int box, const core::Board& board, core::Cell cell, int& playerSprite, SpriteTags tags) {
    if (!board.contains(cell.row, cell.col)) return;
    anim::destroyTagged(box, cellTag(cell.row, cell.col));
    placeCodeSprite(box, board, cell.row, cell.col, playerSprite, tags);
}

void redrawCells(int box, const core::Board& board, std::span<const core::Cell> cells, int& playerSprite,
                 SpriteTags tags) {
    for (const core::Cell c : cells) redrawCell(box, board, c, playerSprite, tags);
}

void applyChange(int box, const core::Board& board, const core::Change& change, int& playerSprite) {
    const auto cells = change.cells();
    redrawCells(box, board, cells, playerSprite);
}

void buildBoxPictures() {
    auto& d = G().display;
    const int cs = d.cellSize;
    const int n = std::max(0, G().app.boxCount());
    d.boxNumberCanvas.resize(cs, cs);
    d.boxPictures.redim(n + 1, 2);
    d.boxPictures(n + 1, 1) = d.boxNumberBase;
    d.boxPictures(n + 1, 2) = d.boxOnGoalNumberBase;
    d.boxNumberCanvas.setFont(gbk("宋体"), 12, false);
    d.boxNumberCanvas.setTextColour(0xFFFFFF);
    for (int side = 1; side <= 2; ++side) {
        const pic::Picture& base = side == 1 ? d.boxNumberBase : d.boxOnGoalNumberBase;
        for (int i = 1; i <= n; ++i) {
            d.boxNumberCanvas.clear();
            d.boxNumberCanvas.drawScaled(base, 0, 0, cs, cs);
            d.boxNumberCanvas.drawText(0, 0, std::to_string(i));
            d.boxPictures(i, side) = d.boxNumberCanvas.picture();
        }
    }
}

namespace {

// The wall template shows the plain wall tile at the cell size: a joined
// rebuild before may have left the last composed wall in it.
void restorePlainWall() {
    auto& d = G().display;
    pic::Canvas c(d.cellSize, d.cellSize);
    c.drawScaled(d.skinWallTile, 0, 0, d.cellSize, d.cellSize);
    anim::setTemplatePicture(G().mainWindow, tmpl::wall(), c.picture());
}

// The wall of the four piece codes, composed at skin size and scaled to the cell.
pic::Picture composeJoinedWall(int topLeft, int topRight, int bottomLeft, int bottomRight, int cell) {
    auto& d = G().display;
    const int s = d.skinTileEdge;
    if (d.wallAssemblyCanvas.width() != s || d.wallAssemblyCanvas.height() != s) d.wallAssemblyCanvas.resize(s, s);
    d.wallAssemblyCanvas.clear();
    const skin::SplitPoint split{d.wallPieceWidth, d.wallPieceHeight};
    for (int code : {topLeft, topRight, bottomLeft, bottomRight}) {
        const int kind = code / 10, quarter = code % 10;
        if (kind < 1 || kind > 5 || quarter < 1 || quarter > 4) continue;
        const skin::PieceRect place = skin::pieceRect(kind, quarter, s, split);
        d.wallAssemblyCanvas.drawPicture(d.wallPieceCanvases(kind, quarter), place.placeX, place.placeY);
    }
    if (d.tileCanvas.width() != cell || d.tileCanvas.height() != cell) d.tileCanvas.resize(cell, cell);
    d.tileCanvas.clear();
    d.tileCanvas.drawScaled(d.wallAssemblyCanvas.picture(), 0, 0, cell, cell);
    return d.tileCanvas.picture();
}

}  // namespace

void drawBoard(int box, const core::Board& board, int& playerSprite, bool joinedWalls, SpriteTags tags) {
    auto& d = G().display;
    anim::destroyAll(box);
    playerSprite = 0;
    if (d.cellSize <= 0) return;
    const int rows = board.rows(), cols = board.cols();
    if (joinedWalls) {
        d.wallMap.redim(rows + 2, cols + 2);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                if (board(r, c) == kWall) d.wallMap(r + 1, c + 1) = 1;
    } else if (!d.skinWallTile.empty()) {
        restorePlainWall();
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (board.inside(r, c)) placeCellSprite(box, tmpl::floor(), r, c, false);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (board(r, c) != kWall) {
                // Every player code gets its sprite; the last is the player's.
                if (core::hasPlayer(board(r, c))) playerSprite = 0;
                placeCodeSprite(box, board, r, c, playerSprite, tags);
            } else if (joinedWalls) {
                auto q = skin::joinedWallCodes(d.wallMap, r, c);
                drawJoinedWall(box, q[0], q[1], q[2], q[3], r, c, d.cellSize);
            } else {
                placeCellSprite(box, tmpl::wall(), r, c, true);
            }
        }
    }
}

void rebuildBoardSprites() {
    auto& d = G().display;
    drawBoard(gameAreaBox(), G().app.board, d.playerSprite, d.levelFitsWindow == 1);
}

void drawCurrentBoard() {
    const auto& a = G().app;
    const int cs = G().display.cellSize;
    anim::setBoxSize(gameAreaBox(), a.boardCols * cs, a.boardRows * cs);
    buildBoxPictures();
    rebuildBoardSprites();
}

void drawJoinedWall(int topLeft, int topRight, int bottomLeft, int bottomRight, int row, int col, int cell) {
    drawJoinedWall(gameAreaBox(), topLeft, topRight, bottomLeft, bottomRight, row, col, cell);
}

void drawJoinedWall(int box, int topLeft, int topRight, int bottomLeft, int bottomRight, int row, int col, int cell) {
    auto& d = G().display;
    const int s = d.skinTileEdge;
    if (s <= 0 || cell <= 0) return;
    if (d.joinedWallCell != cell) {
        d.joinedWallPictures.clear();
        d.joinedWallCell = cell;
    }
    // A board has few neighbour patterns: each is composed once per skin and size.
    const int key = ((topLeft * 100 + topRight) * 100 + bottomLeft) * 100 + bottomRight;
    auto found = d.joinedWallPictures.find(key);
    if (found == d.joinedWallPictures.end())
        found = d.joinedWallPictures.emplace(key, composeJoinedWall(topLeft, topRight, bottomLeft, bottomRight, cell)).first;
    anim::setTemplatePicture(G().mainWindow, tmpl::wall(), found->second);
    placeCellSprite(box, tmpl::wall(), row, col, true);
}

void clearGameArea() { anim::destroyAll(gameAreaBox()); }

namespace {
int placeTagged(const std::string& templateName, int row, int col, const std::string& tag) {
    const int cs = G().display.cellSize;
    return anim::copyTemplate(gameAreaBox(), templateName, (col - 1) * cs, (row - 1) * cs, tag);
}
}  // namespace

int placeSprite(const std::string& templateName, int row, int col) { return placeTagged(templateName, row, col, ""); }
int placeSprite(const std::string& templateName, int row, int col, const CellTag& tag) {
    return placeTagged(templateName, row, col, tag.text);
}
int placeSprite(const std::string& templateName, int row, int col, const ReverseCellTag& tag) {
    return placeTagged(templateName, row, col, tag.text);
}
void destroySpritesTagged(const CellTag& tag) { anim::destroyTagged(gameAreaBox(), tag.text); }
void destroySpritesTagged(const ReverseCellTag& tag) { anim::destroyTagged(gameAreaBox(), tag.text); }
