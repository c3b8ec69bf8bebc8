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
    // Each struct starts with its own start values and array shapes.
    g_all = std::make_unique<AllStates>();
    // The side menu's status text counts the game's own moves.
    g_all->display.moveHistory = &g_all->play.history();
    installGlobals(&g_all->globals);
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
