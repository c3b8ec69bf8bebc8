/*
 * Runs the path searches behind a mouse click and shows their results as markers on the board.
 * Every search works on a grid filled from the current board, and its results are kept in the play
 * state for the next click. selectBox must come before pushPathTo, which reads the nodes that
 * selectBox stored. When the board is about to be replaced, dropClickSelection forgets all of it,
 * since old nodes would describe pushes on another board.
 */
#include "play/mouse_control.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "play/play_state.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/resources.h"

namespace {

const std::string& reachMarkerTemplate() {
    // Converted once, at the first call, and reused for every marker.
    static const std::string name = gbk("移动标示");
    return name;
}
const std::string& pushTargetMarkerTemplate() {
    static const std::string name = gbk("箱子标示");
    return name;
}

// The star keeps cells apart: (1, 12) gives "1*12" and (11, 2) gives "11*2", which would both be
// "112" without it.
std::string selectionTag(int row, int col) { return std::to_string(row) + "*" + std::to_string(col); }

void destroyListed(const rt::Array1<int>& ids) {
    for (int id : ids) {
        if (id == 0) break;
        destroyGameAreaObject(id);
    }
}

// A marker of cell (row, col), above the board's sprites.
int placeMarker(const std::string& templateName, int row, int col) {
    const int size = G().display.cellSize;
    // The same margin is used across and down. With cells of 50 it is 16, so the marker of row 2,
    // column 3 goes to x = 116, y = 66.
    const int m = size / 2 - 9;
    return anim::copyTemplate(gameAreaBox(), templateName, (col - 1) * size + m, (row - 1) * size + m);
}

// The obstacles of the board as it stands: walls and boxes.
const SearchGrid& boardGrid() {
    // Refilled at every call because boxes move between clicks. The reference is to one shared
    // grid, which the next call overwrites.
    auto& a = G().app;
    auto& p = G().play;
    fillSearchGrid(p.pathSearchGrid, a.board);
    return p.pathSearchGrid;
}

}  // namespace

void showReachMarkers(int row, int col) {
    auto& a = G().app;
    auto& p = G().play;
    std::vector<GridCell> cells;
    p.pathSearch.findReachableCells(boardGrid(), row, col, cells);
    const long size = static_cast<long>(a.boardRows) * a.boardCols;
    p.reachQueue.redim(size + 1, 2);  // an empty entry always follows the last
    for (std::size_t i = 0; i < cells.size(); ++i) {
        p.reachQueue(static_cast<long>(i) + 1, 1) = cells[i].row;
        p.reachQueue(static_cast<long>(i) + 1, 2) = cells[i].col;
    }
    // At most size - 1 markers are placed, so unfilled entries remain at the end for destroyListed
    // to stop at.
    p.reachMarkers.redim(size + 1);
    for (std::size_t k = 1; k < cells.size(); ++k)  // the player's own cell gets none
        p.reachMarkers(static_cast<long>(k)) = placeMarker(reachMarkerTemplate(), cells[k].row, cells[k].col);
    p.reachMarkersShown = 1;
}

void selectBox(int row, int col) {
    auto& a = G().app;
    auto& p = G().play;
    p.pathSearch.findPushTargets(boardGrid(), a.playerRow, a.playerCol, row, col, p.pushSearchNodes);
    // Resized even when the markers are off, so that no ids of an earlier selection stay in the
    // list.
    p.pushTargetMarkers.redim(static_cast<long>(p.pushSearchNodes.size()) + 1);
    if (a.settingBoxIcon == 1) {
        // One marker per node: a cell reached from two sides gets two.
        for (std::size_t k = 1; k < p.pushSearchNodes.size(); ++k)
            p.pushTargetMarkers(static_cast<long>(k)) =
                placeMarker(pushTargetMarkerTemplate(), p.pushSearchNodes[k].boxRow, p.pushSearchNodes[k].boxCol);
    }
    // Set whether or not markers were drawn: the second click needs the selection, not the
    // pictures.
    p.boxSelected = 1;
    p.selectedBoxTag = selectionTag(row, col);
}

bool selectionIsAt(int row, int col) { return G().play.selectedBoxTag == selectionTag(row, col); }

std::string findWalkPath(int startRow, int startCol, int targetRow, int targetCol) {
    return G().play.pathSearch.findWalkPath(boardGrid(), startRow, startCol, targetRow, targetCol);
}

std::string pushPathTo(int row, int col) {
    auto& p = G().play;
    const auto& nodes = p.pushSearchNodes;
    // The nodes are in breadth-first order, so the first match takes the fewest pushes. Node 0 is
    // the box where it stands: clicking that cell again gives an empty path. pushPathText counts
    // nodes from 1, hence the + 1.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].boxRow == row && nodes[i].boxCol == col)
            // The search's board: the click that selected the box and this one lie on the same board.
            return p.pathSearch.pushPathText(boardGrid(), nodes, static_cast<int>(i) + 1);
    return {};
}

void removeReachMarkers() {
    auto& p = G().play;
    destroyListed(p.reachMarkers);
    p.reachMarkersShown = 0;
}

// The tag stays, so selectionIsAt still recognises the box afterwards.
void removePushTargetMarkers() {
    auto& p = G().play;
    destroyListed(p.pushTargetMarkers);
    p.boxSelected = 0;
}

void dropClickSelection() {
    auto& p = G().play;
    // The flags are tested first so that markers already removed are not destroyed twice.
    if (p.reachMarkersShown == 1) removeReachMarkers();
    if (p.boxSelected == 1) removePushTargetMarkers();
    p.selectedBoxTag.clear();
    p.pushSearchNodes.clear();
}

void defineMarkerTemplates(int mainWindow) {
    for (const auto& [name, file] : {std::pair{reachMarkerTemplate(), "markers/reach.png"},
                                     std::pair{pushTargetMarkerTemplate(), "markers/push_target.png"}}) {
        anim::Template t;
        // A picture that cannot be found is passed on as empty bytes, and the template is still
        // registered under its name.
        t.picture = pic::Picture::fromBytes(res::bytes(file).value_or(std::string()));
        anim::setTemplate(mainWindow, name, t);
    }
}
