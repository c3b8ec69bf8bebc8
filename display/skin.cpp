#include "display/skin.h"

#include <iterator>
#include <vector>

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "display/background.h"
#include "display/display_state.h"
#include "display/joined_walls.h"
#include "display/layout.h"
#include "display/ruler.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

bmp::Bitmap readSkin(const std::string& path) {
    return bmp::loadBitmapFile(path, skin::kMaxSkinFileBytes, skin::kMaxSkinWidth, skin::kMaxSkinHeight);
}

bool usable(const bmp::Bitmap& b) { return b.ok() && skin::shapeAccepted(b.width, b.height); }

void reportNonStandardSkin() {
    ui::messageBox(gbk("载入非标准皮肤"), gbk("载入皮肤错误"), ui::Icon::Error, ui::Buttons::Ok);
}

struct TileCut {
    int col, row;
    const std::string& (*templateName)();
    pic::Picture DisplayState::*kept;  // nullptr: the tile lives in its template only
};

// Tiles in the order they are cut.
const TileCut kTileCuts[] = {
    {1, 0, tmpl::player, &DisplayState::skinPlayerTile},
    {1, 1, tmpl::playerOnGoal, &DisplayState::skinPlayerOnGoalTile},
    {1, 3, tmpl::wall, &DisplayState::skinWallTile},
    {2, 0, tmpl::box, &DisplayState::skinBoxTile},
    {2, 1, tmpl::boxOnGoal, &DisplayState::skinBoxOnGoalTile},
    {3, 2, tmpl::skinBackground, nullptr},
    {0, 1, tmpl::goal, &DisplayState::skinGoalTile},
    {0, 0, tmpl::floor, &DisplayState::skinFloorTile},
    {3, 1, tmpl::probeBox, &DisplayState::skinProbeBoxTile},
};

// The cell templates that follow the cell size, with the kept tile each shows.
struct ScaledTemplate {
    const std::string& (*templateName)();
    pic::Picture DisplayState::*tile;
};
const ScaledTemplate kScaledTemplates[] = {
    {tmpl::player, &DisplayState::skinPlayerTile},       {tmpl::playerOnGoal, &DisplayState::skinPlayerOnGoalTile},
    {tmpl::boxOnGoal, &DisplayState::skinBoxOnGoalTile}, {tmpl::box, &DisplayState::skinBoxTile},
    {tmpl::goal, &DisplayState::skinGoalTile},           {tmpl::wall, &DisplayState::skinWallTile},
    {tmpl::floor, &DisplayState::skinFloorTile},         {tmpl::probeBox, &DisplayState::skinProbeBoxTile},
};

// What cutting a skin yields, all of it from the skin's pixels alone.
struct SkinPieces {
    pic::Picture source;  // the skin as given
    pic::Picture whole;   // as drawn on the skin canvas
    std::vector<pic::Picture> tiles;  // in the order of kTileCuts
    skin::SplitPoint split;
    rt::Array2<pic::Picture> wallPieces;
};

SkinPieces cutPieces(const pic::Picture& source, const pic::Picture& whole, int s) {
    SkinPieces p;
    p.source = source;
    p.whole = whole;
    pic::Canvas tileCanvas(s, s);
    for (const auto& t : kTileCuts) {
        tileCanvas.clear();
        tileCanvas.copyRect(whole, t.col * s, t.row * s, s, s, 0, 0);
        p.tiles.push_back(tileCanvas.picture());
    }
    p.split = skin::findSplitPoint(whole, s);
    p.wallPieces.redim(5, 4);
    for (int kind = 1; kind <= 5; ++kind) {
        for (int quarter = 1; quarter <= 4; ++quarter) {
            const skin::PieceRect r = skin::pieceRect(kind, quarter, s, p.split);
            pic::Canvas piece(r.width, r.height);
            piece.copyRect(whole, r.left, r.top, r.width, r.height, 0, 0);
            p.wallPieces(kind, quarter) = piece.picture();
        }
    }
    return p;
}

// Cuts an accepted skin into the templates, the kept tiles and the wall
// pieces; the cell size becomes the tile edge. The pieces of the last skin
// cut are kept: the same skin again (the settings applied anew, a skin chosen
// again) takes them as they are, while other pixels are cut afresh.
void cutSkin(const pic::Picture& picture) {
    static SkinPieces last;
    auto& d = G().display;
    const ui::WindowId mw = G().mainWindow;
    const int s = picture.width() / 4;
    d.skinTileEdge = s;
    d.cellSize = s;
    for (const auto& t : kTileCuts) anim::setTemplateSize(mw, t.templateName(), s, s);
    d.tileCanvas.resize(s, s);
    d.wallAssemblyCanvas.resize(s, s);
    d.skinCanvas.resize(picture.width(), picture.height());
    d.skinCanvas.drawPicture(picture, 0, 0);
    if (!last.source.samePixels(picture)) last = cutPieces(picture, d.skinCanvas.picture(), s);

    for (std::size_t i = 0; i < std::size(kTileCuts); ++i) {
        const auto& t = kTileCuts[i];
        anim::setTemplatePicture(mw, t.templateName(), last.tiles[i]);
        if (t.kept) d.*(t.kept) = last.tiles[i];
    }
    // The tile canvas ends holding the last tile cut, as a cut leaves it.
    const TileCut& lastCut = kTileCuts[std::size(kTileCuts) - 1];
    d.tileCanvas.copyRect(last.whole, lastCut.col * s, lastCut.row * s, s, s, 0, 0);
    d.boxNumberBase = d.skinBoxTile;
    d.boxOnGoalNumberBase = d.skinBoxOnGoalTile;

    d.wallPieceWidth = last.split.j;
    d.wallPieceHeight = last.split.k;
    d.wallPieceRightWidth = s - last.split.j;
    d.wallPieceBottomHeight = s - last.split.k;
    d.wallPieceCanvases = last.wallPieces;
    d.joinedWallPictures.clear();
}

void setGameAreaSize(int cell) {
    const auto& a = G().app;
    anim::setBoxSize(gameAreaBox(), a.boardCols * cell, a.boardRows * cell);
}

}  // namespace

void scaleCellTemplates(int cell) {
    auto& d = G().display;
    if (cell <= 0) return;
    const ui::WindowId mw = G().mainWindow;
    d.tileCanvas.resize(cell, cell);
    for (const auto& t : kScaledTemplates) {
        anim::setTemplateSize(mw, t.templateName(), cell, cell);
        d.tileCanvas.clear();
        d.tileCanvas.drawScaled(d.*(t.tile), 0, 0, cell, cell);
        pic::Picture scaled = d.tileCanvas.picture();
        anim::setTemplatePicture(mw, t.templateName(), scaled);
        if (t.tile == &DisplayState::skinBoxTile) d.boxNumberBase = scaled;
        if (t.tile == &DisplayState::skinBoxOnGoalTile) d.boxOnGoalNumberBase = scaled;
    }
}

void cutSkinAtStart(const std::string& skinPath) {
    auto& d = G().display;
    std::string path = skinPath;
    bmp::Bitmap b = readSkin(path);
    if (!usable(b)) {
        // A configured skin that cannot be used must not keep the game from
        // starting: say so and use the default skin.
        reportNonStandardSkin();
        const std::string fallback = files::runDir() + "\\qv.bmp";
        if (path != fallback) {
            path = fallback;
            b = readSkin(path);
        }
    }
    d.skinPath = path;
    if (usable(b)) cutSkin(b.picture);
}

void loadSkin(const std::string& path) {
    auto& d = G().display;
    if (refusedInReverseMode(RefusedInReverse::SkinLoad)) {
        d.skinLoadFailed = 1;
        return;
    }
    bmp::Bitmap b = readSkin(path);
    if (!usable(b)) {
        d.skinLoadFailed = 1;
        reportNonStandardSkin();
        return;
    }
    cutSkin(b.picture);
    d.skinPath = path;
    if (d.levelFitsWindow == 1) {
        const int cell = fitCellSize(G().app.boardRows, G().app.boardCols);
        scaleCellTemplates(cell);
        d.cellSize = cell;
        setGameAreaSize(cell);
    } else {
        placeWindowFitsLevel(d.skinTileEdge);
    }
    buildBoxPictures();
    rebuildBoardSprites();
    placeRulerLabels();
    applyBackgroundSource();
    refreshBackdrops();
}

void chooseSkinAutomatically(const std::function<WindowSize()>& windowSize, int screenWidth, int screenHeight) {
    if (G().app.settingSkmo != 1) return;
    const std::string run = files::runDir();
    auto tooLarge = [&] {
        WindowSize w = windowSize();
        return w.width > screenWidth || w.height > screenHeight - 30;
    };
    auto loadIfPresent = [&](const char* name) {
        const std::string path = run + "\\" + name;
        if (files::fileExists(path)) loadSkin(path);
    };
    if (tooLarge()) {
        loadIfPresent("qvskin2.bmp");
        if (tooLarge()) loadIfPresent("qvskin3.bmp");
    } else if (windowSize().width < screenWidth / 2) {
        loadIfPresent("qvskin1.bmp");
    }
}
