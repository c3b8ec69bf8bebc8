/*
 * Turns board codes into sprites by copying named templates into an animation box. Because a copy
 * is made from the template as it stands, boxes and joined walls first put their picture into the
 * shared template and then place the copy. drawBoard clears a box and draws each cell, while
 * redrawCell and applyChange replace single cells, which they find by tag. The pictures come from
 * display state that the skin code fills, so a skin must be cut first and buildBoxPictures must
 * run again when the cell size or the number of boxes changes.
 */
#include "display/sprites.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "display/joined_walls.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"

namespace tmpl {
// The skin code sets the pictures of templates under these same names, so a name changed here
// changes for both the cutting and the placing.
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

// The id is looked up on first use and kept in the display state. While it is still 0, each call
// searches again.
int gameAreaBox() {
    auto& d = G().display;
    if (d.gameAreaBox == 0) d.gameAreaBox = anim::findBox(G().mainWindow, gbk("游戏区"));
    return d.gameAreaBox;
}

namespace {

// Rows and columns count from 1 and pixels from 0: at cell size 40, row 2 and column 3 give x = 80
// and y = 40. The position uses the current cellSize, so the templates must already be scaled to
// it.
int placeTaggedSprite(int box, const std::string& templateName, int row, int col, const std::string& tag) {
    const int cs = G().display.cellSize;
    return anim::copyTemplate(box, templateName, (col - 1) * cs, (row - 1) * cs, tag);
}

}  // namespace

int placeCellSprite(int box, const std::string& templateName, int row, int col, bool tagged) {
    // An untagged sprite gets an empty tag, so a redraw of its cell does not find it; floor tiles
    // rely on this to stay in place.
    return placeTaggedSprite(box, templateName, row, col, tagged ? cellTag(row, col) : std::string());
}

int placeCellSprite(const std::string& templateName, int row, int col, bool tagged) {
    return placeCellSprite(gameAreaBox(), templateName, row, col, tagged);
}

void destroyTaggedSprites(int row, int col) { anim::destroyTagged(gameAreaBox(), cellTag(row, col)); }

namespace {

// A box with the picture of its number (numbered) or the plain box picture.
void placeBoxSprite(int box, int row, int col, bool onGoal, int n, bool numbered, const std::string& tag) {
    auto& d = G().display;
    const std::string& name = onGoal ? tmpl::boxOnGoal() : tmpl::box();
    if (numbered) {
        const int plainRow = G().app.boxCount + 1;
        const int side = onGoal ? 2 : 1;
        // With 8 boxes the plain picture is in row 9. Box 3 takes row 3 while numbers are on;
        // number 0, a number above 8, or numbers switched off lead to row 9.
        int pictureRow = (G().display.boxNumbersOn == 1 && n >= 1 && n < plainRow) ? n : plainRow;
        // A numbered picture not made (too many boxes at too large a cell): the plain one.
        if (d.boxPictures.inRange(pictureRow, side) && d.boxPictures(pictureRow, side).empty()) pictureRow = plainRow;
        // Before the first buildBoxPictures of a level the template keeps its picture.
        if (d.boxPictures.inRange(pictureRow, side) && !d.boxPictures(pictureRow, side).empty())
            anim::setTemplatePicture(G().mainWindow, name, d.boxPictures(pictureRow, side));
    } else if (const pic::Picture& plain = onGoal ? d.boxOnGoalNumberBase : d.boxNumberBase; !plain.empty()) {
        // Whichever numbered picture a forward redraw left in the template.
        anim::setTemplatePicture(G().mainWindow, name, plain);
    }
    // This must come after the template's picture is set, since the new sprite is copied from the
    // template.
    placeTaggedSprite(box, name, row, col, tag);
}

}  // namespace

void placeBoxSprite(int box, int row, int col, bool onGoal, int n) {
    placeBoxSprite(box, row, col, onGoal, n, true, cellTag(row, col));
}

void placeBoxSprite(int row, int col, bool onGoal, int n) { placeBoxSprite(gameAreaBox(), row, col, onGoal, n); }

void placePlayerSprite(int box, int& playerSprite, core::Cell at, bool onGoal) {
    // The old sprite goes first, because its id is about to be overwritten and an untagged object
    // could not be found again by its cell.
    removePlayerSprite(box, playerSprite);
    playerSprite = placeCellSprite(box, onGoal ? tmpl::playerOnGoal() : tmpl::player(), at.row, at.col, false);
}

void removePlayerSprite(int box, int& playerSprite) {
    if (playerSprite != 0) anim::destroyObject(box, playerSprite);
    // Zero means that the view has no player sprite, so a second call destroys nothing.
    playerSprite = 0;
}

void placePlayerSprite(int row, int col, bool onGoal) {
    placePlayerSprite(gameAreaBox(), G().display.playerSprite, {row, col}, onGoal);
}

void placeGoalSprite(int row, int col) { placeCellSprite(tmpl::goal(), row, col, true); }

namespace {

// The tag of a cell in the style's spelling.
std::string cellTagText(const BoardStyle& style, int row, int col) {
    // Row 3, column 7 is "3#7" or "7#3" by the style. Placing and redrawing both come through
    // here; with different spellings a redraw would leave the old sprite behind.
    return style.tagOrder == TagOrder::RowCol ? CellTag(row, col).text : ReverseCellTag(row, col).text;
}

// The tag a sprite of this kind gets in the style: its cell's, or none.
std::string tagFor(const BoardStyle& style, int row, int col, bool isBox, bool isPlayer) {
    // A goal or a wall is neither box nor player, so it is tagged under Every and ExceptPlayer but
    // not under BoxesOnly.
    const bool tagged = style.tags == SpriteTags::Every || (style.tags == SpriteTags::ExceptPlayer && !isPlayer) ||
                        (style.tags == SpriteTags::BoxesOnly && isBox);
    return tagged ? cellTagText(style, row, col) : std::string();
}

// The sprite of a cell's code (a wall with the wall template as it stands);
// floor has none, and neither has a goal the style draws beneath.
void placeCodeSprite(int box, const core::Board& board, int r, int c, int& playerSprite, const BoardStyle& style) {
    const int code = board(r, c);
    switch (code) {
        case kPlayer:
        case kPlayerOnGoal:
            // Leaves before the removal below, so a style without a player picture does not touch
            // playerSprite.
            if (style.player == PlayerPicture::None) break;
            // The untagged player is not removed with its old cell's tag. After a step from (3,3)
            // to (3,4) the old sprite goes here, when (3,4) is drawn.
            removePlayerSprite(box, playerSprite);
            playerSprite = placeTaggedSprite(
                box, code == kPlayer || style.player == PlayerPicture::Plain ? tmpl::player() : tmpl::playerOnGoal(), r,
                c, tagFor(style, r, c, false, true));
            break;
        case kWall:
            placeTaggedSprite(box, tmpl::wall(), r, c, tagFor(style, r, c, false, false));
            break;
        case kBox:
        case kBoxOnGoal:
            placeBoxSprite(box, r, c, code == kBoxOnGoal, board.boxNumberAt(r, c), style.numberedBoxes,
                           tagFor(style, r, c, true, false));
            break;
        case kGoal:
            if (!style.goalsBeneath) placeTaggedSprite(box, tmpl::goal(), r, c, tagFor(style, r, c, false, false));
            break;
        default:
            break;
    }
}

}  // namespace

void redrawCell(int box, const core::Board& board, core::Cell cell, int& playerSprite, const BoardStyle& style) {
    // A cell outside the board is ignored, so callers may pass neighbours of an edge cell.
    if (!board.contains(cell.row, cell.col)) return;
    // Must precede the placing: the new sprite may carry the same tag and would be destroyed with
    // the old one.
    anim::destroyTagged(box, cellTagText(style, cell.row, cell.col));
    placeCodeSprite(box, board, cell.row, cell.col, playerSprite, style);
}

void redrawCells(int box, const core::Board& board, std::span<const core::Cell> cells, int& playerSprite,
                 const BoardStyle& style) {
    for (const core::Cell c : cells) redrawCell(box, board, c, playerSprite, style);
}

void applyChange(int box, const core::Board& board, const core::Change& change, int& playerSprite,
                 const BoardStyle& style) {
    const auto cells = change.cells();
    redrawCells(box, board, cells, playerSprite, style);
}

void buildBoxPictures() {
    auto& d = G().display;
    const int cs = d.cellSize;
    // A negative count is taken as 0, which leaves one row holding just the two plain pictures.
    const int n = std::max(0, G().app.boxCount());
    d.boxPictures.redim(n + 1, 2);
    // The plain pictures are stored before the size check, so the row that placeBoxSprite falls
    // back on is filled even when no numbers are drawn.
    d.boxPictures(n + 1, 1) = d.boxNumberBase;
    d.boxPictures(n + 1, 2) = d.boxOnGoalNumberBase;
    // Two pictures per box: 10 boxes at cell size 50 need 2 * 10 * 50 * 50 = 50000 pixels. The 2LL
    // makes the whole product 64-bit, so large boards do not overflow an int.
    d.boxNumberPicturesMade = 2LL * n * cs * cs <= pic::kMaxPicturePixels;
    if (!d.boxNumberPicturesMade) return;
    d.boxNumberCanvas.resize(cs, cs);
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

bool boxNumberPicturesMade() { return G().display.boxNumberPicturesMade; }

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
    // The split at which the skin's pieces were cut; with another one pieceRect would place them
    // with gaps or overlaps.
    const skin::SplitPoint split{d.wallPieceWidth, d.wallPieceHeight};
    for (int code : {topLeft, topRight, bottomLeft, bottomRight}) {
        // Code 23 is kind 2, quarter 3. A code outside the 5 x 4 pieces, such as 0, is skipped and
        // leaves its quarter clear.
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

// The wall template gets the wall of the four piece codes; false (and the
// template as it was) without a skin or a cell size to compose it at.
bool useJoinedWallPicture(int topLeft, int topRight, int bottomLeft, int bottomRight, int cell) {
    auto& d = G().display;
    const int s = d.skinTileEdge;
    if (s <= 0 || cell <= 0) return false;
    // The cached pictures are already scaled, so another cell size makes them all useless. A new
    // skin empties the cache in cutSkin.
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
    return true;
}

}  // namespace

int drawBoard(int box, const core::Board& board, int& playerSprite, const BoardStyle& style) {
    auto& d = G().display;
    anim::destroyAll(box);
    // destroyAll has removed the player's object too, so its id must not be used again.
    playerSprite = 0;
    if (d.cellSize <= 0) return 0;
    const int rows = board.rows(), cols = board.cols();
    if (style.joinedWalls) {
        // One cell larger on each side, with board cell (r, c) at (r + 1, c + 1), so that a wall
        // at the edge also has neighbours to look up.
        d.wallMap.redim(rows + 2, cols + 2);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                if (board(r, c) == kWall) d.wallMap(r + 1, c + 1) = 1;
    } else if (!d.skinWallTile.empty()) {
        restorePlainWall();
    }
    // A pass of its own before the other sprites, so that no floor tile is laid over a neighbour's
    // sprite.
    if (style.floorTiles)
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                if (board.inside(r, c)) placeCellSprite(box, tmpl::floor(), r, c, false);
    int overlay = 0;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            const int code = board(r, c);
            // Goes before the cell's own sprite, so that a box or player is placed on top of the
            // goal.
            if (style.goalsBeneath && core::hasGoal(code)) placeTaggedSprite(box, tmpl::goal(), r, c, "");
            if (code != kWall) {
                // Every player code gets its sprite; the last is the player's.
                if (core::hasPlayer(code)) playerSprite = 0;
                placeCodeSprite(box, board, r, c, playerSprite, style);
            } else if (style.joinedWalls) {
                auto q = skin::joinedWallCodes(d.wallMap, r, c);
                if (useJoinedWallPicture(q[0], q[1], q[2], q[3], d.cellSize))
                    placeTaggedSprite(box, tmpl::wall(), r, c, tagFor(style, r, c, false, false));
            } else {
                placeTaggedSprite(box, tmpl::wall(), r, c, tagFor(style, r, c, false, false));
            }
            if (!style.overlayTemplate.empty() && core::Cell{r, c} == style.overlayCell)
                overlay = placeTaggedSprite(box, style.overlayTemplate, r, c, "");
        }
    }
    return overlay;
}

void rebuildBoardSprites() {
    auto& d = G().display;
    drawBoard(gameAreaBox(), G().app.board, d.playerSprite, BoardStyle{.joinedWalls = d.levelFitsWindow == 1});
}

void drawCurrentBoard() {
    const auto& a = G().app;
    const int cs = G().display.cellSize;
    anim::setBoxSize(gameAreaBox(), a.boardCols * cs, a.boardRows * cs);
    // Must run before the sprites are rebuilt, as placeBoxSprite reads the pictures made here.
    buildBoxPictures();
    rebuildBoardSprites();
}

void drawJoinedWall(int topLeft, int topRight, int bottomLeft, int bottomRight, int row, int col, int cell) {
    drawJoinedWall(gameAreaBox(), topLeft, topRight, bottomLeft, bottomRight, row, col, cell);
}

void drawJoinedWall(int box, int topLeft, int topRight, int bottomLeft, int bottomRight, int row, int col, int cell) {
    // Without a skin or a positive cell size nothing is placed. The position uses the display's
    // cellSize, while cell sets the picture's size, so the two should agree.
    if (useJoinedWallPicture(topLeft, topRight, bottomLeft, bottomRight, cell))
        placeCellSprite(box, tmpl::wall(), row, col, true);
}

void clearGameArea() { anim::destroyAll(gameAreaBox()); }
