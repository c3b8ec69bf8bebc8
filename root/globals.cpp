#include "root/globals.h"

#include <memory>

#include "convert/convert_state.h"
#include "display/display_state.h"
#include "editor/editor_state.h"
#include "online/online_state.h"
#include "play/play_state.h"
#include "platform/timer.h"
#include "playback/playback_state.h"
#include "records/records_state.h"
#include "root/hooks.h"

namespace {

// Every part's state in one object, owned here.
struct AllStates {
    AppState app;
    DisplayState display;
    PlayState play;
    PlaybackState playback;
    RecordsState records;
    EditorState editor;
    ConvertState convert;
    OnlineState online;
    Globals globals{app, display, play, playback, records, editor, convert, online};
};

std::unique_ptr<AllStates> g_all;

}  // namespace

void initGlobals() {
    installHooks();
    installGlobals(nullptr);
    g_all = std::make_unique<AllStates>();
    installGlobals(&g_all->globals);
    AllStates& g = *g_all;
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
    d.moveHistory = &g.play.history();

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
    if (g_all) {
        // A timer outlives the state it plays on: it must not tick into the next.
        const AllStates& g = *g_all;
        for (int t : {g.playback.playbackTimer, g.app.splashTimer, g.convert.clipboardMonitorTimer,
                      g.records.reverseWalkTimer, g.records.reverseReplayTimer})
            if (t) timer::destroy(t);
    }
    installGlobals(nullptr);
    g_all.reset();
}
