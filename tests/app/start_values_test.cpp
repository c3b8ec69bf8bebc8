// The game's defaults are the state structs' own start values: a struct made
// without a window, a run directory or a settings file starts as the game
// does before its settings are read.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/globals.h"
#include "convert/convert_state.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "playback/playback_state.h"
#include "root/globals.h"

namespace {

struct States {
    const AppState& app;
    const DisplayState& display;
    const PlayState& play;
    const PlaybackState& playback;
    const ConvertState& convert;
};

// What a player relies on before any setting: progress is saved and resumed,
// a level's extra lines (title, author, solutions) are kept, the window takes
// the level's size, the simulated sets open with their intro, a step is new,
// nothing is recorded, numbered or marked.
void expectTheGameDefaults(const States& s) {
    struct Value {
        const char* name;
        int value, expected;
    };
    const Value values[] = {
        {"progressAutosave", s.app.progressAutosave, 1},
        {"keepResumeFileOnce", s.app.keepResumeFileOnce, 1},
        {"keepExtraLines", s.app.keepExtraLines, 1},
        {"simIntroEnabled", s.app.simIntroEnabled, 1},
        {"recordingActive", s.app.recordingActive, 0},
        {"windowFitsLevel", s.display.windowFitsLevel, 1},
        {"sideMenuShown", s.display.sideMenuShown, 0},
        {"boxNumbersOn", s.display.boxNumbersOn, 0},
        {"afterimageTransparency", s.display.afterimageTransparency, 40},
        {"previewPageSize", s.display.previewPageSize, 20},
        {"stepIsNew", s.play.stepIsNew, 1},
        {"undoInProgress", s.play.undoInProgress, 0},
        {"boxNumbersLocked", s.play.boxNumbersLocked, 0},
        {"reachMarkersShown", s.play.reachMarkersShown, 0},
        {"recordingCompressed", s.playback.recordingCompressed, 0},
        {"recordingStepInterval", s.playback.recordingStepInterval, 500},
        // The arrays that keep their start shape for the whole run, indexed
        // without a re-dimension.
        {"levelSolutions", static_cast<int>(s.app.levelSolutions.size()), kMaxLevelSolutions},
        {"musicPlaylist", static_cast<int>(s.app.musicPlaylist.size()), 8},
        {"rulerColumnLabels rows", static_cast<int>(s.display.rulerColumnLabels.rows()), 100},
        {"rulerColumnLabels sizes", static_cast<int>(s.display.rulerColumnLabels.cols()), 3},
        {"rulerRowLabels rows", static_cast<int>(s.display.rulerRowLabels.rows()), 100},
        {"rulerRowLabels sizes", static_cast<int>(s.display.rulerRowLabels.cols()), 3},
        {"excelRowTemplates", static_cast<int>(s.convert.excelRowTemplates.size()), 5},
        // No level yet: a board of one cell that holds nothing.
        {"board rows", s.app.board.rows(), 1},
        {"board cols", s.app.board.cols(), 1},
        {"board cell", s.app.board(1, 1), 0},
    };
    for (const Value& v : values) EXPECT_EQ(v.value, v.expected) << v.name;
}

}  // namespace

TEST(StartValues, TheStructsHoldTheGameDefaultsWithoutAWindow) {
    {
        SCOPED_TRACE("structs made on their own");
        const AppState app;
        const DisplayState display;
        const PlayState play;
        const PlaybackState playback;
        const ConvertState convert;
        expectTheGameDefaults({app, display, play, playback, convert});
    }
    {
        SCOPED_TRACE("the state initGlobals makes before the window exists");
        initGlobals();
        const Globals& g = G();
        expectTheGameDefaults({g.app, g.display, g.play, g.playback, g.convert});
        freeGlobals();
    }
}
