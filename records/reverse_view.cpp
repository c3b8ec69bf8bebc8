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

BoardStyle pullGameStyle() {
    BoardStyle s;
    s.tags = SpriteTags::BoxesOnly;
    s.tagOrder = TagOrder::ColRow;
    s.floorTiles = false;
    s.goalsBeneath = true;
    // Whichever numbered picture a forward redraw left in the box templates.
    s.numberedBoxes = false;
    return s;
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
    BoardStyle s = pullGameStyle();
    // The player code of the pull board is the ghost's cell until the puller is placed.
    s.player = PlayerPicture::None;
    s.overlayTemplate = ghostTemplate();
    s.overlayCell = ghost;
    return drawBoard(gameAreaBox(), board, G().records.reversePlayerSprite, s);
}

void showPullChange(const core::Board& board, const core::Change& change, bool takenBack) {
    BoardStyle s = pullGameStyle();
    if (takenBack && !change.movedBox) s.player = PlayerPicture::Plain;
    applyChange(gameAreaBox(), board, change, G().records.reversePlayerSprite, s);
}

void showPullerAt(core::Cell cell) { placePlayerSprite(gameAreaBox(), G().records.reversePlayerSprite, cell, false); }

void removePullerSprite() { removePlayerSprite(gameAreaBox(), G().records.reversePlayerSprite); }
