#include "records/reverse_view.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "records/records_state.h"

namespace {

const std::string& ghostTemplate() { return gbk("虚影主角"); }

constexpr int kGhostFrameColour = 0x3060FF;
// See-through, so that a box under the ghost (a forward player on a goal) shows.
constexpr int kGhostTransparency = 40;

// Boxes of the pull game show the plain box pictures, whichever numbered
// picture a forward redraw left in the templates.
void usePlainBoxPictures() {
    const auto& d = G().display;
    if (!d.boxNumberBase.empty()) anim::setTemplatePicture(G().mainWindow, tmpl::box(), d.boxNumberBase);
    if (!d.boxOnGoalNumberBase.empty())
        anim::setTemplatePicture(G().mainWindow, tmpl::boxOnGoal(), d.boxOnGoalNumberBase);
}

void placePuller(const core::Board& board, core::Cell at) {
    auto& r = G().records;
    removePullerSprite();
    const bool onGoal = board(at.row, at.col) == core::kPlayerOnGoal;
    r.reversePlayerSprite = placeSprite(onGoal ? tmpl::playerOnGoal() : tmpl::player(), at.row, at.col);
}

}  // namespace

void composeGhostTemplate() {
    auto& g = G();
    const int s = g.display.cellSize;
    pic::Canvas& c = g.records.ghostCanvas;
    c.resize(s, s);
    c.clear();
    c.drawScaled(anim::getTemplate(g.mainWindow, tmpl::player()).picture, 0, 0, s, s);
    c.fillRect(0, 0, s, 1, kGhostFrameColour);
    c.fillRect(0, 0, 1, s, kGhostFrameColour);
    c.fillRect(s - 1, 0, 1, s, kGhostFrameColour);
    c.fillRect(0, s - 1, s, 1, kGhostFrameColour);
    anim::Template t;
    t.picture = c.picture();
    t.width = s;
    t.height = s;
    t.transparency = kGhostTransparency;
    anim::setTemplate(g.mainWindow, ghostTemplate(), t);
}

int drawPullBoard(const core::Board& board, core::Cell ghost) {
    usePlainBoxPictures();
    int ghostSprite = 0;
    for (int r = 1; r <= board.rows(); ++r)
        for (int c = 1; c <= board.cols(); ++c) {
            switch (board(r, c)) {
                case core::kBox: placeSprite(tmpl::box(), r, c, ReverseCellTag(r, c)); break;
                case core::kGoal: placeSprite(tmpl::goal(), r, c); break;
                case core::kBoxOnGoal:
                    placeSprite(tmpl::goal(), r, c);
                    placeSprite(tmpl::boxOnGoal(), r, c, ReverseCellTag(r, c));
                    break;
                case core::kWall: placeSprite(tmpl::wall(), r, c); break;
                default: break;
            }
            if (core::Cell{r, c} == ghost) ghostSprite = placeSprite(ghostTemplate(), r, c);
        }
    return ghostSprite;
}

void showPullStep(const core::Board& board, const core::Change& ch) {
    if (!ch.made()) return;
    if (ch.movedBox) {
        destroySpritesTagged(ReverseCellTag(ch.boxFrom.row, ch.boxFrom.col));
        const bool onGoal = board(ch.boxTo.row, ch.boxTo.col) == core::kBoxOnGoal;
        placeSprite(onGoal ? tmpl::boxOnGoal() : tmpl::box(), ch.boxTo.row, ch.boxTo.col,
                    ReverseCellTag(ch.boxTo.row, ch.boxTo.col));
    } else if (board(ch.playerTo.row, ch.playerTo.col) == core::kPlayerOnGoal) {
        destroySpritesTagged(ReverseCellTag(ch.playerTo.row, ch.playerTo.col));
    }
    placePuller(board, ch.playerTo);
}

void showPullUndo(const core::Board& board, const core::Change& ch) {
    if (!ch.made()) return;
    if (!ch.movedBox) {
        removePullerSprite();
        G().records.reversePlayerSprite = placeSprite(tmpl::player(), ch.playerTo.row, ch.playerTo.col);
        return;
    }
    const bool onGoal = board(ch.boxTo.row, ch.boxTo.col) == core::kBoxOnGoal;
    placeSprite(onGoal ? tmpl::boxOnGoal() : tmpl::box(), ch.boxTo.row, ch.boxTo.col,
                ReverseCellTag(ch.boxTo.row, ch.boxTo.col));
    destroySpritesTagged(ReverseCellTag(ch.boxFrom.row, ch.boxFrom.col));
    placePuller(board, ch.playerTo);
}

void removePullerSprite() {
    auto& r = G().records;
    if (r.reversePlayerSprite != 0) anim::destroyObject(gameAreaBox(), r.reversePlayerSprite);
    r.reversePlayerSprite = 0;
}
