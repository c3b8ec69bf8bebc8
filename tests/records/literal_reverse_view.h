#pragma once
// The pull game's board as reverse mode once drew it with a loop of its own:
// plain box pictures tagged "col#row", untagged goals under the boxes and
// untagged walls, no floor, the ghost over the forward player's cell, and
// each step followed by hand. Kept as the reference the shared board view
// must agree with when it draws the pull game (records/reverse_view_test.cpp).
// It places its sprites straight into gameArea.
#include <string>

#include "app/app_state.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "core/board.h"
#include "core/rules.h"
#include "display/cell_tags.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"

namespace literal_reverse {

struct View {
    int pullerSprite = 0;
};

inline int place(const std::string& templateName, int row, int col, const std::string& tag = "") {
    const int cs = G().display.cellSize;
    return anim::copyTemplate(gameAreaBox(), templateName, (col - 1) * cs, (row - 1) * cs, tag);
}
inline std::string tagOf(int row, int col) { return ReverseCellTag(row, col).text; }
inline void destroyTagged(int row, int col) { anim::destroyTagged(gameAreaBox(), tagOf(row, col)); }

inline void removePuller(View& v) {
    if (v.pullerSprite != 0) anim::destroyObject(gameAreaBox(), v.pullerSprite);
    v.pullerSprite = 0;
}

inline void placePuller(View& v, const core::Board& board, core::Cell at) {
    removePuller(v);
    const bool onGoal = board(at.row, at.col) == core::kPlayerOnGoal;
    v.pullerSprite = place(onGoal ? tmpl::playerOnGoal() : tmpl::player(), at.row, at.col);
}

// The start: gameArea emptied, the plain box pictures, every cell in
// reading order and the ghost over the forward player's cell; the ghost's id.
inline int drawPullBoard(View& v, const core::Board& board, core::Cell ghost) {
    anim::destroyAll(gameAreaBox());
    v.pullerSprite = 0;
    const auto& d = G().display;
    if (!d.boxNumberBase.empty()) anim::setTemplatePicture(G().mainWindow, tmpl::box(), d.boxNumberBase);
    if (!d.boxOnGoalNumberBase.empty()) anim::setTemplatePicture(G().mainWindow, tmpl::boxOnGoal(), d.boxOnGoalNumberBase);
    int ghostSprite = 0;
    for (int r = 1; r <= board.rows(); ++r)
        for (int c = 1; c <= board.cols(); ++c) {
            switch (board(r, c)) {
                case core::kBox: place(tmpl::box(), r, c, tagOf(r, c)); break;
                case core::kGoal: place(tmpl::goal(), r, c); break;
                case core::kBoxOnGoal:
                    place(tmpl::goal(), r, c);
                    place(tmpl::boxOnGoal(), r, c, tagOf(r, c));
                    break;
                case core::kWall: place(tmpl::wall(), r, c); break;
                default: break;
            }
            if (core::Cell{r, c} == ghost) ghostSprite = place(gbk("虚影主角"), r, c);
        }
    return ghostSprite;
}

// A placement click: the plain player picture on a valid cell, none elsewhere.
inline void showPlacement(View& v, core::Cell at, bool valid) {
    removePuller(v);
    if (valid) v.pullerSprite = place(tmpl::player(), at.row, at.col);
}

inline void showPullStep(View& v, const core::Board& board, const core::Change& ch) {
    if (!ch.made()) return;
    if (ch.movedBox) {
        destroyTagged(ch.boxFrom.row, ch.boxFrom.col);
        const bool onGoal = board(ch.boxTo.row, ch.boxTo.col) == core::kBoxOnGoal;
        place(onGoal ? tmpl::boxOnGoal() : tmpl::box(), ch.boxTo.row, ch.boxTo.col, tagOf(ch.boxTo.row, ch.boxTo.col));
    } else if (board(ch.playerTo.row, ch.playerTo.col) == core::kPlayerOnGoal) {
        destroyTagged(ch.playerTo.row, ch.playerTo.col);
    }
    placePuller(v, board, ch.playerTo);
}

inline void showPullUndo(View& v, const core::Board& board, const core::Change& ch) {
    if (!ch.made()) return;
    if (!ch.movedBox) {
        removePuller(v);
        v.pullerSprite = place(tmpl::player(), ch.playerTo.row, ch.playerTo.col);
        return;
    }
    const bool onGoal = board(ch.boxTo.row, ch.boxTo.col) == core::kBoxOnGoal;
    place(onGoal ? tmpl::boxOnGoal() : tmpl::box(), ch.boxTo.row, ch.boxTo.col, tagOf(ch.boxTo.row, ch.boxTo.col));
    destroyTagged(ch.boxFrom.row, ch.boxFrom.col);
    placePuller(v, board, ch.playerTo);
}

}  // namespace literal_reverse
