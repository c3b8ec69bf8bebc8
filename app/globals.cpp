#include "app/globals.h"

#include <memory>
#include <stdexcept>

namespace {
std::unique_ptr<Globals> g_state;
}

Globals& G() {
    if (!g_state) throw std::logic_error("the global state is used before initGlobals");
    return *g_state;
}

bool globalsReady() { return g_state != nullptr; }

void initGlobals() {
    g_state = std::make_unique<Globals>();
    Globals& g = *g_state;
    auto& a = g.app;
    a.board = core::Board(1, 1);
    a.pathGrid.redim(1, 1, 1);
    a.levelSolutions.redim(kMaxLevelSolutions);
    a.musicPlaylist.redim(8);

    auto& d = g.display;
    d.boxPictures.redim(1, 2);
    d.wallPieceCanvases.redim(5, 4);
    d.wallMap.redim(1, 1);
    d.rulerColumnLabels.redim(100, 3);
    d.rulerRowLabels.redim(100, 3);
    d.previewIcons.redim(1);

    auto& p = g.play;
    p.reachMarkers.redim(1);
    p.pushTargetMarkers.redim(1);
    p.reachQueue.redim(1, 2);

    auto& r = g.records;
    r.pullTargetMarkers.redim(0);
    r.firstSolutionChars.redim(1);
    r.bestMovesChars.redim(1);
    r.bestPushesChars.redim(1);

    auto& e = g.editor;
    e.shotCellSymbols.redim(8, 8);
    e.shotCellPictures.redim(8, 8);
    e.shotUndoSymbols.redim(1, 1);
    e.shotLastSymbols.redim(1, 1);

    g.playback.macroList.redim(0);
    g.convert.excelRowTemplates.redim(5);
}

void freeGlobals() {
    // A timer outlives the state it plays on: it must not tick into the next.
    if (g_state && g_state->playback.playbackTimer) timer::destroy(g_state->playback.playbackTimer);
    if (g_state && g_state->app.splashTimer) timer::destroy(g_state->app.splashTimer);
    if (g_state && g_state->convert.clipboardMonitorTimer) timer::destroy(g_state->convert.clipboardMonitorTimer);
    if (g_state && g_state->records.reverseWalkTimer) timer::destroy(g_state->records.reverseWalkTimer);
    if (g_state && g_state->records.reverseReplayTimer) timer::destroy(g_state->records.reverseReplayTimer);
    g_state.reset();
}
